/*
 * Tests runSongTransferStep() on real folders: each data row lays out an origin and a destination,
 * runs one step, then compares the outcome and both trees. FolderInputs answers the step's
 * questions from plain fields, and the file work goes through a callback: plainFileOperation()
 * really copies or moves, while a recorder in another test only notes the target. The remaining
 * tests cover the subfolder text that the caller keeps between steps, and the words that select
 * copying.
 */
#include "transfer/FileOperationKind.h"
#include "transfer/SongTransferStep.h"

#include "platform/runtime/Exceptions.h"
#include "tests/support/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The data rows fill this by position, so the order matters: the title comes before the performer
// here, although the file name made from them puts the performer first.
struct SongRow
{
    QString deviceCode, title, performer, extension, genre;
};

class FolderInputs final : public SongTransferInputs
{
public:
    // A test may change these between steps. Here genre is the switch for subfolders; the name of
    // the genre is row.genre.
    QString origin, destination;
    bool genre = false, keep = false;
    SongRow row;

    QString originFolder() const override { return origin; }
    QString destinationFolder() const override { return destination; }
    bool genreSubfolders() const override { return genre; }
    bool keepOriginals() const override { return keep; }
    QString deviceCode() const override { return row.deviceCode; }
    QString title() const override { return row.title; }
    QString performer() const override { return row.performer; }
    QString extension() const override { return row.extension; }
    QString genreName() const override { return row.genre; }
};

void writeFile(const QString &path, const QByteArray &bytes = "song")
{
    // A failing QVERIFY2 returns from this helper only: the test is marked as failed, but its
    // caller runs on.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The real copy or move of the file, failing as the file system does.
void plainFileOperation(const QString &word, const FileStatus &source, const QString &target)
{
    // Neither QFile::copy nor QFile::rename replaces an existing target; both return false, which
    // becomes the exception below.
    const bool done = songOperationFor(word) == SongOperation::Copy ? QFile::copy(source.path(), target)
                                                                     : QFile::rename(source.path(), target);
    if (!done)
        throw EOSError(QStringLiteral("file operation failed"));
}

} // namespace

// Lets SongRow be the type of a test data column. The macro has to stand at global scope, outside
// the namespace above.
Q_DECLARE_METATYPE(SongRow)

class tst_SongTransferStep : public QObject
{
    Q_OBJECT
private slots:
    void step_data();
    void step();
    void subfolderPartCarriesOver();
    void operationWord_data();
    void operationWord();
};

