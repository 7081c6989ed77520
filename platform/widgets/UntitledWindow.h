#pragma once

class QWidget;

// Leaves a window's title line truly empty. Qt puts the program's name into the window
// system's title of a window whose title is empty; this takes it out again. Call it once the
// window's native window exists and before it is shown. Window systems other than X11 keep
// Qt's title.
void eraseNativeTitle(QWidget *window);
