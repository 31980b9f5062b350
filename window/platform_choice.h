// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// The platform asked of Qt before it starts, and whether the window lock
// cannot hold on the one it will use.
struct PlatformChoice
{
    QByteArray platform; // empty: Qt chooses
    bool warn = false;
    bool operator==(const PlatformChoice &) const = default;
};

// From WAYLAND_DISPLAY, DISPLAY and QT_QPA_PLATFORM, each empty when unset:
// X through XWayland where the session offers it and the user chose nothing,
// since Wayland lets no window keep itself above the others.
PlatformChoice choosePlatform(const QByteArray &waylandDisplay, const QByteArray &display,
                              const QByteArray &qpaPlatform);

// Applies the choice to this process before the application exists: sets
// QT_QPA_PLATFORM and prints the warning. Returns whether it set the variable.
bool requestPlatformBeforeStart();
