#include "platform/runtime/TStringList.h"

#include "platform/runtime/Exceptions.h"

#include <QFile>

namespace {

// Byte for byte: a byte-order mark is text like any other, and Qt's decoder would drop it.
QString decodeLine(QByteArrayView bytes)
{
    static const QByteArrayView mark("\xEF\xBB\xBF");
    if (bytes.startsWith(mark))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.sliced(mark.size()));
    return QString::fromUtf8(bytes);
}

constexpr qint64 kChunk = 64 * 1024;

// The file's bytes up to the end of its first lineLimit lines, its first zero byte or its end,
// whichever comes first; the chunk that holds that point is kept whole.
QByteArray readLines(QFile &file, int lineLimit)
{
    QByteArray bytes;
    int lineEnds = 0;
    for (;;) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty())
            return bytes;
        const qsizetype from = bytes.size();
        bytes += chunk;
        for (qsizetype i = from; i < bytes.size(); ++i) {
            const char c = bytes.at(i);
            if (c == '\0')
                return bytes;
            const bool secondHalfOfCrLf = c == '\n' && i > 0 && bytes.at(i - 1) == '\r';
            if ((c == '\r' || c == '\n') && !secondHalfOfCrLf && ++lineEnds >= lineLimit)
                return bytes;
        }
    }
}

} // namespace

void TStringList::LoadFromFile(const QString &fileName, int lineLimit)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
    SetText(readLines(file, lineLimit));
    if (m_lines.size() > lineLimit)
        m_lines.resize(lineLimit);
}

void TStringList::SetText(const QByteArray &bytes)
{
    m_lines.clear();
    const qsizetype end = bytes.indexOf('\0') >= 0 ? bytes.indexOf('\0') : bytes.size();
    qsizetype start = 0;
    while (start < end) {
        qsizetype stop = start;
        while (stop < end && bytes[stop] != '\r' && bytes[stop] != '\n')
            ++stop;
        m_lines.append(decodeLine(QByteArrayView(bytes).sliced(start, stop - start)));
        if (stop < end && bytes[stop] == '\r')
            ++stop;
        if (stop < end && bytes[stop] == '\n')
            ++stop;
        start = stop;
    }
}

QString TStringList::Strings(int index) const
{
    if (index < 0 || index >= m_lines.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_lines.at(index);
}
