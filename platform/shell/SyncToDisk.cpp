/*
 * Turns fsync's result and errno into one return value, outlasting signals.
 */
#include "platform/shell/SyncToDisk.h"

#include <cerrno>
#include <unistd.h>

int syncToDisk(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}
