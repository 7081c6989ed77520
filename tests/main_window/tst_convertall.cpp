/*
 * Runs the "convert all" command on small catalogues and checks what it leaves behind: the two
 * folder trees, file contents, progress bar, grid row and the texts of the dialogs. Each test
 * builds its own ConverterFixture, prepares catalogue and files, opens the window, sets the boxes
 * and then triggers SbAll. Dialogs are answered from a prepared list and recorded, so the checks
 * read them afterwards. Three tests also change state shared by the whole process (an environment
 * variable, the file operation hooks, the termination request) and put it back before their first
 * check.
 */
#include "tests/main_window/ConverterFixture.h"

#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBQuery.h"
#include "platform/runtime/TerminationRequest.h"
#include "platform/shell/FileOperationHooks.h"
#include "platform/widgets/GridRowHeader.h"
#include "platform/widgets/TApplication.h"
#include "tests/support/PaintCounter.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Song = CatalogueFixture::Song;

// Song i has the stored name i padded to eight digits, so 10 gives "00000010". The genre is (i %
// 3) + 1: songs 3, 6 and 9 get genre 1 (MPB), songs 1, 4, 7 and 10 genre 2 (Samba), songs 2, 5 and
// 8 genre 3 (Rock).
QList<Song> tenSongs()
{
    QList<Song> songs;
    for (int i = 1; i <= 10; ++i)
        songs.append({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Canção %1").arg(i),
                      QStringLiteral("Intérprete %1").arg(i), QStringLiteral("mp3"), (i % 3) + 1});
    return songs;
}

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file exists.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString converted(int count)
{
    return QString::number(count) + QStringLiteral(" Músicas foram convertidas com sucesso!");
}

// Takes the place of the success message as soon as one song fails; the number is that of the
// failures, not of the songs that went through.
QString notConverted(int count)
{
    return QString::number(count) + QStringLiteral(" arquivos não puderam ser convertidos!");
}

} // namespace

// "Converter Tudo": every listed song's file under its new name, and one closing message.
class tst_ConvertAll : public QObject
{
    Q_OBJECT
private slots:
    void folderChecks_data();
    void folderChecks();
    void convert_data();
    void convert();
    void failedSongsAreCounted();
    void movedSongsAreGoneTheSecondTime();
    void sameNewNameTwice_data();
    void sameNewNameTwice();
    void placementFailsAfterTheSong();
    void terminationBetweenSongs();
    void emptyResult();
    void closedQuery();
    void windowShowsTheEndWhenTheMessageIsUp();
};

void tst_ConvertAll::folderChecks_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    QTest::newRow("both empty") << "" << "" << "É necessário informar a Origem das músicas!";
    QTest::newRow("destination empty") << "x" << "" << "É necessário informar o Destino das músicas!";
    // One blank is not empty, so the command runs. No song file is found there, and songs without
    // a file are not failures, so it ends with a count of 0.
    QTest::newRow("blanks are a folder text") << " " << " " << converted(0);
}

void tst_ConvertAll::folderChecks()
{
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    ConverterFixture fixture;
    fixture.createCatalogue(tenSongs());
    TFrm_Converter &window = fixture.open();
    // A value that neither a fresh bar (0) nor a finished run over ten rows (10) would show, so a
    // refused command can be seen to have left the bar alone.
    window.Progresso->setProgress(30);
    window.EdOrigem->setText(origin);
    window.EdDestino->setText(destination);
    // The handler is called directly; the window need not be shown for it.
    window.SbAllClick(nullptr);
    QCOMPARE(fixture.dialogs.texts(), QStringList{message});
    QCOMPARE(fixture.dialogs.shown.first().caption, QStringLiteral("Kadrumel.exe"));
    if (message != converted(0))
        QCOMPARE(window.Progresso->Progress(), 30);   // untouched
}

