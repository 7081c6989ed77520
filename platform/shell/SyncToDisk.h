#pragma once

// fsync, retried when a signal interrupts it. Returns 0 or an errno value.
int syncToDisk(int fd);
