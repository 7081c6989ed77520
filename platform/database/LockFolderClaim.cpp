#include "platform/database/LockFolderClaim.h"

#include "platform/runtime/Exceptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

// The engine locks database files with flock(), which does not meet these byte-range locks.
// Each lock folder reads one byte of a range far beyond any database's data.
constexpr off_t kClaimsStart = off_t(1) << 62;
constexpr off_t kClaimsLength = off_t(1) << 61;

off_t claimOffset(const QString &lockFolder)
{
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(lockFolder)), QCryptographicHash::Sha256);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(digest.at(i));
    return kClaimsStart + off_t(value % quint64(kClaimsLength));
}

bool heldByOthers(int fd, off_t start, off_t length)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return length > 0 && ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

} // namespace

LockFolderClaim::LockFolderClaim(const QString &databaseFile, const QString &lockFolder)
{
    UniqueFd file(::open(QFile::encodeName(databaseFile).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid())
        return;
    const off_t own = claimOffset(lockFolder);
    struct flock claim = {};
    claim.l_type = F_RDLCK;
    claim.l_whence = SEEK_SET;
    claim.l_start = own;
    claim.l_len = 1;
    if (::fcntl(file.get(), F_OFD_SETLK, &claim) != 0)
        return;
    // Claimed first and looked after: of two folders arriving together, one at least sees
    // the other.
    if (heldByOthers(file.get(), kClaimsStart, own - kClaimsStart)
        || heldByOthers(file.get(), own + 1, kClaimsStart + kClaimsLength - own - 1))
        throw EIBClientError(QStringLiteral("The database %1 is open in a process whose lock folder is not %2")
                                 .arg(databaseFile, lockFolder));
    m_fd = std::move(file);
}
