/*
 * Runs real copies and moves through a shared batch and checks what stands on disk, and what the
 * user was told, before and after the batch closes. A test writes numbered songs as sources,
 * passes them one by one to runFileOperation() with the same batch, looks at the target folder,
 * then closes the batch and looks again. A dialog recorder answers questions in place of a user
 * and keeps the texts for checking. The work folders are made anew for each row, while the home
 * folder, and with it the trash, lasts for the whole run. Rows that need a second file system are
 * skipped where there is none.
 */
#include "platform/shell/FileOperationBatch.h"
#include "tests/shell/ShellTestFiles.h"
#include "tests/support/DialogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Copies staged in a batch: no name before the batch closes, every name after it, and the
// single operations' rules kept across the batch.
class tst_ShellFileOperationBatch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, init() before each row of each test, and a slot ending in
    // _data to fill the table that its namesake reads with QFETCH.
    void initTestCase();
    void init();
    void namedOnlyWhenClosed_data();
    void namedOnlyWhenClosed();
    void closesWhenFull_data();
    void closesWhenFull();
    void foldersFollowTheirPaths_data();
    void foldersFollowTheirPaths();
    void sameTargetClosesFirst_data();
    void sameTargetClosesFirst();
    void placementFailsAtClose_data();
    void placementFailsAtClose();
    void cancelClosesBatch();
    void movedSourceChangedBeforeClose_data();
    void movedSourceChangedBeforeClose();

private:
    // Returns an empty string when no second file system can be had. Callers that pass true must
    // check for that before they build a path, or folder + '/' + name would point at the root
    // directory.
    QString targetFolder(bool otherFileSystem);
    QString source(int song) const;
    // The ç and ã take the names beyond ASCII, both for the file calls and for the row that
    // upper-cases the whole name.
    static QString targetName(int song) { return QStringLiteral("Banda - Canção %1.mp3").arg(song); }
    // The names in the folder a user sees: no song may stand there before its batch closes.
    static QStringList visible(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // Shared by all rows, so files put in the trash by one row are still there for the next.
    QTemporaryDir m_home;
    // QTemporaryDir creates its folder on construction and removes it on destruction, so a fresh
    // folder for each row takes a new object.
    std::unique_ptr<QTemporaryDir> m_work;
    // Owns the folder on the second file system. targetFolder() hands out only its path, so the
    // object has to stay here until the row is over.
    std::unique_ptr<QTemporaryDir> m_other;
};

void tst_ShellFileOperationBatch::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Both variables must be set before the first file goes to the trash. They lead the home trash
    // to data/Trash under m_home, away from the trash of whoever runs the tests.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    setApplicationTitle(QStringLiteral("Kadrumel.exe"));
}

void tst_ShellFileOperationBatch::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // The second folder is made only on request in targetFolder(); dropping the old one here keeps
    // its files out of the next row.
    m_other.reset();
}

QString tst_ShellFileOperationBatch::targetFolder(bool otherFileSystem)
{
    // The target is a subfolder of the one that holds the sources: both are on one file system,
    // yet a listing of the target counts no source.
    if (!otherFileSystem) {
        QDir(m_work->path()).mkdir(QStringLiteral("destino"));
        return m_work->filePath(QStringLiteral("destino"));
    }
    m_other = otherFileSystemFolder();
    return m_other ? m_other->path() : QString();
}

QString tst_ShellFileOperationBatch::source(int song) const
{
    // Pads the number to eight digits: song 3 becomes 00000003.mp3.
    return m_work->filePath(QStringLiteral("%1.mp3").arg(song, 8, 10, QLatin1Char('0')));
}

void tst_ShellFileOperationBatch::namedOnlyWhenClosed_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<bool>("otherFileSystem");

    QTest::newRow("copy") << FileOperationKind::Copy << false;
    // Across file systems a rename cannot do the move: the bytes are copied and the source is
    // removed afterwards, which is the part that has to wait for the batch.
    QTest::newRow("move across file systems") << FileOperationKind::Move << true;
}