void tst_ConvertAll::convert_data()
{
    QTest::addColumn<bool>("genre");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("originAfter");
    QTest::addColumn<QStringList>("destinationAfter");
    // Seven of the ten songs have their file; songs 3, 6 and 9 have none.
    const QStringList stored{"00000001.mp3", "00000002.mp3", "00000004.mp3", "00000005.mp3",
                             "00000007.mp3", "00000008.mp3", "00000010.mp3"};
    QStringList flat;
    for (int i : {1, 2, 4, 5, 7, 8, 10})
        flat.append(QStringLiteral("Intérprete %1 - Canção %1.mp3").arg(i));
    // The numbers give 10 last, but as text "Intérprete 10" comes before "Intérprete 2", and the
    // list is compared in the order of the folder listing.
    flat.sort();
    // Folders are listed with a closing slash. There is no "MPB/" because the MPB songs are just
    // 3, 6 and 9, which have no file: a genre folder is made only when a song goes into it.
    const QStringList byGenre{"Rock/", "Rock/Intérprete 2 - Canção 2.mp3", "Rock/Intérprete 5 - Canção 5.mp3",
                              "Rock/Intérprete 8 - Canção 8.mp3", "Samba/", "Samba/Intérprete 1 - Canção 1.mp3",
                              "Samba/Intérprete 10 - Canção 10.mp3", "Samba/Intérprete 4 - Canção 4.mp3",
                              "Samba/Intérprete 7 - Canção 7.mp3"};
    QTest::newRow("move") << false << false << QStringList{} << flat;
    QTest::newRow("copy") << false << true << stored << flat;
    QTest::newRow("move into genre folders") << true << false << QStringList{} << byGenre;
    QTest::newRow("copy into genre folders") << true << true << stored << byGenre;
}

void tst_ConvertAll::convert()
{
    QFETCH(bool, genre);
    QFETCH(bool, keep);
    QFETCH(QStringList, originAfter);
    QFETCH(QStringList, destinationAfter);

    ConverterFixture fixture;
    fixture.createCatalogue(tenSongs());
    fixture.addStoredFiles({"00000001.mp3", "00000002.mp3", "00000004.mp3", "00000005.mp3", "00000007.mp3",
                            "00000008.mp3", "00000010.mp3"});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.CbGenero->setChecked(genre);
    window.CbConservar->setChecked(keep);

    window.SbAllClick(nullptr);
    // Seven files found, seven counted; the three rows without a file bring neither a dialog nor a
    // failure.
    QCOMPARE(fixture.dialogs.texts(), QStringList{converted(7)});
    QCOMPARE(folderTree(fixture.origin()), originAfter);
    QCOMPARE(folderTree(fixture.destination()), destinationAfter);
    // Song 1 is of genre 2, hence "Samba". Its contents show that the new name was given to the
    // right file.
    QFile moved(fixture.destination() + (genre ? "/Samba" : "") + "/Intérprete 1 - Canção 1.mp3");
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), QByteArray("song 00000001.mp3"));
    // The bar counts rows of the query, not files: ten, though only seven were converted.
    QCOMPARE(window.Progresso->MaxValue(), 10);
    QCOMPARE(window.Progresso->Progress(), 10);
    QCOMPARE(window.Q_Musicas->RecordCount(), 10);
    QCOMPARE(window.DBGrid1->currentIndex().row(), 9);   // the last row stays current
}

