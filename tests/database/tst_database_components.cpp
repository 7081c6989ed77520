/*
 * Tests the database components against real catalogues that each test, or each data row, creates
 * for itself through CatalogueFixture. The usual path is to fill the fixture, build SongComponents
 * on its path, then connect or open and compare field texts, states and exception messages. Query
 * text has to be set before parameters, since changing it closes the query and rebuilds them.
 * Failure tests also look at what is left afterwards, because a failed open must leave the query
 * closed while the connection stays.
 */
#include "platform/database/FbClientLibrary.h"
#include "platform/runtime/Exceptions.h"
#include "tests/database/SongComponents.h"
#include "tests/support/CatalogueFixture.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

using Song = CatalogueFixture::Song;

// The slots share no data, so any of them can run alone. A slot ending in _data supplies the rows
// for the slot of the same name, which then runs once per row.
class DatabaseComponentsTest : public QObject
{
    Q_OBJECT

private:
    // The song query narrowed by one more condition.
    static void setTitleCondition(TIBQuery &query, const QString &condition)
    {
        // Replaces the text from the SongComponents constructor but keeps its columns, which the
        // five fields need. Call this before ParamByName(), as the parameters come from the text.
        query.SQL().Clear();
        query.SQL().Add(QStringLiteral("SELECT MUS.MUS_DISPOSITIVO, MUS.MUS_NOME, MUS.MUS_INTERPRETE, MUS.MUS_EXTENSAO, GEN_NOME"));
        query.SQL().Add(QStringLiteral("FROM TB_MUSICAS MUS, TB_GENERO GEN"));
        // The condition is appended without parentheses, and AND binds tighter than OR. A
        // condition with OR must bring its own, or it would let rows past the join.
        query.SQL().Add(QStringLiteral("WHERE MUS.GEN_CODIGO = GEN.GEN_CODIGO AND ") + condition);
        query.SQL().Add(QStringLiteral("ORDER BY MUS_DISPOSITIVO"));
    }

    // A catalogue with three genres and songs out of device order.
    static void fillCatalogue(CatalogueFixture &catalogue)
    {
        catalogue.createSongTables();
        catalogue.addGenre(1, QStringLiteral("Samba"));
        catalogue.addGenre(2, QStringLiteral("Forró"));
        // Only 00000001 and 00000003 survive the join with the genres: 00000002 names genre 9,
        // which has no row, and 00000004 has NULL, which equals nothing. The expected lists of the
        // tests below rest on this.
        catalogue.addSongs({
            {QStringLiteral("00000003"), QStringLiteral("Canção do Mar"), QStringLiteral("Zé"), QStringLiteral("mp3"), 1},
            {QStringLiteral("00000001"), QStringLiteral("Asa"), QStringLiteral("Ana"), QStringLiteral("wav"), 2},
            {QStringLiteral("00000002"), QStringLiteral("Sem gênero"), QStringLiteral("Bia"), QStringLiteral("mp3"), 9},
            {QStringLiteral("00000004"), QStringLiteral("Nulo"), QStringLiteral("Cid"), QStringLiteral("mp3"), QVariant()},
        });
    }

private slots:
    void missingLibraryIsReportedWithItsFileName();
    void missingEntryPointIsAnOsError();
    void connectRules_data();
    void connectRules();
    void afterConnectRunsInsideTheConnect();
    void afterConnectFailureLeavesTheConnectionOpen();
    void databaseNameIsRefusedWhileConnected();
    void songQueryListsJoinedRowsInDeviceOrder();
    void fetchingAndMoving();
    void emptyResult();
    void closedQuery();
    void fieldReading_data();
    void fieldReading();
    void openFailures_data();
    void openFailures();
    void missingGenreTableFailsTheOpen();
    void textChangeRebuildsParameters();
    void titleFilterParameter_data();
    void titleFilterParameter();
    void longPatternsLeaveTheCatalogueFileAlone();
    void nestedOpenRunsToItsEndOnce();
    void transactionEndsWhenDestroyed_data();
    void transactionEndsWhenDestroyed();
};