void tst_ShellFileOperationBatch::namedOnlyWhenClosed()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(bool, otherFileSystem);

    const QString folder = targetFolder(otherFileSystem);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    QList<QByteArray> songs;
    for (int song = 1; song <= 3; ++song) {
        // The songs are 64, 128 and 192 KiB long, so two copies that swapped names would differ in
        // size as well as in content.
        songs.append(randomBytes(song << 16));
        writeFile(source(song), songs.last());
    }

    // Declared before the batch and therefore destroyed after it, so the recorder is there for as
    // long as the batch lives.
    DialogRecorder dialogs;
    FileOperationBatch batch(nullptr);
    for (int song = 1; song <= 3; ++song)
        QCOMPARE(runFileOperation(kind, FileStatus::of(source(song)), folder + u'/' + targetName(song), batch),
                 FileOperationOutcome::Done);
    // visible() leaves out hidden files, so a copy staged under a hidden name passes here; only a
    // file under a normal name fails.
    QCOMPARE(visible(folder), QStringList());
    for (int song = 1; song <= 3; ++song)
        QCOMPARE(contents(source(song)), songs.at(song - 1));   // a moved source waits for its copy's name

    batch.close();
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(batch.laterFailures(), 0);
    // Unlike visible(), entries() also lists hidden names, so a staged file left behind after the
    // close would show up as a fourth entry.
    QCOMPARE(entries(folder), (QStringList{targetName(1), targetName(2), targetName(3)}));
    for (int song = 1; song <= 3; ++song) {
        QCOMPARE(contents(folder + u'/' + targetName(song)), songs.at(song - 1));
        QCOMPARE(QFileInfo::exists(source(song)), kind == FileOperationKind::Copy);
    }
}

void tst_ShellFileOperationBatch::closesWhenFull_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<int>>("namedAfter");   // songs under their names after each copy

    // The byte limit of 1 GiB is out of reach here. Song 1 waits, song 2 fills the batch and both
    // get their names, song 3 waits in the refilled batch: 0, 2, 2.
    QTest::newRow("two files") << 2 << (qint64(1) << 30) << QList<int>{10, 10, 10} << QList<int>{0, 2, 2};
    // Here the bytes decide: 60 stays under 100, 60 + 60 = 120 goes past it and names both songs,
    // and the last 10 start again from nothing.
    QTest::newRow("100 bytes") << 256 << qint64(100) << QList<int>{60, 60, 10} << QList<int>{0, 2, 2};
    // A song larger than the whole limit is still accepted and closes the batch by itself, so it
    // has its name at once; the 10 bytes after it wait.
    QTest::newRow("one file over the limit") << 256 << qint64(100) << QList<int>{200, 10} << QList<int>{1, 1};
}

void tst_ShellFileOperationBatch::closesWhenFull()
{
    QFETCH(int, files);
    QFETCH(qint64, bytes);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<int>, namedAfter);

    const QString folder = targetFolder(false);
    FileOperationBatch batch(nullptr, {.files = files, .bytes = bytes});
    for (int song = 1; song <= sizes.size(); ++song) {
        writeFile(source(song), randomBytes(sizes.at(song - 1)));
        QCOMPARE(runFileOperation(FileOperationKind::Copy, FileStatus::of(source(song)), folder + u'/' + targetName(song), batch),
                 FileOperationOutcome::Done);
        // Counted after each copy, without a call to close(), so names that appear here come from
        // the batch closing itself. The same batch object then goes on taking songs.
        QCOMPARE(visible(folder).size(), namedAfter.at(song - 1));
    }
    batch.close();
    // The last song of each row is still waiting at this point and gets its name only from the
    // explicit close.
    QCOMPARE(visible(folder).size(), sizes.size());
}

