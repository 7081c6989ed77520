/*
 * Opens and closes one database connection through the bound client library. Connecting checks the
 * name, builds the attach request from the parameter lines, claims a local file for the lock
 * folder, attaches and then runs AfterConnect. Disconnecting goes the other way: registered
 * queries and transactions let go first, then the connection detaches and the claim ends. The
 * handle carries the state, as Connected() is simply a handle other than zero.
 */
#include "platform/database/TIBDatabase.h"

#include "platform/database/FbClientLibrary.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBTransaction.h"
#include "platform/runtime/Exceptions.h"

#include <QFileInfo>

#include <limits>

namespace {

// Writes tag, length and bytes. The length has a single byte, hence the limit of 255; the size is
// that of the encoded value, not its count of characters.
void appendItem(QByteArray &request, char tag, const QByteArray &value)
{
    if (value.size() > 255)
        throw EIBClientError(QStringLiteral("Database parameter value is too long"));
    request.append(tag);
    request.append(char(value.size()));
    request.append(value);
}

// A number item: the tag, its length and the number, least significant byte first.
void appendNumber(QByteArray &request, char tag, quint32 value)
{
    // The number 15 becomes the tag, then 4, then the bytes 15, 0, 0, 0.
    request.append(tag);
    request.append(char(sizeof value));
    for (unsigned shift = 0; shift < 32; shift += 8)
        request.append(char((value >> shift) & 0xFF));
}

} // namespace

TIBDatabase::TIBDatabase(const QString &clientLibraryFile, QObject *owner)
    : QObject(owner), m_library(FbClientLibrary::load(clientLibraryFile))
{
}

// Detaches quietly, because an exception must not leave a destructor. The transactions and queries
// that are still alive are then told to forget this object; those already destroyed have left null
// pointers and are skipped.
TIBDatabase::~TIBDatabase()
{
    disconnect(true);
    for (const QPointer<TIBTransaction> &transaction : std::as_const(m_transactions))
        if (transaction)
            transaction->forgetDatabase(this);
    for (const QPointer<TIBQuery> &query : std::as_const(m_queries))
        if (query)
            query->forgetDatabase(this);
}

void TIBDatabase::setDatabaseName(const QString &name)
{
    // Setting the same name again is accepted even while connected.
    if (name == m_databaseName)
        return;
    if (Connected())
        throw EIBClientError(QStringLiteral("Cannot perform operation -- DB is currently open"));
    m_databaseName = name;
}

void TIBDatabase::setSQLDialect(int dialect)
{
    if (dialect < 1 || dialect > 3)
        throw EIBClientError(QStringLiteral("SQL dialect %1 is not supported").arg(dialect));
    m_sqlDialect = dialect;
}

TIBTransaction *TIBDatabase::DefaultTransaction() const
{
    return m_defaultTransaction;
}

// A transaction that already has a default database keeps it; only one without gets this
// connection.
void TIBDatabase::setDefaultTransaction(TIBTransaction *transaction)
{
    m_defaultTransaction = transaction;
    if (transaction && !transaction->DefaultDatabase())
        transaction->setDefaultDatabase(this);
}

// Asking for the present state does nothing, so AfterConnect does not run a second time. When
// closing throws because the detach failed, Connected() is false all the same.
void TIBDatabase::setConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (connected)
        connect();
    else
        disconnect(false);
}

