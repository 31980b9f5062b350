#include "services/window_lock.h"

#include "services/x11.h"

#include <QWidget>
#include <QWindow>

#include <cstring>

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
    static const xcb_atom_t state = x11Atom(connection, "_NET_WM_STATE");
    static const xcb_atom_t stateAbove = x11Atom(connection, "_NET_WM_STATE_ABOVE");
    event.type = state;
    event.data.data32[0] = above ? 1 : 0; // add or remove
    event.data.data32[1] = stateAbove;
    event.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, x11Root(connection),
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
