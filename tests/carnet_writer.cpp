// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Records answers into a carnet file as a game would, and prints the number
// of each answer on standard output once the carnet has returned from it.
// usage: carnet_writer FILE COUNT

#include "carnet/sql_carnet.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const int pauseMs = argc == 4 ? atoi(argv[3]) : 0;
    SqlCarnet carnet(QString::fromLocal8Bit(argv[1]));
    const Carnet::Game game{.goal = 50, .tableMin = 2, .tableMax = 9, .avoid = false};
    carnet.gameStarted(game);
    const int count = atoi(argv[2]);
    for (int i = 1; i <= count; ++i) {
        const int a = i % 10, b = (i / 10) % 10;
        carnet.answerJudged(game,
                            {.first = double(a),
                             .second = double(b),
                             .cell = a * b,
                             .right = true,
                             .durationMs = i,
                             .speed = QStringLiteral("Lent")});
        std::printf("%d\n", i);
        std::fflush(stdout);
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    carnet.gameEnded(Carnet::Outcome::Won);
    const bool allWritten = carnet.pending() == 0;
    carnet.close();
    return allWritten ? 0 : 1;
}
