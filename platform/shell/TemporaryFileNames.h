#pragma once

#include <QByteArray>

// The hidden names that copies are written under before they are placed. Each carries the boot
// and the process id of its writer, so that a later run can tell the leftover of a killed copy
// (which a file system without O_TMPFILE keeps for ever) from the file of a running one.
QByteArray temporaryFileName();

// Removes, once per folder in a run, the temporary files whose writer is gone: written during
// another boot, or by a process that no longer runs. Nothing else in the folder is touched.
void removeAbandonedTemporaryFiles(int folderFd);
