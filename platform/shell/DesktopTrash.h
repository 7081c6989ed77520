#pragma once

#include <QString>

// Moves one file into the freedesktop.org trash of its own file system, so that a file manager
// can put it back. Returns 0 or an errno value; on failure the file has not moved.
// (QFile::moveToTrash of Qt 6.4 puts the file into the working folder when it cannot set up a
// trash folder, and reports success.)
int moveToDesktopTrash(const QString &path);
