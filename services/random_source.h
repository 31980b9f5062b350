// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// Uniform single-precision numbers in [0, 1), re-seeded from the clock.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual void Randomize(double seed) = 0;
    virtual float Rnd() = 0;
};

// Re-seeding mixes the previous state in, so that two seeds read within one
// tick of the clock still lead to different draws.
class MixingRandom : public RandomSource
{
public:
    explicit MixingRandom(quint64 state = 0x9E3779B97F4A7C15ull) : m_state(state) {}
    void Randomize(double seed) override;
    float Rnd() override;

private:
    quint64 m_state;
};
