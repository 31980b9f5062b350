// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/desktop_window_manager.h"

#include "services/x11.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

struct Atoms
{
    xcb_atom_t state, above, shaded, sticky, desktop, currentDesktop, showingDesktop, wmState, clientList,
        clientListStacking, activeWindow, restackWindow, windowType, typeDock, typeDesktop, timestamp;
};

// Looked up once: every judged answer locks again, and each look-up is a round trip.
const Atoms &atoms(xcb_connection_t *connection)
{
    static const Atoms atoms = {
        x11Atom(connection, "_NET_WM_STATE"),
        x11Atom(connection, "_NET_WM_STATE_ABOVE"),
        x11Atom(connection, "_NET_WM_STATE_SHADED"),
        x11Atom(connection, "_NET_WM_STATE_STICKY"),
        x11Atom(connection, "_NET_WM_DESKTOP"),
        x11Atom(connection, "_NET_CURRENT_DESKTOP"),
        x11Atom(connection, "_NET_SHOWING_DESKTOP"),
        x11Atom(connection, "WM_STATE"),
        x11Atom(connection, "_NET_CLIENT_LIST"),
        x11Atom(connection, "_NET_CLIENT_LIST_STACKING"),
        x11Atom(connection, "_NET_ACTIVE_WINDOW"),
        x11Atom(connection, "_NET_RESTACK_WINDOW"),
        x11Atom(connection, "_NET_WM_WINDOW_TYPE"),
        x11Atom(connection, "_NET_WM_WINDOW_TYPE_DOCK"),
        x11Atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP"),
        x11Atom(connection, "_CHIFFRELUNE_TIMESTAMP"),
    };
    return atoms;
}

enum : uint32_t { Remove = 0, Add = 1, FromApplication = 1, FromPager = 2, IconicState = 3 };
constexpr uint32_t StackingEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

xcb_window_t handle(QWidget *window) { return xcb_window_t(window->winId()); }

} // namespace

DesktopWindowManager::DesktopWindowManager() = default;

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

void DesktopWindowManager::askRaised(QWidget *window)
{
    window->raise();
    // Some window managers refuse a client's own restacking but take a pager's.
    if (xcb_connection_t *connection = x11Connection())
        x11AskWindowManager(connection, handle(window), atoms(connection).restackWindow,
                            {FromPager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
}

// Hand-written X11 from here on: Qt has no API for shading, desktops, the
// window manager's state of a window or the stacking of other programs' windows.

void DesktopWindowManager::askActive(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        window->activateWindow();
        return;
    }
    // A window manager weighs the request by its time: an empty change of a
    // property of our own makes the server tell the current one, and the
    // request leaves when that news comes (nativeEventFilter).
    m_activationAsked = true;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, handle(window), atoms(connection).timestamp,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(connection);
}

void DesktopWindowManager::askShown(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        window->showNormal();
        return;
    }
    // Mapping an iconic window asks for its normal state; the focus request
    // serves the window managers that want it from a pager.
    xcb_map_window(connection, handle(window));
    xcb_flush(connection);
    askActive(window);
}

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
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const Atoms &a = atoms(connection);
    // Some window managers put a window on every desktop through one hint, some through the other.
    const bool everywhere = desktop == ManagedState::AllDesktops;
    x11AskWindowManager(connection, handle(window), a.state,
                        {everywhere ? Add : Remove, a.sticky, 0, FromApplication, 0});
    x11AskWindowManager(connection, handle(window), a.desktop, {desktop, FromApplication, 0, 0, 0});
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
    // properties and the restacking of its children are added to whatever
    // Qt listens to there.
    const xcb_window_t root = x11Root(connection);
    if (!m_rootMask) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
        if (attributes) {
            m_rootMask = attributes->your_event_mask;
            m_ownStackingEvents = !(*m_rootMask & StackingEvents);
            const uint32_t mask = *m_rootMask | XCB_EVENT_MASK_PROPERTY_CHANGE | StackingEvents;
            xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection);
        }
        std::free(attributes);
    }
    m_watched = handle(window);
    m_report = std::move(report);
    if (!m_filtering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    reportSoon(); // the state it is in now, minimised or covered before the lock
}

void DesktopWindowManager::unwatch()
{
    m_watched = 0;
    m_report = nullptr;
    m_activationAsked = false;
    if (m_reportTimer)
        m_reportTimer->stop();
    xcb_connection_t *connection = x11Connection();
    if (connection && m_rootMask) {
        xcb_change_window_attributes(connection, x11Root(connection), XCB_CW_EVENT_MASK, &*m_rootMask);
        xcb_flush(connection);
    }
    m_rootMask.reset();
}

void DesktopWindowManager::reportSoon()
{
    if (!m_reportTimer) {
        m_reportTimer = std::make_unique<QTimer>();
        m_reportTimer->setSingleShot(true);
        m_reportTimer->setInterval(0);
        QObject::connect(m_reportTimer.get(), &QTimer::timeout, [this] {
            if (m_report)
                m_report(read());
        });
    }
    m_reportTimer->start();
}

