/*
 * Copies and moves songs to, from and within mounted exFAT and NTFS disk images and checks the
 * names, bytes, questions and leftovers. StickFolders mounts an image and puts an origin and a
 * destination folder on it or in a local temporary folder; the tests then call runFileOperation()
 * on paths in them, or start a helper process where the writer has to be killed or has to be a
 * process other than the test. A test first asks whether the image is mounted and skips if not,
 * and only then insists that the folders were made.
 */
#include "platform/shell/FileOperationBatch.h"
#include "tests/shell/CopyHelper.h"
#include "tests/shell/MountedDiskImage.h"
#include "tests/shell/ShellTestFiles.h"
#include "tests/support/DialogRecorder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

// Lets the nested type be stored in a QVariant and so used as a test column. The macro specialises
// a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MountedDiskImage::Kind)

namespace {

// The table for a test whose rows differ only in the disk's file system.
void addDiskRows()
{
    QTest::addColumn<MountedDiskImage::Kind>("disk");
    QTest::newRow("exFAT") << MountedDiskImage::Kind::ExFat;
    QTest::newRow("NTFS") << MountedDiskImage::Kind::Ntfs;
}

// The kernel gives the id as a UUID of 36 characters; without its four hyphens 32 are left. The
// result is empty if the file cannot be opened, so callers check the length.
QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll().trimmed()).remove(QLatin1Char('-'));
}

// A stick and a local folder, with the origin and the destination folder each on one of them.
struct StickFolders
{
    // Members are initialised in the order of their declaration, not of this list. The paths are
    // built from stick and local, and made uses all four, so that order below must stay.
    StickFolders(MountedDiskImage::Kind kind, bool originOnStick, bool destinationOnStick)
        : stick(kind), origin((originOnStick ? stick.path() : local.path()) + QStringLiteral("/origem")),
          destination((destinationOnStick ? stick.path() : local.path()) + QStringLiteral("/destino")),
          made(stick.mounted() && local.isValid() && QDir().mkpath(origin) && QDir().mkpath(destination))
    {
    }
    MountedDiskImage stick;
    QTemporaryDir local;
    QString origin;
    QString destination;
    // Also false when the image is not mounted, so a test has to check mounted() first or it would
    // fail where it should skip.
    bool made;
};

// Gives the id of a process that has certainly ended: waitpid() also reaps the child, which would
// otherwise remain as a zombie and still count as existing.
pid_t finishedProcessId()
{
    const pid_t child = ::fork();
    // _exit() ends the child without running the exit handlers or flushing the buffers it
    // inherited from the test process.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// Copies and moves to and from the file systems of USB sticks, which lack O_TMPFILE,
// RENAME_NOREPLACE and, on exFAT, hard links.
class tst_ShellRemovableMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copyAndMove_data();
    void copyAndMove();
    void killedCopyLeavesNoLeftover_data();
    void killedCopyLeavesNoLeftover();
    void onlyAbandonedTemporaryFilesRemoved();
    void readOnlyDisk_data();
    void readOnlyDisk();
    void batchOnTheStick();

private:
    QTemporaryDir m_home;
};

void tst_ShellRemovableMedia::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Keeps the home trash and data folder of the run inside m_home, away from those of the user
    // who starts the tests.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    setApplicationTitle(QStringLiteral("Kadrumel.exe"));
}

void tst_ShellRemovableMedia::copyAndMove_data()
{
    QTest::addColumn<MountedDiskImage::Kind>("disk");
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<bool>("sourceOnDisk");
    QTest::addColumn<bool>("targetOnDisk");
    QTest::addColumn<bool>("replace");   // a file stands under the target's name; the user replaces it

    const auto copy = FileOperationKind::Copy;
    const auto move = FileOperationKind::Move;
    // Both file systems get the same seven rows, 14 in all, with the name at the start of each
    // row's label to tell them apart.
    for (const auto &[disk, name] : {std::pair{MountedDiskImage::Kind::ExFat, "exFAT"},
                                     std::pair{MountedDiskImage::Kind::Ntfs, "NTFS"}}) {
        QTest::addRow("%s: copy onto the disk", name) << disk << copy << false << true << false;
        QTest::addRow("%s: move onto the disk", name) << disk << move << false << true << false;
        QTest::addRow("%s: copy within the disk", name) << disk << copy << true << true << false;
        QTest::addRow("%s: move within the disk", name) << disk << move << true << true << false;
        // The only kind of row whose target is on the local file system.
        QTest::addRow("%s: move off the disk", name) << disk << move << true << false << false;
        QTest::addRow("%s: copy onto the disk, replacing", name) << disk << copy << false << true << true;
        QTest::addRow("%s: move within the disk, replacing", name) << disk << move << true << true << true;
    }
}

