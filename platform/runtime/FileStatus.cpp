#include "platform/runtime/FileStatus.h"

#include <QFile>

#include <cerrno>

FileStatus FileStatus::of(const QString &path)
{
    FileStatus status;
    status.m_path = path;
    status.m_nativePath = QFile::encodeName(path);
    const char *name = status.m_nativePath.constData();
    if (::lstat(name, &status.m_entry) < 0) {
        status.m_entryError = status.m_targetError = errno;
        return status;
    }
    // A link costs a second look; any other name leads to itself.
    if (!S_ISLNK(status.m_entry.st_mode))
        status.m_target = status.m_entry;
    else if (::stat(name, &status.m_target) < 0)
        status.m_targetError = errno;
    return status;
}
