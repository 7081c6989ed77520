#pragma once

#include <QProcess>
#include <QTest>

// tst_shell_copy_helper runs one operation in a process of its own, as a run of the program.

// Starts it, lets it write its first chunk, and kills it there.
inline void killCopyHelperMidFile(const QString &kind, const QString &source, const QString &target)
{
    QProcess helper;
    helper.start(QStringLiteral(COPY_HELPER), {QStringLiteral("--stop"), kind, source, target});
    QVERIFY2(helper.waitForReadyRead(30000), qPrintable(helper.errorString()));
    QCOMPARE(helper.readAll(), QByteArray("c"));
    helper.kill();
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
}

// Runs it to its end; true when the file stands under its new name.
inline bool runCopyHelper(const QString &kind, const QString &source, const QString &target)
{
    QProcess helper;
    helper.start(QStringLiteral(COPY_HELPER), {kind, source, target});
    if (!helper.waitForFinished(30000)) {
        helper.kill();
        helper.waitForFinished();
        return false;
    }
    return helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
}
