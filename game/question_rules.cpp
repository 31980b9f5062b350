// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/question_rules.h"

#include <algorithm>
#include <cmath>

QuestionRules::QuestionRules(int limite, int limiteB, int oldRep, bool avoid)
    : m_limite(limite), m_limiteB(limiteB), m_oldRep(oldRep), m_avoid(avoid),
      // Never drawn outside 0..11, so that every product has a cell.
      m_high(std::min(limite, 12) - 1)
{
    // Settings that leave no question are relaxed step by step rather than
    // drawing forever: the previous product, then the avoid option and the
    // bounds together (dropping the avoid option alone admits no more than the
    // bounds step does).
    if (admitsAny())
        return;
    m_testOldRep = false;
    m_relaxed = Relaxed::PreviousProduct;
    if (admitsAny())
        return;
    const int top = std::clamp(limite - 1, 0, 11), bottom = std::clamp(limiteB, 0, 11);
    m_low = std::min(top, bottom);
    m_high = std::max(top, bottom);
    m_scaleByLimite = false;
    m_testAvoid = false;
    m_relaxed = Relaxed::Bounds;
}

bool QuestionRules::accepts(int first, int second) const
{
    if (m_scaleByLimite ? (second > m_limite || second < m_limiteB) : (second < m_low || second > m_high))
        return false;
    if (m_testOldRep && first * second == m_oldRep)
        return false;
    if (m_testAvoid && m_avoid && (first < 2 || second < 2 || second == 10))
        return false;
    return true;
}

bool QuestionRules::drawable(int first, int second) const
{
    return first >= 0 && first <= 9 && second >= m_low && second <= m_high && accepts(first, second);
}

int QuestionRules::firstFactor(float r) { return int(std::floor(r * 10)); }

int QuestionRules::secondFactor(float r) const
{
    return m_scaleByLimite ? int(std::floor(r * float(m_high + 1)))
                           : m_low + int(std::floor(r * float(m_high - m_low + 1)));
}

bool QuestionRules::admitsAny() const
{
    for (int second = m_low; second <= m_high; ++second)
        for (int first = 0; first <= 9; ++first)
            if (accepts(first, second))
                return true;
    return false;
}