void DatabaseComponentsTest::missingLibraryIsReportedWithItsFileName()
{
    QObject owner;
    try {
        // The constructor already loads the library, so the exception comes before any connect.
        // QFAIL returns from the test when nothing is thrown.
        TIBDatabase database(QStringLiteral("libnonexistent-fbclient.so.9"), &owner);
        QFAIL("the library loaded");
    } catch (const EIBClientError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("InterBase library libnonexistent-fbclient.so.9 not found in the "
                                "path. Please install InterBase to use this functionality"));
    }
}

void DatabaseComponentsTest::missingEntryPointIsAnOsError()
{
    QObject owner;
    try {
        // The mathematics library loads but has no database functions, which separates a missing
        // entry point from a missing file. Only the function name is compared, as the test leaves
        // the rest of the message open.
        TIBDatabase database(QStringLiteral("libm.so.6"), &owner);
        QFAIL("a library without the entry points was taken");
    } catch (const EOSError &error) {
        QVERIFY(error.message().contains(QStringLiteral("isc_attach_database")));
    }
}

void DatabaseComponentsTest::connectRules_data()
{
    // A "%1" in the name stands for the path of the fixture's real catalogue. An empty errorText
    // accepts any message that is not empty, for errors whose wording comes from the server.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("errorClass");
    QTest::addColumn<QString>("errorText");

    QTest::newRow("empty name") << QString() << "EIBClientError" << "Database name is missing";
    QTest::newRow("no such file") << QStringLiteral("/nonexistent/folder/none.fdb")
                                  << "EIBInterBaseError" << "";
    // The mark in front of a real path must stay part of the name; if it were dropped, the attach
    // would succeed.
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF%1") << "EIBInterBaseError" << "";
    // A length that would wrap at 16 bits must not leave the real path alone in the name.
    QTest::newRow("real path and 65,536 more") << QStringLiteral("%1") + QString(65536, u'x')
                                               << "EIBClientError" << "Database name is too long";
    // 40,000 is above 32,767, the largest signed 16-bit number, yet below 65,536. It catches a
    // length that turns negative, where the row before catches one that wraps round to the path's
    // own length.
    QTest::newRow("real path and 40,000 more") << QStringLiteral("%1") + QString(40000, u'x')
                                               << "EIBClientError" << "Database name is too long";
    // A C string ends at the first zero, so without the check the client library would see just
    // the real path and connect.
    QTest::newRow("real path, a zero and more") << QStringLiteral("%1") + QChar(0) + QStringLiteral("x")
                                                << "EIBClientError" << "Database name holds a zero character";
    // One slash and 32,766 letters make 32,767 characters, the upper limit. The name passes the
    // length check, so the error is that of the failed attach and not of the client.
    QTest::newRow("longest name the attach takes") << QStringLiteral("/") + QString(32766, u'x')
                                                   << "EIBInterBaseError" << "";
}

void DatabaseComponentsTest::connectRules()
{
    QFETCH(QString, name);
    QFETCH(QString, errorClass);
    QFETCH(QString, errorText);
    CatalogueFixture catalogue;
    SongComponents components(QString(name).replace(QStringLiteral("%1"), catalogue.path()));
    int afterConnects = 0;
    components.database->AfterConnect = [&](QObject *) { ++afterConnects; };
    try {
        components.database->setConnected(true);
        QFAIL("connected");
    } catch (const EIBError &error) {
        // The catch takes the common base class, so the exact class is compared by name to tell a
        // refusal before the attach from a failure of the attach.
        QCOMPARE(QString::fromLatin1(error.className()), errorClass);
        if (errorText.isEmpty())
            QVERIFY(!error.message().isEmpty());
        else
            QCOMPARE(error.message(), errorText);
    }
    QVERIFY(!components.database->Connected());
    // The handler belongs to a successful connect and must not run after a failed one.
    QCOMPARE(afterConnects, 0);
    components.database->setConnected(false);   // already so: nothing happens
    QCOMPARE(afterConnects, 0);
}

void DatabaseComponentsTest::afterConnectRunsInsideTheConnect()
{
    CatalogueFixture catalogue;
    fillCatalogue(catalogue);
    SongComponents components(catalogue.path());
    QList<bool> connectedInside;
    // The handler runs while setConnected() is still on the stack, yet it must already see an open
    // connection and be able to open a query on it.
    components.database->AfterConnect = [&](QObject *sender) {
        QCOMPARE(sender, components.database);
        connectedInside << components.database->Connected();
        components.query->Open();
    };
    components.database->setConnected(true);
    // The second call finds the connection open and must not run the handler again; otherwise the
    // list below would hold two entries.
    components.database->setConnected(true);
    QCOMPARE(connectedInside, QList<bool>{true});
    QVERIFY(components.query->Active());
    QVERIFY(components.transaction->InTransaction());
}

