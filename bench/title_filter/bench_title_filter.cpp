/*
 * Measures how long the main window takes to show filtered songs after one change of its search
 * text, and how long isql-fb takes for the same SELECT. main builds a catalogue in a temporary
 * folder, then on each turn runs changeOnWindow, whose row count goes into filterStatement so that
 * runIsql fetches as many rows as the grid did. Each turn adds one figure to each list, and the
 * medians, minimums and ratios are printed after the last turn. A step that fails ends the program
 * through fail with exit code 1.
 */
#include "bench/convert_all/BenchInstallation.h"
#include "bench/convert_all/SongCatalogue.h"
#include "catalogue/SongQueryText.h"
#include "main_window/TFrm_Converter.h"
#include "platform/runtime/Exceptions.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TEdit.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/PaintCounter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// One change of the search box on the real window, until the grid has painted its first screen
// of the new rows, against isql-fb running the same SELECT with the pattern as a literal. The
// embedded engine lets one process at a time open the catalogue, so the two take turns.
namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_title_filter: %s\n", why.toUtf8().constData());
    std::exit(1);
}

// Takes the list by value because sorting reorders it. The list must not be empty; of five values
// the third is taken, and of four also the third, the upper of the middle two.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

struct WindowChange
{
    double seconds;
    int rowsShown;
};

// Waits, painting, until the grid shows a full screen of rows or every row there is.
WindowChange changeOnWindow(const InstallationPaths &paths, const QString &pattern)
{
    DialogRecorder dialogs;
    // The constructor already connects and runs the unfiltered query, so the first wait below lets
    // that list paint and keeps its cost out of the measured change.
    TFrm_Converter window(paths);
    window.show();
    TDBGrid &grid = *window.DBGrid1;
    QAbstractItemModel &model = *grid.model();
    PaintCounter viewport(grid.viewport());
    bool screenShown = false;
    viewport.onPaint = [&] {
        // rowAt gives -1 where no row lies, so a row at the viewport's last pixel line means a
        // full screen. A result too short to fill it, or an empty one, counts as shown once the
        // model has nothing more to fetch.
        screenShown = grid.rowAt(grid.viewport()->height() - 1) >= 0 || !model.canFetchMore(QModelIndex());
    };
    QElapsedTimer settle;
    settle.start();
    while (!screenShown && settle.elapsed() < 10000)
        QCoreApplication::processEvents();
    if (!screenShown || !dialogs.shown.isEmpty())
        fail(QStringLiteral("the window did not show its songs: \"%1\"").arg(dialogs.texts().join(QStringLiteral("\" \""))));

    // Cleared after the first list has painted, or the second wait would end at once on the old
    // flag.
    screenShown = false;
    QElapsedTimer clock;
    clock.start();
    // The handler of textChanged runs inside setText, so the clock covers closing and reopening
    // the query as well as the paint.
    window.EditPesquisar->setText(pattern);
    while (!screenShown && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!screenShown || !dialogs.shown.isEmpty())
        fail(QStringLiteral("the change did not show its rows: \"%1\"").arg(dialogs.texts().join(QStringLiteral("\" \""))));
    return {seconds, model.rowCount()};
}

// The filter's four lines with the pattern inlined; firstRows > 0 asks for that many only.
QString filterStatement(const QString &pattern, int firstRows)
{
    QStringList lines = titleFilterQueryText();
    QString literal = titlePattern(pattern);
    // The pattern stands in the text here rather than being bound, so a quote must be doubled:
    // O'HARA becomes '%O''HARA%', which takes the place of :TITULO.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    lines[2].replace(QLatin1Char(':') + titleFilterParameter(), QLatin1Char('\'') + literal + QLatin1Char('\''));
    if (firstRows > 0)
        lines[0].replace(QStringLiteral("SELECT "), QStringLiteral("SELECT FIRST %1 ").arg(firstRows));
    return lines.join(QLatin1Char('\n')) + QStringLiteral(";\n");
}

struct IsqlRun
{
    std::vector<double> statements;   // isql's own elapsed time of each, in order
    double process;
};

// Runs the script in one isql session with its output in a file, and gives back both the process's
// time by the clock here and the times isql prints itself. A later call with the same folder
// overwrites both files.
IsqlRun runIsql(const QString &isql, const QString &database, const QString &script, const QString &folder)
{
    const QString scriptFile = folder + QStringLiteral("/filter.sql");
    const QString outputFile = folder + QStringLiteral("/isql.out");
    QFile file(scriptFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        fail(QStringLiteral("cannot write %1").arg(scriptFile));
    file.close();

    QProcess process;
    process.setStandardOutputFile(outputFile);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-i"),
                         scriptFile, database});
    // The two-minute limit covers the whole script. A program that cannot be started also ends
    // here, since waitForFinished then returns false.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(QStringLiteral("%1 failed: %2").arg(isql, process.errorString()));
    IsqlRun run{{}, clock.nsecsElapsed() / 1e9};

    QFile output(outputFile);
    if (!output.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(outputFile));
    // Matches text such as "Elapsed time= 0.012 sec" and captures the number, one match for each
    // timed statement.
    static const QRegularExpression elapsed(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    auto matches = elapsed.globalMatch(QString::fromUtf8(output.readAll()));
    while (matches.hasNext())
        run.statements.push_back(matches.next().captured(1).toDouble());
    return run;
}

