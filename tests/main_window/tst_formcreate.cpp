/*
 * Opens the form under different settings files, catalogues and credentials, and checks what
 * start-up makes of them. Each test prepares its files first, because the form reads its settings
 * and connects while fixture.open() runs. Warnings expected on standard error are also announced
 * before that call, since Qt Test matches just the messages that come after the announcement. The
 * results are then read from the database object, the query, the grid and the recorded dialogs. A
 * problem can stop start-up at three points: reading the settings, connecting, or opening the song
 * query.
 */
#include "tests/main_window/ConverterFixture.h"
#include "tests/support/SilentServer.h"

#include "catalogue/CredentialsFile.h"
#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBQuery.h"
#include "platform/widgets/TApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString connectFailed = QStringLiteral("Não foi possível Conectar com a Base de Dados");

} // namespace

// Start-up: the settings file's first line names the catalogue, then one connect lists the songs.
class tst_FormCreate : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data to get the rows, then runs the slot of the same name
    // without that ending once for each row.
    void settingsFile_data();
    void settingsFile();
    void onlyTheFirstLineIsRead();
    void unreadableSettingsFile();
    void serverThatNeverAnswers();
    void catalogueWithoutGenreTable();
    void songList();
    void credentials_data();
    void credentials();
};

void tst_FormCreate::settingsFile_data()
{
    // In "content", DB stands for the catalogue's path; "-" means no file, "dir" a folder.
    QTest::addColumn<QByteArray>("content");
    // What DatabaseName must hold after start-up, even when the connect fails.
    QTest::addColumn<QString>("databaseName");    // DB for the catalogue's path
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("connected");
    // Left empty where no warning is expected or where the row does not check its text.
    QTest::addColumn<QString>("reason");    // the line on standard error, DB for the catalogue's path

    const QStringList none;
    // Without a settings file the name already stored in the form is used, and that leads to the
    // fixture's catalogue.
    QTest::newRow("no file: the stored name") << QByteArray("-") << "DB" << none << true << "";
    QTest::newRow("a folder is no file") << QByteArray("dir") << "DB" << none << true << "";
    QTest::newRow("CR LF") << QByteArray("DB\r\nother") << "DB" << none << true << "";
    QTest::newRow("LF") << QByteArray("DB\nother") << "DB" << none << true << "";
    QTest::newRow("CR") << QByteArray("DB\rother") << "DB" << none << true << "";
    QTest::newRow("no line end") << QByteArray("DB") << "DB" << none << true << "";
    // The file is read in chunks of 64 KiB; the CR LF pair lies across the first two.
    QTest::newRow("CR LF across a read chunk") << "DB" + QByteArray(65536 - 3, ' ') + "\r\nother" << "DB" << none
                                               << true << "";
    // The name begins after 100,000 blanks, past the first chunk of 65,536 bytes, and the line
    // ends beyond 200,000 bytes, in the fourth chunk. Chunks must be joined before the blanks are
    // trimmed.
    QTest::newRow("long first line") << QByteArray(100000, ' ') + "DB" + QByteArray(100000, '\t') + "\n" << "DB"
                                     << none << true << "";
    QTest::newRow("blanks and tabs around") << QByteArray(" \t DB \t\r\n") << "DB" << none << true << "";
    // The length is given because QByteArray would otherwise end the text at the zero byte, and
    // the bytes after it would never reach the file.
    QTest::newRow("zero byte ends the text") << QByteArray("DB\0garbage\nmore", 16) << "DB" << none << true << "";
    const QString noName = QStringLiteral("Cannot open the catalogue \"\": Database name is missing");
    // A blank first line counts as an empty name. The search does not go on to the second line,
    // and the stored name is replaced too.
    QTest::newRow("blank first line, good second") << QByteArray(" \t\nDB\n") << "" << QStringList{connectFailed}
                                                   << false << noName;
    QTest::newRow("line end first") << QByteArray("\r\nDB") << "" << QStringList{connectFailed} << false << noName;
    // The literal is split because D and B are hexadecimal digits and would be read as part of the
    // last escape. The mark becomes U+FEFF at the front of the name, so the name no longer leads
    // to the catalogue.
    QTest::newRow("byte-order mark stays") << QByteArray("\xEF\xBB\xBF" "DB") << QString(QChar(0xFEFF)) + "DB"
                                           << QStringList{connectFailed} << false << "";
    // The replacement of DB is case-sensitive, so the "gdb" in this path stays as it is.
    QTest::newRow("names no database")
        << QByteArray("/nonexistent/catalogue.gdb") << "/nonexistent/catalogue.gdb" << QStringList{connectFailed}
        << false
        << "Cannot open the catalogue \"/nonexistent/catalogue.gdb\": I/O error during \"open\" operation for file "
           "\"/nonexistent/catalogue.gdb\"; Error while trying to open file; No such file or directory";
    // The overlong name is stored whole; it is the connect that refuses it.
    QTest::newRow("name too long for the attach")
        << "DB" + QByteArray(65536, 'x') << "DB" + QString(65536, u'x') << QStringList{connectFailed} << false
        << "Cannot open the catalogue \"DB" + QString(65536, u'x') + "\": Database name is too long";
    QTest::newRow("empty file") << QByteArray("") << "DB" << QStringList{"List index out of bounds (0)"} << false
                                << "";
    // The zero byte ends the text before its first character, so this counts as an empty file.
    QTest::newRow("zero byte first") << QByteArray("\0DB", 3) << "DB" << QStringList{"List index out of bounds (0)"}
                                     << false << "";
}

