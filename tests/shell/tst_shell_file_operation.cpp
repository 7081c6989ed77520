/*
 * Runs copies and moves of single files through runFileOperation() and checks what is left on disk
 * and which dialogs came up. init() gives each data row a new work folder and an empty home, so
 * the trash starts empty too; targetFolder() then picks a destination on the same file system or
 * on another one. DialogRecorder takes the place of the user: it holds the answers and records the
 * boxes shown. Tests that change state outside their folders, such as limits, signals, the
 * environment or file attributes, put it back themselves, because a failed check returns from the
 * test at once.
 */
#include "platform/runtime/TerminationRequest.h"
#include "tests/shell/CopyHelper.h"
#include "tests/shell/ShellTestFiles.h"
#include "tests/support/DialogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// Given to setApplicationTitle() in initTestCase() and expected again as the caption of the
// question and error boxes.
const QString title = QStringLiteral("Kadrumel.exe");

// Sets or clears the immutable attribute, which stops even root from changing a file or folder.
bool setImmutable(const QString &path, bool on)
{
    // Reading rights are enough to reach the attribute calls. O_NONBLOCK keeps the open from
    // waiting on a special file, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first so that the other attributes of the file survive; the new value
    // differs in the immutable bit alone.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Made after setImmutable() has succeeded, and clears the attribute on every way out of the test,
// failed checks included. A file or folder still immutable could not be deleted when init()
// replaces the work folder.
struct ImmutableGuard
{
    QString path;
    ~ImmutableGuard() { setImmutable(path, false); }
};

// The trash at the top of another file system, which a replacement there makes; removed
// afterwards only when this test made it and left it empty.
struct TopTrashGuard
{
    // For a file under a mount at /dev/shm and user id 0 this gives /dev/shm/.Trash-0. Whether it
    // exists is noted here, so the guard has to be made before the operation runs.
    explicit TopTrashGuard(const QString &path)
        : folder(QStorageInfo(path).rootPath() + QStringLiteral("/.Trash-") + QString::number(::getuid())),
          existed(QFileInfo::exists(folder))
    {
    }
    ~TopTrashGuard()
    {
        if (existed)
            return;
        // rmdir() removes empty folders only, so a trash that still holds something stays. The two
        // inner folders go first, as the outer one cannot be empty before them.
        QDir().rmdir(folder + QStringLiteral("/files"));
        QDir().rmdir(folder + QStringLiteral("/info"));
        QDir().rmdir(folder);
    }
    QString folder;
    bool existed;
};

} // namespace

class tst_ShellFileOperation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void copyAndMove_data();
    void copyAndMove();
    void existingTarget_data();
    void existingTarget();
    void replaceWhenTrashFails();
    void replaceWithLinkedDataFolder();
    void symbolicLinks_data();
    void symbolicLinks();
    void failures_data();
    void failures();
    void diskFull_data();
    void diskFull();
    void readOnlyOrigin_data();
    void readOnlyOrigin();
    void failedReplaceKeepsExisting_data();
    void failedReplaceKeepsExisting();
    void cancelled_data();
    void cancelled();
    void killedMidCopy_data();
    void killedMidCopy();

private:
    QString targetFolder(bool otherFileSystem);

    // The home lasts for the whole run, since the environment names its path. The work folder is
    // replaced before each row, and m_other holds the second folder for as long as the test needs
    // it.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_other;
};

void tst_ShellFileOperation::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The test's own trash: home and data folder on the same file system as the files.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // This puts the trash at data/Trash under the home, the path the tests look at later. Both
    // variables must be set before the first operation.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    setApplicationTitle(title);
}

void tst_ShellFileOperation::init()
{
    // Assigning the new folder deletes the one of the row before, with its contents.
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_other.reset();
    // Removes the home itself along with its contents, trash included, so it has to be made again
    // under the same path.
    QDir(m_home.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_home.path()));
}

// Returns "destino" in the work folder, or a new folder on another file system that m_other keeps
// alive after the return. Empty means that there is no second file system, and the callers skip
// the test then. A repeated call for the same file system finds "destino" already there and
// returns it again, so the result of mkdir() does not matter.
QString tst_ShellFileOperation::targetFolder(bool otherFileSystem)
{
    if (!otherFileSystem) {
        QDir(m_work->path()).mkdir(QStringLiteral("destino"));
        return m_work->filePath(QStringLiteral("destino"));
    }
    m_other = otherFileSystemFolder();
    return m_other ? m_other->path() : QString();
}

