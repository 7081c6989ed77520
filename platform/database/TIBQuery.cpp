/*
 * Runs one parameterised SELECT through the Firebird client library and keeps the rows it fetches
 * in memory. Open connects and starts a transaction where needed, then prepare, bindParams,
 * bindFields and execute run in that order, and FetchMore pulls rows that appendRow packs into
 * m_rows for fieldText to decode later. The statement handle outlives Close, so a second Open
 * binds and executes without preparing again; a change of SQL, database or transaction drops it.
 * m_fields, m_fieldColumns and the packed values share one order, which is why a change of fields
 * closes the query.
 */
#include "platform/database/TIBQuery.h"

#include "platform/database/FbClientLibrary.h"
#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBStringField.h"
#include "platform/database/TIBTransaction.h"
#include "platform/database/TextBlob.h"
#include "platform/database/Windows1252.h"
#include "platform/runtime/Exceptions.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kCharsetNone = 0;
constexpr int kCharsetOctets = 1;
constexpr int kCharsetUnicodeFss = 3;
constexpr int kCharsetUtf8 = 4;
// Cannot collide with a real length: lengths come from signed 16-bit values and stay below 0x8000.
constexpr quint16 kNullLength = 0xFFFF;
constexpr short kInitialColumns = 16;
constexpr qsizetype kMaxTextBytes = 32765;
// The longest VARCHAR in UTF-8 that fits the engine's 32,765 bytes.
constexpr int kMaxVarcharChars = int(kMaxTextBytes / 4);

XSQLDA *area(const std::unique_ptr<char[]> &memory)
{
    return reinterpret_cast<XSQLDA *>(memory.get());
}

// The memory starts zeroed. sqln tells the library how many columns the area has room for; the
// library answers in sqld with how many there are.
std::unique_ptr<char[]> newArea(short columns)
{
    std::unique_ptr<char[]> memory(new char[XSQLDA_LENGTH(columns)]());
    area(memory)->version = SQLDA_VERSION1;
    area(memory)->sqln = columns;
    return memory;
}

// Turns the byte lengths of a description into characters: a UTF-8 column of 80 bytes holds 80 / 4
// = 20 characters.
int bytesPerChar(int charset)
{
    switch (charset) {
    case kCharsetUtf8:
        return 4;
    case kCharsetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// Counts a surrogate pair as one character, as the database does: a letter and an emoji are three
// QChars but count as 2.
qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

} // namespace

TIBQuery::TIBQuery(QObject *owner) : QObject(owner), m_sql([this] { sqlChanged(); }) {}

TIBQuery::~TIBQuery()
{
    // Closing emits activeChanged, which must not reach slots while the query is being destroyed.
    QSignalBlocker quiet(this);
    releaseStatement();
    // Each field takes itself out of the list as it lets go, so walk a list of our own.
    const QList<QPointer<TIBStringField>> fields = std::exchange(m_fields, {});
    for (const QPointer<TIBStringField> &field : fields)
        if (field)
            field->setDataSet(nullptr);
    if (m_database)
        m_database->unregisterQuery(this);
}

TIBDatabase *TIBQuery::Database() const
{
    return m_database;
}

void TIBQuery::setDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    // Must come before m_database changes, since the statement is dropped through the library of
    // the database that made it.
    releaseStatement();
    if (m_database)
        m_database->unregisterQuery(this);
    m_database = database;
    if (database)
        database->registerQuery(this);
}

TIBTransaction *TIBQuery::Transaction() const
{
    if (m_transaction)
        return m_transaction;
    return m_database ? m_database->DefaultTransaction() : nullptr;
}

void TIBQuery::setTransaction(TIBTransaction *transaction)
{
    if (transaction == m_transaction)
        return;
    // The statement was prepared under the old transaction's handle; the next Open prepares it
    // again under the new one.
    releaseStatement();
    m_transaction = transaction;
}

// The query keeps ownership. A change of SQL destroys the parameters whose names no longer occur,
// so don't hold these pointers across one.
QList<TParam *> TIBQuery::Params() const
{
    QList<TParam *> params;
    for (const std::unique_ptr<TParam> &param : m_params)
        params.append(param.get());
    return params;
}

TParam &TIBQuery::ParamByName(const QString &name)
{
    for (const std::unique_ptr<TParam> &param : m_params)
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *param;
    throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(objectName(), name));
}

