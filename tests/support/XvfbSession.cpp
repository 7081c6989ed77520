/*
 * Starts Xvfb on a display number the server picks for itself, reads that number back through a
 * pipe, and runs tools and a window manager on that display. A failed start throws nothing: the
 * constructor returns early and m_display stays empty, which started() reports. environment()
 * turns the display into process settings, which run() and startWindowManager() give to their
 * children, and waitForWindow() polls through run().
 */
#include "tests/support/XvfbSession.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

XvfbSession::XvfbSession()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return;
    // The server inherits the write end, fds[1], and is told its number by -displayfd.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_server.setProgram(QStringLiteral("Xvfb"));
    // -noreset: by default the server starts afresh when its last client goes, and a program
    // started at that moment cannot connect; a test that starts one program after another
    // without a window manager would meet that now and then.
    m_server.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Each side closes the end it does not use. Were the write end left open here, the read loop
    // below would never see end of file if the server died without reporting.
    m_server.setChildProcessModifier([fds] { ::close(fds[0]); });
    m_server.start();
    ::close(fds[1]);
    if (!m_server.waitForStarted(5000)) {
        ::close(fds[0]);
        return;
    }
    // Blocks until the server writes its line or exits: "99" and a newline give ":99", and an end
    // of file with no digits leaves m_display empty.
    QByteArray number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (!number.isEmpty())
        m_display = QLatin1Char(':') + QString::fromLatin1(number);
}

XvfbSession::~XvfbSession()
{
    // The window manager goes first, while its display still exists.
    for (QProcess *process : {&m_windowManager, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }
}

QProcessEnvironment XvfbSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Forcing xcb and dropping WAYLAND_DISPLAY keeps a program off the desktop session the tests
    // were started from.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

QString XvfbSession::run(const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    // A tool that overruns is killed and its output so far is still returned; one that cannot
    // start gives an empty string.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString XvfbSession::waitForWindow(const QString &name, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The name is escaped and anchored at both ends, so "Song" does not match a window called
        // "Songs".
        const QString ids = run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$')});
        // xdotool prints one id per line; the last is taken when several windows match.
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).constLast();
        QThread::msleep(100);
    }
    return {};
}

bool XvfbSession::startWindowManager()
{
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // A window mapped while the manager is still starting may never be shown: wait until it
    // has announced itself on the root window.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id")))
            return true;
        QThread::msleep(20);
    }
    return false;
}