void tst_ShellFileOperation::copyAndMove_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<qsizetype>("size");
    // Permission bits in octal, set on the source with chmod().
    QTest::addColumn<int>("mode");

    // 3 << 20 is 3 MiB, which the chunk size of 1 MiB below splits into three chunks. The empty
    // file covers a copy that has no data to write.
    QTest::newRow("copy") << FileOperationKind::Copy << false << qsizetype(3 << 20) << 0640;
    QTest::newRow("copy, empty file") << FileOperationKind::Copy << false << qsizetype(0) << 0640;
    // Bits that the umask takes from a new file, and a song its owner may not write to.
    QTest::newRow("copy, writable by all") << FileOperationKind::Copy << false << qsizetype(1000) << 0666;
    QTest::newRow("copy, read-only") << FileOperationKind::Copy << false << qsizetype(1000) << 0444;
    QTest::newRow("move") << FileOperationKind::Move << false << qsizetype(3 << 20) << 0640;
    QTest::newRow("copy across file systems") << FileOperationKind::Copy << true << qsizetype(3 << 20) << 0640;
    // Here the move has to copy the data and remove the source, and a read-only source must not
    // get in the way of either.
    QTest::newRow("move across file systems") << FileOperationKind::Move << true << qsizetype(3 << 20) << 0444;
}

void tst_ShellFileOperation::copyAndMove()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(bool, otherFileSystem);
    QFETCH(qsizetype, size);
    QFETCH(int, mode);

    const QString folder = targetFolder(otherFileSystem);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QString source = m_work->filePath(QStringLiteral("00000042.mp3"));
    const QByteArray bytes = randomBytes(size);
    writeFile(source, bytes);
    QCOMPARE(::chmod(QFile::encodeName(source).constData(), mode_t(mode)), 0);
    // A time long past, which a newly written file cannot have by chance; finding it on the target
    // shows that the operation carried it over.
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1'200'000'000);
    {
        // Opened for reading because some rows have just made the file read-only; its owner may
        // still set the time through such a handle.
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // Read back after chmod(), so both sides of the later comparison come from QFileInfo and not
    // from the octal number.
    const QFile::Permissions permissions = QFileInfo(source).permissions();

    FileOperationHooks hooks;
    hooks.chunkBytes = 1 << 20;   // several chunks per file
    HooksScope scope(hooks);
    DialogRecorder dialogs;
    const QString target = folder + QStringLiteral("/Intérprete - Título.mp3");
    QCOMPARE(runFileOperation(kind, source, target, nullptr), FileOperationOutcome::Done);

    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(contents(target), bytes);
    QCOMPARE(entries(folder), QStringList{QFileInfo(target).fileName()});
    // A copy leaves the source, a move takes it away.
    QCOMPARE(QFileInfo::exists(source), kind == FileOperationKind::Copy);
    const QFileInfo placed(target);
    QCOMPARE(placed.lastModified(), modified);
    QCOMPARE(placed.permissions(), permissions);
}

void tst_ShellFileOperation::existingTarget_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    // Index of the pressed button: 0 replaces, 1 keeps the existing file, 2 cancels.
    // existingTarget() checks that the buttons come in this order.
    QTest::addColumn<int>("answer");
    QTest::addColumn<FileOperationOutcome>("outcome");

    QTest::newRow("copy, replace") << FileOperationKind::Copy << 0 << FileOperationOutcome::Done;
    QTest::newRow("move, replace") << FileOperationKind::Move << 0 << FileOperationOutcome::Done;
    QTest::newRow("copy, leave") << FileOperationKind::Copy << 1 << FileOperationOutcome::Left;
    QTest::newRow("move, leave") << FileOperationKind::Move << 1 << FileOperationOutcome::Left;
    QTest::newRow("copy, cancel") << FileOperationKind::Copy << 2 << FileOperationOutcome::Cancelled;
    QTest::newRow("move, cancel") << FileOperationKind::Move << 2 << FileOperationOutcome::Cancelled;
}

