#pragma once

#include <QString>

// Catalogue values are outside input: each may form part of one file name only, never a folder
// step of its own. A separator or a zero character becomes "_".
QString nameComponentText(const QString &catalogueValue);

// A whole file or folder name made of catalogue values; "." and ".." become "_".
QString safeName(const QString &name);

// The folder texts are the user's own and join as typed, with one separator.
QString joinPath(const QString &folder, const QString &name);

QString storedFileName(const QString &deviceCode, const QString &extension);
QString newFileName(const QString &performer, const QString &title, const QString &extension);