void printRow(const char *what, const std::vector<double> &seconds)
{
    std::printf("  %-52s %8.1f ms  (min %.1f)\n", what, median(seconds) * 1e3, minimum(seconds) * 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the variable when QApplication is made, so it has to be set before that. A value
    // given from outside is kept, for instance to watch the window on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setApplicationTitle(QStringLiteral("Kadrumel.exe"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The title filter against isql-fb."));
    parser.addHelpOption();
    const QCommandLineOption songsOption(QStringLiteral("songs"), QStringLiteral("Songs in the catalogue."),
                                         QStringLiteral("count"), QStringLiteral("100000"));
    // The query puts UPPER around the title but not around the pattern, so the default word is
    // given in capitals.
    const QCommandLineOption patternOption(QStringLiteral("pattern"), QStringLiteral("Search box text."),
                                           QStringLiteral("text"), titleWords().first().toUpper());
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Turns of each."),
                                        QStringLiteral("count"), QStringLiteral("5"));
    const QCommandLineOption workOption(QStringLiteral("work"), QStringLiteral("Folder for the catalogue."),
                                        QStringLiteral("folder"), QDir::tempPath());
    const QCommandLineOption isqlOption(QStringLiteral("isql"), QStringLiteral("The isql program."),
                                        QStringLiteral("program"), QStringLiteral("isql-fb"));
    parser.addOptions({songsOption, patternOption, runsOption, workOption, isqlOption});
    parser.process(app);
    const int songs = parser.value(songsOption).toInt();
    const int runs = parser.value(runsOption).toInt();
    const QString pattern = parser.value(patternOption);
    // toInt gives 0 for text that is no number, so this catches that too; at least one run also
    // keeps the lists that median reads from being empty.
    if (songs <= 0 || runs <= 0)
        fail(QStringLiteral("give positive numbers of songs and runs"));

    QTemporaryDir work(parser.value(workOption) + QStringLiteral("/kadrumel-title-filter-XXXXXX"));
    if (!work.isValid())
        fail(QStringLiteral("cannot make a folder in %1").arg(parser.value(workOption)));

    try {
        const QString database = work.filePath(QStringLiteral("catalogue.fdb"));
        makeSongCatalogue(database, songs);
        const InstallationPaths paths = writeBenchInstallation(work.path(), database);

        std::vector<double> window, isqlFirst, isqlAgain, isqlWhole, isqlProcess;
        QString script;
        int rowsShown = 0;
        for (int run = 0; run < runs; ++run) {
            // Returning destroys the window and its database connection, which frees the catalogue
            // for isql in the same turn.
            const WindowChange change = changeOnWindow(paths, pattern);
            window.push_back(change.seconds);
            rowsShown = change.rowsShown;

            // The same rows as the grid took, twice (a fresh engine's cache, then a warm one),
            // then every matching row.
            const QString first = filterStatement(pattern, rowsShown);
            // SET STATS ON makes isql print the elapsed time of the SELECTs that follow. With 0
            // rows shown all three statements are the whole SELECT, since filterStatement then
            // adds no FIRST.
            script = QStringLiteral("SET SQL DIALECT 1;\nSET STATS ON;\n") + first + first
                + filterStatement(pattern, 0);
            const IsqlRun isql = runIsql(parser.value(isqlOption), database, script, work.path());
            if (isql.statements.size() != 3)
                fail(QStringLiteral("isql-fb gave %1 timings, not 3").arg(isql.statements.size()));
            isqlFirst.push_back(isql.statements[0]);
            isqlAgain.push_back(isql.statements[1]);
            isqlWhole.push_back(isql.statements[2]);
            isqlProcess.push_back(isql.process);
        }

        std::printf("Title filter: %d songs, pattern \"%s\", %d runs, median (min)\n", songs,
                    pattern.toUtf8().constData(), runs);
        std::printf("isql-fb -q -ch UTF8 -i SCRIPT DATABASE, with SCRIPT:\n%s", script.toUtf8().constData());
        const QByteArray windowRow = QStringLiteral("window: one change to the first screen (%1 rows)")
                                         .arg(rowsShown).toUtf8();
        printRow(windowRow.constData(), window);
        printRow("isql-fb SELECT FIRST, first in its session", isqlFirst);
        printRow("isql-fb SELECT FIRST, again (warm page cache)", isqlAgain);
        printRow("isql-fb whole SELECT, every row to a file", isqlWhole);
        printRow("isql-fb whole process (start, attach, 3 SELECTs)", isqlProcess);
        std::printf("ratios (medians)\n");
        // Medians of 60 ms and 50 ms give 1.20, which just meets the goal.
        std::printf("  window / isql-fb SELECT FIRST, again       %6.2f x  (goal <= 1.2)\n",
                    median(window) / median(isqlAgain));
        std::printf("  window / isql-fb SELECT FIRST, first       %6.2f x\n", median(window) / median(isqlFirst));
        std::printf("  window / isql-fb whole SELECT              %6.2f x\n", median(window) / median(isqlWhole));
    } catch (const Exception &error) {
        fail(error.className() + QStringLiteral(": ") + error.message());
    }
    return 0;
}
