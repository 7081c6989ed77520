#pragma once

#include <ibase.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

class FbClientLibrary;

// A catalogue database of its own for one test, made in Firebird's embedded engine in a
// temporary folder and gone with the fixture. Dialect 1, default character set WIN1252
// unless told otherwise.
class CatalogueFixture
{
public:
    struct Song
    {
        QString device;
        QVariant title;       // a null QVariant stores NULL
        QVariant performer;
        QVariant extension;
        QVariant genre;       // the genre code
    };

    explicit CatalogueFixture(const QString &defaultCharacterSet = QStringLiteral("WIN1252"));
    ~CatalogueFixture();
    CatalogueFixture(const CatalogueFixture &) = delete;
    CatalogueFixture &operator=(const CatalogueFixture &) = delete;

    static QString clientLibrary() { return QStringLiteral("libfbclient.so.2"); }
    QString path() const { return m_path; }
    QString folder() const { return m_folder.path(); }

    // Runs one statement in a transaction of its own and commits it; throws on failure.
    void execute(const QString &sql);

    // Lets the database go, so that another process may open it: the embedded engine holds
    // a database for one process at a time. The next statement attaches again.
    void detach();

    // TB_GENERO and TB_MUSICAS as the program reads them.
    void createSongTables();
    void addGenre(int code, const QString &name);
    void addSongs(const QList<Song> &songs);

    // 'text' with its quotes doubled, or NULL.
    static QString literal(const QVariant &value);

private:
    void attach();

    const FbClientLibrary &m_library;
    QTemporaryDir m_folder;
    QString m_path;
    isc_db_handle m_handle = 0;
};
