// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/window_lock.h"

#include <QAbstractNativeEventFilter>

#include <functional>

// The window manager reached through X11 under xcb; elsewhere only the
// toolkit's stay-on-top flag, and no state to watch.
class DesktopWindowManager : public WindowManager, public QAbstractNativeEventFilter
{
public:
    ~DesktopWindowManager() override;
    void askAbove(QWidget *window, bool above) override;
    void askUnshaded(QWidget *window) override;
    std::optional<quint32> desktop(QWidget *window) override;
    void askDesktop(QWidget *window, quint32 desktop) override;
    void askWindowsShown() override;
    void watch(QWidget *window, std::function<void(const ManagedState &)> report) override;
    void unwatch() override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    ManagedState read() const;

    quint32 m_watched = 0;
    std::function<void(const ManagedState &)> m_report;
    bool m_filtering = false;
};
