#include "tests/support/CatalogueFixture.h"
#include "tests/support/XvfbSession.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

// A termination request (logout, kill, Ctrl+C) ends the program normally, whatever it shows.
// Each case runs several times: an ending that races the client library's own threads fails
// only now and then.
class tst_Termination : public QObject
{
    Q_OBJECT
private slots:
    void endsOnRequest_data();
    void endsOnRequest();
};

void tst_Termination::endsOnRequest_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("rounds");
    QTest::newRow("main window, SIGTERM") << true << "Conversor de Músicas" << int(SIGTERM) << 16;
    QTest::newRow("main window, SIGINT") << true << "Conversor de Músicas" << int(SIGINT) << 16;
    QTest::newRow("main window, SIGHUP") << true << "Conversor de Músicas" << int(SIGHUP) << 16;
    QTest::newRow("start-up message, SIGTERM") << false << "Kadrumel.exe" << int(SIGTERM) << 2;
}

void tst_Termination::endsOnRequest()
{
    QFETCH(bool, catalogue);
    QFETCH(QString, window);
    QFETCH(int, signal);
    QFETCH(int, rounds);

    XvfbSession x;
    if (!x.started())
        QSKIP("Xvfb cannot start here");
    CatalogueFixture fixture;
    fixture.createSongTables();
    fixture.detach();
    QFile settings(QStringLiteral(SETTINGS_FILE));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(catalogue ? fixture.path().toUtf8() : QByteArray("/nonexistent/catalogue.gdb"));
    settings.close();

    for (int round = 1; round <= rounds; ++round) {
        QProcess kadrumel;
        kadrumel.setProcessEnvironment(x.environment());
        kadrumel.start(QStringLiteral(PROGRAM), {});
        QVERIFY(kadrumel.waitForStarted());
        QVERIFY2(!x.waitForWindow(window).isEmpty(), qPrintable(window));

        ::kill(pid_t(kadrumel.processId()), signal);
        QVERIFY(kadrumel.waitForFinished(15000));
        QVERIFY2(kadrumel.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(kadrumel.exitCode(), 0);
    }
    QFile::remove(QStringLiteral(SETTINGS_FILE));
}

QTEST_GUILESS_MAIN(tst_Termination)
#include "tst_termination.moc"