void DatabaseComponentsTest::afterConnectFailureLeavesTheConnectionOpen()
{
    CatalogueFixture catalogue;   // no song tables
    SongComponents components(catalogue.path());
    // With no song tables, the open inside the handler throws. The exception passes out through
    // setConnected(), but the attach itself had succeeded, so the connection remains.
    components.database->AfterConnect = [&](QObject *) { components.query->Open(); };
    QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, components.database->setConnected(true));
    QVERIFY(components.database->Connected());
    QVERIFY(!components.query->Active());
}

void DatabaseComponentsTest::databaseNameIsRefusedWhileConnected()
{
    CatalogueFixture catalogue;
    SongComponents components(catalogue.path());
    components.database->setConnected(true);
    components.database->setDatabaseName(catalogue.path());   // unchanged: allowed
    // A different name is refused by an exception, and the old name has to survive it, as the next
    // line checks.
    QVERIFY_THROWS_EXCEPTION(EIBClientError, components.database->setDatabaseName(QStringLiteral("/x.fdb")));
    QCOMPARE(components.database->DatabaseName(), catalogue.path());
}

void DatabaseComponentsTest::songQueryListsJoinedRowsInDeviceOrder()
{
    CatalogueFixture catalogue;
    fillCatalogue(catalogue);
    catalogue.addGenre(3, QStringLiteral("Samba de roda"));
    // Genres 3 and 4 have no songs, so they must add no rows to the join.
    catalogue.execute(QStringLiteral("INSERT INTO TB_GENERO VALUES (4, 'Choro')"));
    // Genre 2 exists already. The constraint goes so that a second row with the same code can
    // stand beside it, which makes the join return song 00000001 twice.
    catalogue.execute(QStringLiteral("ALTER TABLE TB_GENERO DROP CONSTRAINT INTEG_2"));
    catalogue.execute(QStringLiteral("INSERT INTO TB_GENERO VALUES (2, 'Baião')"));
    SongComponents components(catalogue.path());
    components.query->Open();
    QStringList rows;
    for (; !components.query->Eof(); components.query->Next())
        rows << components.device->AsString() + QLatin1Char('|') + components.title->AsString() +
                    QLatin1Char('|') + components.extension->AsString() + QLatin1Char('|') +
                    components.genre->AsString();
    // The song with two genre rows comes twice, in no defined order between them.
    QCOMPARE(rows.size(), 3);
    // Two rows for 00000001, one with each genre, and one for 00000003 make the three. The first
    // two are checked without regard to their order, since the query sorts by device alone.
    QCOMPARE(rows.mid(0, 2).join(QLatin1Char(',')).count(QStringLiteral("00000001|Asa|wav|")), 2);
    QVERIFY(rows.mid(0, 2).contains(QStringLiteral("00000001|Asa|wav|Forró")));
    QVERIFY(rows.mid(0, 2).contains(QStringLiteral("00000001|Asa|wav|Baião")));
    QCOMPARE(rows.at(2), QStringLiteral("00000003|Canção do Mar|mp3|Samba"));
}

