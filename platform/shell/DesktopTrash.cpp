/*
 * Moves a file into a trash folder on its own file system, so that a rename is enough and no
 * content is copied. The file's device decides between the home trash and one at the root of its
 * mount. A record under info/ then claims a name, and only after that does the file take the same
 * name under files/. A name taken in either folder leads to the next number, and a failed move
 * takes its record back. Restoring moves the file first and deletes the record last.
 */
#include "platform/shell/DesktopTrash.h"

#include "platform/shell/RenameWithoutReplacing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Trash
{
    QString folder;
    QString topDir;   // empty for the home trash, whose paths are absolute
};

// followLinks: a data folder may be a link to another disk, and its trash is on that disk; the
// file itself is trashed as it is, so a link to be trashed counts where the link lies.
dev_t deviceOf(const QString &path, bool followLinks, bool &found)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    found = (followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) == 0;
    return st.st_dev;
}

// A folder made for the user alone, never through a symbolic link.
bool ownFolder(const QString &path)
{
    // The result of mkdir is not looked at, since the folder usually exists already; the lstat
    // decides, and accepts only a real folder that belongs to this user.
    const QByteArray name = QFile::encodeName(path);
    ::mkdir(name.constData(), 0700);
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool prepare(const QString &folder)
{
    // The parent comes first, because mkdir makes a single level.
    return ownFolder(folder) && ownFolder(folder + QStringLiteral("/files"))
        && ownFolder(folder + QStringLiteral("/info"));
}

bool findTrash(const QString &absolutePath, dev_t device, Trash &trash)
{
    QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(home);
    bool found = false;
    // A rename cannot cross file systems, so the home trash serves only files on its own device.
    // The check of found rules out the zero device number that a failed look leaves.
    if (deviceOf(home, true, found) == device && found) {
        trash = {home + QStringLiteral("/Trash"), {}};
        return prepare(trash.folder);
    }
    const QString topDir = QStorageInfo(QFileInfo(absolutePath).absolutePath()).rootPath();
    if (topDir.isEmpty())
        return false;
    const QString uid = QString::number(::getuid());
    const QString shared = topDir + QStringLiteral("/.Trash");
    struct stat st {};
    // An administrator's shared trash counts only when it is a real folder with the sticky bit.
    if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        // For user 1000 and a disk at /mnt/disk this is /mnt/disk/.Trash/1000; if it cannot be
        // prepared, /mnt/disk/.Trash-1000 is tried below.
        trash = {shared + u'/' + uid, topDir};
        if (prepare(trash.folder))
            return true;
    }
    trash = {topDir + QStringLiteral("/.Trash-") + uid, topDir};
    return prepare(trash.folder);
}

QByteArray trashInfo(const QString &absolutePath, const QString &topDir)
{
    QString recorded = absolutePath;
    // With topDir /mnt/disk, the file /mnt/disk/a b.mp3 is recorded as a%20b.mp3, which still
    // holds if the disk is mounted elsewhere.
    if (!topDir.isEmpty())
        recorded = QDir(topDir).relativeFilePath(absolutePath);
    return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(recorded, "/") + "\nDeletionDate="
         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    // One write may take only part of the bytes, so the loop goes on from where it stopped.
    while (written < bytes.size()) {
        const ssize_t now = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            return false;
        written += now;
    }
    return true;
}

} // namespace

int moveToDesktopTrash(const QString &path, TrashedFile &trashed)
{
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    bool found = false;
    const dev_t device = deviceOf(absolutePath, false, found);
    if (!found)
        return errno;
    Trash trash;
    if (!findTrash(absolutePath, device, trash))
        return EACCES;

    const QString baseName = QFileInfo(absolutePath).fileName();
    // The names tried are song.mp3, song.mp3.1, song.mp3.2 and so on; after 10000 the result is
    // EEXIST.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QString name = attempt == 0 ? baseName : QStringLiteral("%1.%2").arg(baseName).arg(attempt);
        // The info file claims the name first, as the trash's rules ask.
        const QString infoPath = trash.folder + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        const QByteArray info = QFile::encodeName(infoPath);
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const bool written = writeAll(fd, trashInfo(absolutePath, trash.topDir)) && ::fsync(fd) == 0;
        // Saved now, because close and unlink may change errno.
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(info.constData());
            return writeError;
        }
        const QString filePath = trash.folder + QStringLiteral("/files/") + name;
        const int error = renameWithoutReplacing(AT_FDCWD, QFile::encodeName(absolutePath).constData(), AT_FDCWD,
                                                 QFile::encodeName(filePath).constData());
        if (error == 0) {
            trashed = {filePath, infoPath};
            return 0;
        }
        ::unlink(info.constData());
        // EEXIST here means files/ holds that name without a record under info/; its own record is
        // already removed, so the next number can be tried.
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int restoreFromDesktopTrash(const TrashedFile &trashed, const QString &path)
{
    // If the rename fails the record stays, so a file manager can still restore the file.
    if (const int error = renameWithoutReplacing(AT_FDCWD, QFile::encodeName(trashed.file).constData(), AT_FDCWD,
                                                 QFile::encodeName(path).constData()))
        return error;
    ::unlink(QFile::encodeName(trashed.info).constData());
    return 0;
}
