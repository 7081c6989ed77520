#pragma once

#include <QString>
#include <QStringList>

// A generated song catalogue for the benchmarks: device codes "00000001" upwards with the
// extension "mp3", as bench_plain_loop make names its files, and accented titles and
// performers in five genres. Every title holds exactly one word of titleWords(), which
// songNumber picks as (songNumber mod 10).
QStringList songCatalogueStatements(int songs);
QStringList titleWords();

// Makes the catalogue in the embedded engine; nothing stays attached to it afterwards.
void makeSongCatalogue(const QString &databasePath, int songs);
