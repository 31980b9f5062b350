// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the goal, and for starting and stopping a game.

#include "window/main_window.h"

// Turns the panel's choices into the goal and the tick interval, and starts or stops play through
// Timer1. Both ways of starting set the interval before enabling the timer and report to the
// carnet afterwards.
void Form1::Option1_Click(qint16 Index) { MAX = Int16::from(LeadingNumber(Option1(Index).Caption().trimmed())); }

void Form1::Command2_Click()
{
    setIntervalFromSpeed();
    Timer1->setEnabled(!Timer1->Enabled());
    Command2->setCaption(Timer1->Enabled() ? "Arreter" : "Commencer");
    // Reads the timer's new state, so it must follow the toggle.
    recordStartOrStop();
    FraR->setVisible(false);
    // At the other speeds the first tick of Timer1_Timer hides the panel.
    if (Option2(2).Value())
        Fraconf->setVisible(false);
    Command4->setVisible(false);
}

void Form1::Command4_Click()
{
    NewQuestion();
    FraR->setVisible(false);
    Timer1->setEnabled(true);
    recordGameStart();
    Command4->setVisible(false);
}

Carnet::Speed Form1::speedChosen() const
{
    if (Option2(1).Value())
        return Carnet::Speed::Fast;
    if (Option2(2).Value())
        return Carnet::Speed::NoStress;
    return Carnet::Speed::Slow;
}

// With none of the three chosen, the interval stays as it was.
void Form1::setIntervalFromSpeed()
{
    if (Option2(1).Value())
        Timer1->setInterval(200);
    else if (Option2(0).Value())
        Timer1->setInterval(500);
    else if (Option2(2).Value())
        Timer1->setInterval(0);
}
