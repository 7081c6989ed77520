#include "platform/shell/FileOperation.h"

#include "platform/shell/DesktopTrash.h"
#include "platform/shell/ErrnoText.h"
#include "platform/shell/FileOperationBatch.h"
#include "platform/shell/FileOperationDialogs.h"
#include "platform/shell/FileOperationHooks.h"
#include "platform/shell/FileOperationProgress.h"
#include "platform/shell/OpenRetrying.h"
#include "platform/shell/RenameWithoutReplacing.h"
#include "platform/shell/StagedCopy.h"
#include "platform/runtime/UniqueFd.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

struct Result
{
    FileOperationOutcome outcome = FileOperationOutcome::Done;
    QString reason;        // why it failed, for the error box
    bool staged = false;   // written in full, waiting for the batch to give it its name
};

Result failure(const QString &reason)
{
    return {FileOperationOutcome::Failed, reason};
}

// Failures of calls on the source's path, and on the target's.
Result originFailure(int error)
{
    return failure(errnoText(error, Disk::Origin));
}

Result destinationFailure(int error)
{
    return failure(errnoText(error, Disk::Destination));
}

// The batch holds a descriptor for every copy it stages: closing it frees them.
bool tooManyOpen(int error)
{
    return error == EMFILE || error == ENFILE;
}

class Operation final : public StagedOperation
{
public:
    Operation(FileOperationKind kind, const FileStatus &source, const QString &target, FileOperationBatch &batch)
        : m_kind(kind), m_sourceFile(source), m_source(source.path()), m_target(target), m_batch(batch),
          m_parent(batch.dialogParent()), m_sourcePath(source.nativePath()), m_targetPath(QFile::encodeName(target))
    {
    }

    Result run() { return m_result = perform(); }
    StagedName stagedName() const;

    qint64 bytes() const override { return m_copiedStat.st_size; }
    int folder() const override { return m_folder.fd->get(); }
    bool awaitsFolderFlush() const override { return m_moving && !failed(); }
    void flush() override;
    void place() override;
    void folderFlushed(int error) override;
    void removeSource() override;
    FileOperationOutcome conclude() override;

private:
    bool failed() const { return m_result.outcome != FileOperationOutcome::Done; }
    Result perform();
    Result checkTarget();
    Result move();
    Result copy(bool removeSource);
    int trashTarget();
    Result removeMovedSource();

    const FileOperationKind m_kind;
    const FileStatus m_sourceFile;   // the caller's look at the source, taken just before
    const QString m_source;
    const QString m_target;
    FileOperationBatch &m_batch;
    QWidget *const m_parent;
    const QByteArray m_sourcePath;
    const QByteArray m_targetPath;
    QByteArray m_targetName;
    TargetFolders::Folder m_folder;
    struct stat m_sourceStat {};
    struct stat m_copiedStat {};            // the source as its copy was read from it
    bool m_replace = false;
    bool m_moving = false;                  // a copy whose source goes once it is placed
    std::optional<StagedCopy> m_staged;     // after m_folder, whose descriptor it uses
    std::optional<TrashedFile> m_trashed;   // the replaced file, until the new one stands in its place
    Result m_result;
};

StagedName Operation::stagedName() const
{
    return {m_folder.status.st_dev, m_folder.status.st_ino, QFile::decodeName(m_targetName).toCaseFolded()};
}

FileOperationOutcome Operation::conclude()
{
    // The user agreed to swap the old file for the new one, not to lose it to a failed attempt.
    if (failed() && m_trashed && restoreFromDesktopTrash(*m_trashed, m_target) != 0
        && m_result.outcome == FileOperationOutcome::Failed)
        m_result.reason += QStringLiteral("\n\nO arquivo existente \"%1\" ficou na lixeira.").arg(m_target);
    if (m_result.outcome == FileOperationOutcome::Failed)
        showFileOperationFailure(m_kind, m_source, m_target, m_result.reason, m_parent);
    m_staged.reset();
    return m_result.outcome;
}

