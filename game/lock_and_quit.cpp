// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the window lock and the way out: SetLock, the gesture
// on the red gauge, the close request refused while locked, and Quitter.

#include "window/main_window.h"

#include "services/settings_store.h"
#include "services/window_lock.h"

#include <QCloseEvent>

void Form1::SetLock(bool locked)
{
    m_locked = locked;
    Module1::SetTopMost(*m_services.stacker, this, locked);
    Fraconf->setVisible(!locked);
    Command1->setVisible(!locked);
}

void Form1::Label3_MouseDown(int, int Shift, float, float)
{
    if (Shift != 0)
        SetLock(false);
}

void Form1::Picture2_MouseDown(int, int Shift, float, float)
{
    if (Shift != 0)
        SetLock(false);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The lock exists so that the program cannot be quit during play.
    if (m_locked) {
        event->ignore();
    } else {
        recordGameEnd(Carnet::Outcome::Quit);
        event->accept();
    }
}

void Form1::Command1_Click()
{
    m_services.settings->WriteSetting(appName(), "data", "aide", QString::number(Check2->Value()));
    close();
    m_services.endProgram(0);
}
