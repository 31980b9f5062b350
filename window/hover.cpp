// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the hover highlight of the grid.

#include "window/main_window.h"

void Form1::ClearHover(Int16 p)
{
    const qint16 n = R.Count();
    for (qint16 i = 0; i <= n - 1; ++i) {
        const ctl::OleColor colour = R(i).BackColor();
        if (i != p.value() && colour != Green)
            R(i).setBackColor(White);
    }
}

void Form1::R_MouseMove(qint16 Index, int, int, float, float)
{
    ClearHover(Index);
    R(Index).setBackColor(Red);
}

void Form1::Frame1_MouseMove(int, int, float, float)
{
    ClearHover(200); // no cell has this index: every cell that is not green turns white
}
