// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/window_lock.h"

#include <QEvent>

Q_LOGGING_CATEGORY(lcLock, "chiffrelune.lock")

DesktopWindowStacker::DesktopWindowStacker(WindowManager &manager) : m_manager(manager) {}

void DesktopWindowStacker::setAbove(QWidget *window, bool above)
{
    if (!window->isVisible())
        window->show();
    m_manager.askAbove(window, above);
    if (above && m_window != window)
        hold(window);
    else if (!above && m_window)
        release();
}

void DesktopWindowStacker::hold(QWidget *window)
{
    if (m_window)
        release();
    m_window = window;
    m_home = m_manager.desktop(window);
    m_seen = {.above = true, .shaded = false, .desktop = ManagedState::AllDesktops, .desktopShown = false};
    m_manager.askDesktop(window, ManagedState::AllDesktops);
    window->installEventFilter(this);
    m_manager.watch(window, [this](const ManagedState &state) { managedStateChanged(state); });
    restoreIfMinimised();
}

void DesktopWindowStacker::release()
{
    m_manager.unwatch();
    if (m_window) {
        m_window->removeEventFilter(this);
        if (m_home)
            m_manager.askDesktop(m_window, *m_home);
    }
    m_window = nullptr;
    m_home.reset();
}

bool DesktopWindowStacker::eventFilter(QObject *watched, QEvent *event)
{
    // The widget's own state change, whoever asked for it: the window
    // manager, the toolkit or the program. Queued, as the widget is still
    // inside its state change.
    if (watched == m_window && event->type() == QEvent::WindowStateChange && m_window->isMinimized())
        QMetaObject::invokeMethod(this, &DesktopWindowStacker::restoreIfMinimised, Qt::QueuedConnection);
    return false;
}

void DesktopWindowStacker::restoreIfMinimised()
{
    if (!m_window || !m_window->isMinimized())
        return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void DesktopWindowStacker::managedStateChanged(const ManagedState &state)
{
    if (!m_window)
        return;
    if (!state.above && m_seen.above)
        m_manager.askAbove(m_window, true);
    if (state.shaded && !m_seen.shaded)
        m_manager.askUnshaded(m_window);
    if (state.desktop != ManagedState::AllDesktops && m_seen.desktop == ManagedState::AllDesktops)
        m_manager.askDesktop(m_window, ManagedState::AllDesktops);
    if (state.desktopShown && !m_seen.desktopShown)
        m_manager.askWindowsShown();
    m_seen = state;
}

void Module1::SetTopMost(WindowStacker &stacker, QWidget *window, bool onTop)
{
    try {
        stacker.setAbove(window, onTop);
    } catch (...) {
        // A stacking change that fails is not the game's concern.
    }
}
