#include "tests/e2e/ControlPlaces.h"
#include "tests/e2e/DrivenProgram.h"
#include "tests/e2e/SongCollection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>
#include <QThread>

// Qt's own parts of the real program: its texts in Portuguese, and the folder browser with an
// empty title line.
class tst_E2eQtTexts : public QObject
{
    Q_OBJECT
private slots:
    void translationAndUntitledBrowser();
};

namespace {

// The files the process has mapped, as the kernel lists them.
QString mappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

} // namespace

void tst_E2eQtTexts::translationAndUntitledBrowser()
{
    SongCollection songs;
    DrivenProgram program(KADRUMEL_PROGRAM, INSTALLATION_FOLDER);
    if (!program.displayStarted())
        QSKIP("Xvfb cannot start here");
    QVERIFY(program.startWithFolders(songs.database(), songs.origin(), songs.destination()));

    // Qt keeps a loaded translation mapped for as long as it is installed.
    const QString translation =
        QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_pt_BR.qm"));
    QVERIFY2(QFile::exists(translation), "Qt's translations are not installed (qt6-translations-l10n)");
    QVERIFY2(mappedFiles(program.processId()).contains(translation), "qtbase_pt_BR.qm is not loaded");

    program.click(ControlPlaces::EdOrigemBrowse);
    QStringList dialogs;
    const QDeadlineTimer deadline(15000);
    while (dialogs.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(100);
        dialogs = program.dialogs();
    }
    QCOMPARE(dialogs.size(), 1);
    // Neither title property names the program.
    QCOMPARE(program.windowProperty(dialogs.first(), QStringLiteral("_NET_WM_NAME")),
             QStringLiteral("_NET_WM_NAME(UTF8_STRING) ="));
    QCOMPARE(program.windowProperty(dialogs.first(), QStringLiteral("WM_NAME")), QStringLiteral("WM_NAME(STRING) ="));

    program.keyTo(dialogs.first(), QStringLiteral("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(program.dialogs().isEmpty(), 10000);
    QCOMPARE(program.closeMainWindow(), 0);
}

QTEST_GUILESS_MAIN(tst_E2eQtTexts)
#include "tst_e2e_qttexts.moc"
