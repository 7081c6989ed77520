#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

class QWidget;

// While it lives, the window manager's request to close the window (its close button, Alt+F4)
// reaches the window's close event even where Qt would drop it: a modal box in front of the
// window. On X11 the request waits with the user's input while a long command lets only
// repaints through, and so comes in just when such a box runs its loop. Elsewhere Qt delivers
// it without help, and the relay does nothing.
class CloseRequestRelay final : public QAbstractNativeEventFilter
{
public:
    explicit CloseRequestRelay(QWidget *window);
    ~CloseRequestRelay() override;
    CloseRequestRelay(const CloseRequestRelay &) = delete;
    CloseRequestRelay &operator=(const CloseRequestRelay &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWidget> m_window;
};
