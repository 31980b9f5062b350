// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/desktop_window_manager.h"

#include "services/x11.h"

#include <QCoreApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

struct Atoms
{
    xcb_atom_t state, above, shaded, desktop, showingDesktop;
};

// Looked up once: every judged answer locks again, and each look-up is a round trip.
const Atoms &atoms(xcb_connection_t *connection)
{
    static const Atoms atoms = {
        x11Atom(connection, "_NET_WM_STATE"),
        x11Atom(connection, "_NET_WM_STATE_ABOVE"),
        x11Atom(connection, "_NET_WM_STATE_SHADED"),
        x11Atom(connection, "_NET_WM_DESKTOP"),
        x11Atom(connection, "_NET_SHOWING_DESKTOP"),
    };
    return atoms;
}

enum : uint32_t { Remove = 0, Add = 1, FromApplication = 1 };

xcb_window_t handle(QWidget *window) { return xcb_window_t(window->winId()); }

} // namespace

DesktopWindowManager::~DesktopWindowManager()
{
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void DesktopWindowManager::askAbove(QWidget *window, bool above)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        // Sets the flag on the existing window: QWidget::setWindowFlag would re-create it.
        if (QWindow *handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, above);
        return;
    }
    // Asked as a pager would: on xcb, QWindow::setFlag also rewrites the
    // decoration hints that the window's frame asks for.
    const Atoms &a = atoms(connection);
    x11AskWindowManager(connection, handle(window), a.state, {above ? Add : Remove, a.above, 0, FromApplication, 0});
}

// Hand-written X11 from here on: Qt has no API for shading, desktops or the
// window manager's state of a window.

void DesktopWindowManager::askUnshaded(QWidget *window)
{
    if (xcb_connection_t *connection = x11Connection()) {
        const Atoms &a = atoms(connection);
        x11AskWindowManager(connection, handle(window), a.state, {Remove, a.shaded, 0, FromApplication, 0});
    }
}

std::optional<quint32> DesktopWindowManager::desktop(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return std::nullopt;
    return x11Cardinal(connection, handle(window), atoms(connection).desktop);
}

void DesktopWindowManager::askDesktop(QWidget *window, quint32 desktop)
{
    if (xcb_connection_t *connection = x11Connection())
        x11AskWindowManager(connection, handle(window), atoms(connection).desktop, {desktop, FromApplication, 0, 0, 0});
}

void DesktopWindowManager::askWindowsShown()
{
    if (xcb_connection_t *connection = x11Connection())
        x11AskWindowManager(connection, x11Root(connection), atoms(connection).showingDesktop, {0, 0, 0, 0, 0});
}

void DesktopWindowManager::watch(QWidget *window, std::function<void(const ManagedState &)> report)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // The window's own property changes reach Qt already; the root's
    // "show desktop" mode is added to whatever Qt listens to there.
    const xcb_window_t root = x11Root(connection);
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    std::free(attributes);
    m_watched = handle(window);
    m_report = std::move(report);
    if (!m_filtering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
}

void DesktopWindowManager::unwatch()
{
    m_watched = 0;
    m_report = nullptr;
}

bool DesktopWindowManager::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_report || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    const Atoms &a = atoms(connection);
    const bool ours = change->window == m_watched && (change->atom == a.state || change->atom == a.desktop);
    const bool desktopMode = change->window == x11Root(connection) && change->atom == a.showingDesktop;
    if (ours || desktopMode)
        m_report(read());
    return false; // Qt reads the same changes for its own window state
}

ManagedState DesktopWindowManager::read() const
{
    xcb_connection_t *connection = x11Connection();
    const Atoms &a = atoms(connection);
    const std::vector<xcb_atom_t> states = x11AtomList(connection, m_watched, a.state);
    const auto has = [&](xcb_atom_t atom) { return std::find(states.begin(), states.end(), atom) != states.end(); };
    ManagedState state;
    state.above = has(a.above);
    state.shaded = has(a.shaded);
    // A window manager without desktops leaves the property out: nothing to bring back.
    state.desktop = x11Cardinal(connection, m_watched, a.desktop).value_or(ManagedState::AllDesktops);
    state.desktopShown = x11Cardinal(connection, x11Root(connection), a.showingDesktop).value_or(0) != 0;
    return state;
}
