/*
 * Sets the goal from the chosen option's caption, and starts or stops play by switching Timer1,
 * keeping the button's caption and the frames in step with it.
 */
#include "window/main_window.h"

void Form1::Option1_Click(qint16 Index)
{
    MAX = Int16::from(LeadingNumber(Option1(Index).Caption().trimmed()));
}

void Form1::Command2_Click()
{
    setIntervalFromSpeed();
    Timer1->setEnabled(!Timer1->Enabled());
    Command2->setCaption(Timer1->Enabled() ? "Arreter" : "Commencer");
    FraR->setVisible(false);
    if (Option2(2).Value())
        Fraconf->setVisible(false);
    Command4->setVisible(false);
}

void Form1::Command4_Click()
{
    NewQuestion();
    FraR->setVisible(false);
    Timer1->setEnabled(true);
    Command4->setVisible(false);
}
