/*
 * Loops on openat until it yields a descriptor or an error other than EINTR.
 */
#include "platform/shell/OpenRetrying.h"

#include <cerrno>
#include <fcntl.h>

UniqueFd openRetrying(int folderFd, const char *path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::openat(folderFd, path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}
