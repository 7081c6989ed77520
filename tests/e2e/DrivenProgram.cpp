/*
 * Drives a program from outside through xdotool, xclip, xwininfo and xprop, run on the private
 * display that m_x holds. Nothing is read from the program's memory: window ids, titles, standard
 * error and the exit code are all there is to judge it by. Settings for the launch are gathered
 * first and take effect in start(). waitForMainWindow() must then succeed before input is given,
 * because it stores the window id that activate() needs and the client origin that click() adds.
 * Waiting is done by polling against deadlines, and failures come back as false or -1.
 */
#include "tests/e2e/DrivenProgram.h"

#include "tests/e2e/ControlPlaces.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

const QString kMainWindowName = QStringLiteral("Conversor de Músicas");
const QString kXdotool = QStringLiteral("xdotool");

QString exactName(const QString &name)
{
    // xdotool searches with a pattern and would accept a match inside a longer title. Anchors and
    // escaping hold it to the whole title: Kadrumel.exe becomes ^Kadrumel\.exe$.
    return QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
}

} // namespace

// m_x is declared before m_environment and m_process, so the display exists before its environment
// is copied, and the process object is destroyed before the display.
DrivenProgram::DrivenProgram(const QString &program, const QString &installationFolder)
    : m_program(program), m_folder(installationFolder), m_environment(m_x.environment()), m_user(::getuid())
{
    if (m_x.started())
        m_x.startWindowManager();
    // A temporary file has no name until it is opened, and both start() and standardError() go by
    // the name.
    m_standardError.open();
    // The engine settings this test's own client library made for it: the program makes its own.
    m_environment.remove(QStringLiteral("FIREBIRD"));
    m_environment.remove(QStringLiteral("FIREBIRD_LOCK"));
}

DrivenProgram::~DrivenProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The embedded engine catches SIGTERM, so only a kill ends a program left running.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Read after the kill, so that the last output is included; the temporary file goes with its
    // member once this body ends.
    std::fputs(qPrintable(standardError()), stderr);
}

void DrivenProgram::writeInstallation(const QString &settingsFirstLine)
{
    QDir().mkpath(m_folder);
    const QDir folder(m_folder);
    QFile settings(folder.filePath(QStringLiteral("Base.ini")));
    // Removed first, so that a null first line leaves no settings from an earlier test. An empty
    // string that is not null still makes a file, with one blank line.
    settings.remove();
    if (!settingsFirstLine.isNull() && settings.open(QIODevice::WriteOnly))
        settings.write(settingsFirstLine.toUtf8() + "\r\n");
    settings.close();

    QFile credentials(folder.filePath(QStringLiteral("Credenciais.ini")));
    credentials.remove();
    if (credentials.open(QIODevice::WriteOnly)) {
        // Opening has created the file, so its permissions are narrowed before anything is
        // written.
        credentials.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        credentials.write("user_name=SYSDBA\n");
    }
}

void DrivenProgram::setEnvironmentVariable(const QString &name, const QString &value)
{
    // Kept until start(). The constructor has already removed the engine's variables, so a test
    // can still put one back here.
    m_environment.insert(name, value);
}

void DrivenProgram::runAs(uid_t user)
{
    m_user = user;
}

bool DrivenProgram::start()
{
    m_process.setProcessEnvironment(m_environment);
    m_process.setWorkingDirectory(m_folder);
    m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // Appending keeps the output of an earlier start by the same object.
    m_process.setStandardErrorFile(m_standardError.fileName(), QIODevice::Append);
    if (m_user == ::getuid()) {
        m_process.start(m_program, {});
    } else {
        // setpriv replaces itself with the program, so the process id, signals and exit code are
        // still the program's own.
        const QString id = QString::number(m_user);
        m_process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                                    QStringLiteral("--clear-groups"), QStringLiteral("--"), m_program});
    }
    return m_process.waitForStarted(5000);
}

QString DrivenProgram::standardError() const
{
    // A second handle opened by name reads from the beginning at each call, even while the program
    // is writing.
    QFile file(m_standardError.fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool DrivenProgram::waitForMainWindow(int timeoutMs)
{
    m_mainWindow = m_x.waitForWindow(kMainWindowName, timeoutMs);
    if (m_mainWindow.isEmpty())
        return false;
    // The window manager may still place the frame: take the client's place once it holds.
    static const QRegularExpression corner(QStringLiteral("Absolute upper-left ([XY]):\\s+(-?\\d+)"));
    // Two readings in a row must agree: (0,0), (4,25), (4,25) ends at the third. This has five
    // seconds of its own, on top of timeoutMs.
    QPoint previous(-1, -1);
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        const QString info = m_x.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m_mainWindow});
        QPoint place;
        auto matches = corner.globalMatch(info);
        // xwininfo prints X and Y on separate lines, so each match fills one coordinate.
        while (matches.hasNext()) {
            const auto match = matches.next();
            (match.captured(1) == QLatin1String("X") ? place.rx() : place.ry()) = match.captured(2).toInt();
        }
        if (place == previous && info.contains(QLatin1String("IsViewable"))) {
            m_clientOrigin = place;
            return true;
        }
        previous = place;
        QThread::msleep(150);
    }
    return false;
}

bool DrivenProgram::mainWindowShown() const
{
    return !visibleWindows(exactName(kMainWindowName)).isEmpty();
}

