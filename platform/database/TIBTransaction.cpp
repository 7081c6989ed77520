/*
 * Starts and ends one transaction on one database through the client library. StartTransaction
 * turns the text options into a parameter block and keeps the handle it gets; a nonzero handle is
 * what InTransaction goes by. endQuietly has to run while the database is still known, so the
 * destructor calls it before unregistering.
 */
#include "platform/database/TIBTransaction.h"

#include "platform/database/FbClientLibrary.h"
#include "platform/database/TIBDatabase.h"
#include "platform/runtime/Exceptions.h"

#include <QHash>

namespace {

// The client library's transaction element: one database and its parameter block.
struct TransactionElement
{
    // The library reads this struct as raw memory, so the order and types of its members must
    // stay.
    isc_db_handle *database;
    int parameterLength;
    const char *parameters;
};

} // namespace

TIBTransaction::TIBTransaction(QObject *owner) : QObject(owner) {}

TIBTransaction::~TIBTransaction()
{
    endQuietly();
    if (m_database)
        m_database->unregisterTransaction(this);
}

TIBDatabase *TIBTransaction::DefaultDatabase() const
{
    return m_database;
}

void TIBTransaction::setDefaultDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    // The handle belongs to the old database, so the transaction has to end before the switch.
    if (InTransaction())
        throw EIBClientError(QStringLiteral("Cannot change the database of an active transaction"));
    if (m_database)
        m_database->unregisterTransaction(this);
    m_database = database;
    if (database)
        database->registerTransaction(this);
}

// Builds a version byte followed by one byte per option, in the order given: "read_committed" and
// "nowait" make three bytes. Case and surrounding blanks don't matter, empty lines are skipped,
// and an unknown name raises before anything is started.
QByteArray TIBTransaction::parameterBlock() const
{
    static const QHash<QString, char> names = {
        {QStringLiteral("read_committed"), isc_tpb_read_committed},
        {QStringLiteral("rec_version"), isc_tpb_rec_version},
        {QStringLiteral("no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("nowait"), isc_tpb_nowait},
        {QStringLiteral("wait"), isc_tpb_wait},
        {QStringLiteral("concurrency"), isc_tpb_concurrency},
        {QStringLiteral("consistency"), isc_tpb_consistency},
        {QStringLiteral("read"), isc_tpb_read},
        {QStringLiteral("write"), isc_tpb_write},
    };
    QByteArray block;
    block.append(char(isc_tpb_version3));
    for (const QString &line : m_params) {
        const QString name = line.trimmed().toLower();
        if (name.isEmpty())
            continue;
        const auto found = names.constFind(name);
        if (found == names.constEnd())
            throw EIBClientError(QStringLiteral("TPB Constant (isc_tpb_%1) is unknown").arg(name));
        block.append(*found);
    }
    return block;
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        throw EIBClientError(QStringLiteral("Transaction is active"));
    if (!m_database)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    if (!m_database->Connected())
        throw EIBClientError(QStringLiteral("Database not open"));
    const QByteArray block = parameterBlock();
    // Points into block, which must therefore live until the start call returns.
    TransactionElement element{m_database->handle(), int(block.size()), block.constData()};
    ISC_STATUS_ARRAY status;
    // Kept local until check has passed, so a failed start leaves InTransaction false.
    isc_tr_handle handle = 0;
    m_database->library().isc_start_multiple(status, &handle, 1, &element);
    m_database->library().check(status);
    m_handle = handle;
}

void TIBTransaction::endQuietly()
{
    if (!InTransaction() || !m_database)
        return;
    ISC_STATUS_ARRAY status;
    const FbClientLibrary &library = m_database->library();
    if (library.isc_commit_transaction(status, &m_handle) != 0)
        library.isc_rollback_transaction(status, &m_handle);
    // Cleared even if the rollback failed too, so the object can start afresh.
    m_handle = 0;
}

// Drops the handle without ending the transaction; endQuietly must come first for a commit.
void TIBTransaction::forgetDatabase(TIBDatabase *database)
{
    if (m_database == database) {
        m_handle = 0;
        m_database = nullptr;
    }
}