void tst_ShellFileOperation::existingTarget()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(int, answer);
    QFETCH(FileOperationOutcome, outcome);

    const QString folder = targetFolder(false);
    const QString source = m_work->filePath(QStringLiteral("00000001.mp3"));
    const QString target = folder + QStringLiteral("/Banda - Canção.mp3");
    // Different contents on the two sides tell afterwards which file stands under the target name
    // and which one went to the trash.
    writeFile(source, "new song");
    writeFile(target, "old song");

    DialogRecorder dialogs;
    dialogs.answers = {answer};
    QCOMPARE(runFileOperation(kind, source, target, nullptr), outcome);

    QCOMPARE(dialogs.shown.size(), 1);
    const DialogRequest &question = dialogs.shown.first();
    QCOMPARE(question.caption, title);
    QCOMPARE(question.icon, DialogIcon::Question);
    QCOMPARE(question.buttons,
             (QStringList{QStringLiteral("Substituir"), QStringLiteral("Manter o existente"),
                          QStringLiteral("Cancelar")}));
    // Escape must mean "Cancelar", the button at index 2, and so never replace a file.
    QCOMPARE(question.escapeButton, 2);
    QVERIFY2(question.text.contains(target), qPrintable(question.text));

    const bool replaced = outcome == FileOperationOutcome::Done;
    QCOMPARE(contents(target), QByteArray(replaced ? "new song" : "old song"));
    // The source is gone in one case only, a move that replaced the target. Keeping the existing
    // file and cancelling both leave it in place.
    QCOMPARE(QFileInfo::exists(source), !replaced || kind == FileOperationKind::Copy);
    QCOMPARE(entries(folder), QStringList{QFileInfo(target).fileName()});

    const QString trash = m_home.filePath(QStringLiteral("data/Trash"));
    if (!replaced) {
        // When the user does not agree to the replacement, the old file must not have been put
        // into the trash either.
        QVERIFY(!QFileInfo::exists(trash + QStringLiteral("/files/Banda - Canção.mp3")));
        return;
    }
    // The replaced file is kept whole under its own name in files, with a record of the same name
    // plus .trashinfo in info, as the freedesktop.org trash layout has it.
    QCOMPARE(contents(trash + QStringLiteral("/files/Banda - Canção.mp3")), QByteArray("old song"));
    const std::optional<QByteArray> info = contents(trash + QStringLiteral("/info/Banda - Canção.mp3.trashinfo"));
    QVERIFY(info);
    QVERIFY2(info->startsWith("[Trash Info]\n"), info->constData());
    // The trash keeps the old place, percent-encoded, so the file can be put back.
    QVERIFY2(info->contains("Path=" + QUrl::toPercentEncoding(target, "/")), info->constData());
}

void tst_ShellFileOperation::replaceWhenTrashFails()
{
    // A file where the trash folder should be: the old file cannot go to the trash.
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("data"))));
    writeFile(m_home.filePath(QStringLiteral("data/Trash")), "not a folder");

    // Both kinds run in one test without init() between them. That works because writeFile()
    // truncates, so the second pass starts from the same contents in the same folder.
    for (FileOperationKind kind : {FileOperationKind::Copy, FileOperationKind::Move}) {
        const QString folder = targetFolder(false);
        const QString source = m_work->filePath(QStringLiteral("00000001.mp3"));
        const QString target = folder + QStringLiteral("/Banda - Canção.mp3");
        writeFile(source, "new song");
        writeFile(target, "old song");

        DialogRecorder dialogs;
        dialogs.answers = {0};
        QCOMPARE(runFileOperation(kind, source, target, nullptr), FileOperationOutcome::Failed);
        // First the question, which is answered with "Substituir", then the error box at index 1.
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown.at(1).icon, DialogIcon::Stop);
        QVERIFY2(dialogs.shown.at(1).text.contains(QStringLiteral("lixeira")), qPrintable(dialogs.shown.at(1).text));
        // If the old file cannot be kept in the trash, nothing may be replaced: both files hold
        // their contents and no temporary file is left.
        QCOMPARE(contents(target), QByteArray("old song"));
        QCOMPARE(contents(source), QByteArray("new song"));
        QCOMPARE(entries(folder), QStringList{QFileInfo(target).fileName()});
    }
}

