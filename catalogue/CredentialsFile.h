#pragma once

#include <QString>
#include <QStringList>

// The user's own credentials file: $XDG_CONFIG_HOME/vexlo/Credenciais.ini.
QString userCredentialsFile();

// The connection's parameter lines kept by the installation: "user_name=..." then
// "password=...". The user's own file comes before the installation's. A user file that others
// may read, or a file that exists but cannot be read, is passed over with a line on standard
// error; with neither file given nothing is sent.
QStringList loadCredentialLines(const QString &userFile, const QString &systemFile);