void DatabaseComponentsTest::fetchingAndMoving()
{
    CatalogueFixture catalogue;
    catalogue.createSongTables();
    catalogue.addGenre(1, QStringLiteral("Samba"));
    QList<Song> songs;
    // The number is padded with zeros to eight digits, so 7 becomes 00000007 and the order of the
    // text is the order of the numbers.
    for (int i = 1; i <= 120; ++i)
        songs << Song{QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("T"),
                      QStringLiteral("P"), QStringLiteral("mp3"), 1};
    catalogue.addSongs(songs);
    SongComponents components(catalogue.path());
    TIBQuery &query = *components.query;
    query.Open();
    // Open() reads only part of the 120 rows. RecordCount() counts the rows fetched so far, not
    // those in the result.
    QVERIFY(query.RecordCount() < 120);
    QCOMPARE(components.device->AsString(), QStringLiteral("00000001"));
    query.Next();
    query.Next();
    QCOMPARE(components.device->AsString(), QStringLiteral("00000003"));
    // Fetches the remaining rows without moving: the current row is still the third. A second call
    // has nothing left to fetch and must not move either.
    query.FetchAll();
    QCOMPARE(query.RecordCount(), 120);
    QCOMPARE(components.device->AsString(), QStringLiteral("00000003"));
    query.FetchAll();
    QCOMPARE(components.device->AsString(), QStringLiteral("00000003"));
    query.First();
    QVERIFY(!query.Eof());
    // All 120 rows are walked after going back, so First() has to work on rows fetched earlier.
    QCOMPARE(components.devicesToEnd().size(), 120);
    QVERIFY(query.Eof());
    // Eof becomes true only when Next() is called on the last row, and that row stays current.
    // Another Next() there changes nothing and does not throw.
    QCOMPARE(components.device->AsString(), QStringLiteral("00000120"));
    query.Next();
    QCOMPARE(components.device->AsString(), QStringLiteral("00000120"));
    query.First();
    QCOMPARE(components.device->AsString(), QStringLiteral("00000001"));
    query.Close();
    query.Open();   // the prepared statement runs again
    QCOMPARE(components.device->AsString(), QStringLiteral("00000001"));
}

void DatabaseComponentsTest::emptyResult()
{
    CatalogueFixture catalogue;
    catalogue.createSongTables();
    SongComponents components(catalogue.path());
    components.query->Open();
    // First() and Next() are allowed on an open query without rows, unlike on a closed one; the
    // field then reads as an empty text.
    components.query->First();
    QVERIFY(components.query->Eof());
    QCOMPARE(components.query->RecordCount(), 0);
    QCOMPARE(components.title->AsString(), QString());
    components.query->Next();
    QVERIFY(components.query->Eof());
}

void DatabaseComponentsTest::closedQuery()
{
    CatalogueFixture catalogue;
    SongComponents components(catalogue.path());
    TIBQuery &query = *components.query;
    const QString closed = QStringLiteral("Q_Musicas: Cannot perform this operation on a closed dataset");
    // Both moves must fail with the same message, which begins with the query's object name. The
    // loop takes them as member pointers.
    for (auto move : {&TIBQuery::First, &TIBQuery::Next}) {
        try {
            (query.*move)();
            QFAIL("moved on a closed query");
        } catch (const EDatabaseError &error) {
            QCOMPARE(error.message(), closed);
        }
    }
    // FetchAll() on a closed query does nothing instead of throwing, and reading the count or a
    // field does not open the connection behind the caller's back.
    query.FetchAll();
    QCOMPARE(query.RecordCount(), 0);
    QCOMPARE(components.device->AsString(), QString());
    QVERIFY(!components.database->Connected());
}