// A data folder that is a link to another disk: its trash is the home trash of that disk.
void tst_ShellFileOperation::replaceWithLinkedDataFolder()
{
    const QString folder = targetFolder(true);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    // The real data folder lies beside the target on the second file system, while the path in the
    // environment goes through a link in the home, which is on the first.
    const QString data = folder + QStringLiteral("/data");
    QVERIFY(QDir().mkpath(data));
    const QString linkedData = m_home.filePath(QStringLiteral("linked-data"));
    QVERIFY(QFile::link(data, linkedData));
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(linkedData));
    const TopTrashGuard topTrash(folder);

    const QString source = m_work->filePath(QStringLiteral("00000001.mp3"));
    const QString target = folder + QStringLiteral("/Banda - Canção.mp3");
    writeFile(source, "new song");
    writeFile(target, "old song");
    DialogRecorder dialogs;
    dialogs.answers = {0};
    const FileOperationOutcome outcome = runFileOperation(FileOperationKind::Copy, source, target, nullptr);
    // Put back before the checks, since a failed one returns at once and would leave later tests
    // with the linked folder.
    qputenv("XDG_DATA_HOME", previous);

    QCOMPARE(outcome, FileOperationOutcome::Done);
    QCOMPARE(contents(target), QByteArray("new song"));
    // The old song must be in the trash behind the link. A trash made at the top of that file
    // system would mean that the link was not followed when the file systems were compared.
    QCOMPARE(contents(data + QStringLiteral("/Trash/files/Banda - Canção.mp3")), QByteArray("old song"));
    QVERIFY(!QFileInfo::exists(topTrash.folder));
}

void tst_ShellFileOperation::symbolicLinks_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<QString>("source");   // "file", "link" to a file elsewhere, "link to target"
    QTest::addColumn<QString>("target");   // "none", "file", "dangling link", "link to other"
    QTest::addColumn<int>("answer");
    QTest::addColumn<FileOperationOutcome>("outcome");

    const auto copy = FileOperationKind::Copy;
    const auto move = FileOperationKind::Move;
    QTest::newRow("copy of a link copies the file") << copy << "link" << "none" << 0 << FileOperationOutcome::Done;
    QTest::newRow("copy, dangling link kept") << copy << "file" << "dangling link" << 1 << FileOperationOutcome::Left;
    QTest::newRow("move, dangling link kept") << move << "file" << "dangling link" << 1 << FileOperationOutcome::Left;
    QTest::newRow("copy, link replaced") << copy << "file" << "link to other" << 0 << FileOperationOutcome::Done;
    QTest::newRow("move, link replaced") << move << "file" << "link to other" << 0 << FileOperationOutcome::Done;
    // The source is a link to the target, so both names lead to the same data, and replacing the
    // target would destroy the very file to be copied. The operation must refuse this with an
    // error box; no question comes up, so the answer 0 is not used.
    QTest::newRow("copy of a link onto its file") << copy << "link to target" << "file" << 0 << FileOperationOutcome::Failed;
    QTest::newRow("move of a link onto its file") << move << "link to target" << "file" << 0 << FileOperationOutcome::Failed;
}

