#pragma once

#include <QString>
#include <QStringList>

// A list of text lines, loaded from a file the way the class library loads one: split at CR, LF
// and CR LF, the text ending at the first zero byte.
class TStringList
{
public:
    // Reads no further into the file than its first lineLimit lines need; later lines are left
    // out of the list.
    void LoadFromFile(const QString &fileName, int lineLimit);
    void SetText(const QByteArray &text);

    int Count() const { return int(m_lines.size()); }
    QString Strings(int index) const;   // EStringListError outside the list

private:
    QStringList m_lines;
};