void tst_ConvertAll::failedSongsAreCounted()
{
    ConverterFixture fixture;
    fixture.createCatalogue(tenSongs());
    fixture.addStoredFiles({"00000001.mp3", "00000002.mp3", "00000004.mp3"});
    // Song 1 (Samba) finds its new name taken and the user keeps the old file; song 2's genre
    // folder "Rock" cannot be made, a file holds the name; song 4 goes through.
    QDir(fixture.destination()).mkdir(QStringLiteral("Samba"));
    // The same bytes as the stored song, so this file's contents could not tell whether it was
    // replaced; the origin listing at the end does, as song 1 must still be there.
    QFile::copy(fixture.origin() + "/00000001.mp3", fixture.destination() + "/Samba/Intérprete 1 - Canção 1.mp3");
    // A plain file named "Rock" stands where the folder for song 2 would have to be.
    QFile::copy(fixture.origin() + "/00000004.mp3", fixture.destination() + "/Rock");
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.CbGenero->setChecked(true);
    fixture.dialogs.answers = {1};   // "Manter o existente"

    window.SbAllClick(nullptr);
    const QStringList texts = fixture.dialogs.texts();
    QCOMPARE(texts.size(), 3);   // the question, the failure of song 2, the closing message
    // Songs 1 and 2 make the two failures. Keeping the old file counts as not converted, just like
    // a folder that cannot be made.
    QCOMPARE(texts.last(), notConverted(2));
    // "Rock" without a slash is still the file, and song 4 has arrived in "Samba/" despite the
    // failures before it.
    QCOMPARE(folderTree(fixture.destination()),
             (QStringList{"Rock", "Samba/", "Samba/Intérprete 1 - Canção 1.mp3", "Samba/Intérprete 4 - Canção 4.mp3"}));
    QCOMPARE(folderTree(fixture.origin()), (QStringList{"00000001.mp3", "00000002.mp3"}));
}

// Without CbConservar the first run moves both files away. The second finds none in the origin, so
// it asks nothing about the names now taken in the destination and reports 0.
void tst_ConvertAll::movedSongsAreGoneTheSecondTime()
{
    ConverterFixture fixture;
    fixture.createCatalogue(tenSongs());
    fixture.addStoredFiles({"00000001.mp3", "00000002.mp3"});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.SbAllClick(nullptr);
    window.SbAllClick(nullptr);
    QCOMPARE(fixture.dialogs.texts(), (QStringList{converted(2), converted(0)}));
    QCOMPARE(window.Progresso->Progress(), 10);   // every row advances the bar, found or not
}

// Answer 1 keeps song 1's file, so song 2 fails and the message counts 1. Answer 0 lets song 2
// replace it, and all three songs count as converted although only two files remain.
void tst_ConvertAll::sameNewNameTwice_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("standing");
    QTest::newRow("kept") << 1 << notConverted(1) << QByteArray("song 00000001.mp3");
    QTest::newRow("replaced") << 0 << converted(3) << QByteArray("song 00000002.mp3");
}

// Two rows with the same performer and title: the second song finds the first's file, as it
// would if each song were copied on its own.
void tst_ConvertAll::sameNewNameTwice()
{
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QByteArray, standing);

    // Replaced files go to the trash below XDG_DATA_HOME. It is turned to a temporary folder so
    // that the user's own trash stays untouched and the test can look inside.
    QTemporaryDir data;
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    ConverterFixture fixture;
    fixture.createCatalogue({{"00000001", "Canção", "Banda", "mp3", 1}, {"00000002", "Canção", "Banda", "mp3", 1},
                             {"00000003", "Outra", "Banda", "mp3", 1}});
    fixture.addStoredFiles({"00000001.mp3", "00000002.mp3", "00000003.mp3"});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.CbConservar->setChecked(true);
    fixture.dialogs.answers = {answer};

    window.SbAllClick(nullptr);
    // Put back ahead of the checks, because a failing QCOMPARE leaves the function at once and
    // later tests would run with the changed variable.
    qputenv("XDG_DATA_HOME", previousData);
    const QString target = fixture.destination() + "/Banda - Canção.mp3";
    const QStringList texts = fixture.dialogs.texts();
    // One question and one closing message; the third song, "Outra", has a name of its own and
    // asks nothing.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.first().contains(target), qPrintable(texts.first()));
    QCOMPARE(texts.last(), message);
    QCOMPARE(fileContents(target), standing);
    QCOMPARE(folderTree(fixture.destination()), (QStringList{"Banda - Canção.mp3", "Banda - Outra.mp3"}));
    // The replaced file is song 1's copy, kept in the trash under its new name and not deleted.
    if (answer == 0)
        QCOMPARE(fileContents(data.filePath("Trash/files/Banda - Canção.mp3")), QByteArray("song 00000001.mp3"));
}