// A link as the target is a name that exists: it is asked about and replaced itself, and what
// it points to is never written to.
void tst_ShellFileOperation::symbolicLinks()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, answer);
    QFETCH(FileOperationOutcome, outcome);

    const QString folder = targetFolder(false);
    // The source gets a folder of its own, apart from the files that the links point to.
    const QString origin = m_work->filePath(QStringLiteral("origem"));
    QVERIFY(QDir().mkpath(origin));
    const QString real = m_work->filePath(QStringLiteral("real.mp3"));
    const QString other = m_work->filePath(QStringLiteral("other.mp3"));
    const QString sourcePath = origin + QStringLiteral("/00000001.mp3");
    const QString targetPath = folder + QStringLiteral("/Banda - Canção.mp3");
    writeFile(real, "new song");
    writeFile(other, "other song");
    // The link is made even when its target is not there yet: for "link to target" it dangles
    // until the next step writes that file.
    if (source == QLatin1String("file"))
        writeFile(sourcePath, "new song");
    else
        QVERIFY(QFile::link(source == QLatin1String("link") ? real : targetPath, sourcePath));
    if (target == QLatin1String("file"))
        writeFile(targetPath, "old song");
    else if (target == QLatin1String("dangling link"))
        QVERIFY(QFile::link(m_work->filePath(QStringLiteral("nowhere.mp3")), targetPath));
    else if (target == QLatin1String("link to other"))
        QVERIFY(QFile::link(other, targetPath));
    // Kept for the rows where the link has to survive; empty when the target is a plain file or
    // missing.
    const QString linkBefore = QFileInfo(targetPath).symLinkTarget();

    DialogRecorder dialogs;
    dialogs.answers = {answer};
    QCOMPARE(runFileOperation(kind, sourcePath, targetPath, nullptr), outcome);

    // The question about the existing name, or the error box instead of it.
    QCOMPARE(dialogs.shown.size(), target == QLatin1String("none") ? 0 : 1);
    // The files behind the links hold the same bytes in every row, so neither a write through the
    // target link nor a move of the linked source has touched them.
    QCOMPARE(contents(real), QByteArray("new song"));
    QCOMPARE(contents(other), QByteArray("other song"));
    QCOMPARE(entries(folder), QStringList{QFileInfo(targetPath).fileName()});
    const QFileInfo placed(targetPath);
    if (outcome == FileOperationOutcome::Done) {
        // A plain file with the new contents must stand here, both when the source was a link,
        // which is followed, and when the target was one, which is replaced.
        QVERIFY(!placed.isSymLink());
        QCOMPARE(contents(targetPath), QByteArray("new song"));
    } else if (target == QLatin1String("file")) {
        QVERIFY(!placed.isSymLink());
        QCOMPARE(contents(targetPath), QByteArray("old song"));
        // Reading through the source link gives the target's contents, which shows that the link
        // is still there and still leads to its file, after a refused move as well.
        QCOMPARE(contents(sourcePath), QByteArray("old song"));
    } else {
        // Reached for the dangling links that the user chose to keep: the link must still point to
        // the same missing place.
        QCOMPARE(placed.symLinkTarget(), linkBefore);
    }
}

void tst_ShellFileOperation::failures_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<QString>("sourceName");   // relative to the work folder
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<QString>("reason");

    const QString missing = QStringLiteral("Arquivo ou pasta não encontrado.");
    // 300 letters and ".mp3" make 304 characters, above the limit of 255 bytes for one name on the
    // usual Linux file systems.
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".mp3");
    const QString tooLong = QStringLiteral("O nome do arquivo ou do caminho é longo demais.");
    const QString folder = QStringLiteral("O nome indica uma pasta, não um arquivo.");
    for (FileOperationKind kind : {FileOperationKind::Copy, FileOperationKind::Move}) {
        // Goes into the row names, so that each of the five cases has a distinct row for copy and
        // for move.
        const char *word = kind == FileOperationKind::Copy ? "copy" : "move";
        QTest::addRow("%s, target folder missing", word)
            << kind << QStringLiteral("song.mp3") << QStringLiteral("nenhuma/x.mp3") << missing;
        QTest::addRow("%s, source missing", word)
            << kind << QStringLiteral("gone.mp3") << QStringLiteral("destino/x.mp3") << missing;
        QTest::addRow("%s, source is a folder", word)
            << kind << QStringLiteral("destino") << QStringLiteral("x") << folder;
        QTest::addRow("%s, name too long", word)
            << kind << QStringLiteral("song.mp3") << QStringLiteral("destino/") + longName << tooLong;
        // failures() makes this folder before it runs the operation.
        QTest::addRow("%s, target is a folder", word)
            << kind << QStringLiteral("song.mp3") << QStringLiteral("destino/pasta") << folder;
    }
}

