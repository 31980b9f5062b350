// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>

#include <optional>

// The clock as the game reads it, behind an interface so that a test of a
// three-second pause takes no time.
class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds since local midnight.
    virtual float Timer() = 0;
    // Seconds from an arbitrary start; never set back, unlike the time of day.
    virtual double monotonicSeconds() = 0;
    // Lets time pass without handling any event.
    virtual void sleep(int milliseconds) = 0;
    // The window system's time now, on the clock that stamps its input
    // events (milliseconds); none where it cannot be read.
    virtual std::optional<quint64> inputTime() = 0;
};

class SystemClock : public Clock
{
public:
    SystemClock();
    float Timer() override;
    double monotonicSeconds() override;
    void sleep(int milliseconds) override;
    std::optional<quint64> inputTime() override;

private:
    QElapsedTimer m_elapsed;
};
