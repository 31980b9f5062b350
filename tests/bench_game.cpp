// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a mouse move over the grid costs, and a question drawn: both run on
// the user's every gesture, so they must stay far below a frame's time.

#include "fakes.h"

#include <QTest>

class BenchGame : public QObject
{
    Q_OBJECT
private slots:
    void mouseMoveOverTheGrid()
    {
        GameFixture game;
        Form1 &f = game.show();
        qint16 cell = 0;
        QBENCHMARK
        {
            f.R_MouseMove(cell, 0, 0, 0, 0);
            cell = qint16((cell + 1) % 110);
        }
    }

    void mouseMoveOnTheSameCell()
    {
        GameFixture game;
        Form1 &f = game.show();
        QBENCHMARK { f.R_MouseMove(42, 0, 0, 0, 0); }
    }

    void newQuestion()
    {
        GameFixture game;
        Form1 &f = game.load();
        QBENCHMARK { f.NewQuestion(); }
    }

    void startUp()
    {
        QBENCHMARK
        {
            GameFixture game;
            game.load();
        }
    }
};

QTEST_MAIN(BenchGame)
#include "bench_game.moc"
