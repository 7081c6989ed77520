/*
 * Times the window's command in rounds, one copy and one move in each, and sets every time against
 * plain loops over equal files. The program builds two windows, each on a generated catalogue of
 * its own, gives every measure a new target folder, collects one record per round and prints the
 * median ratios. A last pass on the move window times parts of the command's loop with a file
 * operation that does nothing. Command runs and plain loops have their file counts checked, and a
 * mismatch ends the program, so a run that did less work yields no figure.
 */
#include "bench/convert_all/BenchInstallation.h"
#include "bench/convert_all/SongCatalogue.h"
#include "bench/file_copy/PlainLoop.h"
#include "main_window/RepaintPacer.h"
#include "main_window/TFrm_Converter.h"
#include "main_window/WindowSongInputs.h"
#include "platform/database/TIBQuery.h"
#include "platform/runtime/Exceptions.h"
#include "platform/widgets/TGauge.h"
#include "platform/widgets/TLMDBrowseEdit.h"
#include "platform/widgets/TSpeedButton.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/PaintCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

// "Converter Tudo" on the real window against plain loops doing the same copies and moves
// with nothing else, side by side in one run and in the same file system.
namespace {

// Does not return, so callers go straight on after a check without handling the failure
// themselves.
[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_convert_all: %s\n", why.toUtf8().constData());
    std::exit(1);
}

// Dirty pages of the previous step must not be flushed on the next one's clock.
double timed(const std::function<void()> &work)
{
    ::sync();
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

// Succeeds for a folder that already exists too, and returns the path so that a call can stand
// inside another call's arguments.
QString makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        fail(QStringLiteral("cannot make %1").arg(path));
    return path;
}

// Goes down into sub-folders, because the genre option may spread the songs over several, and
// includes hidden files, so that a leftover with a leading dot also upsets the expected count.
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

// The loop keeps its own clock, which leaves out listing the folder; that is why this does not go
// through timed() and has to sync by itself. The count must match, or the time per song would be
// divided by the wrong number.
double plainLoop(PlainLoopKind kind, const QString &source, const QString &target, int songs)
{
    ::sync();
    const PlainLoopResult result = runPlainLoop(kind, source.toStdString(), target.toStdString());
    if (result.files != songs)
        fail(QStringLiteral("the plain loop found %1 files in %2").arg(result.files).arg(source));
    return result.seconds;
}

// The real main window, shown, on a catalogue of its own.
std::unique_ptr<TFrm_Converter> benchWindow(DialogRecorder &dialogs, const QString &folder, int songs)
{
    const QString database = QDir(folder).filePath(QStringLiteral("catalogue.fdb"));
    // The catalogue has to exist before the window is built on its path.
    makeSongCatalogue(database, songs);
    // Clearing the record first means that whatever it holds after the constructor was said by
    // this window's start-up, and not by an earlier one.
    dialogs.shown.clear();
    auto window = std::make_unique<TFrm_Converter>(writeBenchInstallation(folder, database));
    if (!dialogs.shown.isEmpty())
        fail(QStringLiteral("start-up said \"%1\"").arg(dialogs.texts().join(QStringLiteral("\" \""))));
    window->show();
    // Lets the window handle its pending show and paint events now, outside the clock of the first
    // run.
    QCoreApplication::processEvents();
    return window;
}

// The time runs to the first dialog, while the draws are the gauge's paint events over the whole
// run.
struct CommandRun
{
    double seconds;
    int gaugeDraws;
};

// From the click on "Converter Tudo" to its closing message.
CommandRun converterTudo(TFrm_Converter &window, DialogRecorder &dialogs, bool copy, bool genre,
                         const QString &origin, const QString &destination, int songs)
{
    // The windows are reused from round to round and keep their state, so each run sets both boxes
    // and both folders again.
    window.CbConservar->setChecked(copy);
    window.CbGenero->setChecked(genre);
    window.EdOrigem->setText(origin);
    window.EdDestino->setText(destination);
    dialogs.shown.clear();
    // Created after the boxes and folders are set, so it counts from just before the click.
    PaintCounter gauge(window.Progresso);
    QElapsedTimer clock;
    // Negative means that no dialog has come yet. The handler stores the time of the first one and
    // leaves it alone if more follow.
    double seconds = -1;
    dialogs.onShow = [&](const DialogRequest &) {
        if (seconds < 0)
            seconds = clock.nsecsElapsed() / 1e9;
    };
    ::sync();
    clock.start();
    // The checks below rely on the command having finished by the time click() returns.
    window.SbAll->click();
    // The handler refers to the clock and the seconds of this call, so it must be gone before they
    // are.
    dialogs.onShow = nullptr;

    const QString expected = QString::number(songs) + QStringLiteral(" Músicas foram convertidas com sucesso!");
    // Exactly one dialog with exactly this text passes; an error message, or a second dialog after
    // the right one, ends the benchmark.
    if (dialogs.texts() != QStringList{expected})
        fail(QStringLiteral("the command said \"%1\"").arg(dialogs.texts().join(QStringLiteral("\" \""))));
    // Holds only for a destination that was empty before the run, which is why the caller makes a
    // new folder for each.
    if (filesUnder(destination) != songs)
        fail(QStringLiteral("the command left %1 files in %2").arg(filesUnder(destination)).arg(destination));
    return {seconds, gauge.paints};
}

// One round's times in seconds. Ratios are formed within a round and the median is taken
// afterwards, so a spell of slow disk weighs on both sides of a ratio.
struct Round
{
    CommandRun copy;
    double copySyncedOnce;
    double copyFlushed;
    double copyBare;
    CommandRun move;
    double renameBare;
};

// The command's loop on the move's window with every row fetched and no file operation:
// where the window's share of a move goes.
struct Pieces
{
    double fetchAll;
    double walk;
    double steps;
    double wholeLoop;
};

// Each measure after the fetch adds something to the one before: the bare walk, then the song step
// for each row, then the gauge and the paced repaints. The difference between two neighbours is
// therefore roughly the cost of what was added.
Pieces commandPieces(TFrm_Converter &window, const QString &origin, const QString &scratch, int songs)
{
    TIBQuery &query = *window.Q_Musicas;
    Pieces pieces{};
    // Reopening drops the rows that the earlier runs had fetched; without it FetchAll would have
    // little or nothing left to do.
    query.Close();
    query.Open();
    pieces.fetchAll = timed([&] { query.FetchAll(); });
    pieces.walk = timed([&] {
        query.First();
        while (!query.Eof())
            query.Next();
        QCoreApplication::processEvents();   // the grid follows the walk here
    });

    window.EdOrigem->setText(origin);
    window.EdDestino->setText(scratch);
    const WindowSongInputs inputs(window);
    // Leaves every file where it is, so the second loop finds the same songs in the origin folder
    // as the first.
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
        QCoreApplication::processEvents();
    });
    // Every row must have found its file; otherwise the time would include steps that ended early.
    if (converted != songs)
        fail(QStringLiteral("the steps found %1 songs").arg(converted));

    TGauge &gauge = *window.Progresso;
    // The same walk and steps as above, now with the gauge moved for each row and the pacer asked
    // for a repaint. The final repaint is inside the clock too.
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
        pacer.letWindowRepaintNow();
    });
    return pieces;
}

