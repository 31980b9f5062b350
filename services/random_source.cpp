// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/random_source.h"

#include <bit>

namespace {

quint64 splitMix(quint64 &state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void MixingRandom::Randomize(double seed)
{
    m_state ^= std::bit_cast<quint64>(seed);
    splitMix(m_state);
}

float MixingRandom::Rnd()
{
    // 24 random bits: every value is exact in a float and below 1.
    return float(splitMix(m_state) >> 40) * (1.0f / 16777216.0f);
}
