#pragma once

#include <ibase.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

class TIBDatabase;

// A transaction on one database, started when first needed. Destroyed while under way, it
// commits, and rolls back when the commit fails, without a word either way.
class TIBTransaction : public QObject
{
    Q_OBJECT
public:
    explicit TIBTransaction(QObject *owner);
    ~TIBTransaction() override;

    TIBDatabase *DefaultDatabase() const;
    void setDefaultDatabase(TIBDatabase *database);
    QStringList &Params() { return m_params; }   // "read_committed", "rec_version", "nowait"

    bool InTransaction() const { return m_handle != 0; }
    void StartTransaction();

    isc_tr_handle *handle() { return &m_handle; }

    // Called by the database before it detaches or goes away.
    void endQuietly();
    void forgetDatabase(TIBDatabase *database);

private:
    QByteArray parameterBlock() const;

    QPointer<TIBDatabase> m_database;
    QStringList m_params;
    isc_tr_handle m_handle = 0;
};
