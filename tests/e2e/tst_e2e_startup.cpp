#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString kBoxCaption = QStringLiteral("Kadrumel.exe");
const uid_t kOtherUser = 65534;

// "Converter Tudo" with both boxes unticked moves every listed song: the proof that the
// window listed the catalogue.
bool movesEveryListedSong(DrivenProgram &program, const SongCollection &songs)
{
    program.typeInto(ControlPlaces::EdOrigemText, songs.origin());
    program.typeInto(ControlPlaces::EdDestinoText, songs.destination());
    program.click(ControlPlaces::SbAll);
    if (!program.answerBox(kBoxCaption))
        return false;
    QMap<QString, QByteArray> moved;
    for (const SongCollection::Song &song : songs.listed())
        moved.insert(SongCollection::targetName(song, false), SongCollection::content(song));
    return SongCollection::files(songs.destination()) == moved;
}

bool giveTo(const QString &folder, uid_t user)
{
    const QString owner = QStringLiteral("%1:%1").arg(user);
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, folder}) == 0;
}

// The program as a desktop user other than root: a home of their own, with these credentials
// (none when empty) in their configuration folder, and the catalogue theirs to write.
bool runAsOtherUser(DrivenProgram &program, const QTemporaryDir &home, const SongCollection &songs,
                    const QByteArray &credentials)
{
    if (!credentials.isEmpty()) {
        const QString ownFile = home.filePath(QStringLiteral(".config/vexlo/Credenciais.ini"));
        QDir().mkpath(QFileInfo(ownFile).path());
        QFile file(ownFile);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(credentials) != credentials.size())
            return false;
    }
    program.setEnvironmentVariable(QStringLiteral("HOME"), home.path());
    program.setEnvironmentVariable(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    // Root's runtime folder is not theirs: Qt then makes one in /tmp.
    program.setEnvironmentVariable(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    program.runAs(kOtherUser);
    return giveTo(home.path(), kOtherUser) && giveTo(QFileInfo(songs.database()).path(), kOtherUser);
}

} // namespace

// Start-up on the real program: what a user sees, and what standard error keeps.
class tst_E2eStartup : public QObject
{
    Q_OBJECT
private slots:
    void noCatalogue_data();
    void noCatalogue();
    void twoCopiesOnOneCatalogue_data();
    void twoCopiesOnOneCatalogue();
    void copyWithAnotherLockFolder();
    void userOtherThanRoot_data();
    void userOtherThanRoot();
};

void tst_E2eStartup::noCatalogue_data()
{
    QTest::addColumn<QString>("settingsFirstLine");
    QTest::addColumn<QString>("reason");
    QTest::newRow("blank first line") << QStringLiteral("   ")
                                      << QStringLiteral("Cannot open the catalogue \"\": Database name is missing");
    QTest::newRow("a database that is not there")
        << QStringLiteral("/nonexistent/Vexlodb/Vexlodb.gdb")
        << QStringLiteral("Cannot open the catalogue \"/nonexistent/Vexlodb/Vexlodb.gdb\": I/O error during \"open\" "
                          "operation for file \"/nonexistent/Vexlodb/Vexlodb.gdb\"; Error while trying to open file; "
                          "No such file or directory");
}

// A start-up that cannot reach the catalogue: the message comes before the window, which
// then opens with nothing listed, so "Converter Tudo" touches no file.
void tst_E2eStartup::noCatalogue()
{
    QFETCH(QString, settingsFirstLine);
    QFETCH(QString, reason);
    SongCollection songs;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    program.writeInstallation(settingsFirstLine);
    QVERIFY(program.start());

    // "Não foi possível Conectar com a Base de Dados", shown while the window is being made.
    QTRY_VERIFY_WITH_TIMEOUT(program.boxShown(kBoxCaption), 15000);
    QVERIFY(!program.mainWindowShown());
    QVERIFY2(program.standardError().split(QLatin1Char('\n')).contains(reason), qPrintable(program.standardError()));
    QVERIFY(program.answerBox(kBoxCaption));
    QVERIFY(program.waitForMainWindow());

    program.typeInto(ControlPlaces::EdOrigemText, songs.origin());
    program.typeInto(ControlPlaces::EdDestinoText, songs.destination());
    program.click(ControlPlaces::SbAll);
    // The song query is closed: the default error box, and no file moves.
    QVERIFY2(program.answerBox(kBoxCaption), "no error box");
    QCOMPARE(SongCollection::files(songs.origin()), songs.originFiles());
    QVERIFY(SongCollection::files(songs.destination()).isEmpty());
    QCOMPARE(program.closeMainWindow(), 0);
}

void tst_E2eStartup::twoCopiesOnOneCatalogue_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::newRow("root") << false;
    // Their copies share a lock folder of their own.
    QTest::newRow("a user other than root") << true;
}

