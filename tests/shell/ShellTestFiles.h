/*
 * Gives the file operation tests their small tools: making and reading back files, listing
 * folders, finding a second file system and swapping the operation's hooks for the length of a
 * scope. A test writes known bytes, runs the operation, and compares contents() and entries() with
 * what it expects.
 */
#pragma once

#include "platform/shell/FileOperation.h"
#include "platform/shell/FileOperationHooks.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(FileOperationKind)
Q_DECLARE_METATYPE(FileOperationOutcome)

inline QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeded with the size, so the same size gives the same bytes in every run.
    QRandomGenerator generator(size);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// No value for a file that cannot be opened, which keeps a missing file apart from an empty one.
inline std::optional<QByteArray> contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Every name in a folder, hidden ones included: a leftover temporary file shows up here.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

inline dev_t deviceOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_dev;
}

// A second file system for moves that cannot be one rename.
inline std::unique_ptr<QTemporaryDir> otherFileSystemFolder()
{
    auto folder = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/kadrumel-XXXXXX"));
    if (!folder->isValid() || deviceOf(folder->path()) == deviceOf(QDir::tempPath()))
        return nullptr;
    return folder;
}

struct HooksScope
{
    // Keeps what setFileOperationHooks() returned and hands it back at the end of the scope, also
    // when a failed check returns early.
    explicit HooksScope(FileOperationHooks hooks) : previous(setFileOperationHooks(std::move(hooks))) {}
    ~HooksScope() { setFileOperationHooks(previous); }
    FileOperationHooks previous;
};