void tst_ShellFileOperation::failures()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(QString, sourceName);
    QFETCH(QString, targetName);
    QFETCH(QString, reason);

    targetFolder(false);
    QVERIFY(QDir(m_work->path()).mkpath(QStringLiteral("destino/pasta")));
    writeFile(m_work->filePath(QStringLiteral("song.mp3")), "song");
    // Taken after the setup, so it holds "pasta"; the same list at the end shows that no target
    // and no temporary file was added, and that the folder in the way is still there.
    const QStringList before = entries(m_work->filePath(QStringLiteral("destino")));
    const QString source = m_work->filePath(sourceName);
    const QString target = m_work->filePath(targetName);

    DialogRecorder dialogs;
    QCOMPARE(runFileOperation(kind, source, target, nullptr), FileOperationOutcome::Failed);

    // Exactly one box, the error: with a folder as the target too, no question about replacing may
    // come before it.
    QCOMPARE(dialogs.shown.size(), 1);
    const DialogRequest &box = dialogs.shown.first();
    QCOMPARE(box.caption, title);
    QCOMPARE(box.icon, DialogIcon::Stop);
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    // The message has to name the source in full, also in the rows where the target is at fault.
    QVERIFY2(box.text.contains(source), qPrintable(box.text));
    QCOMPARE(contents(m_work->filePath(QStringLiteral("song.mp3"))), QByteArray("song"));
    QCOMPARE(entries(m_work->filePath(QStringLiteral("destino"))), before);
}

void tst_ShellFileOperation::diskFull_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<bool>("otherFileSystem");

    QTest::newRow("copy") << FileOperationKind::Copy << false;
    QTest::newRow("move across file systems") << FileOperationKind::Move << true;
}

void tst_ShellFileOperation::diskFull()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(bool, otherFileSystem);

    const QString folder = targetFolder(otherFileSystem);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QString source = m_work->filePath(QStringLiteral("00000007.mp3"));
    // Four times the limit set below. The source must be written before the limit applies, as it
    // holds for any file this process writes.
    const QByteArray bytes = randomBytes(4 << 20);
    writeFile(source, bytes);

    // A file-size limit makes the disk "full" after 1 MiB, for this process only.
    struct rlimit previous {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &previous) == 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    struct rlimit limited = previous;
    limited.rlim_cur = 1 << 20;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead and the operation can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    DialogRecorder dialogs;
    const FileOperationOutcome outcome = runFileOperation(kind, source, folder + QStringLiteral("/x.mp3"), nullptr);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The limit and the handler are back before the first check, because a failed check would
    // otherwise leave them changed for the tests that follow.
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(outcome, FileOperationOutcome::Failed);
    QCOMPARE(dialogs.shown.size(), 1);
    // The limit gives EFBIG, so the expected text is the one about a file too large for the
    // destination.
    QVERIFY2(dialogs.shown.first().text.contains(QStringLiteral("O arquivo é grande demais para o destino.")),
             qPrintable(dialogs.shown.first().text));
    // The part written before the failure must be gone, and a move must not have touched its
    // source.
    QVERIFY(entries(folder).isEmpty());
    QCOMPARE(contents(source), bytes);
}

// A locked folder stops names from being taken out of it; a locked file cannot itself be renamed
// or deleted. Either way a move cannot remove its source, whether it would be a rename or a copy
// with a deletion after it.
void tst_ShellFileOperation::readOnlyOrigin_data()
{
    QTest::addColumn<bool>("lockFolder");   // else the file itself
    QTest::addColumn<bool>("otherFileSystem");

    QTest::newRow("locked folder") << true << false;
    QTest::newRow("locked folder, across file systems") << true << true;
    QTest::newRow("locked file") << false << false;
    QTest::newRow("locked file, across file systems") << false << true;
}

void tst_ShellFileOperation::readOnlyOrigin()
{
    QFETCH(bool, lockFolder);
    QFETCH(bool, otherFileSystem);

    const QString folder = targetFolder(otherFileSystem);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QString origin = m_work->filePath(QStringLiteral("origem"));
    QVERIFY(QDir().mkpath(origin));
    const QString source = origin + QStringLiteral("/00000003.mp3");
    // Written before the lock, which would refuse it afterwards.
    writeFile(source, "song");
    // Permission bits do not stop root; the immutable attribute does.
    const QString locked = lockFolder ? origin : source;
    if (!setImmutable(locked, true))
        QSKIP("cannot set the immutable attribute here (needs CAP_LINUX_IMMUTABLE and ext4, xfs or btrfs)");
    ImmutableGuard guard{locked};

    DialogRecorder dialogs;
    QCOMPARE(runFileOperation(FileOperationKind::Move, source, folder + QStringLiteral("/x.mp3"), nullptr),
             FileOperationOutcome::Failed);
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY2(dialogs.shown.first().text.contains(QStringLiteral("Permissão negada.")),
             qPrintable(dialogs.shown.first().text));
    QCOMPARE(contents(source), QByteArray("song"));
    // Across file systems the data can be copied although the source cannot be removed. Such a
    // copy must not stay behind, or the failed move would leave the song in two places.
    QVERIFY(entries(folder).isEmpty());
}

