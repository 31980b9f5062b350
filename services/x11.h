#pragma once

// The X server behind the xcb platform, for the few requests Qt has no API for.

#include <xcb/xcb.h>

// The application's connection, or null when the platform is not xcb.
xcb_connection_t *x11Connection();
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name);
xcb_window_t x11Root(xcb_connection_t *connection);
