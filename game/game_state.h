// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The state of a game: the seven variables of the window, all zero (False)
// when the window is created.

#include "common/colours.h"
#include "common/numbers.h"

struct GameState
{
    Int16 Limite;        // highest table practised plus one: exclusive bound of the second factor
    Int16 LimiteB;       // lowest table practised
    Int16 BR;            // good-answer points
    Int16 MR;            // bad answers
    Int16 MAX;           // the goal, and the full scale of both gauges
    Int16 oldRep;        // product of the question on display
    bool CharGe = false; // start-up has finished
};

// The answer index of a question left unanswered: no cell has it, no product equals it.
inline constexpr qint16 TimeOut = 500;
