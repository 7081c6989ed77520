#pragma once

#include "tests/support/XvfbSession.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryFile>

#include <sys/types.h>

// The real program on a private X display with a window manager, driven with input events
// only. Its installation files lie in a folder of the test's own, fixed when the variant
// under test was built.
class DrivenProgram
{
public:
    DrivenProgram(const QString &program, const QString &installationFolder);
    ~DrivenProgram();
    DrivenProgram(const DrivenProgram &) = delete;
    DrivenProgram &operator=(const DrivenProgram &) = delete;

    bool displayStarted() const { return m_x.started(); }

    // Writes the settings file with this first line (no file at all when null) and a
    // credentials file that names the user only: the embedded engine needs no password.
    void writeInstallation(const QString &settingsFirstLine);

    // Before start: a variable of the program's environment, and a user other than this
    // test's to run it as (through setpriv).
    void setEnvironmentVariable(const QString &name, const QString &value);
    void runAs(uid_t user);

    bool start();
    // What the program has written to standard error so far; it is passed on to the test's
    // own standard error when the program is done with.
    QString standardError() const;
    // Waits for "Conversor de Músicas" and learns where its client area lies.
    bool waitForMainWindow(int timeoutMs = 15000);
    bool mainWindowShown() const;
    // Starts the program on that catalogue and types both folders into their boxes.
    bool startWithFolders(const QString &database, const QString &origin, const QString &destination);

    // Input as a user gives it, at places counted from the client area.
    void click(const QPoint &clientPlace);
    void click(const QRect &control) { click(control.center()); }
    void typeText(const QString &text);
    // Clicks into a text box and types; the main window is brought to the front first.
    void typeInto(const QRect &box, const QString &text);
    // Puts the text on the clipboard, clicks into a text box and pastes it with Ctrl+V; false
    // when the clipboard could not be filled.
    bool pasteInto(const QRect &box, const QString &text);

    // Waits for a box of that caption, gives it the key, and waits until it is gone.
    bool answerBox(const QString &caption, const QString &key = QStringLiteral("Return"),
                   int timeoutMs = 15000);
    bool boxShown(const QString &caption) const;

    qint64 processId() const { return m_process.processId(); }
    // The main window's id, once waitForMainWindow has found it.
    QString mainWindow() const { return m_mainWindow; }
    // The program's visible dialog windows, by window id.
    QStringList dialogs() const;
    // One property of a window as xprop prints it, e.g. _NET_WM_NAME(UTF8_STRING) = "".
    QString windowProperty(const QString &window, const QString &property) const;
    // Brings that window to the front and gives it one key.
    void keyTo(const QString &window, const QString &key);

    // Ends the program with SIGKILL, as a crash or a power button would; true once it is gone.
    bool kill();

    // Closes the main window as the window manager's close does; the program's exit code,
    // or -1 when it did not end.
    int closeMainWindow();
    // The window manager's close, given once; the program may take its time to end.
    void askToCloseMainWindow();
    void sendSignal(int signal);
    // The program's exit code once it ends, or -1 when it crashed or did not end in time.
    int waitForExit(int timeoutMs);

private:
    bool activate(const QString &window);
    QString visibleWindows(const QString &pattern) const;

    XvfbSession m_x;
    QString m_program;
    QString m_folder;
    QProcess m_process;
    QProcessEnvironment m_environment;
    QTemporaryFile m_standardError;
    uid_t m_user;
    QString m_mainWindow;
    QPoint m_clientOrigin;
};