void tst_E2eStartup::twoCopiesOnOneCatalogue()
{
    QFETCH(bool, otherUser);
    if (otherUser && ::geteuid() != 0)
        QSKIP("only root can run the program as another user");
    SongCollection songs;
    QTemporaryDir home;
    DrivenProgram first(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    DrivenProgram second(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!first.displayStarted() || !second.displayStarted())
        QSKIP("Xvfb cannot start here");
    if (otherUser) {
        QVERIFY(runAsOtherUser(first, home, songs, "user_name=SYSDBA\n"));
        QVERIFY(runAsOtherUser(second, home, songs, "user_name=SYSDBA\n"));
    }
    first.writeInstallation(songs.database());
    QVERIFY(first.start());
    QVERIFY(first.waitForMainWindow());
    QVERIFY(second.start());
    QVERIFY(second.waitForMainWindow());
    QVERIFY2(!first.boxShown(kBoxCaption) && !second.boxShown(kBoxCaption), qPrintable(second.standardError()));

    // The second lists the songs while the first still holds the catalogue open.
    QVERIFY(movesEveryListedSong(second, songs));
    QCOMPARE(second.closeMainWindow(), 0);
    QCOMPARE(first.closeMainWindow(), 0);
}

// Copies whose engines keep their locks in different folders would not see each other's
// work on the file: the later one is refused, and says why.
void tst_E2eStartup::copyWithAnotherLockFolder()
{
    SongCollection songs;
    QTemporaryDir locks;
    DrivenProgram first(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    DrivenProgram second(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!first.displayStarted() || !second.displayStarted())
        QSKIP("Xvfb cannot start here");
    first.setEnvironmentVariable(QStringLiteral("FIREBIRD_LOCK"), locks.filePath(QStringLiteral("first")));
    second.setEnvironmentVariable(QStringLiteral("FIREBIRD_LOCK"), locks.filePath(QStringLiteral("second")));
    first.writeInstallation(songs.database());
    QVERIFY(first.start());
    QVERIFY(first.waitForMainWindow());
    QVERIFY(second.start());

    QVERIFY(second.answerBox(kBoxCaption));
    QVERIFY2(second.standardError().contains(QStringLiteral("Cannot open the catalogue \"%1\": The database %1 is open "
                                                            "in a process whose lock folder is not %2")
                                                 .arg(songs.database(), locks.filePath(QStringLiteral("second")))),
             qPrintable(second.standardError()));
    QVERIFY(second.waitForMainWindow());
    QCOMPARE(second.closeMainWindow(), 0);
    QVERIFY(movesEveryListedSong(first, songs));
    QCOMPARE(first.closeMainWindow(), 0);
}

void tst_E2eStartup::userOtherThanRoot_data()
{
    QTest::addColumn<QByteArray>("ownCredentials");   // empty: no file of the user's
    QTest::addColumn<QString>("reason");
    QTest::newRow("the user's own credentials file") << QByteArray("user_name=SYSDBA\n") << QString();
    // The installation's file is root's alone: the engine is then asked as the login name.
    QTest::newRow("no credentials the user may read")
        << QByteArray() << QStringLiteral("no permission for SELECT access to TABLE TB_GENERO");
}

// A desktop user who is not root, with a catalogue they may write and, in their own
// configuration folder, credentials of their own.
void tst_E2eStartup::userOtherThanRoot()
{
    QFETCH(QByteArray, ownCredentials);
    QFETCH(QString, reason);
    if (::geteuid() != 0)
        QSKIP("only root can run the program as another user");
    SongCollection songs;
    QTemporaryDir home;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    program.writeInstallation(songs.database());
    QVERIFY(runAsOtherUser(program, home, songs, ownCredentials));
    QVERIFY(program.start());

    if (reason.isEmpty()) {
        QVERIFY(program.waitForMainWindow());
        QVERIFY2(!program.boxShown(kBoxCaption), qPrintable(program.standardError()));
        QVERIFY(movesEveryListedSong(program, songs));
    } else {
        QVERIFY(program.answerBox(kBoxCaption));
        QVERIFY2(program.standardError().contains(reason), qPrintable(program.standardError()));
        QVERIFY(program.waitForMainWindow());
    }
    // The installation's credentials file is not readable for this user, and that is said.
    const QString unreadable = QStringLiteral("Cannot read the credentials file %1/Credenciais.ini: ").arg(INSTALLATION_FOLDER);
    QCOMPARE(program.standardError().contains(unreadable), ownCredentials.isEmpty());
    QCOMPARE(program.closeMainWindow(), 0);
}

QTEST_GUILESS_MAIN(tst_E2eStartup)
#include "tst_e2e_startup.moc"
