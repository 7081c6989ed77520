// kadrumel-make-catalogue FOLDER [SCRIPT.sql]
// Makes FOLDER/Vexlodb.gdb from the script (the built-in sample when none is given), the
// song files in FOLDER/Origem and an empty FOLDER/Destino. Nothing outside FOLDER is touched;
// a database already there is kept as it is, and only missing song files are written.

#include "tools/catalogue/CatalogueMaker.h"

#include "platform/runtime/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (arguments.size() < 2 || arguments.size() > 3) {
        err << "usage: kadrumel-make-catalogue FOLDER [SCRIPT.sql]\n";
        return 2;
    }
    const QDir folder(QDir::current().absoluteFilePath(arguments.at(1)));
    QFile script(arguments.size() == 3 ? arguments.at(2) : QStringLiteral(":/catalogue/sample.sql"));
    if (!script.open(QIODevice::ReadOnly)) {
        err << "cannot read " << script.fileName() << "\n";
        return 2;
    }
    try {
        if (!QDir().mkpath(folder.path()))
            throw EOSError(QStringLiteral("Cannot make the folder %1").arg(folder.path()));
        const QString database = folder.filePath(QStringLiteral("Vexlodb.gdb"));
        if (QFile::exists(database))
            out << database << " exists already: kept as it is\n";
        else
            CatalogueMaker::createDatabase(database,
                                           CatalogueMaker::statements(QString::fromUtf8(script.readAll())));
        const int songs = CatalogueMaker::writeSongFiles(database, folder.filePath(QStringLiteral("Origem")));
        QDir().mkpath(folder.filePath(QStringLiteral("Destino")));
        out << database << "\n" << songs << " song files in " << folder.filePath(QStringLiteral("Origem")) << "\n";
    } catch (const Exception &error) {
        err << error.className() << ": " << error.message() << "\n";
        return 1;
    }
    return 0;
}