void DatabaseComponentsTest::fieldReading_data()
{
    QTest::addColumn<QString>("column");     // the declaration of column V
    QTest::addColumn<QString>("value");      // the SQL expression stored in V
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");   // null: the size error

    // CHAR(3) stores 'ab' padded to three characters, and the padding is removed on reading. In
    // VARCHAR the trailing blanks are data and stay, as two rows below.
    QTest::newRow("char loses its padding") << "CHAR(3)" << "'ab'" << 3 << "ab";
    QTest::newRow("char keeps leading blanks") << "CHAR(5)" << "' a b'" << 5 << " a b";
    QTest::newRow("varchar keeps trailing blanks") << "VARCHAR(10)" << "'ab  '" << 10 << "ab  ";
    // The expected text here is empty but not null. A null QString() marks the rows that must
    // raise the size error, so the two may not be swapped.
    QTest::newRow("null reads empty") << "VARCHAR(10)" << "NULL" << 10 << "";
    QTest::newRow("null char reads empty") << "CHAR(10)" << "NULL" << 3 << "";
    // The limit counts characters, not bytes: 45 of these letters take 90 bytes in UTF-8 and still
    // fit a field of 45.
    QTest::newRow("45 characters whole") << "VARCHAR(60)" << QStringLiteral("'%1'").arg(QString(45, u'ç')) << 45
                                         << QString(45, u'ç');
    QTest::newRow("46 characters refused") << "VARCHAR(60)" << QStringLiteral("'%1'").arg(QString(46, u'a')) << 45
                                           << QString();
    // The padded width counts, not the visible text: 'a' comes as ten characters and does not fit
    // a size of 3. The NULL row above has the same shape but no value to measure, so it reads as
    // empty.
    QTest::newRow("wide char refuses any value") << "CHAR(10)" << "'a'" << 3 << QString();
    QTest::newRow("win1252 accents") << "VARCHAR(20)" << "'Canção Gênero'" << 20 << "Canção Gênero";
    QTest::newRow("utf8 column") << "VARCHAR(20) CHARACTER SET UTF8" << "'Ação € ü'" << 20 << "Ação € ü";
    // Character set NONE says nothing about the encoding, so the bytes are read as windows-1252:
    // 80 is the euro sign, E7 is ç and E3 is ã.
    QTest::newRow("none column as windows-1252") << "VARCHAR(20) CHARACTER SET NONE"
                                                 << "CAST(x'80E7E3' AS VARCHAR(20) CHARACTER SET NONE)" << 20
                                                 << "€çã";
    QTest::newRow("none char padding") << "CHAR(6) CHARACTER SET NONE" << "CAST(x'E9' AS CHAR(1) CHARACTER SET NONE)" << 6
                                       << "é";
}

void DatabaseComponentsTest::fieldReading()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, size);
    QFETCH(QString, expected);
    CatalogueFixture catalogue;
    catalogue.execute(QStringLiteral("CREATE TABLE T (V %1)").arg(column));
    catalogue.execute(QStringLiteral("INSERT INTO T (V) VALUES (%1)").arg(value));
    SongComponents components(catalogue.path());
    // The query and the field have a parent but live on the stack. Declared after components, they
    // are destroyed first and leave the owner, which would otherwise delete them.
    TIBQuery query(&components.owner);
    query.setObjectName(QStringLiteral("Q_T"));
    query.setDatabase(components.database);
    query.SQL().Add(QStringLiteral("SELECT V FROM T"));
    TIBStringField field(&components.owner);
    field.setFieldName(QStringLiteral("V"));
    field.setSize(size);
    field.setDataSet(&query);
    // Open() stands outside the try block: a value that is too long is an error when the field is
    // read, not when the query opens.
    query.Open();
    if (expected.isNull()) {
        try {
            field.AsString();
            QFAIL("a value longer than the field was read");
        } catch (const EIBClientError &error) {
            QCOMPARE(error.message(), QStringLiteral("Size Mismatch - Field V size is too small for data"));
        }
    } else {
        QCOMPARE(field.AsString(), expected);
    }
}

void DatabaseComponentsTest::openFailures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("errorText");

    QTest::newRow("field not in result") << "SELECT MUS_NOME FROM TB_MUSICAS" << "MUS_EXTENSAO"
                                         << "Q_T: Field 'MUS_EXTENSAO' not found";
    // A string field accepts no other column type. The open checks this, so the mismatch shows
    // before any value is read.
    QTest::newRow("integer column") << "SELECT GEN_CODIGO FROM TB_MUSICAS" << "GEN_CODIGO"
                                    << "Q_T: Type mismatch for field 'GEN_CODIGO', expecting: String actual: Integer";
    QTest::newRow("date column") << "SELECT CAST('2024-01-02' AS DATE) D FROM RDB$DATABASE" << "D"
                                 << "Q_T: Type mismatch for field 'D', expecting: String actual: DateTime";
    // No line is added to the query for this row, so the text stays empty. This message carries no
    // query name in front.
    QTest::newRow("empty text") << "" << "MUS_NOME" << "Empty query";
}

void DatabaseComponentsTest::openFailures()
{
    QFETCH(QString, sql);
    QFETCH(QString, fieldName);
    QFETCH(QString, errorText);
    CatalogueFixture catalogue;
    catalogue.createSongTables();
    SongComponents components(catalogue.path());
    TIBQuery query(&components.owner);
    query.setObjectName(QStringLiteral("Q_T"));
    query.setDatabase(components.database);
    if (!sql.isEmpty())
        query.SQL().Add(sql);
    TIBStringField field(&components.owner);
    field.setFieldName(fieldName);
    field.setDataSet(&query);
    try {
        query.Open();
        QFAIL("opened");
    } catch (const EDatabaseError &error) {
        QCOMPARE(error.message(), errorText);
    }
    QVERIFY(!query.Active());
    // Open() makes the connection by itself and does so before it looks at the text, since even
    // the empty query leaves it connected.
    QVERIFY(components.database->Connected());
}