Result Operation::perform()
{
    const qsizetype slash = m_targetPath.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : m_targetPath.left(slash);
    m_targetName = m_targetPath.mid(slash + 1);
    if (m_targetName.isEmpty())
        return destinationFailure(EISDIR);

    // A move takes a symbolic link as it is; a copy copies what it points to.
    const bool asItIs = m_kind == FileOperationKind::Move;
    if (const int error = asItIs ? m_sourceFile.entryError() : m_sourceFile.targetError())
        return originFailure(error);
    m_sourceStat = asItIs ? m_sourceFile.entry() : m_sourceFile.target();
    if (S_ISDIR(m_sourceStat.st_mode))
        return originFailure(EISDIR);

    // A name staged in the batch is not seen by the rename, so the rename waits for the batch.
    if (m_kind == FileOperationKind::Move && m_batch.isEmpty()) {
        // The common case costs one call; the others are sorted out below. A rename works
        // within one disk: when that disk is read-only, it is named as the origin, which a
        // move has to change.
        if (::renameat2(AT_FDCWD, m_sourcePath.constData(), AT_FDCWD, m_targetPath.constData(),
                        RENAME_NOREPLACE) == 0)
            return {};
        if (errno != EEXIST && errno != EXDEV && errno != EINVAL && errno != ENOSYS)
            return originFailure(errno);
    }

    if (const int error = m_batch.openFolder(folder, m_folder))
        return destinationFailure(error);
    m_batch.closeIfStaged(stagedName());

    Result checked = checkTarget();
    if (checked.outcome != FileOperationOutcome::Done)
        return checked;
    return m_kind == FileOperationKind::Move ? move() : copy(false);
}

Result Operation::checkTarget()
{
    struct stat existing;
    if (::fstatat(m_folder.fd->get(), m_targetName.constData(), &existing, AT_SYMLINK_NOFOLLOW) < 0)
        return errno == ENOENT ? Result{} : destinationFailure(errno);
    // Replacing a file by itself, or by a link that points to it, would trash the only copy.
    const auto sameFile = [&existing](const struct stat &st) {
        return existing.st_dev == st.st_dev && existing.st_ino == st.st_ino;
    };
    const bool isLink = S_ISLNK(m_sourceStat.st_mode) && m_sourceFile.targetError() == 0;
    if (sameFile(m_sourceStat) || (isLink && sameFile(m_sourceFile.target())))
        return failure(QStringLiteral("A origem e o destino são o mesmo arquivo."));
    if (S_ISDIR(existing.st_mode))
        return destinationFailure(EISDIR);
    switch (askReplace(m_target, m_parent)) {
    case ReplaceAnswer::Replace:
        m_replace = true;
        return {};
    case ReplaceAnswer::Leave:
        return {FileOperationOutcome::Left, {}};
    case ReplaceAnswer::Cancel:
        break;
    }
    return {FileOperationOutcome::Cancelled, {}};
}

int Operation::trashTarget()
{
    m_replace = false;
    TrashedFile trashed;
    const int error = moveToDesktopTrash(m_target, trashed);
    if (error == 0)
        m_trashed = trashed;
    return error;
}

Result trashFailure(const QString &target, int error)
{
    return failure(QStringLiteral("O arquivo existente \"%1\" não pôde ir para a lixeira, "
                                  "por isso não foi substituído.\n\n").arg(target)
                   + errnoText(error, Disk::Destination));
}

Result Operation::move()
{
    if (m_folder.status.st_dev != m_sourceStat.st_dev)
        return copy(true);

    if (m_replace) {
        if (const int error = trashTarget())
            return trashFailure(m_target, error);
    }
    const int error = renameWithoutReplacing(AT_FDCWD, m_sourcePath.constData(), m_folder.fd->get(),
                                             m_targetName.constData());
    if (error == EXDEV)   // one device mounted twice
        return copy(true);
    return error == 0 ? Result{} : originFailure(error);
}

