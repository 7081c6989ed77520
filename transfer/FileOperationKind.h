#pragma once

#include <QString>

enum class SongOperation { Copy, Move };

// "COPIAR" exactly copies; every other word moves.
SongOperation songOperationFor(const QString &operationWord);

QString operationWord(bool keepOriginals);
