// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for judging an answer and showing its correction.

#include "window/main_window.h"

#include "services/clock.h"
#include "game/stale_input.h"

#include <QtMath>

void Form1::R_Click(qint16 Index)
{
    if (Fraconf->Visible()) {
        Command2_Click();
        return;
    }
    FraR->setVisible(false);
    SetLock(true);
    const Carnet::Answer answer = judgeAnswer(Index);
    recordAnswer(answer);
    if (answer.right) {
        BR = BR + 1;
    } else {
        MR = MR + 1;
        if (BR <= 10)
            BR = 0;
        else
            BR = BR - 10;
        const double p = LeadingNumber(Text1->Text()) * LeadingNumber(Text2->Text());
        if (p > 60)
            FraR->setTop(R(20).Top());
        else
            FraR->setTop(R(90).Top());
        // Factors typed into the question boxes can make a product without a
        // cell: the correction is then shown without one, instead of ending the game.
        const std::optional<qint16> index = ToInt16(p);
        ctl::Label *cell = index && R.exists(*index) ? &R(*index) : nullptr;
        if (cell)
            cell->setBackColor(Green);
        Label7->setCaption(Text1->Text() + " X " + Text2->Text() + " = " + numberText(p));
        FraR->setVisible(true);
        // What the child does from here to the end of the pause answers nothing.
        const StaleInput::Correction shown = m_staleInput->correctionShown();
        m_staleInput->yieldOnce();
        // Showing the frame only queues its repaint, and the yield leaves for later
        // what its own events queue: paint now, since the pause handles nothing.
        repaint();
        Wait(3);
        FraR->setVisible(false);
        if (cell)
            cell->setBackColor(White);
    }
    UpdateScore();
    Label6->setWidth(0);
    if (BR + MR > 0) {
        Timer1->setEnabled(true);
        Command2->setCaption("Arreter");
    }
    dummy->SetFocus();
}

Carnet::Answer Form1::judgeAnswer(qint16 Index) const
{
    // The factors as the child sees them, left then right.
    const auto [left, right] = factorsAsDrawn();
    Carnet::Answer answer;
    answer.first = LeadingNumber(left->Text());
    answer.second = LeadingNumber(right->Text());
    if (Index != TimeOut)
        answer.cell = Index;
    answer.right = answer.first * answer.second == Index;
    answer.durationMs = qMax<qint64>(0, qRound64((m_services.clock->monotonicSeconds() - m_questionShownAt) * 1000));
    answer.speed = Carnet::speedName(speedChosen());
    return answer;
}

void Form1::Wait(double Pause)
{
    // Steady time: a correction lasts its seconds whatever the time of day does.
    Clock &clock = *m_services.clock;
    const double start = clock.monotonicSeconds();
    // In steps of a millisecond: a screen reader asks one question at a time,
    // some twenty for each thing it says, and each waits for the next step.
    while (clock.monotonicSeconds() - start < Pause) {
        StaleInput::serveAccessibility();
        clock.sleep(1);
    }
}
