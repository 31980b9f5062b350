// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Input the child made while a correction was shown. Handled once the pause
// is over, it would answer a question the child has not seen yet, so it is
// dropped. Times are read on the window system's clock, the one that stamps
// the events: an event cannot bring a time of its own.

#include <QObject>

#include <optional>
#include <vector>

class Clock;
class QInputEvent;
class QWidget;

class StaleInput : public QObject
{
    Q_OBJECT
public:
    // A moment on the window system's clock; none where it cannot be read.
    using Moment = std::optional<quint64>;

    // Watches the mouse buttons and keys of `window` and of all its children.
    StaleInput(QWidget &window, Clock &clock);

    Moment now() const;
    // Made at or before the moment. An event or a moment without a time is
    // taken as made now: it was made by a program, or the time is unknown.
    static bool madeBefore(const QInputEvent &event, Moment moment);

    // A correction shown for as long as it lives.
    class [[nodiscard]] Correction
    {
    public:
        ~Correction();
        Correction(const Correction &) = delete;
        Correction &operator=(const Correction &) = delete;

    private:
        friend class StaleInput;
        explicit Correction(StaleInput &input) : m_input(input) {}
        StaleInput &m_input;
    };
    Correction correctionShown();

    // Handles every pending event once. Inside a yield that is itself nested,
    // user input waits: each click queued would otherwise judge the same
    // question one level deeper, without bound.
    void yieldOnce();

    // Hands Qt's accessibility bridge what is waiting for it: the questions
    // a screen reader asked and the replies it was sent, and nothing else, so
    // that a correction is heard while it is shown. The child's input, the
    // timer's ticks and the window system's requests wait, as the pause wants.
    static void serveAccessibility();

    // Made while a correction was shown, or before the last one ended.
    bool isStale(const QInputEvent &event) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    Clock &m_clock;
    std::vector<Moment> m_shownAt; // the corrections being shown, innermost last
    Moment m_endedAt;
    int m_yields = 0;
};