void DrivenProgram::click(const QPoint &clientPlace)
{
    // With the client area at (4,25), the place (100,40) is clicked at (104,65). --sync holds the
    // click back until the pointer has moved.
    const QPoint screen = m_clientOrigin + clientPlace;
    m_x.run(kXdotool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                       QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void DrivenProgram::typeText(const QString &text)
{
    // The -- lets a text that begins with a hyphen be typed rather than read as an option.
    m_x.run(kXdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                       QStringLiteral("--"), text});
}

void DrivenProgram::typeInto(const QRect &box, const QString &text)
{
    activate(m_mainWindow);
    click(box);
    typeText(text);
}

bool DrivenProgram::pasteInto(const QRect &box, const QString &text)
{
    // xclip reads the text from a file and stays behind to serve it as the clipboard.
    QTemporaryFile file;
    // Flushed because xclip is another process and sees only what has left this one's buffer.
    if (!file.open() || file.write(text.toUtf8()) < 0 || !file.flush())
        return false;
    const QStringList clipboard{QStringLiteral("-selection"), QStringLiteral("clipboard")};
    m_x.run(QStringLiteral("xclip"), clipboard + QStringList{file.fileName()});
    // The clipboard is read back before the window is touched, so a false return means that
    // nothing was clicked or pasted.
    if (m_x.run(QStringLiteral("xclip"), clipboard + QStringList{QStringLiteral("-o")}) != text.trimmed())
        return false;
    activate(m_mainWindow);
    click(box);
    m_x.run(kXdotool, {QStringLiteral("key"), QStringLiteral("ctrl+v")});
    return true;
}

bool DrivenProgram::answerBox(const QString &caption, const QString &key, int timeoutMs)
{
    const QString box = m_x.waitForWindow(caption, timeoutMs);
    if (box.isEmpty())
        return false;
    // A key that arrives before the box has the focus is lost: give it again until the
    // box is gone.
    for (int attempt = 0; attempt < 5; ++attempt) {
        activate(box);
        m_x.run(kXdotool, {QStringLiteral("key"), key});
        const QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            // The window's id decides, not its caption: a following box with the same caption does
            // not count as this one. Splitting into lines compares whole ids, as one could be part
            // of another.
            if (!visibleWindows(exactName(caption)).split(QLatin1Char('\n')).contains(box))
                return true;
            QThread::msleep(50);
        }
    }
    return false;
}

bool DrivenProgram::boxShown(const QString &caption) const
{
    return !visibleWindows(exactName(caption)).isEmpty();
}

QStringList DrivenProgram::dialogs() const
{
    QStringList found;
    const QString windows = m_x.run(kXdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(processId())});
    for (const QString &window : windows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The process id also finds the main window; the type keeps the dialogs alone.
        if (windowProperty(window, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(QLatin1String("_DIALOG")))
            found.append(window);
    }
    return found;
}

QString DrivenProgram::windowProperty(const QString &window, const QString &property) const
{
    return m_x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property});
}

void DrivenProgram::keyTo(const QString &window, const QString &key)
{
    activate(window);
    m_x.run(kXdotool, {QStringLiteral("key"), key});
}

bool DrivenProgram::kill()
{
    m_process.kill();
    return m_process.waitForFinished(5000);
}

int DrivenProgram::closeMainWindow()
{
    if (m_process.state() == QProcess::NotRunning)
        return -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        askToCloseMainWindow();
        // Each request gets five seconds before the next, so a close that had no effect is
        // repeated, up to three times.
        if (m_process.waitForFinished(5000))
            return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    return -1;
}

void DrivenProgram::askToCloseMainWindow()
{
    // The window manager applies Alt+F4 to the active window, so the main window must be that one
    // first.
    activate(m_mainWindow);
    m_x.run(kXdotool, {QStringLiteral("key"), QStringLiteral("alt+F4")});
}

// The leading :: reaches the system call; the member kill() would hide it and takes no signal.
void DrivenProgram::sendSignal(int signal)
{
    ::kill(pid_t(m_process.processId()), signal);
}

int DrivenProgram::waitForExit(int timeoutMs)
{
    // waitForFinished gives false for a process that has already ended, so the state is asked
    // first; otherwise a quick exit would be reported as -1.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool DrivenProgram::startWithFolders(const QString &database, const QString &origin, const QString &destination)
{
    // The settings must be on disk before the launch, and the window's place known before typing.
    // True means that the window came up; what the boxes then hold is not checked.
    writeInstallation(database);
    if (!start() || !waitForMainWindow())
        return false;
    typeInto(ControlPlaces::EdOrigemText, origin);
    typeInto(ControlPlaces::EdDestinoText, destination);
    return true;
}

bool DrivenProgram::activate(const QString &window)
{
    // Activation is a request that the window manager carries out later, so the active window is
    // asked for again after each one, for about a second at least.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (m_x.run(kXdotool, {QStringLiteral("getactivewindow")}) == window)
            return true;
        m_x.run(kXdotool, {QStringLiteral("windowactivate"), window});
        QThread::msleep(50);
    }
    return false;
}

QString DrivenProgram::visibleWindows(const QString &pattern) const
{
    // Gives one window id a line, or an empty string when no visible window matches.
    return m_x.run(kXdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
}