// Another program takes song 1's new name while later songs are copied: song 1 fails when its
// name is to be given, is told of in the layer's box and counted as not converted.
void tst_ConvertAll::placementFailsAfterTheSong()
{
    ConverterFixture fixture;
    fixture.createCatalogue(tenSongs());
    fixture.addStoredFiles({"00000001.mp3", "00000002.mp3", "00000004.mp3"});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.CbConservar->setChecked(true);
    const QString taken = fixture.destination() + "/Intérprete 1 - Canção 1.mp3";
    // The name is taken at the third chunk and not before the run. Were the file there from the
    // start, song 1 would bring up the question about an existing file and not fail at the later
    // step.
    int chunks = 0;
    FileOperationHooks hooks;
    hooks.afterChunk = [&](qint64, qint64, QProgressDialog *) {
        if (++chunks == 3) {
            QFile file(taken);
            // Inside the lambda a failing QVERIFY only leaves the lambda; the test function itself
            // goes on.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("another program's file");
        }
    };
    // The hooks are shared by the process and this one refers to local variables, so the previous
    // ones must be back before the function ends, also when a check fails.
    const FileOperationHooks previous = setFileOperationHooks(hooks);

    window.SbAllClick(nullptr);
    setFileOperationHooks(previous);
    const QStringList texts = fixture.dialogs.texts();
    QCOMPARE(texts.size(), 2);
    // The stop icon marks an error box, as distinct from the question whether to replace a file.
    QCOMPARE(fixture.dialogs.shown.first().icon, DialogIcon::Stop);
    QVERIFY2(texts.first().contains(taken), qPrintable(texts.first()));
    QCOMPARE(texts.last(), notConverted(1));
    // The file that came in between is not overwritten, and songs 2 and 4 still get their names.
    QCOMPARE(fileContents(taken), QByteArray("another program's file"));
    QCOMPARE(folderTree(fixture.destination()),
             (QStringList{"Intérprete 1 - Canção 1.mp3", "Intérprete 2 - Canção 2.mp3", "Intérprete 4 - Canção 4.mp3"}));
    QCOMPARE(folderTree(fixture.origin()), (QStringList{"00000001.mp3", "00000002.mp3", "00000004.mp3"}));
}

// A termination request that comes between two songs: the songs copied so far get their names
// before the command stops, and no song after them is started.
void tst_ConvertAll::terminationBetweenSongs()
{
    ConverterFixture fixture;
    fixture.createCatalogue(tenSongs());
    fixture.addStoredFiles({"00000001.mp3", "00000002.mp3", "00000004.mp3", "00000005.mp3"});
    // Song 4's new name is taken beforehand so that its question comes up after songs 1 and 2 are
    // copied and before song 5 is started.
    QFile::copy(fixture.origin() + "/00000004.mp3", fixture.destination() + "/Intérprete 4 - Canção 4.mp3");
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.CbConservar->setChecked(true);
    fixture.dialogs.answers = {1};   // song 4's question: "Manter o existente"
    // The request is made while that question is on show, which places it at a known point of the
    // run.
    fixture.dialogs.onShow = [](const DialogRequest &) { requestTermination(); };

    window.SbAllClick(nullptr);
    // Withdrawn before the checks, or the request would still stand for the tests that follow.
    withdrawTerminationRequest();
    QCOMPARE(fixture.dialogs.shown.size(), 1);   // the question only
    // Songs 1 and 2 have their final names, song 4's is the file placed there before, and song 5
    // is absent: nothing was started after the request.
    QCOMPARE(folderTree(fixture.destination()), (QStringList{"Intérprete 1 - Canção 1.mp3",
                                                             "Intérprete 2 - Canção 2.mp3",
                                                             "Intérprete 4 - Canção 4.mp3"}));
    QCOMPARE(fileContents(fixture.destination() + "/Intérprete 2 - Canção 2.mp3"), QByteArray("song 00000002.mp3"));
}

