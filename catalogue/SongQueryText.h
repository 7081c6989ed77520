#pragma once

#include <QString>
#include <QStringList>

// The song query: every song with its genre, in device-code order.
QStringList storedSongQueryText();

// The same selection narrowed to titles matching the parameter titleFilterParameter().
QStringList titleFilterQueryText();
QString titleFilterParameter();

// The parameter's value for a search box text: it matches titles containing the text.
QString titlePattern(const QString &searchText);
