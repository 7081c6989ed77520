#pragma once

#include <QString>
#include <QStringList>

// A generated song catalogue for the benchmarks: device codes "00000001" to the number of songs
// with the extension "mp3", as bench_plain_loop make names its files, stored out of device
// order; accented titles and performers in five genres. Every title holds one word of
// titleWords(), each word in one title out of ten. 1 to 250,000 songs.
QStringList songCatalogueStatements(int songs);
QStringList titleWords();

// Makes the catalogue in the embedded engine; nothing stays attached to it afterwards.
void makeSongCatalogue(const QString &databasePath, int songs);
