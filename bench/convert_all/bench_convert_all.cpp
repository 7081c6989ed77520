#include "bench/convert_all/BenchInstallation.h"
#include "bench/convert_all/SongCatalogue.h"
#include "bench/file_copy/PlainLoop.h"
#include "main_window/RepaintPacer.h"
#include "main_window/TFrm_Converter.h"
#include "main_window/WindowSongInputs.h"
#include "platform/database/TIBQuery.h"
#include "platform/runtime/Exceptions.h"
#include "platform/shell/FileOperation.h"
#include "platform/widgets/TGauge.h"
#include "platform/widgets/TLMDBrowseEdit.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/PaintCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

// "Converter Tudo" on the real window against the plain loop doing the same copies and moves
// with nothing else, side by side in one run and in the same file system.
namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_convert_all: %s\n", why.toUtf8().constData());
    std::exit(1);
}

// Dirty pages of the previous run must not be flushed on the next one's clock.
double timed(const std::function<void()> &work)
{
    ::sync();
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

QString makeFolder(const QTemporaryDir &work, const QString &name)
{
    const QString path = work.filePath(name);
    if (!QDir().mkpath(path))
        fail(QStringLiteral("cannot make %1").arg(path));
    return path;
}

int filesUnder(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// The file-operation layer alone, one call per file: what the command does less its window.
double layerLoop(FileOperationKind kind, const QString &source, const QString &target)
{
    const QStringList names = QDir(source).entryList(QDir::Files, QDir::Name);
    const double seconds = timed([&] {
        for (const QString &name : names)
            if (runFileOperation(kind, source + QLatin1Char('/') + name, target + QLatin1Char('/') + name, nullptr)
                != FileOperationOutcome::Done)
                fail(QStringLiteral("the layer did not finish %1").arg(name));
    });
    if (filesUnder(target) != names.size())
        fail(QStringLiteral("the layer left %1 short").arg(target));
    return seconds;
}

double plainLoop(PlainLoopKind kind, const QString &source, const QString &target, int songs)
{
    ::sync();
    const PlainLoopResult result = runPlainLoop(kind, source.toStdString(), target.toStdString());
    if (result.files != songs)
        fail(QStringLiteral("the plain loop found %1 files in %2").arg(result.files).arg(source));
    return result.seconds;
}

struct CommandRun
{
    double seconds;
    int gaugePaints;
};

CommandRun converterTudo(TFrm_Converter &window, DialogRecorder &dialogs, bool copy, const QString &origin,
                         const QString &destination, int songs)
{
    window.CbConservar->setChecked(copy);
    window.EdOrigem->setText(origin);
    window.EdDestino->setText(destination);
    dialogs.shown.clear();
    PaintCounter gauge(window.Progresso);
    const double seconds = timed([&] { window.SbAllClick(nullptr); });

    const QString expected = QString::number(songs) + QStringLiteral(" Músicas foram convertidas com sucesso!");
    if (dialogs.texts() != QStringList{expected})
        fail(QStringLiteral("the command said \"%1\"").arg(dialogs.texts().join(QStringLiteral("\" \""))));
    if (filesUnder(destination) != songs)
        fail(QStringLiteral("the command left %1 files in %2").arg(filesUnder(destination)).arg(destination));
    return {seconds, gauge.paints};
}

// The command's loop taken apart on the same window, with every row fetched: where its time
// goes besides the file operations.
struct Pieces
{
    double fetchAll;
    double cursor;
    double cursorWithoutRowHeader;
    double steps;
    double gauge;
    int gaugePaints;
    double wholeLoop;
};

double cursorLoop(TIBQuery &query)
{
    return timed([&] {
        query.First();
        while (!query.Eof())
            query.Next();
    });
}

Pieces commandPieces(TFrm_Converter &window, const QString &origin, const QString &scratch, int songs)
{
    TIBQuery &query = *window.Q_Musicas;
    Pieces pieces{};
    query.Close();
    query.Open();
    pieces.fetchAll = timed([&] { query.FetchAll(); });
    pieces.cursor = cursorLoop(query);
    // The grid marks the current row in its row header; without that header the cursor moves
    // are what the query itself costs.
    window.DBGrid1->verticalHeader()->hide();
    pieces.cursorWithoutRowHeader = cursorLoop(query);
    window.DBGrid1->verticalHeader()->show();

    window.EdOrigem->setText(origin);
    window.EdDestino->setText(scratch);
    const WindowSongInputs inputs(window);
    const FileOperation nothing = [](const QString &, const FileStatus &, const QString &) {};
    QString genreSubfolderPart;
    int converted = 0;
    pieces.steps = timed([&] {
        query.First();
        while (!query.Eof()) {
            if (runSongTransferStep(inputs, genreSubfolderPart, nothing) == SongTransferOutcome::Converted)
                ++converted;
            query.Next();
        }
    }) - pieces.cursor;
    if (converted != songs)
        fail(QStringLiteral("the steps found %1 songs").arg(converted));

    TGauge &gauge = *window.Progresso;
    PaintCounter paints(&gauge);
    pieces.gauge = timed([&] {
        gauge.setProgress(0);
        gauge.setMaxValue(songs);
        for (int row = 0; row < songs; ++row)
            gauge.setProgress(gauge.Progress() + 1);
    });
    pieces.gaugePaints = paints.paints;

    // The command's own loop with every piece in it, the file operations left out.
    pieces.wholeLoop = timed([&] {
        gauge.setProgress(0);
        query.First();
        RepaintPacer pacer;
        while (!query.Eof()) {
            runSongTransferStep(inputs, genreSubfolderPart, nothing);
            gauge.setProgress(gauge.Progress() + 1);
            query.Next();
            pacer.letWindowRepaint();
        }
    });
    return pieces;
}

void printRow(const char *what, double seconds, int songs)
{
    std::printf("  %-34s %8.3f s %9.0f files/s\n", what, seconds, songs / seconds);
}

void printRatio(const char *what, double command, double baseline, const char *goal)
{
    std::printf("  %-44s %6.2f x  %s\n", what, command / baseline, goal);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setApplicationTitle(QStringLiteral("Kadrumel.exe"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("\"Converter Tudo\" against the plain loop."));
    parser.addHelpOption();
    const QCommandLineOption songsOption(QStringLiteral("songs"), QStringLiteral("Songs in the catalogue."),
                                         QStringLiteral("count"), QStringLiteral("10000"));
    const QCommandLineOption bytesOption(QStringLiteral("bytes"), QStringLiteral("Size of each song file."),
                                         QStringLiteral("bytes"), QStringLiteral("4096"));
    const QCommandLineOption workOption(QStringLiteral("work"),
                                        QStringLiteral("Folder for the catalogue and the files."),
                                        QStringLiteral("folder"), QDir::tempPath());
    const QCommandLineOption genreOption(QStringLiteral("genre"), QStringLiteral("Tick the genre sub-folders."));
    parser.addOptions({songsOption, bytesOption, workOption, genreOption});
    parser.process(app);
    const int songs = parser.value(songsOption).toInt();
    const long bytes = parser.value(bytesOption).toLong();
    if (songs <= 0 || bytes < 0)
        fail(QStringLiteral("give a positive number of songs"));

    QTemporaryDir work(parser.value(workOption) + QStringLiteral("/kadrumel-convert-all-XXXXXX"));
    if (!work.isValid())
        fail(QStringLiteral("cannot make a folder in %1").arg(parser.value(workOption)));

    try {
        const QString database = work.filePath(QStringLiteral("catalogue.fdb"));
        makeSongCatalogue(database, songs);
        const QString origin = makeFolder(work, QStringLiteral("Origem"));
        makeSongFiles(origin.toStdString(), songs, bytes);
        const InstallationPaths paths = writeBenchInstallation(work.path(), database);

        DialogRecorder dialogs;
        TFrm_Converter window(paths);
        if (!dialogs.shown.isEmpty())
            fail(QStringLiteral("start-up said \"%1\"").arg(dialogs.texts().join(QStringLiteral("\" \""))));
        window.CbGenero->setChecked(parser.isSet(genreOption));
        window.show();
        QCoreApplication::processEvents();

        const CommandRun commandCopy = converterTudo(window, dialogs, true, origin,
                                                     makeFolder(work, QStringLiteral("command-copy")), songs);
        const QString plainCopyFolder = makeFolder(work, QStringLiteral("plain-copy"));
        const double plainCopy = plainLoop(PlainLoopKind::Copy, origin, plainCopyFolder, songs);
        const QString flushedCopyFolder = makeFolder(work, QStringLiteral("plain-copy-fsync"));
        const double plainCopyFlushed = plainLoop(PlainLoopKind::CopyFlushed, origin, flushedCopyFolder, songs);
        const double layerCopy = layerLoop(FileOperationKind::Copy, origin, makeFolder(work, QStringLiteral("layer-copy")));

        const Pieces pieces = commandPieces(window, origin, makeFolder(work, QStringLiteral("pieces")), songs);

        // The command moves the origin's files away; the plain loop and the layer move copies of them.
        const CommandRun commandMove = converterTudo(window, dialogs, false, origin,
                                                     makeFolder(work, QStringLiteral("command-move")), songs);
        const double plainMove = plainLoop(PlainLoopKind::Move, plainCopyFolder,
                                           makeFolder(work, QStringLiteral("plain-move")), songs);
        const double layerMove = layerLoop(FileOperationKind::Move, flushedCopyFolder,
                                           makeFolder(work, QStringLiteral("layer-move")));

        std::printf("Converter Tudo: %d songs of %ld bytes in %s%s\n", songs, bytes, qPrintable(work.path()),
                    parser.isSet(genreOption) ? ", genre sub-folders" : "");
        std::printf("copy\n");
        printRow("command (window, layer, fsync)", commandCopy.seconds, songs);
        printRow("layer loop (fsync, no window)", layerCopy, songs);
        printRow("plain loop copy", plainCopy, songs);
        printRow("plain loop copy-fsync", plainCopyFlushed, songs);
        std::printf("move\n");
        printRow("command (window, layer)", commandMove.seconds, songs);
        printRow("layer loop (no window)", layerMove, songs);
        printRow("plain loop move", plainMove, songs);
        std::printf("ratios\n");
        printRatio("copy: command / plain loop copy", commandCopy.seconds, plainCopy, "(goal <= 1.3)");
        printRatio("copy: command / plain loop copy-fsync", commandCopy.seconds, plainCopyFlushed, "(goal <= 1.3)");
        printRatio("copy: command / layer loop", commandCopy.seconds, layerCopy, "(the window's share)");
        printRatio("move: command / plain loop move", commandMove.seconds, plainMove, "(goal <= 1.3)");
        printRatio("move: command / layer loop", commandMove.seconds, layerMove, "(the window's share)");
        std::printf("the command's loop without file operations (same window, %d rows)\n", songs);
        printRow("FetchAll", pieces.fetchAll, songs);
        printRow("First/Next, grid following", pieces.cursor, songs);
        printRow("First/Next, grid without row header", pieces.cursorWithoutRowHeader, songs);
        printRow("song steps less the cursor", pieces.steps, songs);
        std::printf("  %-34s %8.3f s (%d paints)\n", "gauge 0 to the end, one by one", pieces.gauge,
                    pieces.gaugePaints);
        printRow("the whole loop, no file operations", pieces.wholeLoop, songs);
        std::printf("gauge paints: copy run %d, move run %d (goal <= 101)\n", commandCopy.gaugePaints,
                    commandMove.gaugePaints);
    } catch (const Exception &error) {
        fail(error.className() + QStringLiteral(": ") + error.message());
    }
    return 0;
}
