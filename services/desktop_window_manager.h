// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/window_lock.h"

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>

class QTimer;

// The window manager reached through X11 under xcb; elsewhere only the
// toolkit's stay-on-top flag and raise, and no state to watch.
class DesktopWindowManager : public WindowManager, public QAbstractNativeEventFilter
{
public:
    DesktopWindowManager();
    ~DesktopWindowManager() override;
    void askAbove(QWidget *window, bool above) override;
    void askUnshaded(QWidget *window) override;
    void askShown(QWidget *window) override;
    void askRaised(QWidget *window) override;
    void askActive(QWidget *window) override;
    std::optional<quint32> desktop(QWidget *window) override;
    void askDesktop(QWidget *window, quint32 desktop) override;
    void askWindowsShown() override;
    void watch(QWidget *window, std::function<void(const ManagedState &)> report) override;
    void unwatch() override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    ManagedState read() const;
    bool covered() const;
    void reportSoon();

    quint32 m_watched = 0;
    std::function<void(const ManagedState &)> m_report;
    bool m_filtering = false;
    // The root's event mask before watching, and whether it lacked the
    // stacking events that watching adds to it.
    std::optional<uint32_t> m_rootMask;
    bool m_ownStackingEvents = false;
    bool m_activationAsked = false;
    // Several events of one change make one report, once they are all in.
    std::unique_ptr<QTimer> m_reportTimer;
};
