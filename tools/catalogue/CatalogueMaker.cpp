/*
 * Splits an SQL script into statements, builds a database from them, and writes a small file for
 * each song the database lists. The database is created through the client library's plain calls
 * and then opened again through the connection classes, which supply the handles for running the
 * statements. Writing the files needs a database that already holds the song table. Failures are
 * reported as exceptions.
 */
#include "tools/catalogue/CatalogueMaker.h"

#include "platform/database/FbClientLibrary.h"
#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/database/TIBTransaction.h"
#include "platform/runtime/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace {

const QString kClientLibrary = QStringLiteral("libfbclient.so.2");

} // namespace

// Only a ";" at the very end of a line closes a statement; one in mid-line, or followed by a
// comment on the same line, does not. A statement may span lines, and blank lines within it are
// dropped.
QStringList CatalogueMaker::statements(const QString &script)
{
    QStringList result;
    QString current;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")) || trimmed.isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            result.append(current);
            current.clear();
        }
    }
    // A last statement without its ";" is still kept.
    if (!current.trimmed().isEmpty())
        result.append(current.trimmed());
    return result;
}

void CatalogueMaker::createDatabase(const QString &databasePath, const QStringList &statements)
{
    if (QFileInfo::exists(databasePath))
        throw EFOpenError(QStringLiteral("%1 exists already; it is left as it is").arg(databasePath));
    const FbClientLibrary &library = FbClientLibrary::load(kClientLibrary);
    ISC_STATUS_ARRAY status;
    // Both handles start at zero because there is nothing to attach to yet; CREATE DATABASE fills
    // in the database handle, which is detached again below.
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    QString create = databasePath;
    // The path stands inside an SQL string, so a quote in it is doubled: a'b becomes a''b.
    create.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QByteArray createStatement =
        QStringLiteral("CREATE DATABASE '%1' DEFAULT CHARACTER SET WIN1252").arg(create).toUtf8();
    library.isc_dsql_execute_immediate(status, &database, &transaction, 0,
                                       createStatement.constData(), 1, nullptr);
    library.check(status);
    library.isc_detach_database(status, &database);
    library.check(status);

    // Declared first and so destroyed last: it outlives the objects below that are given its
    // address.
    QObject owner;
    TIBDatabase connection(kClientLibrary, &owner);
    connection.setDatabaseName(databasePath);
    connection.setSQLDialect(1);
    TIBTransaction work(&owner);
    work.Params() << QStringLiteral("write") << QStringLiteral("concurrency");
    work.setDefaultDatabase(&connection);
    connection.setConnected(true);
    // Each statement in a transaction of its own, so that tables exist before the rows.
    for (const QString &statement : statements) {
        work.StartTransaction();
        const QByteArray text = statement.toUtf8();
        library.isc_dsql_execute_immediate(status, connection.handle(), work.handle(), 0,
                                           text.constData(), 1, nullptr);
        // A status vector reports an error when its first element is 1 and its second is not zero.
        // The text is read before the transaction is ended and thrown only afterwards, so the
        // transaction ends on both paths.
        const QString error = (status[0] == 1 && status[1]) ? library.errorText(status) : QString();
        work.endQuietly();
        if (!error.isEmpty())
            throw EIBInterBaseError(error + QStringLiteral("\nin: ") + statement);
    }
}

int CatalogueMaker::writeSongFiles(const QString &databasePath, const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw EOSError(QStringLiteral("Cannot make the folder %1").arg(folder));
    QObject owner;
    TIBDatabase connection(kClientLibrary, &owner);
    connection.setDatabaseName(databasePath);
    connection.setSQLDialect(1);
    TIBTransaction reading(&owner);
    reading.Params() << QStringLiteral("read") << QStringLiteral("read_committed")
                     << QStringLiteral("rec_version");
    connection.setDefaultTransaction(&reading);
    TIBQuery songs(&owner);
    songs.setObjectName(QStringLiteral("Songs"));
    songs.setDatabase(&connection);
    songs.SQL().Add(QStringLiteral("SELECT MUS_DISPOSITIVO, MUS_EXTENSAO FROM TB_MUSICAS"));
    // The two fields are bound to the query by column name before it is opened; the loop then
    // reads the current row through them.
    TIBStringField device(&owner);
    device.setFieldName(QStringLiteral("MUS_DISPOSITIVO"));
    device.setSize(8);
    device.setDataSet(&songs);
    TIBStringField extension(&owner);
    extension.setFieldName(QStringLiteral("MUS_EXTENSAO"));
    extension.setSize(3);
    extension.setDataSet(&songs);
    songs.Open();
    int written = 0;
    for (; !songs.Eof(); songs.Next()) {
        const QString name = device.AsString() + QLatin1Char('.') + extension.AsString();
        QFile file(QDir(folder).filePath(name));
        // Existing files stay as they are and are not counted, so a second run returns 0 when
        // nothing is missing. Two rows with the same code and extension give one file.
        if (file.exists())
            continue;
        // NewOnly makes the open fail, instead of overwriting, if the file has appeared since the
        // check above.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw EFOpenError(QStringLiteral("Cannot create file %1").arg(file.fileName()));
        file.write(QStringLiteral("Kadrumel sample song %1\n").arg(name).toUtf8());
        ++written;
    }
    return written;
}
