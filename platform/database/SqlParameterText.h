#pragma once

#include <QString>
#include <QList>
#include <QStringList>

// A statement text with its ":name" markers turned into the "?" that the client library takes.
// Markers inside quoted text, quoted names and comments are left alone.
struct SqlParameterText
{
    QString text;             // the statement as sent
    QStringList positions;    // the parameter name that fills each "?", in order (upper-cased)
    QList<qsizetype> offsets; // where each "?" stands in the text

    static SqlParameterText parse(const QString &sql);
};