void tst_SongTransferStep::step_data()
{
    QTest::addColumn<SongRow>("row");
    QTest::addColumn<bool>("genre");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("originFiles");    // "name/" makes a folder, "name -> other" a link
    QTest::addColumn<QStringList>("destinationBefore");
    QTest::addColumn<QString>("folderSuffix");       // appended to both folder boxes
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("originAfter");
    QTest::addColumn<QStringList>("destinationAfter");

    // Outcomes travel as int, so the enum needs no meta-type declaration of its own.
    const auto skipped = int(SongTransferOutcome::Skipped);
    const auto converted = int(SongTransferOutcome::Converted);
    const auto failed = int(SongTransferOutcome::Failed);
    // With this row the step looks for "0001.mp3" and names the target "Elis Regina - ÁGUAS DE
    // MARÇO.mp3".
    const SongRow aguas{"0001", "ÁGUAS DE MARÇO", "Elis Regina", "mp3", "MPB"};

    // Genre folders are on here, yet the destination stays empty: a skipped song must not leave an
    // "MPB" folder behind.
    QTest::newRow("source missing") << aguas << true << false << QStringList{"0002.mp3"} << QStringList{}
                                    << "" << skipped << QStringList{"0002.mp3"} << QStringList{};
    QTest::newRow("source is a folder") << aguas << true << false << QStringList{"0001.mp3/"} << QStringList{}
                                        << "" << skipped << QStringList{"0001.mp3/"} << QStringList{};
    // folderTree() marks only folders, so the link shows up afterwards as a plain "0001.mp3"
    // beside the file it points to.
    QTest::newRow("source is a link to a file")
        << aguas << false << true << QStringList{"real.mp3", "0001.mp3 -> real.mp3"} << QStringList{} << ""
        << converted << QStringList{"0001.mp3", "real.mp3"} << QStringList{"Elis Regina - ÁGUAS DE MARÇO.mp3"};
    QTest::newRow("source is a dangling link") << aguas << false << true << QStringList{"0001.mp3 -> gone.mp3"}
                                               << QStringList{} << "" << skipped << QStringList{}
                                               << QStringList{};   // the listing leaves a dangling link out
    // isDir() follows links, which is why the linked folder is listed as "0001.mp3/" in the origin
    // afterwards.
    QTest::newRow("source is a link to a folder")
        << aguas << false << true << QStringList{"pasta/", "0001.mp3 -> pasta"} << QStringList{} << "" << skipped
        << QStringList{"0001.mp3/", "pasta/"} << QStringList{};
    QTest::newRow("move") << aguas << false << false << QStringList{"0001.mp3"} << QStringList{} << ""
                          << converted << QStringList{} << QStringList{"Elis Regina - ÁGUAS DE MARÇO.mp3"};
    QTest::newRow("copy keeps the original")
        << aguas << false << true << QStringList{"0001.mp3"} << QStringList{} << "" << converted
        << QStringList{"0001.mp3"} << QStringList{"Elis Regina - ÁGUAS DE MARÇO.mp3"};
    // The " - " between performer and title stays even when one side is empty, so the name starts
    // with a blank.
    QTest::newRow("no performer") << SongRow{"0001", "Asa Branca", "", "mp3", "Forró"} << false << false
                                  << QStringList{"0001.mp3"} << QStringList{} << "" << converted << QStringList{}
                                  << QStringList{" - Asa Branca.mp3"};
    QTest::newRow("no title") << SongRow{"0001", "", "Gonzagão", "mp3", "Forró"} << false << false
                              << QStringList{"0001.mp3"} << QStringList{} << "" << converted << QStringList{}
                              << QStringList{"Gonzagão - .mp3"};
    // The dot is kept without an extension, in the source name "0001." as well as in the target
    // name.
    QTest::newRow("no extension") << SongRow{"0001", "Asa Branca", "Gonzagão", "", "Forró"} << false << false
                                  << QStringList{"0001."} << QStringList{} << "" << converted << QStringList{}
                                  << QStringList{"Gonzagão - Asa Branca."};
    QTest::newRow("genre folder made") << aguas << true << false << QStringList{"0001.mp3"} << QStringList{}
                                       << "" << converted << QStringList{}
                                       << QStringList{"MPB/", "MPB/Elis Regina - ÁGUAS DE MARÇO.mp3"};
    // The expected lists must be in the sorted order of folderTree(): "MPB/" first, then the
    // capital E before the small o.
    QTest::newRow("genre folder present")
        << aguas << true << false << QStringList{"0001.mp3"} << QStringList{"MPB/", "MPB/old.mp3"} << ""
        << converted << QStringList{}
        << QStringList{"MPB/", "MPB/Elis Regina - ÁGUAS DE MARÇO.mp3", "MPB/old.mp3"};
    QTest::newRow("empty genre goes to the destination")
        << SongRow{"0001", "Asa Branca", "Gonzagão", "mp3", ""} << true << false << QStringList{"0001.mp3"}
        << QStringList{} << "" << converted << QStringList{} << QStringList{"Gonzagão - Asa Branca.mp3"};
    // The destination holds a plain file called "MPB", so no folder of that name can be made. The
    // step must report failure and leave the song in the origin.
    QTest::newRow("genre folder impossible: a file holds its name")
        << aguas << true << false << QStringList{"0001.mp3"} << QStringList{"MPB"} << "" << failed
        << QStringList{"0001.mp3"} << QStringList{"MPB"};
    // Each "/" in a value turns into "_": "../Rock" gives the folder ".._Rock", and "../.." with
    // "AC/DC" gives ".._.. - AC_DC.mp3". Nothing may land above the destination.
    QTest::newRow("separators in values stay inside one name")
        << SongRow{"0001", "AC/DC", "../..", "mp3", "../Rock"} << true << false << QStringList{"0001.mp3"}
        << QStringList{} << "" << converted << QStringList{}
        << QStringList{".._Rock/", ".._Rock/.._.. - AC_DC.mp3"};
    // A genre of ".." has no separator to replace but would name the parent folder, so the whole
    // name becomes "_".
    QTest::newRow("genre of dots becomes a plain folder")
        << SongRow{"0001", "Tema", "Banda", "mp3", ".."} << true << false << QStringList{"0001.mp3"}
        << QStringList{} << "" << converted << QStringList{} << QStringList{"_/", "_/Banda - Tema.mp3"};
    QTest::newRow("device code with a separator names no outside file")
        << SongRow{"../0001", "Tema", "Banda", "mp3", "Pop"} << false << false << QStringList{"0001.mp3"}
        << QStringList{} << "" << skipped << QStringList{"0001.mp3"} << QStringList{};
    // Every field is empty, as when no record is current. A file called "_" lies in the origin to
    // show that it is not picked up as the song.
    QTest::newRow("no current row") << SongRow{} << true << false << QStringList{"_"} << QStringList{} << ""
                                    << skipped << QStringList{"_"} << QStringList{};
    // The same result is expected whether or not the folder text already ends in "/".
    QTest::newRow("folder boxes ending in a separator")
        << aguas << true << true << QStringList{"0001.mp3"} << QStringList{} << "/" << converted
        << QStringList{"0001.mp3"} << QStringList{"MPB/", "MPB/Elis Regina - ÁGUAS DE MARÇO.mp3"};
}

