#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A private X display for driving the real program with input events, as a user would.
class XvfbSession
{
public:
    XvfbSession();
    ~XvfbSession();

    bool started() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const;   // the process environment aimed at this display

    // Runs a helper tool (xdotool, xwininfo, import) on the display; its standard output.
    QString run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const;
    // Waits until a window of that exact name is mapped; its id, or empty.
    QString waitForWindow(const QString &name, int timeoutMs = 15000) const;
    // Starts a small window manager, so windows get real frames; true once it is running.
    bool startWindowManager();

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};
