#include "catalogue/CredentialsFile.h"

#include <QFile>

QStringList loadCredentialLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString user;
    QString password;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("user_name=")) && user.isNull())
            user = text;
        else if (text.startsWith(QLatin1String("password=")) && password.isNull())
            password = text;
    }
    QStringList result;
    if (!user.isNull())
        result.append(user);
    if (!password.isNull())
        result.append(password);
    return result;
}