void TIBQuery::sqlChanged()
{
    releaseStatement();
    // The keys are parameter positions in the old text and mean nothing in the new one.
    m_widened.clear();
    m_parsed = SqlParameterText::parse(m_sql.Text());
    // A parameter that keeps its name keeps its value.
    std::vector<std::unique_ptr<TParam>> previous = std::move(m_params);
    m_params.clear();
    // positions has one entry per marker, so names may repeat: a, b, a gives three positions but
    // two parameters, and both places of a read the same value.
    for (const QString &name : std::as_const(m_parsed.positions)) {
        bool known = false;
        for (const std::unique_ptr<TParam> &param : m_params)
            known = known || param->Name() == name;
        if (known)
            continue;
        // Moving the old object, not copying its value, keeps its address, so a reference from
        // ParamByName survives an edit that keeps the name.
        std::unique_ptr<TParam> kept;
        for (std::unique_ptr<TParam> &old : previous)
            if (old && old->Name() == name)
                kept = std::move(old);
        m_params.push_back(kept ? std::move(kept) : std::make_unique<TParam>(name));
    }
}

void TIBQuery::Open()
{
    if (m_active)
        return;
    if (!m_database)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    if (!m_database->Connected()) {
        m_database->setConnected(true);
        // The after-connect handler may have opened this query already, on its current text.
        if (m_active)
            return;
    }
    TIBTransaction *transaction = Transaction();
    if (!transaction)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    try {
        // Does nothing when the statement is still prepared from an earlier Open. When bindParams
        // finds a value too long for its place, it notes the size needed and returns false;
        // clearing m_prepared then makes prepare build the text again with a cast at that place.
        prepare();
        // Each pass widens one more place, so this ends.
        while (!bindParams()) {
            m_prepared = false;
            prepare();
        }
        bindFields();
        execute();
        // Has to be set before the first fetch, because FetchMore returns 0 on an inactive query.
        m_active = true;
        m_allFetched = false;
        FetchMore(1);
    } catch (...) {
        // Back to the closed state, without activeChanged as no opening was announced. The
        // statement handle is kept for the next attempt.
        closeCursor();
        clearRows();
        m_active = false;
        throw;
    }
    setCurrent(m_rowStart.empty() ? -1 : 0, m_rowStart.empty());
    emit activeChanged(true);
    emit currentRowChanged(m_current);
}

// Ends the cursor and forgets the rows but leaves the statement prepared, along with the widened
// places, so opening again is cheap.
void TIBQuery::Close()
{
    if (!m_active)
        return;
    closeCursor();
    clearRows();
    m_active = false;
    emit activeChanged(false);
}

