#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QTest>

// A start-up that cannot reach the catalogue: the message comes before the window, which
// then opens with nothing listed, so "Converter Tudo" touches no file.
class tst_E2eStartup : public QObject
{
    Q_OBJECT
private slots:
    void noCatalogue_data();
    void noCatalogue();
};

void tst_E2eStartup::noCatalogue_data()
{
    QTest::addColumn<QString>("settingsFirstLine");
    QTest::newRow("blank first line") << QStringLiteral("   ");
    QTest::newRow("a database that is not there") << QStringLiteral("/nonexistent/Vexlodb/Vexlodb.gdb");
}

void tst_E2eStartup::noCatalogue()
{
    QFETCH(QString, settingsFirstLine);
    const QString caption = QStringLiteral("Kadrumel.exe");
    SongCollection songs;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    program.writeInstallation(settingsFirstLine);
    QVERIFY(program.start());

    // "Não foi possível Conectar com a Base de Dados", shown while the window is being made.
    QTRY_VERIFY_WITH_TIMEOUT(program.boxShown(caption), 15000);
    QVERIFY(!program.mainWindowShown());
    QVERIFY(program.answerBox(caption));
    QVERIFY(program.waitForMainWindow());

    program.typeInto(ControlPlaces::EdOrigemText, songs.origin());
    program.typeInto(ControlPlaces::EdDestinoText, songs.destination());
    program.click(ControlPlaces::SbAll);
    // The song query is closed: the default error box, and no file moves.
    QVERIFY2(program.answerBox(caption), "no error box");
    QCOMPARE(SongCollection::files(songs.origin()), songs.originFiles());
    QVERIFY(SongCollection::files(songs.destination()).isEmpty());
    QCOMPARE(program.closeMainWindow(), 0);
}

QTEST_GUILESS_MAIN(tst_E2eStartup)
#include "tst_e2e_startup.moc"
