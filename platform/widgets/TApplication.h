#pragma once

#include <QApplication>

#include <exception>
#include <functional>

class Exception;

// The application object: its title, the default error box for an exception that escapes an
// event handler, and the start-up failure box.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override = default;

    void setTitle(const QString &title);
    QString Title() const;

    bool notify(QObject *receiver, QEvent *event) override;

    // A termination request (logout, kill, Ctrl+C) closes the windows as the user would, so the
    // catalogue is let go in order. The signals must be watched from the start of main on
    // (watchTerminationSignals).
    void endOnTerminationSignals();

    // Runs one event handler. What it throws is shown by the default error box once the event
    // that ran it has been delivered, so no exception unwinds through Qt's own frames.
    static void runHandler(const std::function<void()> &handler);

    // The default error box: a mouse grab released, an abort dropped, anything else shown.
    static void HandleException(std::exception_ptr error);
    // The text the default error box shows for an exception's message.
    static QString defaultErrorText(const QString &message);

    // The box shown when the main window cannot be built; the process then ends with 1.
    static void ShowApplicationError(const Exception &error);
    static QString applicationErrorText(const Exception &error);

private:
    static int s_notifyDepth;
    static std::exception_ptr s_pending;
    static int s_pendingDepth;   // the depth of the event that deferred it
};
