/*
 * Puts a real exFAT or NTFS file system behind a folder path. The constructor checks its
 * conditions in order, makes an image file, attaches it to a loop device, formats it and mounts
 * it; the first step that fails stores its reason and leaves the object unmounted. The tools run
 * as separate processes through run(), whose empty result means success. The destructor works from
 * what the members hold, so it also copes with a setup that stopped halfway.
 */
#include "tests/shell/MountedDiskImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {

struct Tools
{
    QString format;          // makes the file system on the loop device
    QStringList formatArguments;
    QString mount;           // the FUSE driver's mount program
    QString package;
};

Tools toolsFor(MountedDiskImage::Kind kind)
{
    if (kind == MountedDiskImage::Kind::ExFat)
        return {QStringLiteral("mkfs.exfat"), {}, QStringLiteral("mount.exfat-fuse"),
                QStringLiteral("exfatprogs and exfat-fuse")};
    return {QStringLiteral("mkntfs"), {QStringLiteral("--fast"), QStringLiteral("--quiet")},
            QStringLiteral("ntfs-3g"), QStringLiteral("ntfs-3g")};
}

// Looks in these four folders instead of PATH, which may leave out the sbin ones; empty when the
// program is in none of them.
QString findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Runs a tool to its end; empty on success, else what it said.
QString run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // False also when the program could not start, so a tool that was not found ends here with an
    // error text too.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" did not end: ") + process.errorString();
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return QStringLiteral("%1 failed: %2").arg(program, said.isEmpty() ? QStringLiteral("no message") : said);
}

} // namespace

MountedDiskImage::MountedDiskImage(Kind kind) : m_kind(kind)
{
    const Tools tools = toolsFor(kind);
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a disk image needs root");
        return;
    }
    if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
        m_skipReason = QStringLiteral("no /dev/fuse here");
        return;
    }
    if (findTool(tools.format).isEmpty() || findTool(tools.mount).isEmpty()) {
        m_skipReason = QStringLiteral("%1 or %2 missing (packages %3)").arg(tools.format, tools.mount, tools.package);
        return;
    }
    if (!m_work.isValid()) {
        m_skipReason = QStringLiteral("no temporary folder");
        return;
    }
    m_image = m_work.filePath(QStringLiteral("disk.img"));
    m_mountPoint = m_work.filePath(QStringLiteral("disk"));
    QFile image(m_image);
    // 64 << 20 is 67108864 bytes, 64 MiB; resize() sets the length without writing that much data.
    if (!image.open(QIODevice::WriteOnly) || !image.resize(qint64(64) << 20) || !QDir().mkdir(m_mountPoint)) {
        m_skipReason = QStringLiteral("cannot make the image file");
        return;
    }
    image.close();
    // losetup prints the device it picked, which run() trims and puts into m_loopDevice; from then
    // on the destructor has a device to detach.
    const QStringList attach{QStringLiteral("--find"), QStringLiteral("--show"), m_image};
    QString error = run(findTool(QStringLiteral("losetup")), attach, &m_loopDevice);
    if (!error.isEmpty()) {
        m_skipReason = QStringLiteral("no loop device: ") + error;
        return;
    }
    error = run(findTool(tools.format), tools.formatArguments + QStringList{m_loopDevice});
    if (!error.isEmpty()) {
        m_skipReason = error;
        return;
    }
    mount(false);
}

MountedDiskImage::~MountedDiskImage()
{
    // The unmount comes before the detach, and m_work deletes the image after both. For a busy
    // mount, --lazy takes it out of the folder tree at once and ends it when its last user lets
    // go.
    if (m_mounted && !run(findTool(QStringLiteral("umount")), {m_mountPoint}).isEmpty())
        run(findTool(QStringLiteral("umount")), {QStringLiteral("--lazy"), m_mountPoint});
    // A device still held by the FUSE driver's last moments is detached once it lets go.
    if (!m_loopDevice.isEmpty())
        run(findTool(QStringLiteral("losetup")), {QStringLiteral("--detach"), m_loopDevice});
}

bool MountedDiskImage::mount(bool readOnly)
{
    QStringList arguments;
    if (readOnly)
        arguments << QStringLiteral("-o") << QStringLiteral("ro");
    arguments << m_loopDevice << m_mountPoint;
    const QString error = run(findTool(toolsFor(m_kind).mount), arguments);
    m_mounted = error.isEmpty();
    if (!m_mounted)
        m_skipReason = QStringLiteral("cannot mount the image: ") + error;
    return m_mounted;
}

bool MountedDiskImage::remountReadOnly()
{
    if (!m_mounted || !run(findTool(QStringLiteral("umount")), {m_mountPoint}).isEmpty())
        return false;
    // The flag follows the unmount at once, so a failed second mount leaves it false. When the
    // unmount itself fails, the writable mount stays and mounted() is still true.
    m_mounted = false;
    return mount(true);
}
