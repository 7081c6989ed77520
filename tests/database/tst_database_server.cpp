#include "platform/runtime/Exceptions.h"
#include "tests/database/FirebirdServer.h"
#include "tests/database/SongComponents.h"

#include <QTest>

// A catalogue on a real Firebird server, reached through a name with a server prefix.
class DatabaseServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectsThroughTheServerName_data();
    void connectsThroughTheServerName();
    void longTitlePattern_data();
    void longTitlePattern();

private:
    // Made up for this test; never printed.
    const QString m_password = QStringLiteral("kdr%1tst").arg(QCoreApplication::applicationPid() % 9973);
    std::unique_ptr<FirebirdServer> m_server;
    QString m_catalogue;
};

void DatabaseServerTest::initTestCase()
{
    if (!FirebirdServer::available())
        QSKIP("the Firebird server package is not installed");
    m_server = std::make_unique<FirebirdServer>(m_password);
    m_catalogue = m_server->folder() + QStringLiteral("/served.fdb");
    const QString script = QStringLiteral(
        "SET SQL DIALECT 1;\n"
        "CREATE DATABASE '%1' DEFAULT CHARACTER SET WIN1252;\n"
        "CREATE TABLE TB_GENERO (GEN_CODIGO INTEGER NOT NULL, GEN_NOME VARCHAR(45));\n"
        "CREATE TABLE TB_MUSICAS (MUS_DISPOSITIVO VARCHAR(8), MUS_NOME VARCHAR(45), "
        "MUS_INTERPRETE VARCHAR(45), MUS_EXTENSAO CHAR(3), GEN_CODIGO INTEGER);\n"
        "COMMIT;\n"
        "INSERT INTO TB_GENERO VALUES (1, 'Forró');\n"
        "INSERT INTO TB_MUSICAS VALUES ('00000002', 'Xote', 'Zé', 'mp3', 1);\n"
        "INSERT INTO TB_MUSICAS VALUES ('00000001', 'Baião', 'Lúcia', 'wav', 1);\n"
        "COMMIT;\n").arg(m_catalogue);
    QVERIFY2(m_server->runScript(script), qPrintable(m_server->errorText()));
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
}

void DatabaseServerTest::connectsThroughTheServerName_data()
{
    QTest::addColumn<bool>("rightPassword");
    QTest::newRow("right password") << true;
    QTest::newRow("wrong password") << false;
}

void DatabaseServerTest::connectsThroughTheServerName()
{
    QFETCH(bool, rightPassword);
    SongComponents components(QStringLiteral("localhost/%1:%2").arg(m_server->port()).arg(m_catalogue));
    components.database->Params()
        << QStringLiteral("password=") + (rightPassword ? m_password : m_password + QLatin1Char('x'));
    components.database->AfterConnect = [&](QObject *) { components.query->Open(); };
    if (!rightPassword) {
        try {
            components.database->setConnected(true);
            QFAIL("a wrong password was taken");
        } catch (const EIBInterBaseError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("password")), qPrintable(error.message()));
            QVERIFY(!error.message().contains(m_password));
        }
        QVERIFY(!components.database->Connected());
        return;
    }
    components.database->setConnected(true);
    QVERIFY(components.query->Active());
    QCOMPARE(components.devicesToEnd(), (QStringList{QStringLiteral("00000001"), QStringLiteral("00000002")}));
    components.query->First();
    QCOMPARE(components.title->AsString(), QStringLiteral("Baião"));
    QCOMPARE(components.genre->AsString(), QStringLiteral("Forró"));
}

void DatabaseServerTest::longTitlePattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("devices");
    QTest::newRow("40,000 percent signs") << QString(40000, u'%') << QStringList{"00000001", "00000002"};
    QTest::newRow("a title among 9,000 percent signs") << "%BAIÃO" + QString(9000, u'%') << QStringList{"00000001"};
    QTest::newRow("9,000 letters") << "%" + QString(9000, u'X') + "%" << QStringList{};
}

// A pattern beyond any character value goes to the server as a text blob.
void DatabaseServerTest::longTitlePattern()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, devices);
    SongComponents components(QStringLiteral("localhost/%1:%2").arg(m_server->port()).arg(m_catalogue));
    components.database->Params() << QStringLiteral("password=") + m_password;
    TIBQuery &query = *components.query;
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("SELECT MUS.MUS_DISPOSITIVO, MUS.MUS_NOME, MUS.MUS_INTERPRETE, MUS.MUS_EXTENSAO, GEN_NOME "
                                   "FROM TB_MUSICAS MUS, TB_GENERO GEN WHERE MUS.GEN_CODIGO = GEN.GEN_CODIGO "
                                   "AND UPPER(MUS.MUS_NOME) LIKE :TITULO ORDER BY MUS_DISPOSITIVO"));
    query.ParamByName(QStringLiteral("TITULO")).setAsString(pattern);
    query.Open();
    QCOMPARE(components.devicesToEnd(), devices);
}

QTEST_GUILESS_MAIN(DatabaseServerTest)
#include "tst_database_server.moc"
