// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/platform_choice.h"

#include "services/window_lock.h"

// Picks the platform from three values passed in, then puts it in the environment, where Qt looks
// when the application is constructed.
PlatformChoice choosePlatform(const QByteArray &waylandDisplay, const QByteArray &display,
                              const QByteArray &qpaPlatform)
{
    // The user's own value is kept: "wayland-egl" warns, "xcb" does not.
    if (!qpaPlatform.isEmpty())
        return {.platform = {}, .warn = qpaPlatform.startsWith("wayland")};
    if (waylandDisplay.isEmpty())
        return {};
    if (!display.isEmpty())
        return {.platform = "xcb", .warn = false};
    // Wayland with no X display leaves nothing to switch to, so Qt chooses and the caller warns.
    return {.platform = {}, .warn = true};
}

bool requestPlatformBeforeStart()
{
    const PlatformChoice choice =
        choosePlatform(qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM"));
    if (choice.warn)
        qCWarning(lcLock, "sur ce bureau (Wayland), la fenêtre ne peut pas rester au-dessus des autres fenêtres");
    if (choice.platform.isEmpty())
        return false;
    qputenv("QT_QPA_PLATFORM", choice.platform);
    return true;
}
