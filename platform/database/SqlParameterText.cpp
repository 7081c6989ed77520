/*
 * Walks a statement once from left to right and builds the text to send, with a "?" for each
 * ":name" marker. Quoted parts and comments are copied whole, so a colon inside them is never
 * taken for a marker.
 */
#include "platform/database/SqlParameterText.h"

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

// A name used twice gets two entries: "A = :id or B = :ID" gives two "?" and the positions ID, ID.
SqlParameterText SqlParameterText::parse(const QString &sql)
{
    SqlParameterText result;
    const qsizetype length = sql.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays inside.
            qsizetype end = i + 1;
            while (end < length) {
                if (sql.at(end) == c) {
                    if (end + 1 < length && sql.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // An unclosed quote leaves end at length, and the limit keeps it there.
            end = qMin(end + 1, length);
            result.text += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < length && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? length : end;
            result.text += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < length && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? length : end + 2;
            result.text += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < length && isNameChar(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < length && isNameChar(sql.at(end)))
                ++end;
            result.positions.append(sql.mid(i + 1, end - i - 1).toUpper());
            // Taken before the "?" is added, so it counts in the new text: "a=:id" gives 2.
            result.offsets.append(result.text.size());
            result.text += QLatin1Char('?');
            i = end;
        } else {
            result.text += c;
            ++i;
        }
    }
    return result;
}
