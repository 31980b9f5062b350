// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/window_lock.h"

#include "services/clock.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

// Its debug lines tell what the lock answers; shown only when asked for.
Q_LOGGING_CATEGORY(lcLock, "chiffrelune.lock", QtInfoMsg)

DesktopWindowStacker::DesktopWindowStacker(WindowManager &manager, Clock &clock, Later later)
    : m_manager(manager), m_clock(clock), m_later(std::move(later))
{
    // Giving `this` as the timer's context drops a pending call when the stacker is destroyed, so
    // it never runs on a dead object. A `later` passed by the caller replaces the timer
    // altogether.
    if (!m_later)
        m_later = [this](int milliseconds, std::function<void()> call) {
            QTimer::singleShot(milliseconds, this, std::move(call));
        };
}

// Asking again for the window already held only repeats the above request; the hold and its
// counters stay as they are. Asking `false` releases the held window, whichever window is passed.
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
    // The order matters from here: the home desktop is read before every desktop is asked for, or
    // release() would have nothing useful to restore, and `m_seen` is set before watch(), which
    // reports at once.
    m_window = window;
    ++m_hold;
    m_home = m_manager.desktop(window);
    // Starts from the state asked for, so a first report without it counts as a loss and is asked
    // for again.
    m_seen = {.above = true, .desktop = ManagedState::AllDesktops};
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
    // Makes delayed calls of the ended hold drop out when they compare numbers. The count of close
    // answers is kept, so a quick release and new hold does not shorten the waits.
    ++m_hold;
    m_answerPending = false;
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
    // Checked again because the queued call may arrive after a release or after the window has
    // come back.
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
    if (state.minimised && !m_seen.minimised)
        m_manager.askShown(m_window);
    const bool everywhere = state.desktop == ManagedState::AllDesktops;
    // Every desktop is asked for once; after a refusal the window follows. With the window on 2
    // and the desktop shown going from 2 to 3, desktop 3 is asked for; the next report of 3 and 3
    // asks nothing.
    if (!everywhere && m_seen.desktop == ManagedState::AllDesktops)
        m_manager.askDesktop(m_window, ManagedState::AllDesktops);
    else if (!everywhere && state.desktop != state.currentDesktop
             && (state.desktop != m_seen.desktop || state.currentDesktop != m_seen.currentDesktop))
        m_manager.askDesktop(m_window, state.currentDesktop); // refused on every desktop: follows the one shown
    if (state.desktopShown && !m_seen.desktopShown)
        m_manager.askWindowsShown();
    const bool newlyCovered = state.covered && !m_seen.covered;
    // Stored before answering, as raiseAboveCover() reads the covered flag from it.
    m_seen = state;
    if (newlyCovered)
        answerCover();
}

void DesktopWindowStacker::answerCover()
{
    if (m_answerPending)
        return;
    const double now = m_clock.monotonicSeconds();
    if (!m_lastAnswer || now - *m_lastAnswer > QuietSeconds)
        m_closeAnswers = 0;
    if (m_closeAnswers < FreeAnswers) {
        raiseAboveCover();
        return;
    }
    // The first two close answers are immediate, then the waits are 250, 500, 1000, 2000 and 4000
    // ms, and stay at 4000. The limit of 8 doublings keeps the shift within an int.
    const int doublings = std::min(m_closeAnswers - FreeAnswers, 8);
    const int wait = std::min(int(FirstWaitMs) << doublings, int(LongestWaitMs));
    m_answerPending = true;
    m_later(wait, [this, hold = m_hold] {
        if (hold != m_hold)
            return;
        m_answerPending = false;
        raiseAboveCover();
    });
}

void DesktopWindowStacker::raiseAboveCover()
{
    if (!m_window || !m_seen.covered)
        return;
    m_lastAnswer = m_clock.monotonicSeconds();
    ++m_closeAnswers;
    qCDebug(lcLock, "covered: raised (answer %d in a row)", m_closeAnswers);
    m_manager.askRaised(m_window);
    // Still covered: the window manager keeps the other window's layer or
    // focus above ours, which the focus overrides.
    ifStillCoveredSoon(&DesktopWindowStacker::askFocus);
}

void DesktopWindowStacker::ifStillCoveredSoon(void (DesktopWindowStacker::*step)())
{
    m_later(FollowUpMs, [this, step, hold = m_hold, answer = m_closeAnswers] {
        if (hold == m_hold && answer == m_closeAnswers && m_window && m_seen.covered)
            (this->*step)();
    });
}

void DesktopWindowStacker::askFocus()
{
    qCDebug(lcLock, "still covered: focus asked");
    m_manager.askActive(m_window);
    // Metacity was seen to lose the order of its own stack once another
    // window left full screen and the above layer: it believes ours on top,
    // so a raise or the focus change nothing. Leaving the layer and coming
    // back makes it stack the layer again.
    ifStillCoveredSoon(&DesktopWindowStacker::renewAbove);
}

void DesktopWindowStacker::renewAbove()
{
    qCDebug(lcLock, "still covered: above state renewed");
    m_manager.askAbove(m_window, false);
    m_manager.askAbove(m_window, true);
}

void Module1::SetTopMost(WindowStacker &stacker, QWidget *window, bool onTop)
{
    try {
        stacker.setAbove(window, onTop);
    } catch (...) {
        // A stacking change that fails is not the game's concern.
    }
}
