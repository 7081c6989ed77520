/*
 * These tests start the real program with a fresh song collection, drive it by typing and
 * clicking, and judge it by the files it leaves behind. Expected contents of both folders are
 * built as maps from file name to bytes, taken from the song list and not from the program's
 * output. The folders are read only after the message box has been answered, because that box
 * marks the end of the conversion. The main window must then close with exit code 0.
 */
#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QTest>

// The search box and "Converter selecionada" on the real window.
class tst_E2eSelect : public QObject
{
    Q_OBJECT
private slots:
    void searchNarrowsConvertAll();
    void clickedRowConverted_data();
    void clickedRowConverted();
};

namespace {

const QString kBoxCaption = QStringLiteral("Kadrumel.exe");

} // namespace

void tst_E2eSelect::searchNarrowsConvertAll()
{
    SongCollection songs;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    // Typed in lower case: the box keeps it in capitals, as the upper-cased titles are.
    program.typeInto(ControlPlaces::EditPesquisar, QStringLiteral("lua"));
    program.click(ControlPlaces::SbAll);
    QVERIFY2(program.answerBox(kBoxCaption), "no closing message");

    QMap<QString, QByteArray> converted;
    QMap<QString, QByteArray> left = songs.originFiles();
    // One pass builds both expectations: a match is added to the destination and taken out of the
    // origin, while other songs stay where they were.
    for (const SongCollection::Song &song : songs.listed()) {
        if (!song.title.toUpper().contains(QLatin1String("LUA")))
            continue;
        converted.insert(SongCollection::targetName(song, false), SongCollection::content(song));
        left.remove(SongCollection::sourceName(song));
    }
    // Guards the expectation itself: with no matching title, an untouched destination would equal
    // an empty map and the test would prove nothing.
    QCOMPARE(converted.size(), 2);
    QCOMPARE(SongCollection::files(songs.destination()), converted);
    QCOMPARE(SongCollection::files(songs.origin()), left);
    QCOMPARE(program.closeMainWindow(), 0);
}

void tst_E2eSelect::clickedRowConverted_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("genreFolders");
    QTest::addColumn<bool>("keepOriginals");
    // Rows count from zero, so 2 is the third song and 4 needs a list of at least five.
    QTest::newRow("third row moved") << 2 << false << false;
    QTest::newRow("last row copied into its genre folder") << 4 << true << true;
}

void tst_E2eSelect::clickedRowConverted()
{
    QFETCH(int, row);
    QFETCH(bool, genreFolders);
    QFETCH(bool, keepOriginals);
    SongCollection songs;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    // A click toggles a box, so these ticks hold only if both boxes start unticked.
    if (genreFolders)
        program.click(ControlPlaces::checkBox(ControlPlaces::CbGenero));
    if (keepOriginals)
        program.click(ControlPlaces::checkBox(ControlPlaces::CbConservar));
    program.click(ControlPlaces::gridRow(row));
    program.click(ControlPlaces::SbSelecionada);
    QVERIFY2(program.answerBox(kBoxCaption), "no message after the conversion");

    // The same index picks the clicked grid row and the expected song, so listed() has to follow
    // the order of the grid.
    const SongCollection::Song &song = songs.listed().at(row);
    const QMap<QString, QByteArray> converted{
        {SongCollection::targetName(song, genreFolders), SongCollection::content(song)}};
    QMap<QString, QByteArray> left = songs.originFiles();
    if (!keepOriginals)
        left.remove(SongCollection::sourceName(song));
    QCOMPARE(SongCollection::files(songs.destination()), converted);
    QCOMPARE(SongCollection::files(songs.origin()), left);
    QCOMPARE(program.closeMainWindow(), 0);
}

QTEST_GUILESS_MAIN(tst_E2eSelect)
#include "tst_e2e_select.moc"
