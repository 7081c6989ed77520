#pragma once

#include "platform/database/LockFolderClaim.h"

#include <ibase.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class FbClientLibrary;
class TIBQuery;
class TIBTransaction;

// A connection to one Firebird database. A plain path opens in the embedded engine; a name
// with a server prefix ("host:/path", "host/port:/path") goes to that server.
class TIBDatabase : public QObject
{
    Q_OBJECT
public:
    // Loads the client library (once per process); throws when it cannot.
    TIBDatabase(const QString &clientLibraryFile, QObject *owner);
    ~TIBDatabase() override;

    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);   // refused while connected
    QStringList &Params() { return m_params; }    // "user_name=...", "password=..."
    bool LoginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool prompt) { m_loginPrompt = prompt; }
    int SQLDialect() const { return m_sqlDialect; }
    void setSQLDialect(int dialect);
    TIBTransaction *DefaultTransaction() const;
    void setDefaultTransaction(TIBTransaction *transaction);

    // Runs inside every connect, after the attach.
    std::function<void(QObject *sender)> AfterConnect;

    bool Connected() const { return m_handle != 0; }
    void setConnected(bool connected);

    const FbClientLibrary &library() const { return m_library; }
    isc_db_handle *handle() { return &m_handle; }

    // Transactions and queries that work on this connection; they are ended and closed
    // before it detaches.
    void registerTransaction(TIBTransaction *transaction);
    void unregisterTransaction(TIBTransaction *transaction);
    void registerQuery(TIBQuery *query);
    void unregisterQuery(TIBQuery *query);

private:
    QByteArray attachRequest() const;
    void connect();
    void disconnect(bool quietly);

    const FbClientLibrary &m_library;
    QString m_databaseName;
    QStringList m_params;
    bool m_loginPrompt = true;
    int m_sqlDialect = 3;
    QPointer<TIBTransaction> m_defaultTransaction;
    QList<QPointer<TIBTransaction>> m_transactions;
    QList<QPointer<TIBQuery>> m_queries;
    isc_db_handle m_handle = 0;
    LockFolderClaim m_claim;
};
