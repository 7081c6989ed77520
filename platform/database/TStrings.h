#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A list of text lines that tells its owner of every change at once.
class TStrings
{
public:
    explicit TStrings(std::function<void()> onChange = {}) : m_onChange(std::move(onChange)) {}

    void Clear();
    void Add(const QString &line);
    int Count() const { return int(m_lines.size()); }
    QString Strings(int index) const;   // throws EStringListError outside 0 .. Count() - 1
    QString Text() const;                // the lines, each ended by a line end

private:
    QStringList m_lines;
    std::function<void()> m_onChange;
};
