#pragma once

#include <QString>
#include <QStringList>

// The connection's parameter lines kept by the installation: "user_name=..." then
// "password=...". A missing or unreadable file gives none, so nothing is sent.
QStringList loadCredentialLines(const QString &fileName);
