/*
 * Measures the program's file operations twice inside one temporary folder. The first part copies
 * a large random file in turn with the layer, with cp, and with cp followed by sync, and prints
 * medians and speeds. The second part runs the layer and the plain loops once each over many small
 * files, and its moves use up the copies made just before. A layer operation or command that fails
 * ends the program, so its time is not reported.
 */
#include "bench/file_copy/PlainLoop.h"
#include "platform/shell/FileOperation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The layer against cp on one large file, and against the plain loop on many small ones, side
// by side in one run and in the same folders.
namespace {

// The callback reports success, and a failure exits at once, so a returned time belongs to a run
// that completed.
double seconds(const std::function<bool()> &run)
{
    QElapsedTimer clock;
    clock.start();
    if (!run()) {
        std::fprintf(stderr, "bench_file_copy: a run failed\n");
        std::exit(1);
    }
    return clock.nsecsElapsed() / 1e9;
}

// For an even count this takes the upper of the two middle values: 1, 2, 3, 4 gives 3. The list
// must hold at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits for the program to end. A program that cannot start or that crashes gives a negative
// result, so 0 stands for a normal, successful exit.
bool runCommand(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

void makeLargeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "bench_file_copy: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    // Blocks of 8 MiB, left uninitialised because each is filled before it is written.
    QByteArray block(8 << 20, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run, and random content leaves a compressing
    // file system nothing to gain.
    QRandomGenerator generator(42);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        // The last block is cut to what remains: a file of 20 MiB is written as 8, 8 and 4.
        file.write(block.constData(), qMin<qint64>(block.size(), bytes - written));
    }
    // The first call empties Qt's buffer into the kernel and the second sends the data to disk, so
    // that this write-back does not run during the first timed copy.
    file.flush();
    ::fsync(file.handle());
}

void largeFile(const QString &folder, qint64 mebibytes, int runs)
{
    const QString source = folder + QStringLiteral("/large.src");
    const QString target = folder + QStringLiteral("/large.dst");
    // Shifting by 20 turns MiB into bytes: 1024 becomes 1073741824.
    makeLargeFile(source, mebibytes << 20);
    std::vector<double> layer, cp, cpSync;
    // The three ways take turns within each run, so a change in the machine's load touches them
    // all. The target is removed after each copy, outside the clock, so every copy creates its
    // file anew.
    for (int run = 0; run < runs; ++run) {
        layer.push_back(seconds([&] {
            return runFileOperation(FileOperationKind::Copy, source, target, nullptr) == FileOperationOutcome::Done;
        }));
        QFile::remove(target);
        // This time includes starting the cp process.
        cp.push_back(seconds([&] { return runCommand(QStringLiteral("cp"), {source, target}); }));
        QFile::remove(target);
        // cp does not flush; the layer does, so this is the like-for-like figure.
        cpSync.push_back(seconds([&] {
            return runCommand(QStringLiteral("cp"), {source, target})
                && runCommand(QStringLiteral("sync"), {target});
        }));
        QFile::remove(target);
    }
    QFile::remove(source);
    const double mb = double(mebibytes);
    std::printf("one file of %lld MiB in %s, median of %d runs:\n", qlonglong(mebibytes), qPrintable(folder), runs);
    std::printf("  layer copy      %7.3f s  %7.0f MiB/s\n", median(layer), mb / median(layer));
    // The speed ratio is cp's time over the layer's: 2 s against 1 s prints 2.00, so above 1 the
    // layer is faster. The small-file ratios below are the other way round, with the layer's time
    // on top.
    std::printf("  cp              %7.3f s  %7.0f MiB/s  (layer speed = %.2f x cp)\n", median(cp),
                mb / median(cp), median(cp) / median(layer));
    std::printf("  cp + sync FILE  %7.3f s  %7.0f MiB/s  (layer speed = %.2f x cp + sync)\n", median(cpSync),
                mb / median(cpSync), median(cpSync) / median(layer));
}

// Lists the names in order before the clock starts, as the plain loop does, so that both time the
// file work alone. The first file that is not done stops the loop and, through seconds(), the
// program.
double layerLoop(FileOperationKind kind, const QString &source, const QString &target)
{
    const QStringList names = QDir(source).entryList(QDir::Files, QDir::Name);
    return seconds([&] {
        for (const QString &name : names)
            if (runFileOperation(kind, source + u'/' + name, target + u'/' + name, nullptr)
                != FileOperationOutcome::Done)
                return false;
        return true;
    });
}

void smallFiles(const QString &folder, long count, long bytes)
{
    const auto path = [&](const char *name) { return folder + u'/' + QLatin1String(name); };
    for (const char *name : {"src", "layer-copy", "plain-copy", "flushed-copy", "layer-move", "plain-move"})
        QDir().mkpath(path(name));
    makeSongFiles(QFile::encodeName(path("src")).toStdString(), count, bytes);
    // The plain loop takes standard paths, so the name is first converted to the bytes Qt uses for
    // file names on this system.
    const auto fsPath = [&](const char *name) { return std::filesystem::path(QFile::encodeName(path(name)).toStdString()); };

    const double layerCopy = layerLoop(FileOperationKind::Copy, path("src"), path("layer-copy"));
    const double plainCopy = runPlainLoop(PlainLoopKind::Copy, fsPath("src"), fsPath("plain-copy")).seconds;
    const double flushedCopy = runPlainLoop(PlainLoopKind::CopyFlushed, fsPath("src"), fsPath("flushed-copy")).seconds;
    // The moves take the copies made above as their sources, each from its own folder, so the
    // order of these calls matters: before the copies there would be nothing to move.
    const double layerMove = layerLoop(FileOperationKind::Move, path("layer-copy"), path("layer-move"));
    const double plainMove = runPlainLoop(PlainLoopKind::Move, fsPath("plain-copy"), fsPath("plain-move")).seconds;
    std::printf("%ld files of %ld bytes in %s:\n", count, bytes, qPrintable(folder));
    std::printf("  copy: layer %7.3f s, plain loop %7.3f s  (layer = %.2f x plain)\n", layerCopy, plainCopy,
                layerCopy / plainCopy);
    std::printf("  copy: layer %7.3f s, plain loop with fsync %7.3f s  (layer = %.2f x plain with fsync)\n",
                layerCopy, flushedCopy, layerCopy / flushedCopy);
    std::printf("  move: layer %7.3f s, plain loop %7.3f s  (layer = %.2f x plain)\n", layerMove, plainMove,
                layerMove / plainMove);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which reads the variable when it is constructed; a
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The file-operation layer against cp and a plain C++ loop."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Work in a new folder under DIR."),
                                          QStringLiteral("DIR"), QDir::tempPath());
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Large file size in MiB."),
                                        QStringLiteral("MIB"), QStringLiteral("1024"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of the large copy."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Number of small files."),
                                         QStringLiteral("N"), QStringLiteral("10000"));
    parser.addOptions({folderOption, sizeOption, runsOption, filesOption});
    parser.process(application);

    QTemporaryDir work(parser.value(folderOption) + QStringLiteral("/bench_file_copy-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "bench_file_copy: cannot make a folder under %s\n", qPrintable(parser.value(folderOption)));
        return 1;
    }
    // At least one run, even for 0 or for text that is not a number, because the median needs a
    // value.
    largeFile(work.path(), parser.value(sizeOption).toLongLong(), qMax(1, parser.value(runsOption).toInt()));
    smallFiles(work.path(), parser.value(filesOption).toLong(), 4096);
    return 0;
}