void DatabaseComponentsTest::missingGenreTableFailsTheOpen()
{
    CatalogueFixture catalogue;
    // The song table exists but the genre table does not, so the server refuses the statement when
    // the join names it.
    catalogue.execute(QStringLiteral("CREATE TABLE TB_MUSICAS (MUS_DISPOSITIVO VARCHAR(8), MUS_NOME VARCHAR(45), "
                                     "MUS_INTERPRETE VARCHAR(45), MUS_EXTENSAO CHAR(3), GEN_CODIGO INTEGER)"));
    SongComponents components(catalogue.path());
    try {
        components.query->Open();
        QFAIL("opened");
    } catch (const EIBInterBaseError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("TB_GENERO")), qPrintable(error.message()));
    }
    QVERIFY(!components.query->Active());
    QVERIFY(components.database->Connected());
    // The transaction had been started for the statement and is not ended by its failure.
    QVERIFY(components.transaction->InTransaction());
}

void DatabaseComponentsTest::textChangeRebuildsParameters()
{
    CatalogueFixture catalogue;
    fillCatalogue(catalogue);
    SongComponents components(catalogue.path());
    TIBQuery &query = *components.query;
    query.Open();
    int closes = 0;
    // Counts closings only: a signal with active true adds 0.
    connect(&query, &TIBQuery::activeChanged, this, [&](bool active) { closes += active ? 0 : 1; });
    // Any change of the text closes an open query, and does so with a single signal.
    query.SQL().Clear();
    QVERIFY(!query.Active());
    QCOMPARE(closes, 1);
    // The title is also selected under the name GEN_NOME, because the genre field is still bound
    // to that column and the open would fail without it.
    query.SQL().Add(QStringLiteral("SELECT MUS_DISPOSITIVO, MUS_NOME, MUS_INTERPRETE, MUS_EXTENSAO, "
                                   "MUS_NOME GEN_NOME FROM TB_MUSICAS WHERE MUS_NOME <> ':no' -- :neither"));
    query.SQL().Add(QStringLiteral("AND (MUS_INTERPRETE = :P /* :nor */ OR MUS_NOME = :p) ORDER BY 1"));
    // The colons inside the quotes and the two comments do not start parameters, and :P and :p are
    // one name. The line comment ends with the first added line, so the second is parsed again.
    QCOMPARE(query.Params().size(), 1);
    query.ParamByName(QStringLiteral("P")).setAsString(QStringLiteral("Ana"));
    // Even an empty line rebuilds the parameters. The value is carried over by name, without
    // regard to case.
    query.SQL().Add(QString());   // same name, same value
    QCOMPARE(query.ParamByName(QStringLiteral("p")).AsString(), QStringLiteral("Ana"));
    query.Open();
    QCOMPARE(components.devicesToEnd(), QStringList{QStringLiteral("00000001")});
    // The word after the colon in the quoted text was not taken as a parameter, so asking for it
    // throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.ParamByName(QStringLiteral("no")));
}