void tst_FormCreate::settingsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, databaseName);
    QFETCH(QStringList, messages);
    QFETCH(bool, connected);
    QFETCH(QString, reason);

    ConverterFixture fixture;
    fixture.createCatalogue({{"00000002", "Samba de Verão", "Marcos Valle", "mp3", 2},
                             {"00000001", "Águas de Março", "Elis Regina", "mp3", 1}});
    const QByteArray db = fixture.catalogue.path().toUtf8();
    // "dir" puts a folder where the file would be; "-" falls through both branches and writes
    // nothing.
    if (content == "dir")
        QDir().mkpath(fixture.settingsFile());
    else if (content != "-")
        fixture.writeSettings(QByteArray(content).replace("DB", db));
    databaseName.replace(QStringLiteral("DB"), fixture.catalogue.path());
    // A failed connect says why on standard error, naming the database.
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(reason.replace(QStringLiteral("DB"), fixture.catalogue.path())));

    // An announced warning that does not come fails the test, so the reason is checked as strictly
    // as the dialogs.
    TFrm_Converter &window = fixture.open();
    QCOMPARE(window.DB_Lirvak->DatabaseName(), databaseName);
    QCOMPARE(fixture.dialogs.texts(), messages);
    for (const DialogRequest &box : fixture.dialogs.shown)
        QCOMPARE(box.caption, QStringLiteral("Kadrumel.exe"));
    QCOMPARE(window.DB_Lirvak->Connected(), connected);
    QCOMPARE(window.Q_Musicas->Active(), connected);
    // The model hands out its rows in portions and rowCount() counts those fetched so far, so all
    // are fetched before counting. Without a connection there is nothing to fetch and the count is
    // 0.
    QAbstractItemModel *model = window.DBGrid1->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QCOMPARE(model->rowCount(), connected ? 2 : 0);
}

void tst_FormCreate::onlyTheFirstLineIsRead()
{
    ConverterFixture fixture;
    fixture.createCatalogue({{"00000001", "Águas de Março", "Elis Regina", "mp3", 1}});
    fixture.writeSettings(fixture.catalogue.path().toUtf8() + "\n");
    // A terabyte after the first line, sparse: a start-up that read it all would never come up.
    QFile settings(fixture.settingsFile());
    // The cast comes before the shift because 1 << 40 does not fit an int. The size is
    // 1,099,511,627,776 bytes, and the new part takes no disk space where sparse files are
    // supported.
    if (!settings.resize(qint64(1) << 40))
        QSKIP("The temporary folder's file system takes no sparse file of a terabyte");

    TFrm_Converter &window = fixture.open();
    QVERIFY(fixture.dialogs.shown.isEmpty());
    QCOMPARE(window.DB_Lirvak->DatabaseName(), fixture.catalogue.path());
    QVERIFY(window.Q_Musicas->Active());
}

