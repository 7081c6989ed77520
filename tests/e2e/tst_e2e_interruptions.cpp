#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QThread>

#include <csignal>

// A long "Converter Tudo" on the real window, interrupted from outside: a termination request
// ends the program promptly and leaves every song whole in one place; the window manager's
// close waits for the closing message and then ends the program.
class tst_E2eInterruptions : public QObject
{
    Q_OBJECT
private slots:
    void terminationStopsTheRun_data();
    void terminationStopsTheRun();
    void closeWaitsForTheRun();
};

namespace {

// Waits until the run has put at least this many songs in the destination folder.
bool runUnderWay(const QString &destination, int songs)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (QDir(destination).count() >= uint(songs) + 2)   // "." and ".."
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

void tst_E2eInterruptions::terminationStopsTheRun_data()
{
    QTest::addColumn<bool>("keepOriginals");
    QTest::addColumn<int>("signal");
    QTest::newRow("copy, SIGTERM") << true << int(SIGTERM);
    QTest::newRow("move, SIGTERM") << false << int(SIGTERM);
    QTest::newRow("copy, SIGHUP") << true << int(SIGHUP);
}

void tst_E2eInterruptions::terminationStopsTheRun()
{
    QFETCH(bool, keepOriginals);
    QFETCH(int, signal);
    const SongCollection songs(10000, [](int) { return qsizetype(0); }, QString());
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    if (keepOriginals)
        program.click(ControlPlaces::checkBox(ControlPlaces::CbConservar));
    program.click(ControlPlaces::SbAll);
    QVERIFY(runUnderWay(songs.destination(), 100));

    program.sendSignal(signal);
    // Ended by itself, with no message waiting for an answer.
    QCOMPARE(program.waitForExit(10000), 0);

    // Each song whole, at its old name or at its new one, never at both; no hidden leftovers.
    const QMap<QString, QByteArray> converted = SongCollection::files(songs.destination());
    const QMap<QString, QByteArray> left = SongCollection::files(songs.origin());
    QVERIFY2(converted.size() < songs.listed().size(), "the run went on to its end");
    int found = 0;
    for (const SongCollection::Song &song : songs.listed()) {
        const QByteArray content = SongCollection::content(song);
        const auto target = converted.constFind(SongCollection::targetName(song, false));
        const auto source = left.constFind(SongCollection::sourceName(song));
        if (target != converted.constEnd()) {
            QCOMPARE(*target, content);
            ++found;
        }
        if (keepOriginals || target == converted.constEnd()) {
            QVERIFY2(source != left.constEnd(), qPrintable(song.device));
            QCOMPARE(*source, content);
        } else {
            QVERIFY2(source == left.constEnd(), qPrintable(song.device));
        }
    }
    QCOMPARE(found, int(converted.size()));
}

void tst_E2eInterruptions::closeWaitsForTheRun()
{
    const SongCollection songs(1500, [](int) { return qsizetype(0); }, QString());
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    program.click(ControlPlaces::checkBox(ControlPlaces::CbConservar));
    program.click(ControlPlaces::SbAll);
    QVERIFY(runUnderWay(songs.destination(), 20));

    program.askToCloseMainWindow();
    QVERIFY2(program.answerBox(QStringLiteral("Kadrumel.exe"), QStringLiteral("Return"), 60000),
             "no closing message");
    QCOMPARE(program.waitForExit(10000), 0);
    QCOMPARE(SongCollection::files(songs.destination()).size(), songs.listed().size());
}

QTEST_GUILESS_MAIN(tst_E2eInterruptions)
#include "tst_e2e_interruptions.moc"
