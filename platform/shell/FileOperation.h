#pragma once

#include "platform/runtime/FileStatus.h"

#include <QString>

class QWidget;

enum class FileOperationKind { Copy, Move };

// Done: the file stands under the target's name. Left: the user kept the file that was there.
// Cancelled: the user stopped it. Failed: an error box has told the user why.
enum class FileOperationOutcome { Done, Left, Cancelled, Failed };

// One copy or move of one named file to one named target path, blocking until done. An
// existing target is replaced only when the user says so, and then goes to the desktop trash.
// Whatever happens, no half-written file stands under the target's name and the source is
// never lost. dialogParent: the main window, so every dialog of the layer is modal to it.
// Many operations in a row are faster in a FileOperationBatch.
FileOperationOutcome runFileOperation(FileOperationKind kind, const QString &source,
                                      const QString &target, QWidget *dialogParent);
// The same with the look that the caller took at the source to find it, instead of another.
FileOperationOutcome runFileOperation(FileOperationKind kind, const FileStatus &source,
                                      const QString &target, QWidget *dialogParent);
