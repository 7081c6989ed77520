/*
 * Filters the application's native X11 events and answers a close request for one window by
 * calling its close() directly. The constructor installs the filter only if the close atom exists,
 * and each event is compared with atoms looked up once. The application object must exist before
 * the relay and outlive it, as both constructor and destructor use it.
 */
#include "platform/widgets/CloseRequestRelay.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

struct CloseAtoms
{
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name)
{
    // The 1 asks for existing atoms only: a name nobody has interned gives none instead of
    // creating it.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The atoms of the close request (ICCCM WM_DELETE_WINDOW), learnt once; none off X11.
const CloseAtoms &closeAtoms()
{
    // The first call fixes the answer for the whole run, so it must not come before the
    // application object exists.
    static const CloseAtoms atoms = [] {
        CloseAtoms found;
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (x11 && x11->connection()) {
            found.protocols = existingAtom(x11->connection(), "WM_PROTOCOLS");
            found.deleteWindow = existingAtom(x11->connection(), "WM_DELETE_WINDOW");
        }
        return found;
    }();
    return atoms;
}

} // namespace

CloseRequestRelay::CloseRequestRelay(QWidget *window) : m_window(window)
{
    if (closeAtoms().deleteWindow != XCB_ATOM_NONE)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

CloseRequestRelay::~CloseRequestRelay()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CloseRequestRelay::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window || !m_window->windowHandle())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client and is masked off before comparing.
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *request = static_cast<const xcb_client_message_event_t *>(message);
    const CloseAtoms &atoms = closeAtoms();
    if (request->format != 32 || request->type != atoms.protocols || request->data.data32[0] != atoms.deleteWindow
        || request->window != xcb_window_t(m_window->windowHandle()->winId()))
        return false;
    m_window->close();
    // True stops the event here, so Qt does not handle the same request again.
    return true;
}