// The same file, as it was: not replaced, resized or written to.
bool sameVersion(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

Result Operation::removeMovedSource()
{
    // The source goes only when its batch closes, a while after it was copied.
    struct stat now;
    if (::stat(m_sourcePath.constData(), &now) < 0) {
        if (errno == ENOENT)
            return {};   // gone already: the copy is all there is of the song now
    } else if (!sameVersion(now, m_copiedStat)) {
        // Written to or replaced since: it holds what the copy lacks, so it stays alone.
        ::unlinkat(m_folder.fd->get(), m_targetName.constData(), 0);
        return failure(QStringLiteral("O arquivo de origem foi alterado durante a cópia."));
    }
    if (::unlink(m_sourcePath.constData()) == 0 || errno == ENOENT)
        return {};
    // The source stays, so take the new file back: a failed move must not leave two copies.
    const int error = errno;
    ::unlinkat(m_folder.fd->get(), m_targetName.constData(), 0);
    return originFailure(error);
}

Result Operation::copy(bool moving)
{
    if (moving) {
        // Find out before copying a whole file that its source could not be removed afterwards.
        const QByteArray sourceFolder = QFile::encodeName(QFileInfo(m_source).absolutePath());
        if (::faccessat(AT_FDCWD, sourceFolder.constData(), W_OK, AT_EACCESS) < 0)
            return originFailure(errno);
    }

    // O_NONBLOCK: a FIFO swapped in for the file must not hang the program.
    UniqueFd source = openRetrying(AT_FDCWD, m_sourcePath.constData(), O_RDONLY | O_NONBLOCK);
    if (!source.isValid())
        return originFailure(errno);
    struct stat sourceStat;
    if (::fstat(source.get(), &sourceStat) < 0)
        return originFailure(errno);
    if (!S_ISREG(sourceStat.st_mode))
        return originFailure(S_ISDIR(sourceStat.st_mode) ? EISDIR : EINVAL);
    m_copiedStat = sourceStat;

    m_staged.emplace(m_folder.fd->get());
    int created = m_staged->create(sourceStat.st_mode);
    if (tooManyOpen(created) && !m_batch.isEmpty()) {
        m_batch.close();
        created = m_staged->create(sourceStat.st_mode);
    }
    if (created != 0)
        return destinationFailure(created);
    {
        const QString name = QFileInfo(m_source).fileName();
        FileOperationProgress progress(
            m_kind == FileOperationKind::Copy ? QStringLiteral("Copiando \"%1\"...").arg(name)
                                              : QStringLiteral("Movendo \"%1\"...").arg(name),
            sourceStat.st_size, m_parent);
        const qint64 chunk = qMax<qint64>(1, fileOperationHooks().chunkBytes);
        // The size known from the open file ends the loop, with no call to find the end.
        const qint64 size = sourceStat.st_size;
        qint64 done = 0;
        while (done < size) {
            const qint64 bytes = qMin(chunk, size - done);
            qint64 copied = 0;
            if (const int error = m_staged->copyChunk(source.get(), bytes, done + bytes < size, copied))
                return destinationFailure(error);
            if (copied == 0)   // the file got shorter meanwhile
                break;
            done += copied;
            if (!progress.update(done))
                return {FileOperationOutcome::Cancelled, {}};
        }
    }
    m_staged->keepAttributes(sourceStat);
    m_moving = moving;
    Result staged;
    staged.staged = true;
    return staged;
}

void Operation::flush()
{
    if (failed())
        return;
    if (const int error = m_staged->flush())
        m_result = destinationFailure(error);
}

void Operation::place()
{
    if (failed())
        return;
    if (m_replace) {
        if (const int error = trashTarget()) {
            m_result = trashFailure(m_target, error);
            return;
        }
    }
    if (const int error = m_staged->place(m_targetName))
        m_result = destinationFailure(error);
}

void Operation::folderFlushed(int error)
{
    if (failed() || error == 0)
        return;
    // The new name might not survive a power cut, so the source must not go.
    ::unlinkat(m_folder.fd->get(), m_targetName.constData(), 0);
    m_result = destinationFailure(error);
}

void Operation::removeSource()
{
    if (!failed() && m_moving)
        m_result = removeMovedSource();
}

} // namespace

FileOperationOutcome runFileOperation(FileOperationKind kind, const FileStatus &source, const QString &target,
                                      FileOperationBatch &batch)
{
    auto operation = std::make_unique<Operation>(kind, source, target, batch);
    const Result result = operation->run();
    if (result.staged) {
        const StagedName name = operation->stagedName();
        return batch.stage(std::move(operation), name);
    }
    const FileOperationOutcome outcome = operation->conclude();
    // What the batch holds was done before the user stopped: it gets its names now.
    if (outcome == FileOperationOutcome::Cancelled)
        batch.close();
    return outcome;
}

FileOperationOutcome runFileOperation(FileOperationKind kind, const FileStatus &source,
                                      const QString &target, QWidget *dialogParent)
{
    FileOperationBatch batch(dialogParent, {.files = 1});
    return runFileOperation(kind, source, target, batch);
}

FileOperationOutcome runFileOperation(FileOperationKind kind, const QString &source,
                                      const QString &target, QWidget *dialogParent)
{
    return runFileOperation(kind, FileStatus::of(source), target, dialogParent);
}
