#pragma once

#include <QString>
#include <QStringList>

// Makes a catalogue database in the embedded engine (dialect 1, default character set WIN1252)
// from an SQL script, and small song files named by device code and extension.
namespace CatalogueMaker {

// The script's statements, split at the ";" that ends a line; "--" comment lines dropped.
QStringList statements(const QString &script);

// Refuses to touch a database file that exists already.
void createDatabase(const QString &databasePath, const QStringList &statements);

// One small file "<device code>.<extension>" per song; returns how many were written.
int writeSongFiles(const QString &databasePath, const QString &folder);

} // namespace CatalogueMaker