// Takes the list by value because it sorts it. An odd count gives the middle value, an even one
// the mean of the middle two: 3, 1, 10, 2 gives 2.5. The list must not be empty, which the check
// on the number of rounds ensures.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// Prints the total and the share of one song in microseconds: 0.5 s for 10000 songs is 50.0 us.
// The number of songs must not be 0.
void printPerSong(const char *what, double seconds, int songs)
{
    std::printf("    %-32s %8.3f s %8.1f us a song\n", what, seconds, seconds * 1e6 / songs);
}

// Applies the ratio to each round and prints the median, so two rounds at 1.2 and 1.6 show 1.40.
// The target is text for the reader and is not compared with the result.
void printRatio(const char *what, const QList<Round> &rounds, const std::function<double(const Round &)> &ratio,
                const char *target)
{
    QList<double> ratios;
    for (const Round &round : rounds)
        ratios.append(ratio(round));
    std::printf("  %-46s %6.2f x%s%s\n", what, median(ratios), *target ? "  " : "", target);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object, which picks its platform plugin on
    // construction. A value already in the environment wins, so the benchmark can also run on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setApplicationTitle(QStringLiteral("Kadrumel.exe"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("\"Converter Tudo\" against plain loops, in one run."));
    parser.addHelpOption();
    const QCommandLineOption copySongsOption(QStringLiteral("copy-songs"), QStringLiteral("Songs to copy."),
                                             QStringLiteral("count"), QStringLiteral("10000"));
    const QCommandLineOption bytesOption(QStringLiteral("bytes"), QStringLiteral("Size of each song to copy."),
                                         QStringLiteral("bytes"), QStringLiteral("16384"));
    const QCommandLineOption moveSongsOption(QStringLiteral("move-songs"), QStringLiteral("Songs to move."),
                                             QStringLiteral("count"), QStringLiteral("50000"));
    const QCommandLineOption moveBytesOption(QStringLiteral("move-bytes"),
                                             QStringLiteral("Size of each song to move."), QStringLiteral("bytes"),
                                             QStringLiteral("1024"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds of every measure; the ratios are their median."),
                                          QStringLiteral("count"), QStringLiteral("1"));
    const QCommandLineOption workOption(QStringLiteral("work"),
                                        QStringLiteral("Folder for the catalogues and the files."),
                                        QStringLiteral("folder"), QDir::tempPath());
    const QCommandLineOption genreOption(QStringLiteral("genre"), QStringLiteral("Tick the genre sub-folders."));
    parser.addOptions({copySongsOption, bytesOption, moveSongsOption, moveBytesOption, roundsOption, workOption,
                       genreOption});
    parser.process(app);
    const int copySongs = parser.value(copySongsOption).toInt();
    const long bytes = parser.value(bytesOption).toLong();
    const int moveSongs = parser.value(moveSongsOption).toInt();
    const long moveBytes = parser.value(moveBytesOption).toLong();
    const int roundCount = parser.value(roundsOption).toInt();
    const bool genre = parser.isSet(genreOption);
    // Text that is not a number converts to 0, so this check also stops a mistyped count. A size
    // of 0 is allowed and makes empty files.
    if (copySongs <= 0 || moveSongs <= 0 || bytes < 0 || moveBytes < 0 || roundCount <= 0)
        fail(QStringLiteral("give positive numbers of songs and rounds"));

    // The folder gets a unique name and goes, with its contents, when this object is destroyed.
    // Everything below lies under it, so the moves stay within one file system, which a plain
    // rename needs.
    QTemporaryDir work(parser.value(workOption) + QStringLiteral("/kadrumel-convert-all-XXXXXX"));
    if (!work.isValid())
        fail(QStringLiteral("cannot make a folder in %1").arg(parser.value(workOption)));
    const QDir root(work.path());

    std::printf("Converter Tudo on the real window (%s): %d songs of %ld bytes copied, %d songs moved, in %s%s\n",
                qPrintable(QGuiApplication::platformName()), copySongs, bytes, moveSongs, qPrintable(work.path()),
                genre ? ", genre sub-folders" : "");
    try {
        // Must exist before the windows, since their start-up messages are checked through it.
        DialogRecorder dialogs;
        const auto copyWindow = benchWindow(dialogs, makeFolder(root.filePath(QStringLiteral("copy"))), copySongs);
        const auto moveWindow = benchWindow(dialogs, makeFolder(root.filePath(QStringLiteral("move"))), moveSongs);
        // Made once for all rounds, because copying leaves the source files in place. The files to
        // move are used up and are made anew in each round.
        const QString copyOrigin = makeFolder(root.filePath(QStringLiteral("copy/Origem")));
        makeSongFiles(copyOrigin.toStdString(), copySongs, bytes);

        QList<Round> rounds;
        int mostDraws = 0;
        for (int number = 1; number <= roundCount; ++number) {
            const QDir folder(makeFolder(root.filePath(QStringLiteral("round-%1").arg(number))));
            // Makes the named folder inside this round's folder and returns its path, so each
            // measure starts with an empty target.
            const auto target = [&](const char *name) { return makeFolder(folder.filePath(QLatin1String(name))); };
            Round round{};
            round.copy = converterTudo(*copyWindow, dialogs, true, genre, copyOrigin, target("command-copy"), copySongs);
            round.copySyncedOnce = plainLoop(PlainLoopKind::CopySyncedOnce, copyOrigin, target("copy-syncfs"), copySongs);
            round.copyFlushed = plainLoop(PlainLoopKind::CopyFlushed, copyOrigin, target("copy-fsync"), copySongs);
            round.copyBare = plainLoop(PlainLoopKind::Copy, copyOrigin, target("copy-bare"), copySongs);

            // Two sets of the same files: the command moves one, the rename loop the other.
            const QString moveOrigin = target("Origem");
            const QString renameOrigin = target("rename-origin");
            makeSongFiles(moveOrigin.toStdString(), moveSongs, moveBytes);
            makeSongFiles(renameOrigin.toStdString(), moveSongs, moveBytes);
            round.move = converterTudo(*moveWindow, dialogs, false, genre, moveOrigin, target("command-move"), moveSongs);
            round.renameBare = plainLoop(PlainLoopKind::Move, renameOrigin, target("rename"), moveSongs);
            // Keeps the highest number of gauge draws over all the command runs, copies and moves
            // alike.
            mostDraws = std::max({mostDraws, round.copy.gaugeDraws, round.move.gaugeDraws});

            std::printf("round %d\n  copy\n", number);
            printPerSong("command, click to message", round.copy.seconds, copySongs);
            printPerSong("copy loop, one syncfs", round.copySyncedOnce, copySongs);
            printPerSong("copy loop, fsync each file", round.copyFlushed, copySongs);
            printPerSong("bare copy loop", round.copyBare, copySongs);
            std::printf("  move\n");
            printPerSong("command, click to message", round.move.seconds, moveSongs);
            printPerSong("bare rename loop", round.renameBare, moveSongs);
            // Shows a finished round at once even when the output goes to a file or a pipe, where
            // it would otherwise wait in the buffer.
            std::fflush(stdout);
            rounds.append(round);
            // Frees the disk space before the next round, outside any measure; the next one syncs
            // before its clock starts.
            QDir(folder.path()).removeRecursively();
        }

        std::printf("ratios%s\n", roundCount > 1 ? " (median of the rounds)" : "");
        printRatio("copy: command / copy loop, one syncfs", rounds,
                   [](const Round &r) { return r.copy.seconds / r.copySyncedOnce; }, "(target <= 1.5)");
        printRatio("copy: command / copy loop, fsync each file", rounds,
                   [](const Round &r) { return r.copy.seconds / r.copyFlushed; }, "");
        printRatio("copy: command / bare copy loop", rounds,
                   [](const Round &r) { return r.copy.seconds / r.copyBare; }, "");
        printRatio("move: command / bare rename loop", rounds,
                   [](const Round &r) { return r.move.seconds / r.renameBare; }, "(target <= 2)");
        std::printf("gauge draws: at most %d in a run (ceiling 101)\n", mostDraws);

        const QString piecesOrigin = makeFolder(root.filePath(QStringLiteral("pieces/Origem")));
        // Empty files are enough here, since the operation handed to the steps does not touch the
        // contents.
        makeSongFiles(piecesOrigin.toStdString(), moveSongs, 0);
        const Pieces pieces = commandPieces(*moveWindow, piecesOrigin,
                                            makeFolder(root.filePath(QStringLiteral("pieces/Destino"))), moveSongs);
        std::printf("the move's loop without file operations (same window, %d rows)\n", moveSongs);
        printPerSong("FetchAll", pieces.fetchAll, moveSongs);
        printPerSong("First/Next, the grid following", pieces.walk, moveSongs);
        printPerSong("the walk with the song steps", pieces.steps, moveSongs);
        printPerSong("the whole loop", pieces.wholeLoop, moveSongs);
    } catch (const Exception &error) {
        fail(error.className() + QStringLiteral(": ") + error.message());
    }
    return 0;
}
