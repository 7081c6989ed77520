#include "tests/shell/MountedDiskImage.h"
#include "tests/shell/ShellTestFiles.h"
#include "tests/support/DialogRecorder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

Q_DECLARE_METATYPE(MountedDiskImage::Kind)

// Copies and moves to and from the file systems of USB sticks, which lack O_TMPFILE,
// RENAME_NOREPLACE and, on exFAT, hard links.
class tst_ShellRemovableMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copyAndMove_data();
    void copyAndMove();

private:
    QTemporaryDir m_home;
};

void tst_ShellRemovableMedia::initTestCase()
{
    QVERIFY(m_home.isValid());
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
    for (const auto &[disk, name] : {std::pair{MountedDiskImage::Kind::ExFat, "exFAT"},
                                     std::pair{MountedDiskImage::Kind::Ntfs, "NTFS"}}) {
        QTest::addRow("%s: copy onto the disk", name) << disk << copy << false << true << false;
        QTest::addRow("%s: move onto the disk", name) << disk << move << false << true << false;
        QTest::addRow("%s: copy within the disk", name) << disk << copy << true << true << false;
        QTest::addRow("%s: move within the disk", name) << disk << move << true << true << false;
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

    const MountedDiskImage stick(disk);
    if (!stick.mounted())
        QSKIP(qPrintable(stick.skipReason()));
    QTemporaryDir local;
    QVERIFY(local.isValid());
    const QString origin = (sourceOnDisk ? stick.path() : local.path()) + QStringLiteral("/origem");
    const QString destination = (targetOnDisk ? stick.path() : local.path()) + QStringLiteral("/destino");
    QVERIFY(QDir().mkpath(origin));
    QVERIFY(QDir().mkpath(destination));
    const QString source = origin + QStringLiteral("/00000042.mp3");
    const QString target = destination + QStringLiteral("/Intérprete - Título.mp3");
    const QByteArray bytes = randomBytes(3 << 20);
    writeFile(source, bytes);
    if (replace)
        writeFile(target, "old song");

    FileOperationHooks hooks;
    hooks.chunkBytes = 1 << 20;
    HooksScope scope(hooks);
    DialogRecorder dialogs;
    dialogs.answers = {0};
    QCOMPARE(runFileOperation(kind, source, target, nullptr), FileOperationOutcome::Done);

    QCOMPARE(dialogs.shown.size(), replace ? 1 : 0);
    QCOMPARE(contents(target), bytes);
    QCOMPARE(entries(destination), QStringList{QFileInfo(target).fileName()});
    QCOMPARE(entries(origin), kind == FileOperationKind::Copy ? QStringList{QFileInfo(source).fileName()}
                                                              : QStringList());
    if (replace) {
        const QString trash = stick.path() + QStringLiteral("/.Trash-") + QString::number(::getuid());
        QCOMPARE(contents(trash + QStringLiteral("/files/Intérprete - Título.mp3")), QByteArray("old song"));
    }
}

QTEST_MAIN(tst_ShellRemovableMedia)
#include "tst_shell_removable_media.moc"
