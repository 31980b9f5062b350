// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the score, the gauges and the end of a game.

#include "window/main_window.h"

void Form1::UpdateScore()
{
    for (;;) {
        // On the pass that follows a win or a loss both scores are 0, so Label1 keeps showing the
        // final score.
        if (BR + MR > 0) {
            const QString good = BR <= 1 ? " bonne réponse. " : " bonnes réponses. ";
            const QString bad = MR <= 1 ? " mauvaise réponse." : " mauvaises réponses.";
            Label1->setCaption(QString::number(BR.value()) + good);
            if (MR > 0)
                Label1->setCaption(Label1->Caption() + QString::number(MR.value()) + bad);
        }
        const double H1 = Picture1->Height();
        // The top rises in proportion to the score: with a height of 1000, a goal of 20 and 5
        // points, it stands at 750.
        Label2->setTop(float(H1 - (H1 / double(MAX.value())) * double(BR.value())));
        const double H2 = Picture2->Height();
        Label3->setTop(float(H2 - (H2 / double(MAX.value())) * double(MR.value())));

        if (BR >= MAX) {
            Label7->setCaption("Tu as gagné !");
            recordGameEnd(Carnet::Outcome::Won);
            FrPoke->setVisible(true);
            SetLock(false);
            BR = 0;
            MR = 0;
            // Command2_Click toggles the timer, so switching it on first makes that call a stop,
            // whatever the state was.
            Timer1->setEnabled(true);
            Command2_Click();
            // Command2_Click hides both Command4 and FraR, so they can be shown only after it.
            Command4->setVisible(true);
            FraR->setVisible(true);
            continue; // a second pass shows the empty gauges
        }
        if (MR >= MAX) {
            Label7->setCaption("T'as perdu !!!");
            recordGameEnd(Carnet::Outcome::Lost);
            BR = 0;
            MR = 0;
            Timer1->setEnabled(true);
            Command2_Click();
            FraR->setVisible(true);
            continue;
        }
        // Skipped once a win or a loss has cleared the scores; after a win, Command4_Click draws
        // the next question.
        if (MR + BR > 0)
            NewQuestion();
        return;
    }
}

void Form1::Image2_Click() { FrPoke->setVisible(false); }
