// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The X server behind the xcb platform, for the few requests Qt has no API for.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The application's connection, or null when the platform is not xcb.
xcb_connection_t *x11Connection();
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name);
xcb_window_t x11Root(xcb_connection_t *connection);
// A request to the window manager about `window`, sent as a pager would send it.
void x11AskWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                         std::array<uint32_t, 5> data);
// A 32-bit property: its first value, or every atom of a list.
std::optional<uint32_t> x11Cardinal(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property);
std::vector<xcb_atom_t> x11AtomList(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property);
// The server's time now, as it stamps its events; none off xcb or when the
// server cannot be asked. A round trip on a connection of its own, since the
// event that tells it would otherwise be the application connection's.
std::optional<uint32_t> x11ServerTime();
// The children of a window, bottom to top, and the root's child that holds
// `window` (its frame under a reparenting window manager), or none.
std::vector<xcb_window_t> x11Children(xcb_connection_t *connection, xcb_window_t window);
xcb_window_t x11TopLevel(xcb_connection_t *connection, xcb_window_t window);
// The running window manager's name, as it gives it, or empty.
std::string x11WindowManagerName(xcb_connection_t *connection);
