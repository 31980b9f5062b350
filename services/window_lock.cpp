#include "services/window_lock.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

namespace {

xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

void DesktopWindowStacker::setAbove(QWidget *window, bool above)
{
    if (!window->isVisible())
        window->show();
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        // Sets the flag on the existing window: QWidget::setWindowFlag would re-create it.
        if (QWindow *handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, above);
        return;
    }
    // The window manager's own "above" state, asked for as a pager would.
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    // Looked up once: every judged answer locks again, and each look-up is a round trip.
    static const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    static const xcb_atom_t stateAbove = atom(connection, "_NET_WM_STATE_ABOVE");
    event.type = state;
    event.data.data32[0] = above ? 1 : 0; // add or remove
    event.data.data32[1] = stateAbove;
    event.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

void Module1::SetTopMost(WindowStacker &stacker, QWidget *window, bool onTop)
{
    try {
        stacker.setAbove(window, onTop);
    } catch (...) {
        // A stacking change that fails is not the game's concern.
    }
}

void requestFixedDialogFrame(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // Qt fills only the functions of the Motif hints; some window managers
    // draw their buttons unless the decorations are given too.
    enum { Functions = 1, Decorations = 2, FunctionMove = 4, DecorBorder = 2, DecorTitle = 8 };
    const quint32 hints[5] = {Functions | Decorations, FunctionMove, DecorBorder | DecorTitle, 0, 0};
    const xcb_atom_t motif = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motif, motif, 32, 5, hints);
    xcb_flush(connection);
}
