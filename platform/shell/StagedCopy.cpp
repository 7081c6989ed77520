#include "platform/shell/StagedCopy.h"

#include "platform/shell/OpenRetrying.h"
#include "platform/shell/RenameWithoutReplacing.h"
#include "platform/shell/SyncToDisk.h"
#include "platform/shell/TemporaryFileNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

constexpr size_t readWriteBuffer = size_t(1) << 20;

// Asked once: /proc is there for the whole run or not at all.
bool procFdAvailable()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// Read once: the program never changes it. Unknown (without /proc) counts as masking every bit.
mode_t fileCreationMask()
{
    static const mode_t mask = [] {
        mode_t found = 0777;
        if (FILE *status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned int value;
            while (std::fgets(line, sizeof line, status))
                if (std::sscanf(line, "Umask: %o", &value) == 1) {
                    found = mode_t(value) & 0777;
                    break;
                }
            std::fclose(status);
        }
        return found;
    }();
    return mask;
}

// Errors that mean "this way of copying is not offered here", not a failed copy.
bool unsupported(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

StagedCopy::StagedCopy(int folderFd) : m_folderFd(folderFd) {}

StagedCopy::~StagedCopy()
{
    if (!m_placed && !m_hiddenName.isEmpty())
        ::unlinkat(m_folderFd, m_hiddenName.constData(), 0);
}

int StagedCopy::create(mode_t mode)
{
    // Created with its final bits where the umask lets them through, which saves a chmod; the
    // owner may write to it while it is being copied.
    const mode_t requested = (mode & 0777) | S_IWUSR;
    m_createdMode = requested & ~fileCreationMask();
    // An anonymous file needs /proc to be given a name later; without it use a hidden name.
    if (procFdAvailable()) {
        m_fd = openRetrying(m_folderFd, ".", O_TMPFILE | O_WRONLY, requested);
        if (m_fd.isValid())
            return 0;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    return createHidden(requested);
}

int StagedCopy::createHidden(mode_t mode)
{
    removeAbandonedTemporaryFiles(m_folderFd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryFileName();
        m_fd = openRetrying(m_folderFd, name.constData(), O_CREAT | O_EXCL | O_WRONLY, mode);
        if (m_fd.isValid()) {
            m_hiddenName = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

ssize_t StagedCopy::transfer(int sourceFd, size_t bytes)
{
    // The target's file position is the write position for every method, so a switch of
    // method mid-file carries on where the last one stopped.
    switch (m_method) {
    case Method::CopyFileRange:
        return ::copy_file_range(sourceFd, &m_offset, m_fd.get(), nullptr, bytes, 0);
    case Method::SendFile:
        return ::sendfile(m_fd.get(), sourceFd, &m_offset, bytes);
    case Method::ReadWrite: {
        if (m_buffer.isEmpty())
            m_buffer = QByteArray(readWriteBuffer, Qt::Uninitialized);
        const ssize_t got = ::pread(sourceFd, m_buffer.data(), qMin(bytes, readWriteBuffer), m_offset);
        if (got <= 0)
            return got;
        ssize_t written = 0;
        while (written < got) {
            const ssize_t now = ::write(m_fd.get(), m_buffer.constData() + written, size_t(got - written));
            if (now < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            written += now;
        }
        m_offset += got;
        return got;
    }
    }
    errno = EINVAL;
    return -1;
}

int StagedCopy::copyChunk(int sourceFd, qint64 bytes, bool moreToCome, qint64 &copied)
{
    copied = 0;
    while (copied < bytes) {
        const ssize_t now = transfer(sourceFd, size_t(bytes - copied));
        if (now < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            // Only a first attempt may fall back: once bytes went one way, an error is real.
            if (m_offset == 0 && copied == 0 && unsupported(error) && m_method != Method::ReadWrite) {
                m_method = m_method == Method::CopyFileRange ? Method::SendFile : Method::ReadWrite;
                continue;
            }
            return error;
        }
        if (now == 0)
            break;
        copied += now;
    }
    // Start writing the chunk to disk now, so the final flush has little left to wait for; the
    // last chunk goes with the flush that follows at once.
    if (copied > 0 && moreToCome)
        ::sync_file_range(m_fd.get(), m_offset - copied, copied, SYNC_FILE_RANGE_WRITE);
    return 0;
}

void StagedCopy::keepAttributes(const struct stat &source)
{
    // Keeping mode and times is a courtesy: a file system that cannot hold them (FAT) still
    // gets the song.
    if ((source.st_mode & 0777) != m_createdMode)
        ::fchmod(m_fd.get(), source.st_mode & 0777);
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    ::futimens(m_fd.get(), times);
}

int StagedCopy::flush()
{
    return syncToDisk(m_fd.get());
}

int StagedCopy::link(const QByteArray &name)
{
    if (m_hiddenName.isEmpty()) {
        const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(m_fd.get());
        return ::linkat(AT_FDCWD, procPath.constData(), m_folderFd, name.constData(), AT_SYMLINK_FOLLOW) < 0
                   ? errno : 0;
    }
    return renameWithoutReplacing(m_folderFd, m_hiddenName.constData(), m_folderFd, name.constData());
}

int StagedCopy::place(const QByteArray &name)
{
    const int error = link(name);
    if (error == 0) {
        m_placed = true;
        m_fd.reset();
    }
    return error;
}