// First and Next raise on a closed query through this; MoveTo, FetchAll and FetchMore return
// quietly instead.
void TIBQuery::checkActive() const
{
    if (!m_active)
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

// Goes back over the stored rows without running the statement again.
void TIBQuery::First()
{
    checkActive();
    if (m_rowStart.empty())
        FetchMore(1);
    setCurrent(m_rowStart.empty() ? -1 : 0, m_rowStart.empty());
    emit currentRowChanged(m_current);
}

void TIBQuery::Next()
{
    checkActive();
    if (m_eof)
        return;
    // On the last fetched row one more is asked for. If there is none, the current row stays where
    // it is and just m_eof changes: with three rows, Next on row 2 leaves m_current at 2 and emits
    // nothing.
    if (m_current + 1 >= int(m_rowStart.size()) && FetchMore(1) == 0) {
        m_eof = true;
        return;
    }
    setCurrent(m_current + 1, false);
    emit currentRowChanged(m_current);
}

void TIBQuery::MoveTo(int row)
{
    if (!m_active || row < 0 || row >= int(m_rowStart.size()) || row == m_current)
        return;
    setCurrent(row, false);
    emit currentRowChanged(m_current);
}

void TIBQuery::setCurrent(int row, bool eof)
{
    m_current = row;
    m_eof = eof;
}

void TIBQuery::FetchAll()
{
    if (!m_active || m_allFetched)
        return;
    m_controlsDisabled = true;
    emit controlsDisabledChanged(true);
    // Its destructor lifts the flag on a normal return and also when FetchMore throws, so the
    // controls don't stay disabled after a failed fetch.
    struct Release
    {
        TIBQuery *query;
        ~Release()
        {
            query->m_controlsDisabled = false;
            emit query->controlsDisabledChanged(false);
        }
    } release{this};
    FetchMore(-1);
}

// A negative count means no limit. Returns fewer than asked for when the result ends, and 0 on a
// closed or fully fetched query.
int TIBQuery::FetchMore(int count)
{
    if (!m_active || m_allFetched)
        return 0;
    const FbClientLibrary &library = m_database->library();
    const int dialect = m_database->SQLDialect();
    int fetched = 0;
    ISC_STATUS_ARRAY status;
    try {
        while (count < 0 || fetched < count) {
            const ISC_STATUS result =
                library.isc_dsql_fetch(status, &m_statement, dialect, area(m_outArea));
            // 100 marks the end of the result, not an error, so it is tested before check. The
            // cursor is closed at once, and m_allFetched stops later calls from fetching on it.
            if (result == 100) {
                m_allFetched = true;
                closeCursor();
                break;
            }
            library.check(status);
            // Copies the values out now, since the next fetch writes over the same m_outBuffer.
            appendRow();
            ++fetched;
        }
    } catch (...) {
        // The rows that came before the failed fetch stay, so the grid must hear of them.
        if (fetched > 0)
            emit rowsFetched();
        throw;
    }
    if (fetched > 0)
        emit rowsFetched();
    return fetched;
}

void TIBQuery::prepare()
{
    if (m_prepared)
        return;
    const QByteArray text = statementText();
    if (text.isEmpty())
        throw EIBClientError(QStringLiteral("Empty query"));
    const FbClientLibrary &library = m_database->library();
    ISC_STATUS_ARRAY status;
    // Allocated once; when a place is widened, the new text is prepared on the same handle.
    if (!m_statement) {
        library.isc_dsql_allocate_statement(status, m_database->handle(), &m_statement);
        library.check(status);
    }
    m_outArea = newArea(kInitialColumns);
    library.isc_dsql_prepare(status, Transaction()->handle(), &m_statement, 0, text.constData(),
                             static_cast<unsigned short>(m_database->SQLDialect()), area(m_outArea));
    library.check(status);
    // The first area has room for 16 columns. A result of 20 gives sqld 20 against sqln 16, so an
    // area of 20 is made and the description is asked for again. The old sqld is read before the
    // old area is freed.
    if (area(m_outArea)->sqld > area(m_outArea)->sqln) {
        m_outArea = newArea(area(m_outArea)->sqld);
        library.isc_dsql_describe(status, &m_statement, SQL_DIALECT_V6, area(m_outArea));
        library.check(status);
    }
    // No result columns means the statement is not a query with rows to fetch.
    if (area(m_outArea)->sqld == 0)
        throw EIBClientError(QStringLiteral("Cannot open a non-select statement"));

    // A statement without parameters still gets an area with one slot, so there is somewhere for
    // the library to report the count.
    const short inputs = short(qMax<qsizetype>(1, m_parsed.positions.size()));
    m_inArea = newArea(inputs);
    library.isc_dsql_describe_bind(status, &m_statement, SQL_DIALECT_V6, area(m_inArea));
    library.check(status);
    // Beyond catching a parse that disagrees with the server, this keeps the loop below within the
    // area and lets bindParams index positions by the same i.
    if (area(m_inArea)->sqld != m_parsed.positions.size())
        throw EIBClientError(QStringLiteral("Parameter count does not match the statement"));
    // Kept apart from the input area because bindParams overwrites the types and lengths there; a
    // later Open on the same prepared statement still needs the original ones.
    m_inputs.clear();
    for (int i = 0; i < area(m_inArea)->sqld; ++i) {
        const XSQLVAR &var = area(m_inArea)->sqlvar[i];
        // The lowest bit of sqltype says whether the value may be NULL; the rest is the type.
        const short type = short(var.sqltype & ~1);
        InputPlace place;
        if (type == SQL_TEXT || type == SQL_VARYING)
            place.chars = var.sqllen / bytesPerChar(var.sqlsubtype & 0xFF);
        place.blob = type == SQL_BLOB;
        m_inputs.push_back(place);
    }
    describeColumns();
    // Set last, so a failure anywhere above leaves the statement unprepared and the next Open
    // starts over.
    m_prepared = true;
}

// Puts a cast in place of each one-character marker that was widened. The offsets refer to the
// original text, so the replacements run from the last position to the first: with markers at 10
// and 30, changing 30 first leaves 10 where it was. Trimming waits until the end for the same
// reason.
QByteArray TIBQuery::statementText() const
{
    QString text = m_parsed.text;
    // Beyond the longest character value a text blob carries it, which LIKE and the other
    // text operators take alike.
    for (auto it = m_widened.rbegin(); it != m_widened.rend(); ++it)
        text.replace(m_parsed.offsets.at(it->first), 1,
                     it->second <= kMaxVarcharChars
                         ? QStringLiteral("CAST(? AS VARCHAR(%1) CHARACTER SET UTF8)").arg(it->second)
                         : QStringLiteral("CAST(? AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8)"));
    return text.trimmed().toUtf8();
}

// Records what each result column is and gives it a place in one shared buffer, where every fetch
// will put its value.
void TIBQuery::describeColumns()
{
    XSQLDA *out = area(m_outArea);
    m_columns.clear();
    qsizetype size = 0;
    std::vector<qsizetype> offsets;
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR &var = out->sqlvar[i];
        Column column;
        column.name = QString::fromUtf8(var.aliasname, var.aliasname_length);
        column.type = short(var.sqltype & ~1);
        column.scale = var.sqlscale;
        column.subtype = var.sqlsubtype;
        column.text = column.type == SQL_TEXT || column.type == SQL_VARYING;
        column.fixed = column.type == SQL_TEXT;
        column.charset = column.text ? (var.sqlsubtype & 0xFF) : 0;
        column.declaredChars = column.text ? var.sqllen / bytesPerChar(column.charset) : 0;
        m_columns.push_back(column);
        offsets.push_back(size);
        // A VARYING value is preceded by a two-byte length that sqllen leaves out. Slots are
        // rounded up to 8 bytes to keep them aligned: 80 bytes of VARCHAR need 82 and take 88.
        const qsizetype length = var.sqllen + (column.type == SQL_VARYING ? 2 : 0);
        size += (length + 7) & ~qsizetype(7);
    }
    m_outBuffer.assign(size_t(size), 0);
    m_outNull.assign(size_t(out->sqld), 0);
    // A second loop, because the addresses are fixed only once the buffers have their final size.
    for (int i = 0; i < out->sqld; ++i) {
        out->sqlvar[i].sqldata = m_outBuffer.data() + offsets[size_t(i)];
        out->sqlvar[i].sqlind = &m_outNull[size_t(i)];
    }
}

