// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the answer timer and the possible-values hint.

#include "window/main_window.h"

void Form1::Timer1_Timer()
{
    Fraconf->setVisible(false);
    Label6->setWidth(Label6->Width() + 100);
    const bool pastHint = float(Frame2->Width() * 0.75) < Label6->Width();
    const int hint = Check2->Value();
    if (pastHint && hint == 1)
        ShowPossibleValues();
    if (Label6->Width() > Frame2->Width()) {
        R_Click(TimeOut);
        Label6->setWidth(0);
    }
}

void Form1::ShowPossibleValues()
{
    // Each statement that fails is skipped: a multiple past the last cell colours nothing.
    auto attempt = [](auto statement) {
        try {
            statement();
        } catch (const RuntimeError &) {}
    };
    for (qint16 i = 0; i <= 109; ++i)
        attempt([&] { R(i).setForeColor(Black); });
    for (int j = 1; j <= 10; ++j)
        attempt([&] { R(Int16::from(LeadingNumber(Text1->Text()) * j).value()).setForeColor(Red); });
    for (int j = 1; j <= 10; ++j)
        attempt([&] { R(Int16::from(LeadingNumber(Text2->Text()) * j).value()).setForeColor(Magenta); });
}