void tst_ShellFileOperationBatch::foldersFollowTheirPaths_data()
{
    QTest::addColumn<QStringList>("folders");      // where each song is sent
    QTest::addColumn<int>("replacedAfter");        // song after which "a" is renamed and made anew; 0: never
    QTest::addColumn<QStringList>("landedIn");     // where each song stands at the end

    // Going back to "a" after "b" must find the right folder again. Songs count from 1, so a
    // replacedAfter of 0 matches none of them.
    QTest::newRow("two folders alternating") << QStringList{"a", "b", "a", "b"} << 0
                                             << QStringList{"a", "b", "a", "b"};
    // Song 1 is copied into "a", which is then renamed to "a antiga", and a new "a" is made. Song
    // 1 belongs to the renamed folder, songs 2 and 3 to the new one; a folder remembered by its
    // path alone would send them wrong.
    QTest::newRow("folder replaced within the batch") << QStringList{"a", "a", "a"} << 1
                                                      << QStringList{"a antiga", "a", "a"};
}

// Copies into one folder share its descriptor within a batch; each must still land where its
// path led when it was copied.
void tst_ShellFileOperationBatch::foldersFollowTheirPaths()
{
    QFETCH(QStringList, folders);
    QFETCH(int, replacedAfter);
    QFETCH(QStringList, landedIn);

    QDir work(m_work->path());
    QVERIFY(work.mkdir(QStringLiteral("a")) && work.mkdir(QStringLiteral("b")));
    DialogRecorder dialogs;
    FileOperationBatch batch(nullptr);
    for (int song = 1; song <= folders.size(); ++song) {
        writeFile(source(song), randomBytes(song * 1000));
        QCOMPARE(runFileOperation(FileOperationKind::Copy, FileStatus::of(source(song)),
                                  work.filePath(folders.at(song - 1)) + u'/' + targetName(song), batch),
                 FileOperationOutcome::Done);
        // The swap comes while song 1 is copied but not yet named, so the close has to cope with a
        // path that now leads to another folder.
        if (song == replacedAfter)
            QVERIFY(work.rename(QStringLiteral("a"), QStringLiteral("a antiga")) && work.mkdir(QStringLiteral("a")));
    }
    QVERIFY(!batch.isEmpty());   // all of it in one batch
    batch.close();
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(batch.laterFailures(), 0);
    for (int song = 1; song <= folders.size(); ++song)
        QCOMPARE(contents(work.filePath(landedIn.at(song - 1)) + u'/' + targetName(song)), contents(source(song)));
}

void tst_ShellFileOperationBatch::sameTargetClosesFirst_data()
{
    QTest::addColumn<QString>("secondName");
    // 0 replaces the standing file, 1 keeps it, and -1 means that no question is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<FileOperationOutcome>("outcome");
    QTest::addColumn<int>("songStanding");   // whose copy stands under the first name at the end

    const QString name = targetName(1);
    QTest::newRow("same name, kept") << name << 1 << FileOperationOutcome::Left << 1;
    QTest::newRow("same name, replaced") << name << 0 << FileOperationOutcome::Done << 2;
    // A disk that ignores letter case (a FAT stick) would take it for the same name.
    QTest::newRow("name in other letters") << name.toUpper() << -1 << FileOperationOutcome::Done << 1;
}

// Two songs of one run with the same new name: the second finds the first's file and asks.
void tst_ShellFileOperationBatch::sameTargetClosesFirst()
{
    QFETCH(QString, secondName);
    QFETCH(int, answer);
    QFETCH(FileOperationOutcome, outcome);
    QFETCH(int, songStanding);

    const QString folder = targetFolder(false);
    writeFile(source(1), "first song");
    writeFile(source(2), "second song");
    const QString first = folder + u'/' + targetName(1);
    DialogRecorder dialogs;
    if (answer >= 0)
        dialogs.answers = {answer};
    FileOperationBatch batch(nullptr);
    // Done is returned although the name does not exist yet, which is why the next operation
    // cannot rely on the disk alone to notice the clash.
    QCOMPARE(runFileOperation(FileOperationKind::Copy, FileStatus::of(source(1)), first, batch), FileOperationOutcome::Done);
    // If the batch stayed open, the second song would find the name free and nobody would be
    // asked. In the row with other letters the names differ on a disk that heeds case, so no
    // question comes, but the batch closes all the same.
    QCOMPARE(runFileOperation(FileOperationKind::Copy, FileStatus::of(source(2)), folder + u'/' + secondName, batch), outcome);
    QVERIFY(QFileInfo::exists(first));   // the batch closed before the second song looked
    batch.close();

    QCOMPARE(dialogs.shown.size(), answer >= 0 ? 1 : 0);
    if (answer >= 0)
        QVERIFY2(dialogs.shown.first().text.contains(first), qPrintable(dialogs.shown.first().text));
    QCOMPARE(contents(first), QByteArray(songStanding == 1 ? "first song" : "second song"));
    // A replaced song goes to the home trash. Just one row gets here; as the trash outlives a row,
    // a second one trashing the same name could not count on finding its file under that name.
    if (songStanding == 2)
        QCOMPARE(contents(m_home.filePath(QStringLiteral("data/Trash/files/")) + targetName(1)),
                 QByteArray("first song"));
    QCOMPARE(batch.laterFailures(), 0);
}

