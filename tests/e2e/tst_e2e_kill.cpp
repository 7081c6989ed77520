#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStorageInfo>
#include <QTest>
#include <QThread>

// "Converter Tudo" killed with SIGKILL halfway: every song is whole at its old place or at its
// new one, and no name of a song stands over a file cut short.
class tst_E2eKill : public QObject
{
    Q_OBJECT

private slots:
    void killedMidRun_data();
    void killedMidRun();
};

namespace {

constexpr int kAddedSongs = 3000;

// Mostly small songs, with a large one now and then that takes a while to write.
qsizetype songSize(int song)
{
    return song % 150 == 0 ? qsizetype(4) << 20 : qsizetype(24) << 10;
}

int namesIn(const QString &folder)
{
    return int(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
}

} // namespace

void tst_E2eKill::killedMidRun_data()
{
    QTest::addColumn<bool>("keepOriginals");
    QTest::addColumn<QString>("destinationParent");   // empty: beside the origin
    QTest::addColumn<int>("namedBeforeKill");         // the kill comes once this many songs have their name

    for (int named : {1, kAddedSongs / 3, 2 * kAddedSongs / 3}) {
        QTest::addRow("copy, killed after %d", named) << true << QString() << named;
        QTest::addRow("move to another file system, killed after %d", named)
            << false << QStringLiteral("/dev/shm") << named;
    }
}

void tst_E2eKill::killedMidRun()
{
    QFETCH(bool, keepOriginals);
    QFETCH(QString, destinationParent);
    QFETCH(int, namedBeforeKill);

    const SongCollection songs(kAddedSongs, songSize, destinationParent);
    if (!destinationParent.isEmpty() && QStorageInfo(songs.destination()).rootPath() == QStorageInfo(songs.origin()).rootPath())
        QSKIP("/dev/shm is not a second file system here");
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    if (keepOriginals)
        program.click(ControlPlaces::checkBox(ControlPlaces::CbConservar));
    program.click(ControlPlaces::SbAll);

    const QDeadlineTimer deadline(60000);
    while (namesIn(songs.destination()) < namedBeforeKill && !deadline.hasExpired())
        QThread::usleep(500);
    QVERIFY(program.kill());
    const int listed = int(songs.listed().size());
    const QMap<QString, QByteArray> converted = SongCollection::files(songs.destination());
    QVERIFY2(converted.size() >= namedBeforeKill, "the run did not get that far");
    QVERIFY2(converted.size() < listed, "the run had ended before the kill");

    QMap<QString, QByteArray> left = SongCollection::files(songs.origin());
    int found = 0;
    for (const SongCollection::Song &song : songs.listed()) {
        const QString target = SongCollection::targetName(song, false);
        const QByteArray whole = SongCollection::content(song);
        if (converted.contains(target)) {
            QVERIFY2(converted.value(target) == whole, qPrintable(target + QStringLiteral(" is not whole")));
            ++found;
        }
        // A moved song may stand in both places when the kill came between its new name and
        // the removal of its source; never in neither.
        const QString source = SongCollection::sourceName(song);
        if (keepOriginals || left.contains(source)) {
            QVERIFY2(left.value(source) == whole, qPrintable(source + QStringLiteral(" is not whole")));
        } else {
            QVERIFY2(converted.contains(target), qPrintable(source + QStringLiteral(" is lost")));
        }
        left.remove(source);
    }
    QCOMPARE(found, converted.size());   // nothing but songs under their names
    const QMap<QString, QByteArray> untouched{
        {SongCollection::sourceName(songs.unlisted()), SongCollection::content(songs.unlisted())}};
    QCOMPARE(left, untouched);
}

QTEST_GUILESS_MAIN(tst_E2eKill)
#include "tst_e2e_kill.moc"
