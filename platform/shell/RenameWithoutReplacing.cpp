#include "platform/shell/RenameWithoutReplacing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// linkat's answers where a file system keeps one name per file.
bool noHardLinks(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

int renameWithoutReplacing(int fromFolder, const char *fromName, int toFolder, const char *toName)
{
    if (::renameat2(fromFolder, fromName, toFolder, toName, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;

    // A hard link refuses an existing name just as well.
    if (::linkat(fromFolder, fromName, toFolder, toName, 0) == 0) {
        if (::unlinkat(fromFolder, fromName, 0) == 0)
            return 0;
        const int error = errno;
        ::unlinkat(toFolder, toName, 0);
        return error;
    }
    if (!noHardLinks(errno))
        return errno;

    // Nothing atomic is left: look for the name right before a plain rename. The window between
    // the two calls is open only to another program creating that very name in that folder
    // within microseconds, which on a removable disk only the user's own programs write to;
    // refusing every copy to such a disk would serve the user far worse.
    struct stat existing;
    if (::fstatat(toFolder, toName, &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::renameat(fromFolder, fromName, toFolder, toName) == 0 ? 0 : errno;
}