// No rows means a maximum of 0. The percentage must then be 0 as well and not the result of a
// division by zero.
void tst_ConvertAll::emptyResult()
{
    ConverterFixture fixture;
    fixture.createCatalogue({});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.SbAllClick(nullptr);
    QCOMPARE(fixture.dialogs.texts(), QStringList{converted(0)});
    QCOMPARE(window.Progresso->MaxValue(), 0);
    QCOMPARE(window.Progresso->PercentDone(), 0);
}

void tst_ConvertAll::closedQuery()
{
    ConverterFixture fixture;
    fixture.createCatalogue(tenSongs());
    // The settings name a catalogue that does not exist, so the window opens with its query
    // closed.
    fixture.writeSettings("/nonexistent/catalogue.gdb");
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Drops whatever was shown while the window opened; only dialogs caused by the click are
    // compared below.
    fixture.dialogs.shown.clear();

    // A real click and not a direct call: the error has to pass through event handling to end up
    // as the recorded box.
    QTest::mouseClick(window.SbAll, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.texts(),
             QStringList{"Q_Musicas: Cannot perform this operation on a closed dataset."});
    QCOMPARE(fixture.dialogs.shown.first().icon, DialogIcon::Stop);
    QCOMPARE(window.Progresso->Progress(), 0);
    // Still 0 of 100, the bar's starting values: the command fails before it sets the maximum to a
    // row count.
    QCOMPARE(window.Progresso->MaxValue(), 100);
}

void tst_ConvertAll::windowShowsTheEndWhenTheMessageIsUp()
{
    QList<Song> songs;
    for (int i = 1; i <= 300; ++i)
        songs.append({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Canção %1").arg(i),
                      QStringLiteral("Intérprete"), QStringLiteral("mp3"), 1});
    ConverterFixture fixture;
    fixture.createCatalogue(songs);
    // Only the first and the last of 300 songs have a file, so the run passes over 298 rows
    // without one and still ends on a row that converts.
    fixture.addStoredFiles({"00000001.mp3", "00000300.mp3"});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    PaintCounter bar(window.Progresso);
    // The percentage at the last paint, not the bar's present value; the two differ while a
    // repaint is still due.
    int barDrawn = -1;
    bar.onPaint = [&] { barDrawn = window.Progresso->PercentDone(); };
    TDBGrid *grid = window.DBGrid1;
    int currentRow = -1;
    int markedRow = -1;
    bool rowInView = false;
    int barAtMessage = -1;
    int drawsAtMessage = -1;
    // Everything is noted at the moment the message appears. Checked after the command returns, a
    // repaint made later could hide that the window was behind while the user read the message.
    fixture.dialogs.onShow = [&](const DialogRequest &) {
        currentRow = grid->currentIndex().row();
        markedRow = qobject_cast<const GridRowHeader *>(grid->verticalHeader())->markedRow();
        rowInView = grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()));
        barAtMessage = barDrawn;
        drawsAtMessage = bar.paints;
    };

    window.SbAllClick(nullptr);
    QCOMPARE(fixture.dialogs.texts(), QStringList{converted(2)});
    // What the window shows under the message: the last row current and in view, the bar full.
    QCOMPARE(currentRow, 299);
    // Rows count from 0, so the last of 300 is 299. The row header's mark must have followed the
    // grid's current row.
    QCOMPARE(markedRow, 299);
    QVERIFY(rowInView);
    QCOMPARE(barAtMessage, 100);
    // A percentage takes 101 values, 0 to 100. With 300 rows about three share each value, so a
    // bar drawn anew for every row would go well over the limit.
    QVERIFY2(drawsAtMessage <= 101, qPrintable(QString::number(drawsAtMessage)));
}

// Written out in place of QTEST_MAIN, which would create a plain QApplication; the command's
// window and error boxes are tested under TApplication. It has to exist before any test builds a
// widget.
int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    tst_ConvertAll test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_convertall.moc"
