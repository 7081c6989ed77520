/*
 * Writes the settings and credentials files for a window that is to run on a benchmark catalogue,
 * and returns their paths with those of the database and client library.
 */
#include "bench/convert_all/BenchInstallation.h"

#include "platform/runtime/Exceptions.h"

#include <QDir>
#include <QFile>

namespace {

// Sets the permissions while the file is still empty, so the contents are not exposed under the
// default ones. A failure to open, restrict or write throws the same exception.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions) || file.write(bytes) != bytes.size())
        throw EFOpenError(QStringLiteral("Cannot write %1").arg(path));
}

} // namespace

InstallationPaths writeBenchInstallation(const QString &folder, const QString &databasePath)
{
    const QDir dir(folder);
    const InstallationPaths paths{dir.filePath(QStringLiteral("Base.ini")), databasePath,
                                  dir.filePath(QStringLiteral("Credenciais.ini")),
                                  QStringLiteral("libfbclient.so.2")};
    writeFile(paths.settingsFile, databasePath.toUtf8() + '\n',
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    writeFile(paths.credentialsFile, "user_name=SYSDBA\npassword=bench-only\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return paths;
}
