// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;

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
    bool minimised = false;
    quint32 desktop = 0;
    quint32 currentDesktop = 0;
    bool desktopShown = false; // the desktop's "show desktop" mode hides every window
    bool covered = false;      // shown, with another window above some of it
};

// The window manager's side of a window, for the requests that Qt has no API for.
class WindowManager
{
public:
    virtual ~WindowManager() = default;
    virtual void askAbove(QWidget *window, bool above) = 0;
    virtual void askUnshaded(QWidget *window) = 0;
    // Brings a minimised window back.
    virtual void askShown(QWidget *window) = 0;
    // Above the windows of its layer, as a click on it would.
    virtual void askRaised(QWidget *window) = 0;
    // The focus, asked as a pager asks it, for when a raise is refused.
    virtual void askActive(QWidget *window) = 0;
    // The desktop the window is on, when the window manager says.
    virtual std::optional<quint32> desktop(QWidget *window) = 0;
    // AllDesktops also asks for the sticky state, any other desktop takes it away.
    virtual void askDesktop(QWidget *window, quint32 desktop) = 0;
    // Leaves the "show desktop" mode.
    virtual void askWindowsShown() = 0;
    // Reports the window's state to `report`, once at once and then at
    // every change, until unwatch().
    virtual void watch(QWidget *window, std::function<void(const ManagedState &)> report) = 0;
    virtual void unwatch() = 0;
};

// Above, and held there while above: a minimise or a shade is undone at once,
// the window is on every desktop, or follows the desktop shown where the
// window manager refuses that, a lost above state is asked for again, and a
// window that comes over it is answered with a raise, then the focus, then
// the above state asked for anew.
class DesktopWindowStacker : public QObject, public WindowStacker
{
public:
    // Runs a function after a delay in milliseconds.
    using Later = std::function<void(int, std::function<void()>)>;
    // Answers after the first few that follow each other closely wait longer
    // and longer: two programs that both insist on being on top take turns
    // slowly instead of looping.
    enum : int { FreeAnswers = 2, FirstWaitMs = 250, LongestWaitMs = 4000, FollowUpMs = 150 };
    static constexpr double QuietSeconds = 10;

    DesktopWindowStacker(WindowManager &manager, Clock &clock, Later later = {});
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
    void answerCover();
    void raiseAboveCover();
    // Makes the step a moment later if the same answer's cover is still there.
    void ifStillCoveredSoon(void (DesktopWindowStacker::*step)());
    void askFocus();
    void renewAbove();

    WindowManager &m_manager;
    Clock &m_clock;
    Later m_later;
    // Scheduled calls check it: those of an earlier hold do nothing.
    int m_hold = 0;
    bool m_answerPending = false;
    int m_closeAnswers = 0;
    std::optional<double> m_lastAnswer;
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
