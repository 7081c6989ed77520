#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QTest>
#include <QThread>

namespace {

const QString kBoxCaption = QStringLiteral("Kadrumel.exe");

} // namespace

// Long texts pasted into "Pesquisar:" on the real window narrow the list without a box;
// "Converter Tudo" then moves exactly the listed songs.
class tst_E2eSearch : public QObject
{
    Q_OBJECT
private slots:
    void pastedLongText_data();
    void pastedLongText();
};

void tst_E2eSearch::pastedLongText_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("devices");   // the songs listed, and so moved
    // The word that tells the songs apart lies at the end, beyond where a cut text would stop.
    QTest::newRow("9,000 characters") << QString(8995, u'%') + QStringLiteral("bamba") << QStringList{"00000002"};
    QTest::newRow("40,000 characters") << QString(39995, u'%') + QStringLiteral("cheia") << QStringList{"00000004"};
    QTest::newRow("40,000 letters") << QString(40000, u'a') << QStringList{};
}

void tst_E2eSearch::pastedLongText()
{
    QFETCH(QString, pasted);
    QFETCH(QStringList, devices);
    SongCollection songs;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));
    QVERIFY2(program.pasteInto(ControlPlaces::EditPesquisar, pasted), "no clipboard: is xclip installed?");
    QThread::msleep(1000);
    QVERIFY(program.dialogs().isEmpty());

    program.click(ControlPlaces::SbAll);
    QVERIFY2(program.answerBox(kBoxCaption), "no closing message");
    QMap<QString, QByteArray> moved;
    QMap<QString, QByteArray> left = songs.originFiles();
    for (const SongCollection::Song &song : songs.listed()) {
        if (!devices.contains(song.device))
            continue;
        moved.insert(SongCollection::targetName(song, false), SongCollection::content(song));
        left.remove(SongCollection::sourceName(song));
    }
    QCOMPARE(SongCollection::files(songs.destination()), moved);
    QCOMPARE(SongCollection::files(songs.origin()), left);
    QCOMPARE(program.closeMainWindow(), 0);
}

QTEST_GUILESS_MAIN(tst_E2eSearch)
#include "tst_e2e_search.moc"