// Fills the input area from the parameters. Returns false as soon as a value has more characters
// than its place takes; the caller must then prepare again and call this anew, as the area is only
// partly filled.
bool TIBQuery::bindParams()
{
    XSQLDA *in = area(m_inArea);
    // These vectors own the bytes and indicators that the area points to, so they must stay
    // untouched until execute has run. They get their full size first, so no element moves later.
    m_inValues.assign(size_t(in->sqld), QByteArray());
    m_inNull.assign(size_t(in->sqld), 0);
    for (int i = 0; i < in->sqld; ++i) {
        XSQLVAR &var = in->sqlvar[i];
        const TParam &param = ParamByName(m_parsed.positions.at(i));
        // Every value goes as UTF-8 text of its own length, or as a text blob where its place
        // is one; the database converts it to the type and character set of its place.
        const InputPlace &place = m_inputs[size_t(i)];
        const QByteArray utf8 = param.isNull() ? QByteArray() : param.AsString().toUtf8();
        m_inNull[size_t(i)] = param.isNull() ? -1 : 0;
        var.sqlind = &m_inNull[size_t(i)];
        const int chars = int(characterCount(param.AsString()));
        // A place of 5 characters and a value of 8 records 8 for this position. Places that aren't
        // text have -1 and skip the test, and NULL counts as 0 characters, so it never widens
        // anything.
        if (place.chars >= 0 && chars > place.chars) {
            // The whole value must reach the database, not a truncation error.
            m_widened[i] = qMax(chars, 1);
            return false;
        }
        // A blob place receives the id of a blob written just now in the current transaction, not
        // the text itself. For NULL no blob is written, and the indicator alone tells.
        if (place.blob) {
            const ISC_QUAD id = param.isNull() ? ISC_QUAD{}
                                               : writeTextBlob(m_database->library(), m_database->handle(),
                                                               Transaction()->handle(), utf8);
            m_inValues[size_t(i)] = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
            // Adding 1 sets the bit that makes the library look at the NULL indicator.
            var.sqltype = SQL_BLOB + 1;
            var.sqlsubtype = 1;
            var.sqllen = short(sizeof id);
        } else {
            // Still reachable after the widening test, for instance with a long value for a
            // numeric place. The limit also keeps the size within the short that sqllen is.
            if (utf8.size() > kMaxTextBytes)
                throw EIBClientError(QStringLiteral("Parameter '%1' is too long").arg(param.Name()));
            m_inValues[size_t(i)] = utf8;
            var.sqltype = SQL_TEXT + 1;
            var.sqlsubtype = kCharsetUtf8;
            var.sqllen = short(utf8.size());
        }
        var.sqlscale = 0;
        var.sqldata = m_inValues[size_t(i)].data();
    }
    return true;
}

