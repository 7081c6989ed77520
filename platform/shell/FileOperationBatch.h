#pragma once

#include "platform/shell/FileOperation.h"
#include "platform/shell/TargetFolders.h"

#include <QString>
#include <QtGlobal>

#include <sys/types.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

class QWidget;

// A copy written in full under no name, waiting for its batch to close. Once a step has failed,
// the later ones do nothing.
class StagedOperation
{
public:
    virtual ~StagedOperation() = default;

    virtual qint64 bytes() const = 0;
    virtual int folder() const = 0;   // descriptor of the target's folder
    // A move whose new name stands and now has to reach the disk before its source may go.
    virtual bool awaitsFolderFlush() const = 0;

    virtual void flush() = 0;                    // its data and metadata to disk
    virtual void place() = 0;                    // under its name; a file it replaces goes to the trash
    virtual void folderFlushed(int error) = 0;   // 0, or why the folder's flush failed
    virtual void removeSource() = 0;             // for a move
    // Puts back a replaced file after a failure and shows the error box.
    virtual FileOperationOutcome conclude() = 0;
};

// A target name as the batch knows it: its folder and its name folded to one letter case, so
// that two names one file system takes for the same are never staged together.
struct StagedName
{
    dev_t device;
    ino_t folder;
    QString foldedName;

    bool operator<(const StagedName &other) const
    {
        return std::tie(device, folder, foldedName) < std::tie(other.device, other.folder, other.foldedName);
    }
};

// Copies (and moves to another file system) of one command, made durable together: each is
// written in full under no name, then one flush covers them all, and only then does each get
// its name; a moved source goes once its new name is on disk. Every other operation is done at
// once, as runFileOperation does it. The batch closes when it is full, before a target name it
// already holds, after a cancel, and when it goes.
class FileOperationBatch
{
public:
    // A flush costs about the same for one small file as for many, which is what batching
    // saves; for large files the bytes written dominate, and the window waits while a batch
    // is flushed, so a batch holds no more than a slow stick writes in a second or two. Every
    // staged copy holds a descriptor or two, so the count stays well within what the process
    // may open.
    struct Limits
    {
        int files = filesWithinOpenLimit();
        qint64 bytes = qint64(16) << 20;
    };
    static int filesWithinOpenLimit();

    // dialogParent: the main window, so every dialog of the layer is modal to it.
    explicit FileOperationBatch(QWidget *dialogParent) : FileOperationBatch(dialogParent, Limits()) {}
    FileOperationBatch(QWidget *dialogParent, Limits limits);
    ~FileOperationBatch();
    FileOperationBatch(const FileOperationBatch &) = delete;
    FileOperationBatch &operator=(const FileOperationBatch &) = delete;

    // Gives every staged copy its name, or shows why it could not.
    void close();

    // Operations that returned Done while staged and then failed when their batch closed.
    int laterFailures() const { return m_laterFailures; }

    // For the file operations.
    QWidget *dialogParent() const { return m_dialogParent; }
    bool isEmpty() const { return m_staged.empty(); }
    void closeIfStaged(const StagedName &name);
    // The target's folder, shared with the copies staged into it; 0 or an errno value.
    int openFolder(const QByteArray &path, TargetFolders::Folder &folder);
    // Done while the operation waits for the batch, else its outcome once the batch closed.
    FileOperationOutcome stage(std::unique_ptr<StagedOperation> operation, const StagedName &name);

private:
    std::vector<FileOperationOutcome> closeStaged();
    // Outcomes of operations that had returned Done while they waited.
    void countLaterFailures(const std::vector<FileOperationOutcome> &outcomes);

    struct Staged
    {
        StagedName name;
        std::unique_ptr<StagedOperation> operation;
    };

    QWidget *const m_dialogParent;
    const Limits m_limits;
    std::vector<Staged> m_staged;
    std::set<StagedName> m_names;
    TargetFolders m_folders;
    qint64 m_bytes = 0;
    int m_laterFailures = 0;
};

// One operation within a batch; Done may mean that it waits for the batch to close.
FileOperationOutcome runFileOperation(FileOperationKind kind, const FileStatus &source, const QString &target,
                                      FileOperationBatch &batch);
