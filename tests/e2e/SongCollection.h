#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A catalogue made for one test in the embedded engine, with its song files in an origin
// folder and an empty destination folder, all in a temporary folder. The database is
// detached once made, so the program under test can open it. A large collection adds songs
// of its own after the usual five, and may put its destination on another file system.
class SongCollection
{
public:
    struct Song
    {
        QString device;
        QString title;
        QString performer;
        QString extension;
        int genre;      // the genre code; a code without a genre row keeps a song off the list
        qsizetype bytes = 0;   // the file's size beyond its first line
    };

    SongCollection() : SongCollection(0, [](int) { return qsizetype(0); }, QString()) {}
    // destinationParent: the folder to make the destination in; empty for beside the origin.
    SongCollection(int addedSongs, const std::function<qsizetype(int song)> &addedSize,
                   const QString &destinationParent);

    QString database() const { return m_folder.filePath(QStringLiteral("catalogue.gdb")); }
    QString origin() const { return m_folder.filePath(QStringLiteral("origem")); }
    QString destination() const;

    // The songs the program lists, in its order (by device code), and the one it does not.
    const QList<Song> &listed() const { return m_listed; }
    const Song &unlisted() const { return m_unlisted; }

    static QString genreName(int code);
    static QString sourceName(const Song &song);
    // Where a conversion puts the song, relative to the destination folder.
    static QString targetName(const Song &song, bool genreFolders);
    static QByteArray content(const Song &song);
    // The origin folder's files as made: every song's, listed or not.
    QMap<QString, QByteArray> originFiles() const;

    // Every file under the folder, by path relative to it, with its content.
    static QMap<QString, QByteArray> files(const QString &folder);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QTemporaryDir> m_destinationParent;
    QList<Song> m_listed;
    Song m_unlisted;
};