void DatabaseComponentsTest::titleFilterParameter_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("devices");

    const QString title = QStringLiteral("UPPER(MUS.MUS_NOME) LIKE :TITULO");
    // An empty box gives the pattern %%, which matches any title but not NULL. That leaves out
    // 00000006, while 00000002 and 00000004 are already gone through the join.
    QTest::newRow("empty box: titles not NULL") << title << "" << QStringList{"00000001", "00000003", "00000005"};
    QTest::newRow("accented capitals") << title << "ÇÃO" << QStringList{"00000003"};
    // The apostrophe and the colon arrive as parts of a value, not of the SQL text, so they need
    // no quoting and start no new parameter.
    QTest::newRow("apostrophe and colon") << title << "D'A:" << QStringList{"00000005"};
    // A_A finds ASA. The box is not escaped, so what the user types keeps its meaning in LIKE.
    QTest::newRow("underscore is a wildcard") << title << "A_A" << QStringList{"00000001"};
    QTest::newRow("longer than any title") << title << QString(80, u'A') << QStringList{};
    // Beyond 8,191 characters no character value carries the pattern; it must still match as
    // LIKE matches it.
    QTest::newRow("longest character value, no match") << title << QString(8189, u'A') << QStringList{};
    // The test adds a percent sign at each end: 8,189 letters give 8,191 characters and 8,190 give
    // 8,192. The two rows stand on either side of the limit.
    QTest::newRow("just beyond a character value, no match") << title << QString(8190, u'A') << QStringList{};
    QTest::newRow("9,000 characters, no match") << title << QString(9000, u'A') << QStringList{};
    // Each of these letters takes two bytes in UTF-8, so the pattern has over 80,000 bytes, more
    // than a 16-bit length can hold.
    QTest::newRow("40,000 characters, no match") << title << QString(40000, u'Ç') << QStringList{};
    QTest::newRow("40,000 percent signs match every title") << title << QString(40000, u'%')
                                                            << QStringList{"00000001", "00000003", "00000005"};
    QTest::newRow("a word among 9,000 percent signs") << title << QString(4500, u'%') + "ÇÃO" + QString(4500, u'%')
                                                      << QStringList{"00000003"};
    // The underscore must stay a wildcard for patterns beyond the limit as well.
    QTest::newRow("underscores up to a title's length") << title << "A_A" + QString(9000, u'%')
                                                        << QStringList{"00000001"};
    // Both places of the one name need widening, not just the first.
    QTest::newRow("name used twice, longer than both places")
        << "(UPPER(MUS.MUS_NOME) LIKE :TITULO OR UPPER(MUS.MUS_INTERPRETE) LIKE :titulo)"
        << QString(50, u'%') << QStringList{"00000001", "00000003", "00000005", "00000006"};
}

void DatabaseComponentsTest::titleFilterParameter()
{
    QFETCH(QString, condition);
    QFETCH(QString, box);
    QFETCH(QStringList, devices);
    CatalogueFixture catalogue;
    fillCatalogue(catalogue);
    // Both songs have genre 1 and pass the join. 00000006 has no title, so only a condition on the
    // performer can find it, as in the row that uses the name twice.
    catalogue.addSongs({{QStringLiteral("00000005"), QStringLiteral("Gota d'a:gua"), QStringLiteral("Eva"), QStringLiteral("ogg"), 1},
                        {QStringLiteral("00000006"), QVariant(), QStringLiteral("Fábio"), QStringLiteral("ogg"), 1}});
    SongComponents components(catalogue.path());
    TIBQuery &query = *components.query;
    // The text comes first, since the parameter TITULO exists only once the text names it.
    setTitleCondition(query, condition);
    query.ParamByName(QStringLiteral("TITULO")).setAsString(QLatin1Char('%') + box + QLatin1Char('%'));
    query.Open();
    QCOMPARE(components.devicesToEnd(), devices);
}

void DatabaseComponentsTest::longPatternsLeaveTheCatalogueFileAlone()
{
    CatalogueFixture catalogue;
    fillCatalogue(catalogue);
    catalogue.detach();
    SongComponents components(catalogue.path());
    TIBQuery &query = *components.query;
    setTitleCondition(query, QStringLiteral("UPPER(MUS.MUS_NOME) LIKE :TITULO"));
    query.ParamByName(QStringLiteral("TITULO")).setAsString(QString(40000, u'%'));
    query.Open();
    // Measured after the first open, so that growth from connecting and preparing is not counted,
    // only that of the repeated opens.
    const qint64 size = QFileInfo(catalogue.path()).size();
    // The program only reads: the blob of each open lives outside the catalogue, though the
    // transaction that made it never ends.
    for (int i = 0; i < 100; ++i) {
        query.Close();
        // The length differs in each round, from 40,000 to 40,099, so no round can reuse the value
        // before it. Stored in the catalogue, the hundred patterns would add about 4 MB.
        query.ParamByName(QStringLiteral("TITULO")).setAsString(QString(40000 + i, u'%'));
        query.Open();
    }
    QCOMPARE(QFileInfo(catalogue.path()).size(), size);
}

