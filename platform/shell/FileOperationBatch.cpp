#include "platform/shell/FileOperationBatch.h"

#include "platform/shell/SyncToDisk.h"

#include <algorithm>
#include <cerrno>
#include <linux/magic.h>
#include <map>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace {

// Where a flush of the whole file system reaches the disk as an fsync does. Elsewhere it may
// not: through FUSE (exFAT and NTFS sticks) syncfs never asks the file system's program to
// write, FAT's syncfs leaves the disk's cache unflushed, and network file systems differ.
bool flushWholeFileSystem(int folderFd)
{
    struct statfs fileSystem;
    if (::fstatfs(folderFd, &fileSystem) < 0)
        return false;
    switch (fileSystem.f_type) {
    case EXT4_SUPER_MAGIC:   // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return ::syncfs(folderFd) == 0;
    }
    return false;
}

int flushFolder(int fd)
{
    const int error = syncToDisk(fd);
    // Some file systems cannot flush a folder; their names are written as the files are.
    return error == EINVAL ? 0 : error;
}

} // namespace

int FileOperationBatch::filesWithinOpenLimit()
{
    // A quarter of the soft limit leaves the rest of the program its share; 4096 files are
    // already more than the byte limit lets small songs fill.
    struct rlimit open;
    if (::getrlimit(RLIMIT_NOFILE, &open) < 0 || open.rlim_cur == RLIM_INFINITY)
        return 4096;
    return int(qBound<rlim_t>(1, open.rlim_cur / 4, 4096));
}

FileOperationBatch::FileOperationBatch(QWidget *dialogParent, Limits limits)
    : m_dialogParent(dialogParent), m_limits(limits)
{
}

FileOperationBatch::~FileOperationBatch()
{
    // Reached also when a command stops early, by an exception or a termination request: the
    // copies made so far still get their names, as they would have one by one.
    try {
        close();
    } catch (...) {
    }
}

void FileOperationBatch::close()
{
    countLaterFailures(closeStaged());
}

void FileOperationBatch::countLaterFailures(const std::vector<FileOperationOutcome> &outcomes)
{
    m_laterFailures += int(std::count_if(outcomes.cbegin(), outcomes.cend(),
                                         [](FileOperationOutcome outcome) { return outcome != FileOperationOutcome::Done; }));
}

void FileOperationBatch::closeIfStaged(const StagedName &name)
{
    // Whoever asks about this name must find the file staged under it, as it would one by one.
    if (m_names.count(name))
        close();
}

int FileOperationBatch::openFolder(const QByteArray &path, TargetFolders::Folder &folder)
{
    int error = m_folders.open(path, folder);
    // The batch holds a descriptor for every copy it stages: closing it frees them.
    if ((error == EMFILE || error == ENFILE) && !isEmpty()) {
        close();
        error = m_folders.open(path, folder);
    }
    return error;
}

FileOperationOutcome FileOperationBatch::stage(std::unique_ptr<StagedOperation> operation, const StagedName &name)
{
    m_bytes += operation->bytes();
    m_names.insert(name);
    m_staged.push_back({name, std::move(operation)});
    if (int(m_staged.size()) < m_limits.files && m_bytes < m_limits.bytes)
        return FileOperationOutcome::Done;
    std::vector<FileOperationOutcome> outcomes = closeStaged();
    const FileOperationOutcome own = outcomes.back();
    outcomes.pop_back();
    countLaterFailures(outcomes);
    return own;
}

std::vector<FileOperationOutcome> FileOperationBatch::closeStaged()
{
    // Taken out first: the error boxes below run an event loop.
    std::vector<Staged> staged = std::exchange(m_staged, {});
    m_names.clear();
    m_folders.clear();
    m_bytes = 0;

    // One flush of each file system covers every copy on it; a file system it failed on, or
    // could not be trusted on, is flushed file by file, which also finds the file at fault.
    std::map<dev_t, bool> fileSystemsFlushed;
    for (Staged &each : staged) {
        auto flushed = fileSystemsFlushed.find(each.name.device);
        if (flushed == fileSystemsFlushed.end())
            flushed = fileSystemsFlushed.emplace(each.name.device, flushWholeFileSystem(each.operation->folder())).first;
        if (!flushed->second)
            each.operation->flush();
    }
    for (Staged &each : staged)
        each.operation->place();

    std::map<std::pair<dev_t, ino_t>, int> folderErrors;
    for (Staged &each : staged) {
        if (!each.operation->awaitsFolderFlush())
            continue;
        const auto folder = std::make_pair(each.name.device, each.name.folder);
        auto flushed = folderErrors.find(folder);
        if (flushed == folderErrors.end())
            flushed = folderErrors.emplace(folder, flushFolder(each.operation->folder())).first;
        each.operation->folderFlushed(flushed->second);
    }
    for (Staged &each : staged)
        each.operation->removeSource();

    std::vector<FileOperationOutcome> outcomes;
    outcomes.reserve(staged.size());
    for (Staged &each : staged)
        outcomes.push_back(each.operation->conclude());
    return outcomes;
}
