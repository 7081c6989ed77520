/*
 * Builds file names and paths from catalogue text. Each value is cleaned on its own before the
 * fixed dots and dashes join them, so performer "A/B", title "C" and extension "mp3" give "A_B -
 * C.mp3".
 */
#include "transfer/SongPaths.h"

QString nameComponentText(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QChar(0), QLatin1Char('_'));
    return text;
}

QString safeName(const QString &name)
{
    // Only the whole name counts, since these two mean the folder itself and its parent; "..a"
    // stays.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("_");
    return name;
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QString storedFileName(const QString &deviceCode, const QString &extension)
{
    return nameComponentText(deviceCode) + QLatin1Char('.') + nameComponentText(extension);
}

QString newFileName(const QString &performer, const QString &title, const QString &extension)
{
    return nameComponentText(performer) + QStringLiteral(" - ") + nameComponentText(title) + QLatin1Char('.')
           + nameComponentText(extension);
}
