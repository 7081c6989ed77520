/*
 * Compares whole folders before and after a conversion driven through the window. Each test makes
 * its own SongCollection, starts the program on it, clicks, answers the boxes and only then reads
 * the disk, since the closing message marks the end of the run. Expected maps are computed from
 * the song list, so a missing, extra or altered file fails the comparison. A final close checks
 * that the program also ends with code 0.
 */
#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QDir>
#include <QFile>
#include <QTest>

// "Converter Tudo" on the real window: every listed song's file under its new name, nothing
// else touched, and a file already at a new name kept when the user says so.
class tst_E2eConvert : public QObject
{
    Q_OBJECT
private slots:
    void convertAll_data();
    void convertAll();
    void replaceAnsweredLeave();
};

namespace {

// The replace question and the closing message share this caption, so the order of the answers
// tells them apart.
const QString kBoxCaption = QStringLiteral("Kadrumel.exe");

} // namespace

void tst_E2eConvert::convertAll_data()
{
    // QFETCH looks columns up by these names and types, so both must match those in convertAll.
    QTest::addColumn<bool>("genreFolders");
    QTest::addColumn<bool>("keepOriginals");
    QTest::newRow("moved") << false << false;
    QTest::newRow("moved into genre folders") << true << false;
    QTest::newRow("copied") << false << true;
    QTest::newRow("copied into genre folders") << true << true;
}

void tst_E2eConvert::convertAll()
{
    QFETCH(bool, genreFolders);
    QFETCH(bool, keepOriginals);
    // Declared before the program, so it is destroyed after it: a program still running is killed
    // before its folders are removed.
    SongCollection songs;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    if (genreFolders)
        program.click(ControlPlaces::checkBox(ControlPlaces::CbGenero));
    if (keepOriginals)
        program.click(ControlPlaces::checkBox(ControlPlaces::CbConservar));
    program.click(ControlPlaces::SbAll);
    QVERIFY2(program.answerBox(kBoxCaption), "no closing message");

    QMap<QString, QByteArray> converted;
    // Starts with all six files. A move takes out the five listed ones and leaves 00000006.mp3; a
    // copy leaves all six.
    QMap<QString, QByteArray> left = songs.originFiles();
    for (const SongCollection::Song &song : songs.listed()) {
        converted.insert(SongCollection::targetName(song, genreFolders), SongCollection::content(song));
        if (!keepOriginals)
            left.remove(SongCollection::sourceName(song));
    }
    QCOMPARE(SongCollection::files(songs.destination()), converted);
    QCOMPARE(SongCollection::files(songs.origin()), left);
    QCOMPARE(program.closeMainWindow(), 0);
}

void tst_E2eConvert::replaceAnsweredLeave()
{
    SongCollection songs;
    // The second song, whose new name is "Nei da Mangueira - Roda de Bamba.mp3".
    const SongCollection::Song &taken = songs.listed().at(1);
    const QString older = QDir(songs.destination()).filePath(SongCollection::targetName(taken, false));
    QFile file(older);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("an older file of the user\n");
    // Closing writes the buffered text out, so the file is complete before the program starts.
    file.close();

    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    program.click(ControlPlaces::SbAll);
    // Return is the question's default answer: "Manter o existente".
    QVERIFY2(program.answerBox(kBoxCaption), "no replace question");
    // answerBox follows the window's id, so the first call can end although this second box has
    // the same caption.
    QVERIFY2(program.answerBox(kBoxCaption), "no closing message");

    // Five files in all: the older one with its own text, and the four other listed songs.
    QMap<QString, QByteArray> expected{{SongCollection::targetName(taken, false), "an older file of the user\n"}};
    for (const SongCollection::Song &song : songs.listed()) {
        if (song.device != taken.device)
            expected.insert(SongCollection::targetName(song, false), SongCollection::content(song));
    }
    QCOMPARE(SongCollection::files(songs.destination()), expected);
    // The song left where it was is still in the origin folder, as is the unlisted one.
    const QMap<QString, QByteArray> left{
        {SongCollection::sourceName(taken), SongCollection::content(taken)},
        {SongCollection::sourceName(songs.unlisted()), SongCollection::content(songs.unlisted())}};
    QCOMPARE(SongCollection::files(songs.origin()), left);
    QCOMPARE(program.closeMainWindow(), 0);
}

// The test itself opens no window, so it needs no display of its own; the driven program gets the
// private one.
QTEST_GUILESS_MAIN(tst_E2eConvert)
#include "tst_e2e_convert.moc"
