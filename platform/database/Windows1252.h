#pragma once

#include <QByteArrayView>
#include <QString>

// Text of columns without a character set is stored as the Windows code page 1252.
QString decodeWindows1252(QByteArrayView bytes);
