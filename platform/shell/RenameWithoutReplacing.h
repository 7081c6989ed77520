#pragma once

// Gives a file another name on the same file system, never over a name that exists, also where
// the file system offers neither RENAME_NOREPLACE nor hard links (exFAT and FAT through FUSE).
// Names are relative to the folder descriptors, as for renameat. Returns 0 or an errno value:
// EEXIST when the name is taken, EXDEV when the two places are on different file systems.
int renameWithoutReplacing(int fromFolder, const char *fromName, int toFolder, const char *toName);
