// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/window_frame.h"

#include "services/x11.h"

#include <QWidget>

void requestFixedDialogFrame(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // Qt fills only the functions of the Motif hints; some window managers
    // draw their buttons unless the decorations are given too. Openbox and
    // fluxbox draw a close button on every title bar: there the frame has none.
    enum { Functions = 1, Decorations = 2, FunctionMove = 4, DecorBorder = 2, DecorTitle = 8 };
    const std::string manager = x11WindowManagerName(connection);
    const bool buttonsOnEveryTitle = manager == "Openbox" || manager == "Fluxbox";
    const quint32 decorations = buttonsOnEveryTitle ? quint32(DecorBorder) : quint32(DecorBorder | DecorTitle);
    const quint32 hints[5] = {Functions | Decorations, FunctionMove, decorations, 0, 0};
    const xcb_atom_t motif = x11Atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motif, motif, 32, 5, hints);
    xcb_flush(connection);
}
