/*
 * Maps the keep-originals choice to a word, and that word back to copy or move.
 */
#include "transfer/FileOperationKind.h"

SongOperation songOperationFor(const QString &word)
{
    return word == QLatin1String("COPIAR") ? SongOperation::Copy : SongOperation::Move;
}

QString operationWord(bool keepOriginals)
{
    return keepOriginals ? QStringLiteral("COPIAR") : QStringLiteral("MOVER");
}