void tst_ShellFileOperationBatch::placementFailsAtClose_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<bool>("folderGone");   // else another program takes song 2's name meanwhile

    QTest::newRow("copy, name taken") << FileOperationKind::Copy << false << false;
    QTest::newRow("copy, folder gone") << FileOperationKind::Copy << false << true;
    QTest::newRow("move across file systems, name taken") << FileOperationKind::Move << true << false;
    QTest::newRow("move across file systems, folder gone") << FileOperationKind::Move << true << true;
}

void tst_ShellFileOperationBatch::placementFailsAtClose()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(bool, otherFileSystem);
    QFETCH(bool, folderGone);

    const QString parent = targetFolder(otherFileSystem);
    if (parent.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    // A folder of its own, so that it can be removed while its parent, which a QTemporaryDir may
    // own, stays.
    const QString folder = parent + QStringLiteral("/pasta");
    QVERIFY(QDir().mkdir(folder));
    for (int song = 1; song <= 3; ++song)
        writeFile(source(song), "song " + QByteArray::number(song));

    DialogRecorder dialogs;
    FileOperationBatch batch(nullptr);
    // All three operations report Done, as the trouble starts only afterwards; it can come to
    // light no earlier than close().
    for (int song = 1; song <= 3; ++song)
        QCOMPARE(runFileOperation(kind, FileStatus::of(source(song)), folder + u'/' + targetName(song), batch),
                 FileOperationOutcome::Done);
    if (folderGone) {
        // The copies have no name yet, so the folder counts as empty.
        if (!QDir().rmdir(folder))
            QSKIP("the copies are staged under hidden names here");
    } else {
        writeFile(folder + u'/' + targetName(2), "another program's file");
    }
    batch.close();

    // With the folder gone no song can be named. With one name taken only song 2 fails, and songs
    // 1 and 3 must still be placed although one between them failed.
    const QList<int> failed = folderGone ? QList<int>{1, 2, 3} : QList<int>{2};
    // Counts the operations that had returned Done and failed at the close, so a caller that
    // trusted the outcomes alone can correct its total.
    QCOMPARE(batch.laterFailures(), failed.size());
    QCOMPARE(dialogs.shown.size(), failed.size());
    for (int i = 0; i < failed.size(); ++i) {
        QCOMPARE(dialogs.shown.at(i).icon, DialogIcon::Stop);
        // Each failure has its own box, in the order of the copies, and names the source, by which
        // the user can tell which song is missing.
        QVERIFY2(dialogs.shown.at(i).text.contains(source(failed.at(i))), qPrintable(dialogs.shown.at(i).text));
    }
    for (int song = 1; song <= 3; ++song) {
        const bool placed = !failed.contains(song);
        // A source may go only once its copy has a name. For a move with the name taken, songs 1
        // and 3 leave the source folder and song 2 stays; for copies all three stay.
        QCOMPARE(QFileInfo::exists(source(song)), !placed || kind == FileOperationKind::Copy);
        if (placed)
            QCOMPARE(contents(folder + u'/' + targetName(song)), "song " + QByteArray::number(song));
    }
    if (!folderGone) {
        // The close must not overwrite a file that appeared in the meantime, and the copy that
        // found no place must not linger under a hidden name.
        QCOMPARE(contents(folder + u'/' + targetName(2)), QByteArray("another program's file"));
        QCOMPARE(entries(folder), (QStringList{targetName(1), targetName(2), targetName(3)}));
    }
}

