/*
 * Collects the user name and password lines for the catalogue connection. loadCredentialLines
 * tries the user's file first and turns to the installation's only if readCredentials gives
 * nullopt; a user file that is readable but holds neither line still counts, and yields an empty
 * list.
 */
#include "catalogue/CredentialsFile.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// The first line of each kind wins and the result has a fixed order: password=b above user_name=a
// still gives user_name=a, then password=b. Other lines, and prefixes in another case, are
// ignored.
QStringList credentialLines(const QByteArray &content)
{
    QString user;
    QString password;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("user_name=")) && user.isNull())
            user = text;
        else if (text.startsWith(QLatin1String("password=")) && password.isNull())
            password = text;
    }
    QStringList result;
    if (!user.isNull())
        result.append(user);
    if (!password.isNull())
        result.append(password);
    return result;
}

// The file's lines; nothing when there is no such file, or when it is passed over.
std::optional<QStringList> readCredentials(const QString &fileName, bool ownerOnly)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) {
        if (errno != ENOENT)
            qWarning("Cannot read the credentials file %s: %s", qPrintable(fileName), std::strerror(errno));
        return std::nullopt;
    }
    // Mode 0640 is refused and 0600 accepted; stat follows links, so the target's mode counts.
    if (ownerOnly && (info.st_mode & (S_IRGRP | S_IROTH))) {
        qWarning("The credentials file %s is not used: others may read it (chmod 600 makes it yours alone)",
                 qPrintable(fileName));
        return std::nullopt;
    }
    // The system's own words for the error, as the engine's lines on standard error have them.
    const int fd = S_ISREG(info.st_mode) ? ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        qWarning("Cannot read the credentials file %s: %s", qPrintable(fileName),
                 S_ISREG(info.st_mode) ? std::strerror(errno) : "not a file");
        return std::nullopt;
    }
    QFile file;
    // The QFile takes over fd and closes it when it goes.
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return credentialLines(file.readAll());
}

} // namespace

QString userCredentialsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vexlo/Credenciais.ini");
}

QStringList loadCredentialLines(const QString &userFile, const QString &systemFile)
{
    if (std::optional<QStringList> own = readCredentials(userFile, true))
        return *own;
    return readCredentials(systemFile, false).value_or(QStringList());
}
