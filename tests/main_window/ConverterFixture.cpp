/*
 * Sets the stage for the converter tests: a temporary folder holds the two song folders and the
 * credentials, and the window is built on paths that point into it. A test fills the catalogue and
 * writes settings or song files first, then calls open(), and only after that fillFolders(), which
 * needs the window.
 */
#include "tests/main_window/ConverterFixture.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/TLMDBrowseEdit.h"

#include <QDir>
#include <QFile>
#include <QTest>

ConverterFixture::ConverterFixture()
{
    setApplicationTitle(QStringLiteral("Kadrumel.exe"));
    QDir(m_files.path()).mkpath(QStringLiteral("Origem"));
    QDir(m_files.path()).mkpath(QStringLiteral("Destino"));
    // The user's own configuration: none unless a test writes one.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_files.filePath(QStringLiteral("config"))));
    // The permissions are narrowed to the owner while the file is still empty, before the password
    // goes in.
    QFile credentials(m_files.filePath(QStringLiteral("Credenciais.ini")));
    if (credentials.open(QIODevice::WriteOnly)) {
        credentials.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        credentials.write("user_name=SYSDBA\npassword=test-only\n");
    }
}

InstallationPaths ConverterFixture::paths() const
{
    return {settingsFile(), catalogue.path(), m_files.filePath(QStringLiteral("Credenciais.ini")),
            CatalogueFixture::clientLibrary()};
}

void ConverterFixture::createCatalogue(const QList<CatalogueFixture::Song> &songs)
{
    catalogue.createSongTables();
    catalogue.addGenre(1, QStringLiteral("MPB"));
    catalogue.addGenre(2, QStringLiteral("Samba"));
    catalogue.addGenre(3, QStringLiteral("Rock"));
    catalogue.addSongs(songs);
}

void ConverterFixture::writeSettings(const QByteArray &bytes) const
{
    QFile file(settingsFile());
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Each file holds its own stored name, so a test can tell after a move or copy which song it came
// from.
void ConverterFixture::addStoredFiles(const QStringList &names) const
{
    for (const QString &name : names) {
        QFile file(origin() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write("song " + name.toUtf8());
    }
}

TFrm_Converter &ConverterFixture::open()
{
    // A second call replaces the window, so a reference returned earlier no longer holds.
    window = std::make_unique<TFrm_Converter>(paths());
    return *window;
}

void ConverterFixture::fillFolders()
{
    window->EdOrigem->setText(origin());
    window->EdDestino->setText(destination());
}
