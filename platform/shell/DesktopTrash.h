#pragma once

#include <QString>

// Where a file went in the trash: its place under files/ and its record under info/.
struct TrashedFile
{
    QString file;
    QString info;
};

// Moves one file into the freedesktop.org trash of its own file system, so that a file manager
// can put it back. Returns 0 or an errno value; on failure the file has not moved.
// (QFile::moveToTrash of Qt 6.4 puts the file into the working folder when it cannot set up a
// trash folder, and reports success.)
int moveToDesktopTrash(const QString &path, TrashedFile &trashed);

// Puts a trashed file back under path, never over a file that took that name meanwhile.
// Returns 0 or an errno value; on failure the file stays in the trash.
int restoreFromDesktopTrash(const TrashedFile &trashed, const QString &path);
