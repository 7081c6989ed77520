#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tools/catalogue/CatalogueMaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString kBoxCaption = QStringLiteral("Kadrumel.exe");
constexpr int kSongs = 100;
constexpr int kUnreadableSong = 60;

QString device(int song)
{
    return QStringLiteral("%1").arg(song, 8, 10, QLatin1Char('0'));
}

} // namespace

// A catalogue whose 60th song cannot be read, reached with Page Down on the real window:
// the engine's error comes in one box, and the window goes on working with the songs before it.
class tst_E2eFetchFailure : public QObject
{
    Q_OBJECT
private slots:
    void pageDownToAnUnreadableRow();
};

void tst_E2eFetchFailure::pageDownToAnUnreadableRow()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString database = folder.filePath(QStringLiteral("catalogue.gdb"));
    const QString origin = folder.filePath(QStringLiteral("origem"));
    const QString destination = folder.filePath(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(origin) && QDir().mkpath(destination));
    // The songs' table behind a view whose title of one song fails its conversion when
    // that row is fetched, not when the query opens.
    QStringList script{
        QStringLiteral("CREATE TABLE TB_GENERO (GEN_CODIGO INTEGER NOT NULL PRIMARY KEY, GEN_NOME VARCHAR(45))"),
        QStringLiteral("INSERT INTO TB_GENERO VALUES (1, 'Samba')"),
        QStringLiteral("CREATE TABLE MUSICAS (DISPOSITIVO VARCHAR(8) NOT NULL, NOME VARCHAR(45), "
                       "INTERPRETE VARCHAR(45), EXTENSAO CHAR(3), GEN_CODIGO INTEGER)"),
        QStringLiteral("CREATE VIEW TB_MUSICAS (MUS_DISPOSITIVO, MUS_NOME, MUS_INTERPRETE, MUS_EXTENSAO, GEN_CODIGO) "
                       "AS SELECT DISPOSITIVO, IIF(DISPOSITIVO = '%1', CAST(CAST(NOME AS INTEGER) AS VARCHAR(45)), "
                       "NOME), INTERPRETE, EXTENSAO, GEN_CODIGO FROM MUSICAS")
            .arg(device(kUnreadableSong))};
    for (int song = 1; song <= kSongs; ++song) {
        script << QStringLiteral("INSERT INTO MUSICAS VALUES ('%1', 'Canção %2', 'Intérprete %2', 'mp3', 1)")
                      .arg(device(song))
                      .arg(song);
        QFile file(QDir(origin).filePath(device(song) + QStringLiteral(".mp3")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("song " + device(song).toLatin1()) > 0);
    }
    CatalogueMaker::createDatabase(database, script);

    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(database, origin, destination));
    program.click(ControlPlaces::gridRow(0));
    for (int press = 0; press < kSongs / 5 && !program.boxShown(kBoxCaption); ++press) {
        program.keyTo(program.mainWindow(), QStringLiteral("Next"));
        QThread::msleep(200);
    }
    QTRY_VERIFY_WITH_TIMEOUT(program.boxShown(kBoxCaption), 5000);
    QCOMPARE(program.dialogs().size(), 1);
    QVERIFY(program.answerBox(kBoxCaption));

    // No second box for the same failure, however far the user goes on.
    for (int press = 0; press < 5; ++press)
        program.keyTo(program.mainWindow(), QStringLiteral("Next"));
    QThread::msleep(1000);
    QVERIFY(program.dialogs().isEmpty());

    // The last song that could be read is at the grid's end, and can be converted.
    program.keyTo(program.mainWindow(), QStringLiteral("ctrl+End"));
    program.click(ControlPlaces::SbSelecionada);
    QVERIFY2(program.answerBox(kBoxCaption), "no message after the conversion");
    const int last = kUnreadableSong - 1;
    QFile converted(QDir(destination).filePath(QStringLiteral("Intérprete %1 - Canção %1.mp3").arg(last)));
    QVERIFY2(converted.open(QIODevice::ReadOnly), qPrintable(converted.fileName()));
    QCOMPARE(converted.readAll(), "song " + device(last).toLatin1());
    QVERIFY(!QFile::exists(QDir(origin).filePath(device(last) + QStringLiteral(".mp3"))));
    QCOMPARE(program.closeMainWindow(), 0);
}

QTEST_GUILESS_MAIN(tst_E2eFetchFailure)
#include "tst_e2e_fetchfailure.moc"