// Splits each line at its first "=", so "password=a=b" gives the value "a=b". Names are trimmed
// and compared in lower case, while values keep their spaces. Lines without a name are skipped,
// and an unknown name throws before anything is attached.
QByteArray TIBDatabase::attachRequest() const
{
    QByteArray request;
    request.append(char(isc_dpb_version1));
    for (const QString &line : m_params) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? line : line.left(equals)).trimmed().toLower();
        const QByteArray value = equals < 0 ? QByteArray() : line.mid(equals + 1).toUtf8();
        if (name.isEmpty())
            continue;
        if (name == QLatin1String("user_name"))
            appendItem(request, isc_dpb_user_name, value);
        else if (name == QLatin1String("password"))
            appendItem(request, isc_dpb_password, value);
        else if (name == QLatin1String("sql_role_name"))
            appendItem(request, isc_dpb_sql_role_name, value);
        else
            throw EIBClientError(QStringLiteral("DPB Constant (isc_dpb_%1) is unknown").arg(name));
    }
    // Column texts come converted to UTF-8; columns without a character set come as stored.
    appendItem(request, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    request.append(char(isc_dpb_sql_dialect));
    request.append(char(1));
    request.append(char(m_sqlDialect));
    // A server that takes the connection and never answers would hold the attach for the
    // library's own 180 s.
    constexpr quint32 connectTimeoutSeconds = 15;
    appendNumber(request, isc_dpb_connect_timeout, connectTimeoutSeconds);
    return request;
}

void TIBDatabase::connect()
{
    if (m_databaseName.isEmpty())
        throw EIBClientError(QStringLiteral("Database name is missing"));
    const QByteArray name = m_databaseName.toUtf8();
    // The attach takes the name's length as a 16-bit number, and the library ends the name at
    // a zero byte: either would reach it cut, and might open another database.
    if (name.size() > std::numeric_limits<short>::max())
        throw EIBClientError(QStringLiteral("Database name is too long"));
    if (name.contains('\0'))
        throw EIBClientError(QStringLiteral("Database name holds a zero character"));
    const QByteArray request = attachRequest();
    // The claim comes before the attach, so a refused file is never opened by the engine here.
    // Only a name that is an existing local file is claimed; otherwise the claim stays empty.
    // Being a local variable, it is released by itself when the attach fails.
    LockFolderClaim claim;
    if (QFileInfo(m_databaseName).isFile())
        claim = LockFolderClaim(m_databaseName, m_library.lockFolder);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    m_library.isc_attach_database(status, short(name.size()), name.constData(), &handle,
                                  short(request.size()), request.constData());
    m_library.check(status);
    // Handle and claim are stored only after the check has passed, so a failed attach leaves the
    // object unconnected. Both are in place before AfterConnect runs, which may therefore use the
    // connection.
    m_handle = handle;
    m_claim = std::move(claim);
    if (AfterConnect)
        AfterConnect(this);
}

// The order matters: statements are released before their transactions end, and transactions end
// before the detach, which Firebird refuses while one is still open.
void TIBDatabase::disconnect(bool quietly)
{
    if (!Connected())
        return;
    for (const QPointer<TIBQuery> &query : std::as_const(m_queries))
        if (query)
            query->releaseStatement();
    for (const QPointer<TIBTransaction> &transaction : std::as_const(m_transactions))
        if (transaction)
            transaction->endQuietly();
    ISC_STATUS_ARRAY status;
    m_library.isc_detach_database(status, &m_handle);
    // A failed detach drops the connection all the same.
    m_handle = 0;
    // Given up only after the detach, so the file stays claimed for as long as the engine may be
    // using it.
    m_claim = {};
    // The error is raised last, when handle and claim are already cleared, so the caller can
    // connect again after catching it.
    if (status[0] == 1 && status[1] != 0 && !quietly)
        throw EIBInterBaseError(m_library.errorText(status));
}

void TIBDatabase::registerTransaction(TIBTransaction *transaction)
{
    // Registering twice keeps one entry.
    if (!m_transactions.contains(transaction))
        m_transactions.append(transaction);
}

void TIBDatabase::unregisterTransaction(TIBTransaction *transaction)
{
    m_transactions.removeAll(transaction);
}

void TIBDatabase::registerQuery(TIBQuery *query)
{
    if (!m_queries.contains(query))
        m_queries.append(query);
}

void TIBDatabase::unregisterQuery(TIBQuery *query)
{
    m_queries.removeAll(query);
}
