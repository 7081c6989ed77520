#include "tests/main_window/ConverterFixture.h"

#include "platform/runtime/TerminationRequest.h"
#include "platform/shell/FileOperationHooks.h"
#include "platform/widgets/TApplication.h"

#include <QCheckBox>
#include <QTest>
#include <QWindow>

namespace {

// Three songs with their files; the commands copy them, so every song passes the copy loop.
const QList<CatalogueFixture::Song> threeSongs{{"00000001", "Canção 1", "Intérprete 1", "mp3", 1},
                                               {"00000002", "Canção 2", "Intérprete 2", "mp3", 1},
                                               {"00000003", "Canção 3", "Intérprete 3", "mp3", 1}};
const QStringList storedFiles{"00000001.mp3", "00000002.mp3", "00000003.mp3"};

// Calls 'interrupt' once, after the copy of the song with that number (1 is the first the
// command copies) has written its bytes, before it is given its name.
class InterruptAtSong
{
public:
    InterruptAtSong(int song, std::function<void()> interrupt)
    {
        FileOperationHooks hooks;
        hooks.afterChunk = [this, song, interrupt](qint64 copied, qint64 total, QProgressDialog *) {
            if (copied == total && ++m_copies == song)
                interrupt();
        };
        m_previous = setFileOperationHooks(hooks);
    }
    ~InterruptAtSong() { setFileOperationHooks(m_previous); }

private:
    int m_copies = 0;
    FileOperationHooks m_previous;
};

// The window on the three songs with both folders given, shown; copies when keepOriginals.
TFrm_Converter &openOnThreeSongs(ConverterFixture &fixture, bool keepOriginals)
{
    fixture.createCatalogue(threeSongs);
    fixture.addStoredFiles(storedFiles);
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.CbConservar->setChecked(keepOriginals);
    window.show();
    return window;
}

} // namespace

// What comes from outside while a command runs: a close of the window waits for the command's
// end; a termination request stops it before its next song, with no message.
class tst_Interruptions : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void closeWaitsForTheCommand_data();
    void closeWaitsForTheCommand();
    void terminationStopsTheCommand_data();
    void terminationStopsTheCommand();
    void noCommandAfterTermination_data();
    void noCommandAfterTermination();
};

void tst_Interruptions::cleanup()
{
    withdrawTerminationRequest();
}

void tst_Interruptions::closeWaitsForTheCommand_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("converted");
    QTest::newRow("Converter Tudo") << true << "3 Músicas foram convertidas com sucesso!"
                                    << QStringList{"Intérprete 1 - Canção 1.mp3", "Intérprete 2 - Canção 2.mp3",
                                                   "Intérprete 3 - Canção 3.mp3"};
    QTest::newRow("Converter selecionada") << false << "Música convertida com sucesso!"
                                           << QStringList{"Intérprete 1 - Canção 1.mp3"};
}

void tst_Interruptions::closeWaitsForTheCommand()
{
    QFETCH(bool, all);
    QFETCH(QString, message);
    QFETCH(QStringList, converted);

    ConverterFixture fixture;
    TFrm_Converter &window = openOnThreeSongs(fixture, true);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The window system's close, as its close button gives it, in the middle of the first song.
    InterruptAtSong closeAtFirst(1, [&window] { window.windowHandle()->close(); });
    bool shownAtMessage = false;
    fixture.dialogs.onShow = [&](const DialogRequest &) { shownAtMessage = window.isVisible(); };
    QTest::mouseClick(all ? window.SbAll : window.SbSelecionada, Qt::LeftButton);

    QCOMPARE(fixture.dialogs.texts(), QStringList{message});
    QVERIFY(shownAtMessage);
    QCOMPARE(folderTree(fixture.destination()), converted);
    QTRY_VERIFY(!window.isVisible());
}

void tst_Interruptions::terminationStopsTheCommand_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("atSong");
    QTest::addColumn<QStringList>("converted");
    // The request comes while a song's bytes are written: that copy is undone as a cancel
    // undoes it, and no song after it is started.
    QTest::newRow("Converter Tudo, second song") << true << 2 << QStringList{"Intérprete 1 - Canção 1.mp3"};
    QTest::newRow("Converter Tudo, first song") << true << 1 << QStringList{};
    QTest::newRow("Converter selecionada") << false << 1 << QStringList{};
}

void tst_Interruptions::terminationStopsTheCommand()
{
    QFETCH(bool, all);
    QFETCH(int, atSong);
    QFETCH(QStringList, converted);

    ConverterFixture fixture;
    TFrm_Converter &window = openOnThreeSongs(fixture, true);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    InterruptAtSong terminateAt(atSong, [] { requestTermination(); });
    QTest::mouseClick(all ? window.SbAll : window.SbSelecionada, Qt::LeftButton);

    QCOMPARE(fixture.dialogs.texts(), QStringList{});
    QCOMPARE(folderTree(fixture.destination()), converted);   // no hidden half of a song either
    QCOMPARE(folderTree(fixture.origin()), storedFiles);
}

void tst_Interruptions::noCommandAfterTermination_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("Converter Tudo") << true;
    QTest::newRow("Converter selecionada") << false;
}

void tst_Interruptions::noCommandAfterTermination()
{
    // A click that waited for the end of a command that a termination request stopped.
    QFETCH(bool, all);
    ConverterFixture fixture;
    TFrm_Converter &window = openOnThreeSongs(fixture, false);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    requestTermination();
    QTest::mouseClick(all ? window.SbAll : window.SbSelecionada, Qt::LeftButton);

    QCOMPARE(fixture.dialogs.texts(), QStringList{});
    QCOMPARE(folderTree(fixture.destination()), QStringList{});
    QCOMPARE(folderTree(fixture.origin()), storedFiles);
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    tst_Interruptions test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_interruptions.moc"
