/*
 * Carries one song from its stored file to a newly named target. The source is checked first, so a
 * song without a file is skipped before a folder is made or genreSubfolderPart changes.
 */
#include "transfer/SongTransferStep.h"

#include "transfer/FileOperationKind.h"
#include "transfer/SongPaths.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString sourcePath(const SongTransferInputs &in)
{
    const QString origin = in.originFolder();
    const QString code = in.deviceCode();
    return joinPath(origin, storedFileName(code, in.extension()));
}

QString genreFolderName(const SongTransferInputs &in)
{
    return safeName(nameComponentText(in.genreName()));
}

bool isDirectory(const QString &path)
{
    return QFileInfo(path).isDir();
}

// One level only, and its result is not needed: the file operation meets any problem.
void createDirectory(const QString &path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0777);
}

} // namespace

SongTransferOutcome runSongTransferStep(const SongTransferInputs &in, QString &genreSubfolderPart,
                                        const FileOperation &operacaoArquivo)
{
    // The look that finds the file is handed on, so the file operation need not look again.
    const FileStatus found = FileStatus::of(sourcePath(in));
    if (!found.isFile())
        return SongTransferOutcome::Skipped;

    const QString performer = in.performer();
    const QString title = in.title();
    const QString name = newFileName(performer, title, in.extension());

    if (in.genreSubfolders()) {
        if (!isDirectory(joinPath(in.destinationFolder(), genreFolderName(in))))
            createDirectory(joinPath(in.destinationFolder(), genreFolderName(in)));
        genreSubfolderPart = genreFolderName(in) + QLatin1Char('/');
    }

    const QString word = operationWord(in.keepOriginals());

    // Inputs read inside this block also end as Failed if they throw, unlike the reads above.
    try {
        // The part brings its own slash: "/music", "Rock/" and "A - B.mp3" give "/music/Rock/A -
        // B.mp3", and an empty part puts the file directly in the destination.
        const QString target = in.destinationFolder() + QLatin1Char('/') + genreSubfolderPart + name;
        const QString source = sourcePath(in);
        // The inputs are read again here, so the path may differ from the one checked above; the
        // earlier look is reused only if both match.
        operacaoArquivo(word, source == found.path() ? found : FileStatus::of(source), target);
    } catch (...) {
        return SongTransferOutcome::Failed;
    }
    return SongTransferOutcome::Converted;
}
