/*
 * Names the hidden files that copies are written to and clears out those left by dead writers.
 * Building and judging a name share one pattern: prefix, boot id, process id, random hex and
 * suffix, with dashes between the middle parts, so the two sides must change together. The cleanup
 * lists a folder, judges each name by its boot and process id, and unlinks the abandoned ones
 * through the caller's folder descriptor.
 */
#include "platform/shell/TemporaryFileNames.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QByteArray prefix = ".kadrumel-";
const QByteArray suffix = ".part";

// 32 hexadecimal digits, or empty when the system does not say.
const QByteArray &bootId()
{
    static const QByteArray id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray text = file.readLine(64).trimmed().toLower();
        // The dashes must go, since abandoned() splits a name at dashes and expects exactly three
        // parts.
        text.replace('-', "");
        const bool hex = text.size() == 32
                      && std::all_of(text.cbegin(), text.cend(), [](char c) { return std::isxdigit(uchar(c)); });
        return hex ? text : QByteArray();
    }();
    return id;
}

bool running(pid_t pid)
{
    // Signal 0 only tests for existence; EPERM means the process exists but belongs to someone
    // else.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A name of the pattern whose writer is known to be gone; anything else is left alone.
bool abandoned(const QByteArray &name)
{
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QList<QByteArray> parts = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()).split('-');
    if (parts.size() != 3 || parts.at(0).size() != 32)
        return false;
    bool isNumber = false;
    const qlonglong pid = parts.at(1).toLongLong(&isNumber);
    // Zero and negative ids address process groups in kill, and a larger value would not survive
    // the cast to pid_t.
    if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return parts.at(0) != bootId() || !running(pid_t(pid));
}

} // namespace

QByteArray temporaryFileName()
{
    const QByteArray unique = QByteArray::number(QRandomGenerator::global()->generate(), 16);
    // Without a boot id a later run could not judge the name, so it takes one that no run removes.
    if (bootId().isEmpty())
        return prefix + unique + suffix;
    return prefix + bootId() + '-' + QByteArray::number(::getpid()) + '-' + unique + suffix;
}

void removeAbandonedTemporaryFiles(int folderFd)
{
    struct stat folder;
    if (bootId().isEmpty() || ::fstat(folderFd, &folder) < 0)
        return;
    // Device and inode identify the folder whatever path led to it. It is recorded before the
    // listing, so a failed listing is not tried again in this run.
    static std::set<std::pair<dev_t, ino_t>> cleaned;
    if (!cleaned.insert({folder.st_dev, folder.st_ino}).second)
        return;
    // closedir closes this descriptor, so the listing needs one apart from the caller's.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR *listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return;
    }
    while (const struct dirent *entry = ::readdir(listing)) {
        if (abandoned(QByteArray(entry->d_name)))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}
