/*
 * Keeps lines in order and runs the owner's callback after each change, once the list already
 * holds its new content.
 */
#include "platform/database/TStrings.h"

#include "platform/runtime/Exceptions.h"

void TStrings::Clear()
{
    // Clearing an empty list changes nothing, so the callback does not run.
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    if (m_onChange)
        m_onChange();
}

void TStrings::Add(const QString &line)
{
    m_lines.append(line);
    if (m_onChange)
        m_onChange();
}

QString TStrings::Strings(int index) const
{
    if (index < 0 || index >= m_lines.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_lines.at(index);
}

QString TStrings::Text() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QLatin1Char('\n');
    return text;
}
