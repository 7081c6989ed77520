/*
 * Starts two programs on an X server of the test's own, answers the error box of each with a key
 * press and checks the exit code and standard error that remain. Each data row names a program and
 * the patterns for the two lines of its report.
 */
#include "tests/support/XvfbSession.h"

#include <QProcess>
#include <QTest>

// The real program, unable to use its client library: only the "Application Error" box, then 1.
class tst_StartupFailure : public QObject
{
    Q_OBJECT
private slots:
    void clientLibraryUnusable_data();
    void clientLibraryUnusable();
};

void tst_StartupFailure::clientLibraryUnusable_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("library missing")
        << WITHOUT_CLIENT << "^Exception EIBClientError in module kadrumel-without-client at [0-9A-F]+\\.$"
        << "^InterBase library libfbclient-absent\\.so\\.2 not found in the path\\. Please install InterBase to use "
           "this functionality\\.$";
    // The second pattern leaves open which isc_ function is missed first.
    QTest::newRow("entry point missing")
        << INCOMPLETE_CLIENT << "^Exception EOSError in module kadrumel-incomplete-client at [0-9A-F]+\\.$"
        << "undefined symbol: isc_\\w+\\.$";
}

void tst_StartupFailure::clientLibraryUnusable()
{
    QFETCH(QString, program);
    QFETCH(QString, firstLine);
    QFETCH(QString, secondLine);

    XvfbSession x;
    if (!x.started())
        QSKIP("Xvfb cannot start here");
    QProcess kadrumel;
    kadrumel.setProcessEnvironment(x.environment());
    kadrumel.start(program, {});
    QVERIFY(kadrumel.waitForStarted());

    const QString box = x.waitForWindow(QStringLiteral("Application Error"));
    QVERIFY2(!box.isEmpty(), "no Application Error box");
    // An empty search result means that no main window stands beside the box.
    QVERIFY(x.run(QStringLiteral("xdotool"), {"search", "--name", "Conversor de Músicas"}).isEmpty());
    x.run(QStringLiteral("xdotool"), {"key", "--window", box, "Return"});

    QVERIFY(kadrumel.waitForFinished(15000));
    // A crash ends the process too, so the kind of exit is checked before the code.
    QCOMPARE(kadrumel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kadrumel.exitCode(), 1);
    const QStringList lines = QString::fromLocal8Bit(kadrumel.readAllStandardError()).split(QLatin1Char('\n'));
    // Libraries may write to standard error as well, so the report is found by its first word and
    // must occur once.
    const QStringList report = lines.filter(QRegularExpression(QStringLiteral("^Exception ")));
    QCOMPARE(report.size(), 1);
    QVERIFY2(QRegularExpression(firstLine).match(report.first()).hasMatch(), qPrintable(report.first()));
    // value gives an empty string past the end of the list, so a missing second line fails the
    // match below instead of the lookup.
    const QString next = lines.value(lines.indexOf(report.first()) + 1);
    QVERIFY2(QRegularExpression(secondLine).match(next).hasMatch(), qPrintable(next));
}

QTEST_GUILESS_MAIN(tst_StartupFailure)
#include "tst_startupfailure.moc"
