/*
 * Keeps one program-wide set of copy hooks, built on first use, which callers read by reference or
 * swap whole.
 */
#include "platform/shell/FileOperationHooks.h"

#include <utility>

namespace {

FileOperationHooks &current()
{
    static FileOperationHooks hooks;
    return hooks;
}

} // namespace

const FileOperationHooks &fileOperationHooks()
{
    return current();
}

FileOperationHooks setFileOperationHooks(FileOperationHooks hooks)
{
    return std::exchange(current(), std::move(hooks));
}