void tst_ShellRemovableMedia::copyAndMove()
{
    QFETCH(MountedDiskImage::Kind, disk);
    QFETCH(FileOperationKind, kind);
    QFETCH(bool, sourceOnDisk);
    QFETCH(bool, targetOnDisk);
    QFETCH(bool, replace);

    const StickFolders folders(disk, sourceOnDisk, targetOnDisk);
    // Asked before made, so that a machine that cannot mount the image skips the row instead of
    // failing it.
    if (!folders.stick.mounted())
        QSKIP(qPrintable(folders.stick.skipReason()));
    QVERIFY(folders.made);
    const QString &origin = folders.origin;
    const QString &destination = folders.destination;
    const MountedDiskImage &stick = folders.stick;
    const QString source = origin + QStringLiteral("/00000042.mp3");
    const QString target = destination + QStringLiteral("/Intérprete - Título.mp3");
    // 3 MiB against a chunk size of 1 MiB set below, so the copy takes more than one piece.
    const QByteArray bytes = randomBytes(3 << 20);
    writeFile(source, bytes);
    if (replace)
        writeFile(target, "old song");

    FileOperationHooks hooks;
    hooks.chunkBytes = 1 << 20;
    HooksScope scope(hooks);
    DialogRecorder dialogs;
    // Set for all rows, but used only if a question comes up; the check on the number of dialogs
    // shows that rows without an old file ask nothing.
    dialogs.answers = {0};
    // No batch is passed, so the result is final on return and can be checked without a close.
    QCOMPARE(runFileOperation(kind, source, target, nullptr), FileOperationOutcome::Done);

    QCOMPARE(dialogs.shown.size(), replace ? 1 : 0);
    QCOMPARE(contents(target), bytes);
    // entries() lists hidden names too, so this also proves that no temporary file stayed beside
    // the song.
    QCOMPARE(entries(destination), QStringList{QFileInfo(target).fileName()});
    QCOMPARE(entries(origin), kind == FileOperationKind::Copy ? QStringList{QFileInfo(source).fileName()}
                                                              : QStringList());
    if (replace) {
        // The rows that replace a file have their target on the disk, so the old song goes to the
        // trash at the top of that disk and not to the one in the home folder. For user id 1000
        // the folder is .Trash-1000.
        const QString trash = stick.path() + QStringLiteral("/.Trash-") + QString::number(::getuid());
        QCOMPARE(contents(trash + QStringLiteral("/files/Intérprete - Título.mp3")), QByteArray("old song"));
    }
}

void tst_ShellRemovableMedia::killedCopyLeavesNoLeftover_data()
{
    addDiskRows();
}

// A killed copy leaves its hidden file on a disk without O_TMPFILE; the next run that writes
// into that folder takes it away.
void tst_ShellRemovableMedia::killedCopyLeavesNoLeftover()
{
    QFETCH(MountedDiskImage::Kind, disk);

    const StickFolders folders(disk, false, true);
    if (!folders.stick.mounted())
        QSKIP(qPrintable(folders.stick.skipReason()));
    QVERIFY(folders.made);
    const QString &destination = folders.destination;
    const QString first = folders.origin + QStringLiteral("/00000001.mp3");
    const QString second = folders.origin + QStringLiteral("/00000002.mp3");
    // Large enough for the helper to be stopped in the middle of the file.
    writeFile(first, randomBytes(4 << 20));
    writeFile(second, "second song");

    // The copy runs in a process of its own, because killing it must not end the test.
    killCopyHelperMidFile(QStringLiteral("copy"), first, destination + QStringLiteral("/Banda - Primeira.mp3"));
    // A failed check inside a called function returns only from that function, so the test has to
    // ask and stop by itself.
    if (QTest::currentTestFailed())
        return;
    const QStringList left = entries(destination);
    // Must come before first() is used below, which needs a list that is not empty.
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().startsWith(QLatin1String(".kadrumel-")) && left.first().endsWith(QLatin1String(".part")),
             qPrintable(left.first()));

    // The second song has another name, so the leftover cannot vanish by being overwritten; the
    // new run has to look for it and remove it.
    QVERIFY(runCopyHelper(QStringLiteral("copy"), second, destination + QStringLiteral("/Banda - Segunda.mp3")));
    QCOMPARE(entries(destination), QStringList{QStringLiteral("Banda - Segunda.mp3")});
    QCOMPARE(contents(destination + QStringLiteral("/Banda - Segunda.mp3")), QByteArray("second song"));
}