// Songs staged before the user stopped get their names at once, not at the end of the run.
void tst_ShellFileOperationBatch::cancelClosesBatch()
{
    const QString folder = targetFolder(false);
    writeFile(source(1), "first song");
    writeFile(source(2), "second song");
    // The occupied name makes the second operation ask its question, which is then answered with
    // cancel.
    writeFile(folder + u'/' + targetName(2), "old song");
    DialogRecorder dialogs;
    dialogs.answers = {2};   // "Cancelar"
    FileOperationBatch batch(nullptr);
    QCOMPARE(runFileOperation(FileOperationKind::Copy, FileStatus::of(source(1)), folder + u'/' + targetName(1), batch),
             FileOperationOutcome::Done);
    QCOMPARE(runFileOperation(FileOperationKind::Copy, FileStatus::of(source(2)), folder + u'/' + targetName(2), batch),
             FileOperationOutcome::Cancelled);
    // There is no close() before this check: the cancelled operation itself has to name the first
    // song.
    QCOMPARE(contents(folder + u'/' + targetName(1)), QByteArray("first song"));
    QCOMPARE(contents(folder + u'/' + targetName(2)), QByteArray("old song"));
}

void tst_ShellFileOperationBatch::movedSourceChangedBeforeClose_data()
{
    QTest::addColumn<QString>("change");
    // Whether the song ends up under its new name, or the changed source stays and the copy is
    // given up.
    QTest::addColumn<bool>("moved");

    QTest::newRow("written to") << QStringLiteral("append") << false;
    QTest::newRow("replaced by another file") << QStringLiteral("replace") << false;
    // Here the staged copy is the last one left, so it must get its name, and a missing source
    // does not count as a failure.
    QTest::newRow("removed by another program") << QStringLiteral("remove") << true;
}

// A moved source goes only when its batch closes; what became of it meanwhile must not cost
// the song.
void tst_ShellFileOperationBatch::movedSourceChangedBeforeClose()
{
    QFETCH(QString, change);
    QFETCH(bool, moved);

    const QString folder = targetFolder(true);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QByteArray song = randomBytes(1 << 16);
    writeFile(source(1), song);
    const QString target = folder + u'/' + targetName(1);

    DialogRecorder dialogs;
    FileOperationBatch batch(nullptr);
    QCOMPARE(runFileOperation(FileOperationKind::Move, FileStatus::of(source(1)), target, batch),
             FileOperationOutcome::Done);
    QByteArray changed;
    if (change == QLatin1String("append")) {
        changed = song + "the rest of the song";
        // The file object goes out of scope at the end of this branch, which flushes and closes
        // it, so the added text is on disk before the batch closes.
        QFile file(source(1));
        QVERIFY(file.open(QIODevice::Append));
        file.write("the rest of the song");
    } else if (change == QLatin1String("replace")) {
        // The same length as the song, so the size alone does not give the exchange away.
        changed = randomBytes(song.size());
        // Removing the file first makes the next write create a new file instead of filling the
        // old one with other bytes.
        QVERIFY(QFile::remove(source(1)));
        writeFile(source(1), changed);
    } else {
        QVERIFY(QFile::remove(source(1)));
    }
    batch.close();

    if (moved) {
        QCOMPARE(batch.laterFailures(), 0);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(contents(target), song);
    } else {
        QCOMPARE(batch.laterFailures(), 1);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown.first().text.contains(QStringLiteral("alterado")), qPrintable(dialogs.shown.first().text));
        // The staged copy holds the older bytes. The source must therefore survive with its
        // changes, and the target must not appear beside it as an outdated second version.
        QCOMPARE(contents(source(1)), changed);
        QVERIFY(!QFileInfo::exists(target));
    }
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(tst_ShellFileOperationBatch)
#include "tst_shell_file_operation_batch.moc"
