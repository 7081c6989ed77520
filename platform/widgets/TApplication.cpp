/*
 * Catches exceptions from event handling and shows them in an error box. Inside an event,
 * runHandler parks the exception in s_pending with the current depth; notify counts nested
 * deliveries and hands it to HandleException once the depth falls below that mark. Termination
 * signals arrive as bytes on a descriptor and end in closing the windows and quitting.
 */
#include "platform/widgets/TApplication.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TerminationRequest.h"
#include "platform/widgets/Dialogs.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

int TApplication::s_notifyDepth = 0;
std::exception_ptr TApplication::s_pending;
int TApplication::s_pendingDepth = 0;

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void TApplication::setTitle(const QString &title)
{
    setApplicationTitle(title);
}

QString TApplication::Title() const
{
    return applicationTitle();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // The destructor also runs on a throw, so the count is already back before the catch block
    // opens a box with events of its own.
    struct DepthScope
    {
        DepthScope() { ++s_notifyDepth; }
        ~DepthScope() { --s_notifyDepth; }
    };
    bool result = false;
    try {
        DepthScope depth;
        result = QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
    // Only once the event that deferred it is delivered: not at the end of one that Qt sends
    // inside it, such as the repaint a scroll bar asks for while it takes a click.
    if (s_pending && s_notifyDepth < s_pendingDepth) {
        // Say a handler defers at depth 1: a nested repaint returns to depth 1 and shows nothing,
        // then the outer event returns to 0 and shows it. s_pending is emptied first, as the box's
        // own events pass through here and would show the error again.
        std::exception_ptr error = std::exchange(s_pending, nullptr);
        HandleException(error);
    }
    return result;
}

void TApplication::endOnTerminationSignals()
{
    const int notice = watchTerminationSignals();
    if (notice < 0)
        return;
    auto *notifier = new QSocketNotifier(notice, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [notice] {
        char byte;
        // Empties the descriptor so that several signals count as one request; it must not block,
        // or the last read would hang.
        while (::read(notice, &byte, 1) == 1) {
        }
        closeAllWindows();
        quit();
    });
}

void TApplication::runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        // Inside an event: shown when that event has been delivered. Outside any event (the
        // window being built), shown at once.
        if (s_notifyDepth > 0 && !s_pending) {
            s_pending = std::current_exception();
            s_pendingDepth = s_notifyDepth;
        } else {
            // Also taken when an error is already waiting, since s_pending holds only one.
            HandleException(std::current_exception());
        }
    }
}

QString TApplication::defaultErrorText(const QString &message)
{
    // Compares character codes: letters and digits sort after the full stop, so "Disk full" gains
    // one, while a closing "!" sorts before it and stays as it is.
    if (!message.isEmpty() && message.back().unicode() > '.')
        return message + QLatin1Char('.');
    return message;
}

void TApplication::HandleException(std::exception_ptr error)
{
    // A grab left in place would keep mouse clicks from reaching the box.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    try {
        // Rethrowing is how the type behind an exception_ptr is found: EAbort ends silently, the
        // rest goes on to the box.
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return;
    } catch (...) {
    }
    DialogRequest request;
    request.caption = applicationTitle();
    request.text = defaultErrorText(exceptionMessage(error));
    request.icon = DialogIcon::Stop;
    showDialog(request);
}

QString TApplication::applicationErrorText(const Exception &error)
{
    QString message = error.message();
    if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Two digits per byte of a pointer, zero-padded: 0x4a10 becomes 0000000000004A10 on a 64-bit
    // system.
    const QString address = QStringLiteral("%1").arg(quintptr(error.address()), int(sizeof(void *) * 2), 16,
                                                     QLatin1Char('0')).toUpper();
    // One arg call fills all four places in a single pass, so a "%1" inside the message is not
    // replaced.
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4")
        .arg(QString::fromLatin1(error.className()), module, address, message);
}

void TApplication::ShowApplicationError(const Exception &error)
{
    DialogRequest request;
    request.caption = QStringLiteral("Application Error");
    request.text = applicationErrorText(error);
    // Also for whoever started it from a terminal or a session log.
    fprintf(stderr, "%s\n", qPrintable(request.text));
    request.icon = DialogIcon::Stop;
    showDialog(request);
}
