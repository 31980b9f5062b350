// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/x11.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

// Wraps the XCB requests used to talk to the X server and its window manager. Callers get the
// application's connection here, null off xcb, and pass it to the other helpers, which do not
// check it. Queries wait for their reply, copy what they need and free it, turning a failed reply
// into an empty result. Requests to the window manager go through the root window without waiting
// for an answer. The server's time alone uses a separate connection, opened at the first call and
// kept.
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request fails. Nothing is cached: each call is a round trip.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

xcb_window_t x11Root(xcb_connection_t *connection)
{
    // Takes the first screen of the setup data, whichever screen the display name selects.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

void x11AskWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                         std::array<uint32_t, 5> data)
{
    xcb_client_message_event_t event;
    // Clears the padding and the fields not set below, so no stray stack bytes are sent to the
    // server.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    // The event goes to the root with the substructure masks, since that is where a window manager
    // listens; `event.window` tells which window is meant.
    xcb_send_event(connection, 0, x11Root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    // XCB buffers requests and no reply is awaited here, so without the flush the message could
    // stay unsent.
    xcb_flush(connection);
}

namespace {

std::vector<uint32_t> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    // Reads at most 64 units of 32 bits, so a longer list is cut to its first 64 values. A missing
    // property has format 0 and gives an empty vector.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 64);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes make 3 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace

std::optional<uint32_t> x11Cardinal(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const std::vector<uint32_t> values = property32(connection, window, property);
    // An absent property stays distinct from one that holds 0.
    if (values.empty())
        return std::nullopt;
    return values.front();
}

std::vector<xcb_atom_t> x11AtomList(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const std::vector<uint32_t> values = property32(connection, window, property);
    return {values.begin(), values.end()};
}

namespace {

// A window that no one sees, whose property changes the server stamps with its time.
class TimeWindow
{
public:
    TimeWindow()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_window = xcb_generate_id(m_connection);
        // Property changes are selected when the window is created; without this mask now() would
        // wait for an event that never comes.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, x11Root(m_connection), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        m_property = x11Atom(m_connection, "_CHIFFRELUNE_TIME");
    }
    ~TimeWindow() { xcb_disconnect(m_connection); }
    TimeWindow(const TimeWindow &) = delete;
    TimeWindow &operator=(const TimeWindow &) = delete;

    std::optional<uint32_t> now()
    {
        if (xcb_connection_has_error(m_connection) || m_property == XCB_ATOM_NONE)
            return std::nullopt;
        // Appending zero bytes leaves the property's content as it is, yet the server still sends
        // a stamped PropertyNotify.
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, m_property, XCB_ATOM_STRING, 8, 0, nullptr);
        // Must come before the wait, which does not send buffered requests itself.
        xcb_flush(m_connection);
        // Other events are dropped until the notification arrives; a null event means the
        // connection broke, and ends the wait.
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            // The mask removes the top bit, which marks events sent by another client.
            const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const uint32_t time = stamped ? reinterpret_cast<xcb_property_notify_event_t *>(event)->time : 0;
            std::free(event);
            if (stamped)
                return time;
        }
        return std::nullopt;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
};

} // namespace

std::optional<uint32_t> x11ServerTime()
{
    if (!x11Connection())
        return std::nullopt;
    // Built after the platform check, so no second connection is opened off xcb.
    static TimeWindow window;
    return window.now();
}

std::vector<xcb_window_t> x11Children(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    std::vector<xcb_window_t> children;
    if (tree) {
        const xcb_window_t *first = xcb_query_tree_children(tree);
        // Copied before the reply is freed, as `first` points inside it.
        children.assign(first, first + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
    return children;
}

xcb_window_t x11TopLevel(xcb_connection_t *connection, xcb_window_t window)
{
    // A window manager nests a client a few windows deep at most.
    for (int depth = 0; depth < 8 && window != XCB_WINDOW_NONE; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root)
            return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

std::string x11WindowManagerName(xcb_connection_t *connection)
{
    // The root's property names a helper window, and that window carries the name.
    const std::optional<uint32_t> check =
        x11Cardinal(connection, x11Root(connection), x11Atom(connection, "_NET_SUPPORTING_WM_CHECK"));
    if (!check)
        return {};
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, *check, x11Atom(connection, "_NET_WM_NAME"), XCB_ATOM_ANY, 0, 64);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string name;
    if (reply && reply->format == 8)
        name.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                    size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return name;
}