void tst_ShellFileOperation::failedReplaceKeepsExisting_data()
{
    QTest::addColumn<bool>("lockFolder");   // else the file itself
    QTest::addColumn<bool>("otherFileSystem");

    QTest::newRow("locked folder") << true << false;
    QTest::newRow("locked file") << false << false;
    QTest::newRow("locked file, across file systems") << false << true;
}

// The user agreed to replace the old file, but the move did not happen: the old file must
// still stand where it was, not wait in the trash.
void tst_ShellFileOperation::failedReplaceKeepsExisting()
{
    QFETCH(bool, lockFolder);
    QFETCH(bool, otherFileSystem);

    const QString folder = targetFolder(otherFileSystem);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QString origin = m_work->filePath(QStringLiteral("origem"));
    QVERIFY(QDir().mkpath(origin));
    const QString source = origin + QStringLiteral("/00000003.mp3");
    const QString target = folder + QStringLiteral("/Banda - Canção.mp3");
    writeFile(source, "new song");
    writeFile(target, "old song");
    // Made before the operation, so it can tell a trash that was there already from one that this
    // replacement makes.
    const TopTrashGuard topTrash(folder);
    const QString locked = lockFolder ? origin : source;
    if (!setImmutable(locked, true))
        QSKIP("cannot set the immutable attribute here (needs CAP_LINUX_IMMUTABLE and ext4, xfs or btrfs)");
    ImmutableGuard guard{locked};

    DialogRecorder dialogs;
    dialogs.answers = {0};
    QCOMPARE(runFileOperation(FileOperationKind::Move, source, target, nullptr), FileOperationOutcome::Failed);
    // The question at index 0, answered with "Substituir", then the error at index 1.
    QCOMPARE(dialogs.shown.size(), 2);
    QVERIFY2(dialogs.shown.at(1).text.contains(QStringLiteral("Permissão negada.")),
             qPrintable(dialogs.shown.at(1).text));
    QCOMPARE(contents(source), QByteArray("new song"));
    QCOMPARE(contents(target), QByteArray("old song"));
    QCOMPARE(entries(folder), QStringList{QFileInfo(target).fileName()});
    // The old file went through the trash of its own file system and came back.
    const QString trash = otherFileSystem ? topTrash.folder : m_home.filePath(QStringLiteral("data/Trash"));
    // The info folder exists, which shows that the trash was really used; the two empty lists
    // below show that neither the old file nor its record stayed there.
    QVERIFY(QFileInfo(trash + QStringLiteral("/info")).isDir());
    QCOMPARE(entries(trash + QStringLiteral("/files")), QStringList());
    QCOMPARE(entries(trash + QStringLiteral("/info")), QStringList());
}

void tst_ShellFileOperation::cancelled_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<bool>("byTermination");   // else by "Cancelar" in the progress dialog

    QTest::newRow("copy, Cancelar") << FileOperationKind::Copy << false << false;
    QTest::newRow("move across file systems, Cancelar") << FileOperationKind::Move << true << false;
    QTest::newRow("copy, termination request") << FileOperationKind::Copy << false << true;
    QTest::newRow("move across file systems, termination request") << FileOperationKind::Move << true << true;
}

