/*
 * Switches the window in and out of its locked state, in which Fraconf and Command1 are hidden,
 * and ends the program once Check2's value is stored.
 */
#include "window/main_window.h"

#include "services/settings_store.h"
#include "services/window_lock.h"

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

void Form1::Command1_Click()
{
    m_services.settings->WriteSetting(appName(), "data", "aide", QString::number(Check2->Value()));
    // Set before close(), which delivers its event before returning.
    m_ending = true;
    close();
    m_services.endProgram(0);
}