// Finds the result column for each field by name, ignoring case; of two columns with the same name
// the first wins. Entry i of m_fieldColumns belongs to field i of m_fields.
void TIBQuery::bindFields()
{
    m_fieldColumns.clear();
    for (const QPointer<TIBStringField> &field : std::as_const(m_fields)) {
        int found = -1;
        for (size_t c = 0; c < m_columns.size() && found < 0; ++c)
            if (m_columns[c].name.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
                found = int(c);
        if (found < 0)
            throw EDatabaseError(
                QStringLiteral("%1: Field '%2' not found").arg(objectName(), field->FieldName()));
        // Lets appendRow and fieldText rely on every bound column being text.
        if (!m_columns[size_t(found)].text)
            throw EDatabaseError(
                QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                    .arg(objectName(), field->FieldName(), QStringLiteral("String"),
                         typeName(m_columns[size_t(found)])));
        m_fieldColumns.push_back(found);
    }
}

// Names the type for the mismatch message. Integer types with a scale are exact decimals, so a
// 32-bit column reads as BCD with scale -2 and as Integer with scale 0.
QString TIBQuery::typeName(const Column &column) const
{
    switch (column.type) {
    case SQL_SHORT:
        return column.scale ? QStringLiteral("BCD") : QStringLiteral("SmallInt");
    case SQL_LONG:
        return column.scale ? QStringLiteral("BCD") : QStringLiteral("Integer");
    case SQL_INT64:
        return column.scale ? QStringLiteral("BCD") : QStringLiteral("LargeInt");
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QStringLiteral("Float");
    case SQL_TIMESTAMP:
        return QStringLiteral("DateTime");
    case SQL_TYPE_DATE:
        return QStringLiteral("Date");
    case SQL_TYPE_TIME:
        return QStringLiteral("Time");
    case SQL_BLOB:
        return column.subtype == 1 ? QStringLiteral("Memo") : QStringLiteral("Blob");
    case SQL_ARRAY:
        return QStringLiteral("Array");
    case SQL_BOOLEAN:
        return QStringLiteral("Boolean");
    default:
        return QStringLiteral("Unknown");
    }
}

void TIBQuery::execute()
{
    const FbClientLibrary &library = m_database->library();
    ISC_STATUS_ARRAY status;
    // Without parameters no input area is passed, although prepare made one with a spare slot.
    library.isc_dsql_execute(status, Transaction()->handle(), &m_statement,
                             static_cast<unsigned short>(m_database->SQLDialect()),
                             m_parsed.positions.isEmpty() ? nullptr : area(m_inArea));
    library.check(status);
    m_cursorOpen = true;
}

// Packs the bound columns of the fetched row at the end of m_rows; columns without a field are not
// stored.
void TIBQuery::appendRow()
{
    const XSQLDA *out = area(m_outArea);
    m_rowStart.push_back(m_rows.size());
    for (const int c : m_fieldColumns) {
        const XSQLVAR &var = out->sqlvar[c];
        const Column &column = m_columns[size_t(c)];
        // sqlind is meaningful only when the nullable bit is set; a negative indicator then means
        // NULL, stored as the mark with no bytes after it.
        if ((var.sqltype & 1) && *var.sqlind < 0) {
            const quint16 null = kNullLength;
            m_rows.append(reinterpret_cast<const char *>(&null), sizeof null);
            continue;
        }
        const char *data = var.sqldata;
        qsizetype length = var.sqllen;
        if (column.type == SQL_VARYING) {
            short stored;
            std::memcpy(&stored, data, sizeof stored);
            data += 2;
            length = stored;
        } else {
            // Fixed-length values arrive padded, so "AB" in a CHAR(5) is stored as two bytes.
            // Bytes up to 32 are whole characters in UTF-8, so the cut can't split one.
            while (length > 0 && static_cast<unsigned char>(data[length - 1]) <= 32)
                --length;
        }
        const quint16 size = quint16(length);
        m_rows.append(reinterpret_cast<const char *>(&size), sizeof size);
        m_rows.append(data, length);
    }
}

// Walks from the start of the row, since values have no fixed width: after "AB" and a NULL, slot 2
// begins at 2 + 2 + 2 = 6. Row and slot must be valid, which fieldText checks. The view points
// into m_rows and holds until rows are added or cleared.
QByteArrayView TIBQuery::rawValue(int row, int slot, bool *isNull) const
{
    const char *cursor = m_rows.constData() + m_rowStart[size_t(row)];
    for (int i = 0;; ++i) {
        quint16 length;
        std::memcpy(&length, cursor, sizeof length);
        cursor += sizeof length;
        if (i == slot) {
            *isNull = length == kNullLength;
            return *isNull ? QByteArrayView() : QByteArrayView(cursor, length);
        }
        if (length != kNullLength)
            cursor += length;
    }
}

QString TIBQuery::fieldText(const TIBStringField *field, int row) const
{
    if (!m_active || row < 0 || row >= int(m_rowStart.size()))
        return {};
    // A field's index in m_fields is also its slot in the packed row.
    const qsizetype slot = m_fields.indexOf(field);
    if (slot < 0 || slot >= qsizetype(m_fieldColumns.size()))
        return {};
    const Column &column = m_columns[size_t(m_fieldColumns[size_t(slot)])];
    bool isNull = false;
    const QByteArrayView bytes = rawValue(row, int(slot), &isNull);
    if (isNull)
        return {};
    const auto tooSmall = [field] {
        return EIBClientError(QStringLiteral("Size Mismatch - Field %1 size is too small for data")
                                  .arg(field->FieldName()));
    };
    // For a fixed-length column the declared width counts, not the value: CHAR(30) with a field
    // size of 20 raises even for three characters. A varying column is judged by its actual text
    // further down. NULL has returned by now and raises in neither case.
    if (column.fixed && column.declaredChars > field->Size())
        throw tooSmall();
    // NONE and OCTETS declare no encoding, so their bytes are read as Windows-1252.
    const QString text = (column.charset == kCharsetNone || column.charset == kCharsetOctets)
                             ? decodeWindows1252(bytes)
                             : QString::fromUtf8(bytes);
    if (characterCount(text) > field->Size())
        throw tooSmall();
    return text;
}

QList<TIBStringField *> TIBQuery::Fields() const
{
    QList<TIBStringField *> fields;
    for (const QPointer<TIBStringField> &field : m_fields)
        if (field)
            fields.append(field);
    return fields;
}

TIBStringField *TIBQuery::FindField(const QString &fieldName) const
{
    for (const QPointer<TIBStringField> &field : m_fields)
        if (field && field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

// Reached through TIBStringField::setDataSet, which also sets the field's own pointer; calling
// this alone would leave the field without its query.
void TIBQuery::addField(TIBStringField *field)
{
    Close();
    if (!m_fields.contains(field))
        m_fields.append(field);
}

void TIBQuery::removeField(TIBStringField *field)
{
    // The fields are bound at open, so a change of them closes the query.
    Close();
    m_fields.removeAll(field);
}

void TIBQuery::closeCursor()
{
    if (!m_cursorOpen)
        return;
    // Cleared first, so the cursor counts as closed even when the connection is gone or the call
    // below fails.
    m_cursorOpen = false;
    if (!m_database || !m_database->Connected())
        return;
    // A cursor that its transaction's end has closed already fails here; nothing to do then.
    ISC_STATUS_ARRAY status;
    // DSQL_close ends the cursor but keeps the statement prepared, unlike DSQL_drop in
    // releaseStatement.
    m_database->library().isc_dsql_free_statement(status, &m_statement, DSQL_close);
}

void TIBQuery::clearRows()
{
    m_rows.clear();
    m_rows.squeeze();
    m_rowStart.clear();
    m_rowStart.shrink_to_fit();
    // The same state as an empty result: no current row and at the end.
    m_current = -1;
    m_eof = true;
    m_allFetched = false;
}

// The SQL, parameters and widened places stay, so the next Open can prepare the same statement
// anew.
void TIBQuery::releaseStatement()
{
    Close();
    m_prepared = false;
    if (m_statement && m_database && m_database->Connected()) {
        ISC_STATUS_ARRAY status;
        m_database->library().isc_dsql_free_statement(status, &m_statement, DSQL_drop);
    }
    // Zeroed even when there was no connection to drop it on, so that prepare allocates a new
    // handle.
    m_statement = 0;
}

void TIBQuery::forgetDatabase(TIBDatabase *database)
{
    if (m_database != database)
        return;
    // Needs m_database for the drop, so the pointer is cleared afterwards.
    releaseStatement();
    m_database = nullptr;
}
