#pragma once

#include "platform/runtime/UniqueFd.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

// A copy of one file written inside the target's folder without a visible name, placed under
// its final name only once complete and flushed, and never over an existing file. Until it is
// placed, destroying it leaves nothing behind. Calls return 0 or an errno value.
class StagedCopy
{
public:
    explicit StagedCopy(int folderFd);
    ~StagedCopy();
    StagedCopy(const StagedCopy &) = delete;
    StagedCopy &operator=(const StagedCopy &) = delete;

    // mode: the permission bits the copy is to have in the end.
    int create(mode_t mode);
    // Appends bytes from source, fewer where it ends first; sets copied to what was copied.
    // moreToCome: further chunks follow, so this one may start on its way to the disk.
    int copyChunk(int sourceFd, qint64 bytes, bool moreToCome, qint64 &copied);
    // Takes the source's permission bits, where creating the file could not give them, and times.
    void keepAttributes(const struct stat &source);
    // Data and metadata to disk: only then may the copy be placed.
    int flush();
    int place(const QByteArray &name);

private:
    enum class Method { CopyFileRange, SendFile, ReadWrite };

    int createHidden(mode_t mode);
    int link(const QByteArray &name);
    ssize_t transfer(int sourceFd, size_t bytes);

    int m_folderFd;
    UniqueFd m_fd;
    QByteArray m_hiddenName;   // empty while the file is anonymous (O_TMPFILE)
    bool m_placed = false;
    off_t m_offset = 0;
    Method m_method = Method::CopyFileRange;
    mode_t m_createdMode = 0;   // the bits the file was given at creation
    QByteArray m_buffer;       // only for the read and write fallback
};