void tst_FormCreate::unreadableSettingsFile()
{
    ConverterFixture fixture;
    fixture.createCatalogue({});
    fixture.writeSettings(fixture.catalogue.path().toUtf8());
    // An empty set of permissions takes the right to read from the owner too.
    QFile::setPermissions(fixture.settingsFile(), QFileDevice::Permissions());
    // Qt's permission flags use one hexadecimal digit per class: 0x7755 is rwx for the owner and
    // r-x for group and others. Another user can thus enter the folder, and the refusal comes from
    // the file itself.
    QFile::setPermissions(QFileInfo(fixture.settingsFile()).path(), QFileDevice::Permissions(0x7755));
    // Root reads any file: read it as nobody, as a user without the right would.
    const bool asRoot = geteuid() == 0;
    // Only the effective user changes. The real one stays root, which is what allows the way back
    // after the form is opened.
    if (asRoot)
        QVERIFY(seteuid(65534) == 0);
    fixture.open();
    if (asRoot)
        QVERIFY(seteuid(0) == 0);

    // The dialog names the file, not the connection: start-up ended before the connect.
    QCOMPARE(fixture.dialogs.texts(), QStringList{QStringLiteral("Cannot open file %1.").arg(fixture.settingsFile())});
    QCOMPARE(fixture.dialogs.shown.first().icon, DialogIcon::Stop);
    QVERIFY(!fixture.window->DB_Lirvak->Connected());
}

void tst_FormCreate::serverThatNeverAnswers()
{
    SilentServer silent;
    QVERIFY(silent.port() != 0);
    ConverterFixture fixture;
    // The name has the form host/port:path, so the connect goes over the network to the silent
    // server.
    fixture.writeSettings(QStringLiteral("127.0.0.1/%1:/var/lib/vexlo/Vexlodb.gdb").arg(silent.port()).toUtf8());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot open the catalogue \"127\\.0\\.0\\.1/")));

    QElapsedTimer clock;
    // Started after the fixture is ready, so that the opening of the form alone is timed.
    clock.start();
    TFrm_Converter &window = fixture.open();
    // The client library alone would wait 180 s.
    QVERIFY2(clock.elapsed() < 90000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(fixture.dialogs.texts(), QStringList{connectFailed});
    QVERIFY(!window.DB_Lirvak->Connected());
}

void tst_FormCreate::catalogueWithoutGenreTable()
{
    ConverterFixture fixture;
    // The song table exists but the genre table does not, so the connect succeeds and the query
    // fails when it is opened.
    fixture.catalogue.execute(QStringLiteral("CREATE TABLE TB_MUSICAS (MUS_DISPOSITIVO VARCHAR(8), MUS_NOME VARCHAR(45), "
                                             "MUS_INTERPRETE VARCHAR(45), MUS_EXTENSAO CHAR(3), GEN_CODIGO INTEGER)"));
    // The path is escaped because its dots would otherwise match any character.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot open the catalogue \"%1\": .*Table "
                                                                         "unknown; TB_GENERO")
                                                              .arg(QRegularExpression::escape(fixture.catalogue.path()))));
    TFrm_Converter &window = fixture.open();
    QCOMPARE(fixture.dialogs.texts(), QStringList{connectFailed});
    // The user sees the same message as for a failed connect, yet the connection stays open; the
    // query alone is inactive.
    QVERIFY(window.DB_Lirvak->Connected());
    QVERIFY(!window.Q_Musicas->Active());
}

