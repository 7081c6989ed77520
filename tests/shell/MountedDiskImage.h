#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system of a USB stick, as the desktop mounts one: an image file formatted with the
// file system's own tool and mounted through FUSE over a loop device. Unmounted and detached
// when it goes. Mounting needs root; when it cannot be done, skipReason() says why.
class MountedDiskImage
{
public:
    enum class Kind { ExFat, Ntfs };

    explicit MountedDiskImage(Kind kind);
    ~MountedDiskImage();
    MountedDiskImage(const MountedDiskImage &) = delete;
    MountedDiskImage &operator=(const MountedDiskImage &) = delete;

    bool mounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    QString path() const { return m_mountPoint; }

    // Mounts the disk again read-only, as a stick with its lock switch on.
    bool remountReadOnly();

private:
    bool mount(bool readOnly);

    QTemporaryDir m_work;   // first, so it goes last, after the unmount
    Kind m_kind;
    QString m_image;
    QString m_mountPoint;
    QString m_loopDevice;
    QString m_skipReason;
    bool m_mounted = false;
};
