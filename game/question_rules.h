// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The rules a question keeps to, free of any widget: which pairs of factors the
// configuration panel's settings admit, how the rules give way when the
// settings admit none, and which factors the random source's numbers draw.

class QuestionRules
{
public:
    // The last rule that had to give way for the settings to admit a question.
    enum class Relaxed { Nothing, PreviousProduct, Bounds };

    // limite: the exclusive bound of the second factor; limiteB: its lowest
    // value; oldRep: the product on display; avoid: keep 0, 1 and 10 out.
    QuestionRules(int limite, int limiteB, int oldRep, bool avoid);

    // Whether first × second may be asked, the factors as read back from the boxes.
    bool accepts(int first, int second) const;
    // Whether the draw could give first × second: within the factors it draws, and accepted.
    bool drawable(int first, int second) const;
    // The first factor that a number r in [0, 1) draws: 0 to 9.
    static int firstFactor(float r);
    // The second factor that a number r in [0, 1) draws: lowestDrawn() to highestDrawn().
    int secondFactor(float r) const;

    int lowestDrawn() const { return m_low; }
    int highestDrawn() const { return m_high; }
    Relaxed relaxed() const { return m_relaxed; }

private:
    bool admitsAny() const;

    int m_limite, m_limiteB, m_oldRep;
    bool m_avoid;
    int m_low = 0, m_high = 0;   // the second factors drawn, inclusive
    bool m_scaleByLimite = true; // r × Limite as designed, or spread over m_low..m_high
    bool m_testOldRep = true;
    bool m_testAvoid = true;
    Relaxed m_relaxed = Relaxed::Nothing;
};
