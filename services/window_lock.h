// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcLock)

// Keeps a window above all ordinary windows, or returns it to ordinary
// stacking, without moving, resizing or activating it.
class WindowStacker
{
public:
    virtual ~WindowStacker() = default;
    virtual void setAbove(QWidget *window, bool above) = 0;
};

// What the window manager shows of a window, as far as the lock cares.
struct ManagedState
{
    static constexpr quint32 AllDesktops = 0xFFFFFFFF;
    bool above = false;
    bool shaded = false;
    quint32 desktop = 0;
    bool desktopShown = false; // the desktop's "show desktop" mode hides every window
};

// The window manager's side of a window, for the requests that Qt has no API for.
class WindowManager
{
public:
    virtual ~WindowManager() = default;
    virtual void askAbove(QWidget *window, bool above) = 0;
    virtual void askUnshaded(QWidget *window) = 0;
    // The desktop the window is on, when the window manager says.
    virtual std::optional<quint32> desktop(QWidget *window) = 0;
    virtual void askDesktop(QWidget *window, quint32 desktop) = 0;
    // Leaves the "show desktop" mode.
    virtual void askWindowsShown() = 0;
    // Reports every change of the window's state to `report` until unwatch().
    virtual void watch(QWidget *window, std::function<void(const ManagedState &)> report) = 0;
    virtual void unwatch() = 0;
};

// Above, and held there while above: a minimise or a shade is undone at once,
// the window is on every desktop, and a lost above state is asked for again.
class DesktopWindowStacker : public QObject, public WindowStacker
{
public:
    explicit DesktopWindowStacker(WindowManager &manager);
    void setAbove(QWidget *window, bool above) override;
    // What the window manager reports of the held window.
    void managedStateChanged(const ManagedState &state);
    bool holds() const { return m_window != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold(QWidget *window);
    void release();
    void restoreIfMinimised();

    WindowManager &m_manager;
    QPointer<QWidget> m_window;
    std::optional<quint32> m_home;
    // The state last seen: a loss is answered once, so that a window manager
    // that refuses a request is not asked in a loop.
    ManagedState m_seen;
};

namespace Module1 {
// Every error on the way is ignored: a failed stacking change leaves the window as it was.
void SetTopMost(WindowStacker &stacker, QWidget *window, bool onTop);
} // namespace Module1
