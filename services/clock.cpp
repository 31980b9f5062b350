// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/clock.h"

#include "services/x11.h"

#include <QThread>
#include <QTime>

SystemClock::SystemClock() { m_elapsed.start(); }

// Falls back to 0 at midnight, so a difference taken across it is negative. From 65536 s
// (18:12:16) on, a float holds only steps of 1/128 s.
float SystemClock::Timer() { return float(QTime::currentTime().msecsSinceStartOfDay() / 1000.0); }

double SystemClock::monotonicSeconds() { return double(m_elapsed.nsecsElapsed()) / 1e9; }

void SystemClock::sleep(int milliseconds) { QThread::msleep(milliseconds); }

std::optional<quint64> SystemClock::inputTime()
{
    // A time of 0 still counts as read.
    if (const std::optional<uint32_t> time = x11ServerTime())
        return quint64(*time);
    return std::nullopt;
}
