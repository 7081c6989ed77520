#include "platform/database/FbClientLibrary.h"

#include "platform/runtime/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <dlfcn.h>
#include <unistd.h>

#include <memory>

namespace {

// Debian's server package makes the embedded engine's lock folder /tmp/firebird readable by
// the firebird group only; any other user would fail every local attach. Such a user gets a
// lock folder of their own, unless the environment already names one.
void useReachableLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString shared = QStringLiteral("/tmp/firebird");
    const QFileInfo info(shared);
    if (!info.exists() || ::access(shared.toLocal8Bit().constData(), R_OK | W_OK | X_OK) == 0)
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString own = base + QStringLiteral("/firebird-%1").arg(::getuid());
    qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
}

} // namespace

const FbClientLibrary &FbClientLibrary::load(const QString &fileName)
{
    static QHash<QString, std::shared_ptr<FbClientLibrary>> loaded;
    if (auto found = loaded.constFind(fileName); found != loaded.constEnd())
        return **found;

    useReachableLockFolder();
    void *handle = ::dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EIBClientError(QStringLiteral("InterBase library %1 not found in the path. "
                                            "Please install InterBase to use this functionality")
                                 .arg(fileName));

    std::shared_ptr<FbClientLibrary> library(new FbClientLibrary);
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