void DatabaseComponentsTest::nestedOpenRunsToItsEndOnce()
{
    CatalogueFixture catalogue;
    fillCatalogue(catalogue);
    SongComponents components(catalogue.path());
    int opens = 0;
    connect(components.query, &TIBQuery::activeChanged, this, [&](bool active) { opens += active; });
    // The outer Open() connects first, and the handler opens the same query during that connect.
    // When control returns, the outer call must find the query open and not run it again, so a
    // single signal is expected.
    components.database->AfterConnect = [&](QObject *) { components.query->Open(); };
    components.query->Open();
    QCOMPARE(opens, 1);
    QVERIFY(components.query->Active());
    QCOMPARE(components.device->AsString(), QStringLiteral("00000001"));

    // No file has this name, so the connect fails before the handler runs. The query must not be
    // left half open by the outer call.
    SongComponents unreachable(catalogue.path() + QStringLiteral(".missing"));
    unreachable.database->AfterConnect = [&](QObject *) { unreachable.query->Open(); };
    QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, unreachable.query->Open());
    QVERIFY(!unreachable.query->Active());
}

void DatabaseComponentsTest::transactionEndsWhenDestroyed_data()
{
    QTest::addColumn<bool>("commitRefused");
    // The text has two counts: the rows in T, then the attachments still open. "1/0" means that
    // the insert was committed and the connection closed.
    QTest::addColumn<QString>("count");
    QTest::newRow("committed") << false << "1/0";
    QTest::newRow("commit refused: rolled back") << true << "0/0";
}

void DatabaseComponentsTest::transactionEndsWhenDestroyed()
{
    QFETCH(bool, commitRefused);
    QFETCH(QString, count);
    CatalogueFixture catalogue;
    catalogue.execute(QStringLiteral("CREATE TABLE T (V VARCHAR(10))"));
    if (commitRefused) {
        catalogue.execute(QStringLiteral("CREATE EXCEPTION NO_COMMIT 'no commit'"));
        // The trigger refuses a commit only while T has a row. The insert below is therefore
        // rolled back, and later transactions that see T empty can commit.
        catalogue.execute(QStringLiteral("CREATE TRIGGER REFUSE ON TRANSACTION COMMIT AS BEGIN "
                                         "IF (EXISTS(SELECT 1 FROM T)) THEN EXCEPTION NO_COMMIT; END"));
    }
    {
        SongComponents components(catalogue.path());
        components.database->setConnected(true);
        components.transaction->StartTransaction();
        ISC_STATUS_ARRAY status;
        const FbClientLibrary &library = components.database->library();
        // The insert goes straight through the client library, on the handles of the two
        // components, so it belongs to the transaction under test. Length 0 says that the
        // statement ends at its zero byte, and 1 is the dialect set in SongComponents.
        library.isc_dsql_execute_immediate(status, components.database->handle(),
                                           components.transaction->handle(), 0,
                                           "INSERT INTO T VALUES ('kept')", 1, nullptr);
        // Throws when the status reports an error, so a failed insert cannot pass for a rollback.
        library.check(status);
        // The main window's order: the transaction goes before its database.
        delete components.transaction;
        delete components.database;
    }
    // The rows of T, and the attachments left behind besides the reader's.
    catalogue.detach();
    SongComponents reader(catalogue.path());
    TIBQuery query(&reader.owner);
    query.setDatabase(reader.database);
    // Joining the counts with || makes the column a text, which a string field can read; a plain
    // count would be a type mismatch. The reader's own attachment and the engine's system ones are
    // left out.
    query.SQL().Add(QStringLiteral("SELECT (SELECT COUNT(*) FROM T) || '/' || (SELECT COUNT(*) FROM MON$ATTACHMENTS "
                                   "WHERE MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION) N "
                                   "FROM RDB$DATABASE"));
    TIBStringField field(&reader.owner);
    field.setFieldName(QStringLiteral("N"));
    field.setDataSet(&query);
    query.Open();
    QCOMPARE(field.AsString(), count);
}

// Starts the tests with a core application and no GUI, so they need no display.
QTEST_GUILESS_MAIN(DatabaseComponentsTest)
#include "tst_database_components.moc"
