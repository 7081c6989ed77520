// kadrumel-render-icons FOLDER SIZE...
// Writes the program's icon as FOLDER/<size>x<size>/apps/kadrumel.png for each size, the way
// the hicolor icon theme lays its pictures out.

#include "platform/widgets/Glyphs.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

// Takes a folder and one or more sizes, and for each size makes the directory, renders the icon
// and saves it as PNG. Sizes are checked one at a time, so icons written before a bad argument
// stay in place. It returns 2 for wrong arguments and 1 when a picture cannot be written.
int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream err(stderr);
    if (arguments.size() < 3) {
        err << "usage: kadrumel-render-icons FOLDER SIZE...\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    for (const QString &argument : arguments.mid(2)) {
        bool number = false;
        const int size = argument.toInt(&number);
        if (!number || size <= 0) {
            err << "not a size: " << argument << "\n";
            return 2;
        }
        // Both places take the same number: 48 gives 48x48/apps.
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = folder.filePath(apps + QStringLiteral("/kadrumel.png"));
        if (!QDir().mkpath(folder.filePath(apps)) || !Glyphs::mainIconImage(size).save(file, "PNG")) {
            err << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