void tst_ShellFileOperation::cancelled()
{
    QFETCH(FileOperationKind, kind);
    QFETCH(bool, otherFileSystem);
    QFETCH(bool, byTermination);

    const QString folder = targetFolder(otherFileSystem);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QString source = m_work->filePath(QStringLiteral("00000009.mp3"));
    const QByteArray bytes = randomBytes(4 << 20);
    writeFile(source, bytes);

    QWidget window;
    // The window is passed to the operation as its parent, and has to be on screen for the
    // progress dialog to be shown over it.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The dialog shows from the first chunk; the user presses "Cancelar" a quarter of the way in.
    // A termination request stops the copy there too, before any dialog would show.
    QString label;
    // Starts with a value other than the expected one, so the check at the end fails if the hook
    // never got to read the dialog.
    Qt::WindowModality modality = Qt::NonModal;
    qint64 lastChunkSeen = 0;
    FileOperationHooks hooks;
    // 256 << 10 is 256 KiB, so the 4 MiB file takes 16 chunks, and the fourth one brings the total
    // to exactly 1 << 20.
    hooks.chunkBytes = 256 << 10;
    // With 0 the dialog is there from the first chunk; a minute's delay is far longer than the
    // copy takes, so the termination rows run without one.
    hooks.progressDelayMs = byTermination ? 60000 : 0;
    hooks.afterChunk = [&](qint64 copied, qint64, QProgressDialog *progress) {
        // Recorded before anything else, so a chunk copied after the stop would raise the value
        // and be noticed at the end.
        lastChunkSeen = copied;
        if (byTermination && copied == (1 << 20))
            requestTermination();
        // Waits for the dialog and for 1 MiB. The label, empty until it is read, also marks that
        // the click has been made, so it happens once.
        if (!progress || copied < (1 << 20) || !label.isEmpty())
            return;
        // Text and modality are copied out before the click, while the dialog is known to exist;
        // the checks on them come after the operation has returned.
        label = progress->labelText();
        modality = progress->windowModality();
        // A failed check in here returns from the hook, not from the test: the copy then goes on
        // without a click, and the test is marked as failed.
        QVERIFY(progress->isVisible());
        QPushButton *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    HooksScope scope(hooks);
    DialogRecorder dialogs;
    const FileOperationOutcome outcome = runFileOperation(kind, source, folder + QStringLiteral("/x.mp3"), &window);
    // Withdrawn before the checks, so a failed one cannot leave the request standing for the next
    // row.
    withdrawTerminationRequest();
    QCOMPARE(outcome, FileOperationOutcome::Cancelled);

    if (!byTermination) {
        QVERIFY2(label.contains(QStringLiteral("00000009.mp3")), qPrintable(label));
        // Modal for the given window only, not for the whole application.
        QCOMPARE(modality, Qt::WindowModal);
    }
    QCOMPARE(lastChunkSeen, qint64(1) << 20);   // stopped at the click or the request
    // Cancelling is the user's own choice and no error, so no message box may follow it.
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(entries(folder).isEmpty());
    QCOMPARE(contents(source), bytes);
}

void tst_ShellFileOperation::killedMidCopy_data()
{
    // Text rather than the enum, because it goes to the helper program as a command line argument.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("otherFileSystem");

    QTest::newRow("copy") << QStringLiteral("copy") << false;
    QTest::newRow("move across file systems") << QStringLiteral("move") << true;
}

void tst_ShellFileOperation::killedMidCopy()
{
    QFETCH(QString, kind);
    QFETCH(bool, otherFileSystem);

    const QString folder = targetFolder(otherFileSystem);
    if (folder.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QString source = m_work->filePath(QStringLiteral("00000005.mp3"));
    // 8 MiB against the helper's chunks of 1 MiB, so the kill comes with most of the file still to
    // be written.
    const QByteArray bytes = randomBytes(8 << 20);
    writeFile(source, bytes);
    const QString target = folder + QStringLiteral("/x.mp3");

    killCopyHelperMidFile(kind, source, target);   // one chunk of eight written
    // A failed check inside the helper function returns from that function only, so the test has
    // to ask for itself whether to go on.
    if (QTest::currentTestFailed())
        return;

    // A killed process gets no chance to tidy up, so the final name can be free only if the data
    // was not being written under it. A half-copied song must never look like a finished one, and
    // a move must not have given up its source by then.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(contents(source), bytes);
}

// Supplies main() with the application object the dialogs need. The moc file is included below
// because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(tst_ShellFileOperation)
#include "tst_shell_file_operation.moc"