// Only hidden files of the layer's own pattern whose writer is gone go; a running copy's file
// and every other name stay.
void tst_ShellRemovableMedia::onlyAbandonedTemporaryFilesRemoved()
{
    const QString boot = bootId();
    // The planted names need a complete id. With a shorter one they would not have the form under
    // test, and the result would say nothing.
    if (boot.size() != 32)
        QSKIP("no boot id in /proc here");
    const StickFolders folders(MountedDiskImage::Kind::ExFat, false, true);
    if (!folders.stick.mounted())
        QSKIP(qPrintable(folders.stick.skipReason()));
    QVERIFY(folders.made);
    const QString &destination = folders.destination;

    // Builds the name of a temporary file from its writer's boot id and process id; for process
    // 4711 it ends in -4711-5eed.part.
    const auto temporary = [](const QString &writerBoot, pid_t pid) {
        return QStringLiteral(".kadrumel-%1-%2-5eed.part").arg(writerBoot).arg(pid);
    };
    // As long as a real id, so it is the comparison with the current boot that is tested and not
    // the length.
    const QString otherBoot(32, QLatin1Char('0'));
    // True marks a file that must survive. The first entry carries the id of this running test, so
    // only the boot id can show that its writer is gone. The .mp3 entry names an ended process, so
    // only its ending protects it.
    const QMap<QString, bool> planted{
        {temporary(otherBoot, ::getpid()), false},           // another boot
        {temporary(boot, finishedProcessId()), false},       // a process that has ended
        {temporary(boot, ::getpid()), true},                 // a running copy (this test)
        {QStringLiteral(".kadrumel-5eed.part"), true},       // no writer to judge by
        {QStringLiteral(".kadrumel-%1-%2-5eed.mp3").arg(boot).arg(finishedProcessId()), true},
        {QStringLiteral("Banda - Canção.part"), true},
    };
    // Starts with the song copied below, which must be there along with the survivors.
    QStringList kept{QStringLiteral("Banda - Nova.mp3")};
    for (auto it = planted.cbegin(); it != planted.cend(); ++it) {
        writeFile(destination + QLatin1Char('/') + it.key(), "partial");
        if (it.value())
            kept.append(it.key());
    }
    // The comparison of the two lists heeds their order, and the names were collected in another
    // one.
    kept.sort();

    const QString source = folders.origin + QStringLiteral("/00000003.mp3");
    writeFile(source, "song");
    // The helper has a process id of its own, so the file planted under the test's id belongs to
    // another process that is still running, as with two copies at the same time.
    QVERIFY(runCopyHelper(QStringLiteral("copy"), source, destination + QStringLiteral("/Banda - Nova.mp3")));
    QCOMPARE(entries(destination), kept);
}

void tst_ShellRemovableMedia::readOnlyDisk_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<bool>("sourceOnDisk");
    QTest::addColumn<bool>("targetOnDisk");
    QTest::addColumn<QString>("reason");   // empty: done

    const auto copy = FileOperationKind::Copy;
    const auto move = FileOperationKind::Move;
    const QString origin = QStringLiteral("O disco de origem é somente leitura.");
    const QString destination = QStringLiteral("O disco de destino é somente leitura.");
    // Copying off the disk only reads from it, so this is the one row that succeeds.
    QTest::newRow("copy off the disk") << copy << true << false << QString();
    // The copy itself could be made, but the source cannot be removed, so the origin is to blame.
    QTest::newRow("move off the disk") << move << true << false << origin;
    // Both folders are on the read-only disk; the message expected is the one about the origin.
    QTest::newRow("move within the disk") << move << true << true << origin;
    QTest::newRow("copy onto the disk") << copy << false << true << destination;
    QTest::newRow("move onto the disk") << move << false << true << destination;
}