void tst_SongTransferStep::step()
{
    QFETCH(SongRow, row);
    QFETCH(bool, genre);
    QFETCH(bool, keep);
    QFETCH(QStringList, originFiles);
    QFETCH(QStringList, destinationBefore);
    QFETCH(QString, folderSuffix);
    QFETCH(int, outcome);
    QFETCH(QStringList, originAfter);
    QFETCH(QStringList, destinationAfter);

    // Both folders stand under one temporary root, which is removed with everything in it when the
    // row ends.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("origin"));
    QDir(root.path()).mkpath(QStringLiteral("destination"));
    const QString origin = root.filePath(QStringLiteral("origin"));
    const QString destination = root.filePath(QStringLiteral("destination"));
    // Builds a tree from the notation of the data rows. "0001.mp3 -> real.mp3" splits into a link
    // name and its target; the target is relative, so it resolves from the link's own folder and
    // need not exist. The link form is tested first, then the trailing "/", and anything else
    // becomes a file.
    const auto make = [](const QString &folder, const QStringList &entries) {
        for (const QString &entry : entries) {
            const QStringList link = entry.split(QStringLiteral(" -> "));
            if (link.size() == 2)
                QFile::link(link.at(1), folder + QLatin1Char('/') + link.at(0));
            else if (entry.endsWith(QLatin1Char('/')))
                QDir(folder).mkpath(entry);
            else
                writeFile(folder + QLatin1Char('/') + entry);
        }
    };
    make(origin, originFiles);
    make(destination, destinationBefore);

    FolderInputs inputs;
    // Only the inputs get the suffix; the trees below are read through the plain paths.
    inputs.origin = origin + folderSuffix;
    inputs.destination = destination + folderSuffix;
    inputs.genre = genre;
    inputs.keep = keep;
    inputs.row = row;
    // Starts empty for each row, so no row depends on the subfolder of an earlier one.
    QString subfolderPart;
    QCOMPARE(int(runSongTransferStep(inputs, subfolderPart, plainFileOperation)), outcome);
    QCOMPARE(folderTree(origin), originAfter);
    QCOMPARE(folderTree(destination), destinationAfter);
}

void tst_SongTransferStep::subfolderPartCarriesOver()
{
    // One folder can serve as origin and destination because the callback below touches no file.
    // For the same reason both songs are still there for their steps.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Rock"));
    writeFile(root.filePath(QStringLiteral("0001.ogg")));
    writeFile(root.filePath(QStringLiteral("0002.ogg")));

    FolderInputs inputs;
    inputs.origin = root.path();
    inputs.destination = root.path();
    QStringList targets;
    const FileOperation record = [&targets](const QString &, const FileStatus &, const QString &target) {
        targets.append(target);
    };

    QString subfolderPart;
    // There is no "0003.ogg", so this step ends before it gets to the subfolder, although genre
    // folders are on.
    inputs.row = {"0003", "Sem arquivo", "Banda", "ogg", "Samba"};
    inputs.genre = true;
    runSongTransferStep(inputs, subfolderPart, record);
    QCOMPARE(subfolderPart, QString());   // a song without a file changes nothing

    // The first song sets the subfolder to "Rock". The second runs with genre folders off and the
    // genre "Pop", and is still expected under "Rock": the step uses the text it was handed and
    // neither clears it nor works it out anew.
    inputs.row = {"0001", "Um", "Banda", "ogg", "Rock"};
    runSongTransferStep(inputs, subfolderPart, record);
    inputs.genre = false;
    inputs.row = {"0002", "Dois", "Banda", "ogg", "Pop"};
    runSongTransferStep(inputs, subfolderPart, record);
    QCOMPARE(targets, (QStringList{root.path() + "/Rock/Banda - Um.ogg", root.path() + "/Rock/Banda - Dois.ogg"}));
}

void tst_SongTransferStep::operationWord_data()
{
    // Only the exact word "COPIAR" selects copying. A different case, a trailing blank or an empty
    // word does not.
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("copies");
    QTest::newRow("COPIAR") << "COPIAR" << true;
    QTest::newRow("MOVER") << "MOVER" << false;
    QTest::newRow("other case") << "copiar" << false;
    QTest::newRow("trailing blank") << "COPIAR " << false;
    QTest::newRow("empty") << "" << false;
}

void tst_SongTransferStep::operationWord()
{
    QFETCH(QString, word);
    QFETCH(bool, copies);
    // Only Copy is told apart here; which other value a word gives is not checked.
    QCOMPARE(songOperationFor(word) == SongOperation::Copy, copies);
}

// The guiless main makes no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_SongTransferStep)
#include "tst_songtransferstep.moc"
