#pragma once

#include <QString>

// Where this installation keeps its files; fixed when the program is built.
struct InstallationPaths
{
    QString settingsFile;       // first line names the catalogue database
    QString defaultDatabase;    // used when there is no settings file
    QString credentialsFile;    // the catalogue's user name and password lines
    QString clientLibrary;      // the Firebird client library's file name
};