// A stick with its lock switch on: the error box says which of the two disks cannot be written.
void tst_ShellRemovableMedia::readOnlyDisk()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(bool, sourceOnDisk);
    QFETCH(bool, targetOnDisk);
    QFETCH(QString, reason);

    StickFolders folders(MountedDiskImage::Kind::ExFat, sourceOnDisk, targetOnDisk);
    if (!folders.stick.mounted())
        QSKIP(qPrintable(folders.stick.skipReason()));
    QVERIFY(folders.made);
    const QString &origin = folders.origin;
    const QString &destination = folders.destination;
    const QString source = origin + QStringLiteral("/00000042.mp3");
    // Has to be written before the remount, since the origin may be on the disk that is about to
    // become read-only.
    writeFile(source, "song");
    QVERIFY2(folders.stick.remountReadOnly(), qPrintable(folders.stick.skipReason()));

    DialogRecorder dialogs;
    const QString target = destination + QStringLiteral("/Banda - Canção.mp3");
    const FileOperationOutcome outcome = runFileOperation(kind, source, target, nullptr);

    // Holds for success and failure alike: a failed move must not cost the song, and the
    // successful row is a copy.
    QCOMPARE(contents(source), QByteArray("song"));
    if (reason.isEmpty()) {
        QCOMPARE(outcome, FileOperationOutcome::Done);
        QCOMPARE(contents(target), QByteArray("song"));
        return;
    }
    QCOMPARE(outcome, FileOperationOutcome::Failed);
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY2(dialogs.shown.first().text.endsWith(reason), qPrintable(dialogs.shown.first().text));
    // For the move off the disk the destination is writable, so a copy already made there has to
    // be taken back when the source cannot go.
    QCOMPARE(entries(destination), QStringList());
}

// A run's copies onto exFAT, staged under hidden names, which that disk takes without regard
// to letter case: a second song whose new name differs from the first's only in case is asked
// about the first's file, as it would be one song at a time.
void tst_ShellRemovableMedia::batchOnTheStick()
{
    const StickFolders folders(MountedDiskImage::Kind::ExFat, false, true);
    if (!folders.stick.mounted())
        QSKIP(qPrintable(folders.stick.skipReason()));
    QVERIFY(folders.made);
    // The first two names differ only in case, in the accented letters as well, and are one name
    // to exFAT. The third is free.
    const QStringList targets{QStringLiteral("Banda - Canção.mp3"), QStringLiteral("BANDA - CANÇÃO.MP3"),
                              QStringLiteral("Banda - Outra.mp3")};
    DialogRecorder dialogs;
    dialogs.answers = {1};   // "Manter o existente"
    FileOperationBatch batch(nullptr);
    QList<FileOperationOutcome> outcomes;
    // Song 0 is staged. Song 1 meets its name, so the batch closes, song 0 is named and the
    // question is answered with keep. Song 2 then waits in the same batch object, filled anew.
    for (int song = 0; song < targets.size(); ++song) {
        const QString source = folders.origin + QStringLiteral("/0000000%1.mp3").arg(song);
        writeFile(source, "song " + QByteArray::number(song));
        outcomes.append(runFileOperation(FileOperationKind::Copy, FileStatus::of(source),
                                         folders.destination + u'/' + targets.at(song), batch));
    }
    // Hidden files are not listed here, so the staged third song does not count.
    QCOMPARE(QDir(folders.destination).entryList(QDir::Files), QStringList{targets.first()});   // the third waits
    batch.close();

    QCOMPARE(outcomes, (QList<FileOperationOutcome>{FileOperationOutcome::Done, FileOperationOutcome::Left,
                                                    FileOperationOutcome::Done}));
    // One question for three songs: neither the first nor the third may ask.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().icon, DialogIcon::Question);
    QCOMPARE(batch.laterFailures(), 0);
    QCOMPARE(entries(folders.destination), (QStringList{targets.first(), targets.last()}));
    // The bytes of song 0 show that the second song, though Left, did not write through the name
    // in capitals.
    QCOMPARE(contents(folders.destination + u'/' + targets.first()), QByteArray("song 0"));
    QCOMPARE(contents(folders.destination + u'/' + targets.last()), QByteArray("song 2"));
}

// As the class with Q_OBJECT is defined in this .cpp file, its moc output is included below.
QTEST_MAIN(tst_ShellRemovableMedia)
#include "tst_shell_removable_media.moc"