void tst_FormCreate::songList()
{
    ConverterFixture fixture;
    // Stored out of order, with one song without a genre and one whose genre 9 is not in the
    // catalogue. Both of these stay out of the list, so four songs give two rows.
    fixture.createCatalogue({{"00000003", "Sem gênero", "Ninguém", "mp3", QVariant()},
                             {"00000002", "Samba de Verão", "Marcos Valle", "mp3", 2},
                             {"00000004", "Gênero perdido", "Ninguém", "mp3", 9},
                             {"00000001", "Águas de Março", "Elis Regina", "mp3", 1}});
    TFrm_Converter &window = fixture.open();
    QVERIFY(fixture.dialogs.shown.isEmpty());
    QAbstractItemModel *model = window.DBGrid1->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->columnCount(), 3);
    const QStringList titles{"Dispositivo", "Música", "Intérprete"};
    for (int column = 0; column < 3; ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles.at(column));
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("00000001"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Águas de Março"));
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("Marcos Valle"));
    QCOMPARE(window.DBGrid1->columnWidth(1), 313);
    QCOMPARE(window.DBGrid1->columnWidth(2), 209);
    // The first row is current at once, so a command for the selected song has one to work on
    // without a click.
    QCOMPARE(window.DBGrid1->currentIndex().row(), 0);
}

void tst_FormCreate::credentials_data()
{
    // "-" means no such file; the installation's file holds the fixture's lines.
    QTest::addColumn<QByteArray>("userFile");
    // Octal, as chmod takes it; of no effect where there is no user file.
    QTest::addColumn<int>("userMode");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("warning");    // a pattern; USER for the user file's path

    const QStringList installation{"user_name=SYSDBA", "password=test-only"};
    const QStringList own{"user_name=SYSDBA", "password=the-user's-own"};
    // The lines end in CR LF, and the expected parameters are without either character.
    const QByteArray ownFile("user_name=SYSDBA\r\npassword=the-user's-own\r\n");
    const QString othersMayRead = "^The credentials file USER is not used: others may read it";
    QTest::newRow("no file of the user's: the installation's") << QByteArray("-") << 0600 << installation << "";
    QTest::newRow("the user's own file comes first") << ownFile << 0600 << own << "";
    // The two files are not merged: a missing password is not filled in from the installation's
    // file. The mode 0400 shows that the owner's right to write is not needed.
    QTest::newRow("the user's, without a password") << QByteArray("user_name=SYSDBA\n") << 0400
                                                    << QStringList{"user_name=SYSDBA"} << "";
    // One read right outside the owner is enough to pass the file over: 0644 gives it to everyone,
    // 0640 to the group. Start-up then goes on with the installation's file and a warning.
    QTest::newRow("everyone may read the user's") << ownFile << 0644 << installation << othersMayRead;
    QTest::newRow("the group may read the user's") << ownFile << 0640 << installation << othersMayRead;
    QTest::newRow("a folder in its place") << QByteArray("dir") << 0700 << installation
                                           << "^Cannot read the credentials file USER: not a file$";
}

void tst_FormCreate::credentials()
{
    QFETCH(QByteArray, userFile);
    QFETCH(int, userMode);
    QFETCH(QStringList, params);
    QFETCH(QString, warning);

    ConverterFixture fixture;
    fixture.createCatalogue({{"00000001", "Águas de Março", "Elis Regina", "mp3", 1}});
    const QString file = userCredentialsFile();
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    if (userFile == "dir") {
        QVERIFY(QDir().mkpath(file));
    } else if (userFile != "-") {
        // Local to this block, so the file is written out and closed before the form reads it.
        QFile own(file);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(userFile);
    }
    // Set after writing, since a file of mode 0400 could not be opened for writing by an ordinary
    // user. An explicit chmod also keeps the process's umask from altering the mode.
    if (userFile != "-")
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(userMode)) == 0);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning.replace(QStringLiteral("USER"),
                                                                              QRegularExpression::escape(file))));

    TFrm_Converter &window = fixture.open();
    // The whole list is compared, order included, so a line left over from the other file would
    // show.
    QCOMPARE(window.DB_Lirvak->Params(), params);
    QVERIFY(fixture.dialogs.shown.isEmpty());
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    tst_FormCreate test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_formcreate.moc"
