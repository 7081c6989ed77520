#pragma once

#include "catalogue/InstallationPaths.h"
#include "main_window/TFrm_Converter.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FolderTree.h"

#include <QTemporaryDir>

#include <memory>

// A catalogue of its own, the installation's files in a temporary folder, origin and
// destination folders, and the main window built on them.
class ConverterFixture
{
public:
    ConverterFixture();

    InstallationPaths paths() const;
    QString origin() const { return m_files.filePath(QStringLiteral("Origem")); }
    QString destination() const { return m_files.filePath(QStringLiteral("Destino")); }
    QString settingsFile() const { return m_files.filePath(QStringLiteral("Base.ini")); }

    // The usual tables with three genres: 1 MPB, 2 Samba, 3 Rock.
    void createCatalogue(const QList<CatalogueFixture::Song> &songs);
    void writeSettings(const QByteArray &bytes) const;
    void addStoredFiles(const QStringList &names) const;   // in the origin folder, "song <name>"

    // Builds the window as the program does and fills the folder boxes.
    TFrm_Converter &open();
    void fillFolders();

    CatalogueFixture catalogue;
    DialogRecorder dialogs;
    std::unique_ptr<TFrm_Converter> window;

private:
    QTemporaryDir m_files;
};
