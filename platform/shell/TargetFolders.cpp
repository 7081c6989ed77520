#include "platform/shell/TargetFolders.h"

#include "platform/shell/OpenRetrying.h"

#include <cerrno>
#include <fcntl.h>

int TargetFolders::open(const QByteArray &path, Folder &folder)
{
    if (const auto known = m_folders.find(path); known != m_folders.end()) {
        // The folder may have been renamed or replaced since: a copy must land where the path
        // leads now.
        struct stat now;
        if (::stat(path.constData(), &now) == 0 && now.st_dev == known->second.status.st_dev
            && now.st_ino == known->second.status.st_ino) {
            folder = known->second;
            return 0;
        }
        m_folders.erase(known);
    }
    UniqueFd fd = openRetrying(AT_FDCWD, path.constData(), O_RDONLY | O_DIRECTORY);
    if (!fd.isValid())
        return errno;
    Folder opened{std::make_shared<const UniqueFd>(std::move(fd))};
    if (::fstat(opened.fd->get(), &opened.status) < 0) {
        const int error = errno;   // before the descriptor's close can change it
        opened.fd.reset();
        return error;
    }
    folder = m_folders.emplace(path, std::move(opened)).first->second;
    return 0;
}
