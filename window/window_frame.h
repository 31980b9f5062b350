// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Asks the window manager for a title bar without a close, minimise or
// maximise button, and no resizing; a bare border where the window manager
// puts buttons on every title bar. Does nothing off X11.
void requestFixedDialogFrame(QWidget *window);
