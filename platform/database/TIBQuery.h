#pragma once

#include "platform/database/SqlParameterText.h"
#include "platform/database/TParam.h"
#include "platform/database/TStrings.h"

#include <ibase.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class TIBDatabase;
class TIBStringField;
class TIBTransaction;

// A read-only dataset over one SELECT. Rows are fetched as they are needed and kept until the
// query closes; the current row moves over the fetched rows.
class TIBQuery : public QObject
{
    Q_OBJECT
public:
    explicit TIBQuery(QObject *owner);
    ~TIBQuery() override;

    TIBDatabase *Database() const;
    void setDatabase(TIBDatabase *database);
    TIBTransaction *Transaction() const;   // its own, else the database's default
    void setTransaction(TIBTransaction *transaction);

    // Every change closes the query, drops its prepared statement and rebuilds Params().
    TStrings &SQL() { return m_sql; }
    QList<TParam *> Params() const;
    TParam &ParamByName(const QString &name);

    void Open();
    void Close();
    bool Active() const { return m_active; }
    void First();
    void Next();
    bool Eof() const { return m_eof; }
    void FetchAll();
    int RecordCount() const { return m_active ? int(m_rowStart.size()) : 0; }

    // For the grid: the fetched rows by index, the current row (-1: none), a pick that moves
    // the current row to a fetched row, and fetching more rows on demand.
    int CurrentRow() const { return m_active ? m_current : -1; }
    void MoveTo(int row);
    bool AllFetched() const { return !m_active || m_allFetched; }
    int FetchMore(int count);   // the number of rows fetched
    bool ControlsDisabled() const { return m_controlsDisabled; }

    // The persistent fields, in the order they were given.
    QList<TIBStringField *> Fields() const;
    TIBStringField *FindField(const QString &fieldName) const;
    void addField(TIBStringField *field);
    void removeField(TIBStringField *field);
    // One field's value in a fetched row, by the rules of its field.
    QString fieldText(const TIBStringField *field, int row) const;

    // Called by the database before it detaches or goes away.
    void releaseStatement();
    void forgetDatabase(TIBDatabase *database);

signals:
    void activeChanged(bool active);
    void rowsFetched();
    void currentRowChanged(int row);
    void controlsDisabledChanged(bool disabled);

private:
    struct Column
    {
        QString name;
        short type = 0;
        short scale = 0;
        short subtype = 0;
        int charset = 0;
        int declaredChars = 0;
        bool text = false;
        bool fixed = false;
    };

    void sqlChanged();
    void prepare();
    void describeColumns();
    QByteArray statementText() const;
    bool bindParams();
    void bindFields();
    void execute();
    void appendRow();
    void closeCursor();
    void clearRows();
    void setCurrent(int row, bool eof);
    void checkActive() const;
    QByteArrayView rawValue(int row, int slot, bool *isNull) const;
    QString typeName(const Column &column) const;

    QPointer<TIBDatabase> m_database;
    QPointer<TIBTransaction> m_transaction;
    TStrings m_sql;
    SqlParameterText m_parsed;
    std::vector<std::unique_ptr<TParam>> m_params;
    QList<QPointer<TIBStringField>> m_fields;

    isc_stmt_handle m_statement = 0;
    bool m_prepared = false;
    bool m_cursorOpen = false;
    std::unique_ptr<char[]> m_outArea;
    std::unique_ptr<char[]> m_inArea;
    std::vector<char> m_outBuffer;
    std::vector<short> m_outNull;
    std::vector<QByteArray> m_inValues;
    std::vector<short> m_inNull;
    std::vector<Column> m_columns;
    struct InputPlace
    {
        int chars = -1;      // characters a text place takes; -1 for any other type
        bool blob = false;
    };

    std::vector<int> m_fieldColumns;   // result column of each bound field
    std::vector<InputPlace> m_inputs;  // each parameter's place, as the database typed it
    // Parameters whose values outgrew the place the database typed them by: the statement
    // takes them as text of this many characters instead.
    std::map<int, int> m_widened;

    // Fetched rows, one after the other: per bound field a 16-bit length (0xFFFF: NULL) and
    // the bytes as the client library gave them, fixed-length values without their padding.
    QByteArray m_rows;
    std::vector<qsizetype> m_rowStart;

    bool m_active = false;
    bool m_allFetched = false;
    bool m_eof = true;
    bool m_controlsDisabled = false;
    int m_current = -1;
};
