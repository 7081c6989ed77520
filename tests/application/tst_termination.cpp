#include "tests/support/CatalogueFixture.h"
#include "tests/support/SilentServer.h"
#include "tests/support/XvfbSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

// A termination request (logout, kill, Ctrl+C) ends the program normally, whatever it shows
// or waits for. Each case at rest runs several times: an ending that races the client
// library's own threads fails only now and then.
class tst_Termination : public QObject
{
    Q_OBJECT
private slots:
    void endsOnRequest_data();
    void endsOnRequest();
    void endsDuringTheConnect();

private:
    void writeSettings(const QByteArray &firstLine);
};

void tst_Termination::writeSettings(const QByteArray &firstLine)
{
    QFile settings(QStringLiteral(SETTINGS_FILE));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(firstLine);
}

void tst_Termination::endsOnRequest_data()
{
    QTest::addColumn<QString>("catalogue");   // "fixture", "missing", or "silent server"
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("rounds");
    QTest::newRow("main window, SIGTERM") << "fixture" << "Conversor de Músicas" << int(SIGTERM) << 16;
    QTest::newRow("main window, SIGINT") << "fixture" << "Conversor de Músicas" << int(SIGINT) << 16;
    QTest::newRow("main window, SIGHUP") << "fixture" << "Conversor de Músicas" << int(SIGHUP) << 16;
    QTest::newRow("start-up message, SIGTERM") << "missing" << "Kadrumel.exe" << int(SIGTERM) << 2;
    // The connect gives up on a server that never answers, with its message.
    QTest::newRow("start-up message after a silent server, SIGTERM") << "silent server" << "Kadrumel.exe"
                                                                    << int(SIGTERM) << 1;
}

void tst_Termination::endsOnRequest()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, window);
    QFETCH(int, signal);
    QFETCH(int, rounds);

    XvfbSession x;
    if (!x.started())
        QSKIP("Xvfb cannot start here");
    CatalogueFixture fixture;
    fixture.createSongTables();
    fixture.detach();
    SilentServer silent;
    QVERIFY(silent.port() != 0);
    if (catalogue == QLatin1String("fixture"))
        writeSettings(fixture.path().toUtf8());
    else if (catalogue == QLatin1String("missing"))
        writeSettings("/nonexistent/catalogue.gdb");
    else
        writeSettings("127.0.0.1/" + QByteArray::number(silent.port()) + ":/var/lib/vexlo/Vexlodb.gdb");

    for (int round = 1; round <= rounds; ++round) {
        QProcess kadrumel;
        kadrumel.setProcessEnvironment(x.environment());
        kadrumel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kadrumel.start(QStringLiteral(PROGRAM), {});
        QVERIFY(kadrumel.waitForStarted());
        // The client library alone would give up on the silent server after 180 s.
        QVERIFY2(!x.waitForWindow(window, 60000).isEmpty(), qPrintable(window));

        ::kill(pid_t(kadrumel.processId()), signal);
        QVERIFY(kadrumel.waitForFinished(15000));
        QVERIFY2(kadrumel.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(kadrumel.exitCode(), 0);
    }
    QFile::remove(QStringLiteral(SETTINGS_FILE));
}

void tst_Termination::endsDuringTheConnect()
{
    // The connect holds the GUI thread while the server says nothing: the request is still
    // honoured at once, with nothing shown.
    XvfbSession x;
    if (!x.started())
        QSKIP("Xvfb cannot start here");
    SilentServer silent;
    QVERIFY(silent.port() != 0);
    writeSettings("127.0.0.1/" + QByteArray::number(silent.port()) + ":/var/lib/vexlo/Vexlodb.gdb");

    QProcess kadrumel;
    kadrumel.setProcessEnvironment(x.environment());
    kadrumel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kadrumel.start(QStringLiteral(PROGRAM), {});
    QVERIFY(kadrumel.waitForStarted());
    QVERIFY(silent.waitForConnection(15000));

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(kadrumel.processId()), SIGTERM);
    QVERIFY(kadrumel.waitForFinished(15000));
    // Well before the connect's own time-out of 15 s would have brought up its message.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(kadrumel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kadrumel.exitCode(), 0);
    QFile::remove(QStringLiteral(SETTINGS_FILE));
}

QTEST_GUILESS_MAIN(tst_Termination)
#include "tst_termination.moc"