bool DesktopWindowManager::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_report || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const xcb_window_t root = x11Root(connection);
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: {
        // Every one of them has the window it was selected on first.
        const auto *change = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        if (change->event != root)
            return false;
        reportSoon();
        return m_ownStackingEvents; // Qt did not ask for the root's children
    }
    case XCB_CLIENT_MESSAGE: {
        // Requests to the window manager, ours and pagers', reach the root's
        // listeners too; Qt would warn of each.
        const auto *request = reinterpret_cast<const xcb_client_message_event_t *>(event);
        const Atoms &a = atoms(connection);
        const xcb_atom_t types[] = {a.state, a.desktop, a.showingDesktop, a.activeWindow, a.restackWindow};
        return m_ownStackingEvents && std::find(std::begin(types), std::end(types), request->type) != std::end(types);
    }
    case XCB_PROPERTY_NOTIFY: break;
    default: return false;
    }
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    const Atoms &a = atoms(connection);
    if (change->window == m_watched && change->atom == a.timestamp) {
        if (m_activationAsked) {
            m_activationAsked = false;
            x11AskWindowManager(connection, m_watched, a.activeWindow, {FromPager, change->time, 0, 0, 0});
        }
        return true;
    }
    const bool ours = change->window == m_watched
        && (change->atom == a.state || change->atom == a.desktop || change->atom == a.wmState);
    const bool desktops = change->window == root
        && (change->atom == a.showingDesktop || change->atom == a.currentDesktop || change->atom == a.clientListStacking
            || change->atom == a.activeWindow);
    if (ours || desktops)
        reportSoon();
    return false; // Qt reads the same changes for its own window state
}

ManagedState DesktopWindowManager::read() const
{
    xcb_connection_t *connection = x11Connection();
    const Atoms &a = atoms(connection);
    const xcb_window_t root = x11Root(connection);
    const std::vector<xcb_atom_t> states = x11AtomList(connection, m_watched, a.state);
    const auto has = [&](xcb_atom_t atom) { return std::find(states.begin(), states.end(), atom) != states.end(); };
    ManagedState state;
    state.above = has(a.above);
    state.shaded = has(a.shaded);
    // A window manager without desktops leaves the property out: nothing to bring back.
    state.desktop = x11Cardinal(connection, m_watched, a.desktop).value_or(ManagedState::AllDesktops);
    state.currentDesktop = x11Cardinal(connection, root, a.currentDesktop).value_or(0);
    // Some window managers mark the windows of other desktops iconic too:
    // only a minimise on the desktop shown is one.
    const bool shownDesktop = state.desktop == ManagedState::AllDesktops || state.desktop == state.currentDesktop;
    state.minimised = shownDesktop && x11Cardinal(connection, m_watched, a.wmState).value_or(0) == IconicState;
    state.desktopShown = x11Cardinal(connection, root, a.showingDesktop).value_or(0) != 0;
    state.covered = covered();
    qCDebug(lcLock, "window manager says: above %d, shaded %d, minimised %d, desktop %u of %u, covered %d", state.above,
            state.shaded, state.minimised, state.desktop, state.currentDesktop, state.covered);
    return state;
}

bool DesktopWindowManager::covered() const
{
    xcb_connection_t *connection = x11Connection();
    const xcb_window_t root = x11Root(connection);
    const xcb_window_t frame = x11TopLevel(connection, m_watched);
    // The server's own order of the frames: some window managers report
    // their stacking list wrongly.
    const std::vector<xcb_window_t> children = x11Children(connection, root);
    const auto ours = std::find(children.begin(), children.end(), frame);
    if (frame == XCB_WINDOW_NONE || ours == children.end())
        return false;

    struct Seen
    {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Seen> seen;
    for (auto it = ours; it != children.end(); ++it)
        seen.push_back({*it, xcb_get_window_attributes(connection, *it), xcb_get_geometry(connection, *it)});
    struct Box
    {
        int x = 0, y = 0, right = 0, bottom = 0;
    };
    std::optional<Box> ourBox;
    std::set<xcb_window_t> over;
    for (const Seen &s : seen) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(connection, s.attributes, nullptr);
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, s.geometry, nullptr);
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            const int border = 2 * geometry->border_width;
            const Box box{geometry->x, geometry->y, geometry->x + geometry->width + border,
                          geometry->y + geometry->height + border};
            if (s.window == frame)
                ourBox = box;
            // Some window managers make their frames override-redirect:
            // whether a window is another program's is told below.
            else if (ourBox && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && box.x < ourBox->right
                     && ourBox->x < box.right && box.y < ourBox->bottom && ourBox->y < box.bottom)
                over.insert(s.window);
        }
        std::free(attributes);
        std::free(geometry);
    }
    if (!ourBox || over.empty())
        return false;

    // Only another program's window counts: a window manager's own windows
    // (its task bar, its screen edges) and the desktop's panels stay above
    // by design.
    const std::vector<uint32_t> clients = x11AtomList(connection, root, atoms(connection).clientList);
    if (clients.empty())
        return true; // no list of windows to tell them apart
    for (const uint32_t client : clients) {
        if (client == m_watched)
            continue;
        const xcb_window_t top = x11TopLevel(connection, client);
        if (!over.count(top))
            continue;
        const std::vector<xcb_atom_t> types = x11AtomList(connection, client, atoms(connection).windowType);
        const bool panel = std::any_of(types.begin(), types.end(), [&](xcb_atom_t type) {
            return type == atoms(connection).typeDock || type == atoms(connection).typeDesktop;
        });
        if (!panel)
            return true;
    }
    return false;
}
