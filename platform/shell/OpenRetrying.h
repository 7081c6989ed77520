#pragma once

#include "platform/runtime/UniqueFd.h"

#include <sys/types.h>

// openat with O_CLOEXEC, retried when a signal interrupts it. An invalid descriptor leaves
// the reason in errno.
UniqueFd openRetrying(int folderFd, const char *path, int flags, mode_t mode = 0);
