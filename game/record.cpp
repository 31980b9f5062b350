// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's reports to the carnet: a game begun, an answer judged, a game ended.
// A game begins when the timer is started, or with an answer judged while none
// is open (after "Arreter", or after a loss); it ends with a win, a loss, the
// timer stopped, or the window closed.

#include "window/main_window.h"

#include "services/clock.h"

Carnet::Game Form1::carnetGame()
{
    return {.goal = MAX.value(),
            .tableMin = LimiteB.value(),
            .tableMax = Limite.value() - 1,
            .avoid = Check1->Value() == 1};
}

void Form1::noteQuestionShown() { m_questionShownAt = m_services.clock->monotonicSeconds(); }

void Form1::recordStartOrStop()
{
    if (Timer1->Enabled())
        recordGameStart();
    else
        recordGameEnd(Carnet::Outcome::Stopped);
}

void Form1::recordGameStart()
{
    // A question drawn while the panel stood in front of it shows only now.
    noteQuestionShown();
    if (m_services.carnet)
        m_services.carnet->gameStarted(carnetGame());
}

void Form1::recordAnswer(const Carnet::Answer &answer)
{
    if (m_services.carnet)
        m_services.carnet->answerJudged(carnetGame(), answer);
}

void Form1::recordGameEnd(Carnet::Outcome outcome)
{
    if (m_services.carnet)
        m_services.carnet->gameEnded(outcome);
}
