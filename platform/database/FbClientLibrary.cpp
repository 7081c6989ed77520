#include "platform/database/FbClientLibrary.h"

#include "platform/runtime/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>

namespace {

const QString kDefaultLockFolder = QStringLiteral("/tmp/firebird");

// A folder of this user's own: made when missing, refused when it is a link, belongs to
// someone else or others may write into it, since the engine trusts what lies there.
bool ownPrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return ::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString privateFolderBase()
{
    static const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

// Every process that opens one database file in the engine's Classic mode must share one lock
// folder. Debian's server package makes the default one readable by the firebird group only;
// any other user gets a folder of their own, which all their copies share.
void useReachableLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QByteArray shared = QFile::encodeName(kDefaultLockFolder);
    QString folder = kDefaultLockFolder;
    if (QFileInfo::exists(kDefaultLockFolder) && ::access(shared.constData(), R_OK | W_OK | X_OK) != 0)
        folder = privateFolderBase() + QStringLiteral("/firebird-%1").arg(::getuid());
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

// Puts a link or a copy in place in one step, so that a copy of the program starting at the
// same moment never meets half of it.
bool placeEntry(const QString &source, const QString &place, bool asCopy)
{
    const QString temporary = place + QStringLiteral(".%1.new").arg(::getpid());
    QFile::remove(temporary);
    if (!(asCopy ? QFile::copy(source, temporary) : QFile::link(source, temporary)))
        return false;
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(place).constData()) == 0)
        return true;
    QFile::remove(temporary);
    return false;
}

// What an earlier start placed is kept, so a start costs no writes once the folder is made.
bool copyIsCurrent(const QString &source, const QString &copy)
{
    const QFileInfo from(source);
    const QFileInfo to(copy);
    return to.isFile() && !to.isSymLink() && to.size() == from.size() && to.lastModified() >= from.lastModified();
}

bool linkIsCurrent(const QString &source, const QString &link)
{
    const QFileInfo placed(link);
    return placed.isSymLink() && placed.symLinkTarget() == QDir::cleanPath(source);
}

bool fileHolds(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.size() == text.size() && file.readAll() == text;
}

// The embedded engine runs as a single-process server unless its settings say otherwise, and
// then locks a database file for one process. Unless the environment names a Firebird root
// of its own, the engine gets one of this user's: the installed root seen through links, with
// a firebird.conf that takes in the installed one and asks for the Classic mode, in which
// processes share a file through the lock table. A remote attach keeps the installed settings.
void useClassicEngine()
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return;
    const QDir installed(QStringLiteral(KADRUMEL_FIREBIRD_ROOT));
    const QString own = privateFolderBase() + QStringLiteral("/kadrumel-firebird-%1").arg(::getuid());
    const auto fail = [&own](const QString &reason) {
        qWarning("Cannot prepare the embedded engine's settings in %s (%s): a database file opened "
                 "here stays locked for this process alone",
                 qPrintable(own), qPrintable(reason));
    };
    const QString settings = QStringLiteral("firebird.conf");
    const QString characterSets = QStringLiteral("intl");
    if (!installed.exists(settings))
        return fail(QStringLiteral("no %1 in %2").arg(settings, installed.path()));
    if (!ownPrivateFolder(own) || !ownPrivateFolder(own + QLatin1Char('/') + characterSets))
        return fail(QStringLiteral("not a private folder of this user"));

    const QDir::Filters entries = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &entry : installed.entryList(entries)) {
        const QString link = own + QLatin1Char('/') + entry;
        if (entry != settings && entry != characterSets && !linkIsCurrent(installed.filePath(entry), link)
            && !placeEntry(installed.filePath(entry), link, false))
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The engine refuses a character set module reached through a link: those are copies.
    const QDir modules(installed.filePath(characterSets));
    for (const QString &entry : modules.entryList(QDir::Files)) {
        const QString copy = own + QLatin1Char('/') + characterSets + QLatin1Char('/') + entry;
        if (!copyIsCurrent(modules.filePath(entry), copy) && !placeEntry(modules.filePath(entry), copy, true))
            return fail(QStringLiteral("cannot copy %1").arg(modules.filePath(entry)));
    }
    const QString confName = own + QLatin1Char('/') + settings;
    const QByteArray text = "include " + QFile::encodeName(installed.filePath(settings)) + "\nServerMode = Classic\n";
    if (!fileHolds(confName, text)) {
        QSaveFile conf(confName);
        if (!conf.open(QIODevice::WriteOnly) || conf.write(text) != text.size() || !conf.commit())
            return fail(conf.errorString());
    }
    qputenv("FIREBIRD", QFile::encodeName(own));
}

QHash<QString, std::shared_ptr<FbClientLibrary>> loaded;

} // namespace

const FbClientLibrary &FbClientLibrary::load(const QString &fileName)
{
    if (auto found = loaded.constFind(fileName); found != loaded.constEnd())
        return **found;

    useReachableLockFolder();
    useClassicEngine();
    void *handle = ::dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EIBClientError(QStringLiteral("InterBase library %1 not found in the path. "
                                            "Please install InterBase to use this functionality")
                                 .arg(fileName));

    std::shared_ptr<FbClientLibrary> library(new FbClientLibrary);
    library->lockFolder = qEnvironmentVariable("FIREBIRD_LOCK");
#define KADRUMEL_FB_BIND(name)                                                               \
    library->name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));             \
    if (!library->name) {                                                                    \
        const QString reason = QString::fromLocal8Bit(::dlerror());                          \
        ::dlclose(handle);                                                                   \
        throw EOSError(reason);                                                              \
    }
    KADRUMEL_FB_ENTRY_POINTS(KADRUMEL_FB_BIND)
#undef KADRUMEL_FB_BIND

    loaded.insert(fileName, library);
    return *library;
}

void FbClientLibrary::shutDownLoaded()
{
    constexpr unsigned int timeoutMs = 5000;
    for (const std::shared_ptr<FbClientLibrary> &library : std::as_const(loaded))
        library->fb_shutdown(timeoutMs, fb_shutrsn_app_stopped);
}

QString FbClientLibrary::errorText(const ISC_STATUS *status) const
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines.append(QString::fromUtf8(buffer));
    return lines.join(QLatin1Char('\n'));
}

void FbClientLibrary::check(const ISC_STATUS *status) const
{
    if (status[0] == 1 && status[1] != 0)
        throw EIBInterBaseError(errorText(status));
}
