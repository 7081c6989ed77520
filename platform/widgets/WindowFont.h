#pragma once

#include <QFont>

// The font of the main window and all its controls: a free sans 11 pixels high whose lines are
// 13 pixels apart, as the layout's sizes expect (Debian package fonts-crosextra-carlito).
QFont windowFont();
