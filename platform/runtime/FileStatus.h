#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// One look at a path: the name itself and, for a symbolic link, what it leads to. It answers
// FileExists, and a file operation on the same path takes it instead of looking again.
class FileStatus
{
public:
    static FileStatus of(const QString &path);

    const QString &path() const { return m_path; }
    const QByteArray &nativePath() const { return m_nativePath; }

    // A file, or a link that leads to one: not a folder, not a dangling link, not nothing.
    bool isFile() const { return m_targetError == 0 && S_ISREG(m_target.st_mode); }

    // The name itself, not followed: 0 and its status, or the errno of the look.
    int entryError() const { return m_entryError; }
    const struct stat &entry() const { return m_entry; }
    // What the name leads to: the entry itself unless it is a link.
    int targetError() const { return m_targetError; }
    const struct stat &target() const { return m_target; }

private:
    QString m_path;
    QByteArray m_nativePath;
    int m_entryError = 0;
    int m_targetError = 0;
    struct stat m_entry {};
    struct stat m_target {};
};
