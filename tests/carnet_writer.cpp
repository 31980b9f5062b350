// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Records answers into a carnet file as a game would, and prints the number
// of each answer on standard output once the carnet has returned from it,
// with PAUSE_MS between answers (none by default). With CARNET_WRITER_TRACE
// set, each line also gives the SQL statements that the answer cost.
// usage: carnet_writer FILE COUNT [PAUSE_MS]

#include "carnet/sql_carnet.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>

namespace {

int statements = 0;

// Counts the statements of the carnet's own connection, once it is open.
void trace()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        const QVariant handle = QSqlDatabase::database(name, false).driver()->handle();
        if (name.startsWith(QLatin1String("carnet-")) && handle.isValid())
            if (sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData()))
                sqlite3_trace_v2(
                    db, SQLITE_TRACE_STMT, [](unsigned, void *, void *, void *) { return ++statements, 0; }, nullptr);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const int pauseMs = argc == 4 ? atoi(argv[3]) : 0;
    const bool traced = qEnvironmentVariableIsSet("CARNET_WRITER_TRACE");
    SqlCarnet carnet(QString::fromLocal8Bit(argv[1]));
    const Carnet::Game game{.goal = 50, .tableMin = 2, .tableMax = 9, .avoid = false};
    carnet.gameStarted(game);
    if (traced)
        trace();
    const int count = atoi(argv[2]);
    for (int i = 1; i <= count; ++i) {
        const int a = i % 10, b = (i / 10) % 10;
        statements = 0;
        carnet.answerJudged(game,
                            {.first = double(a),
                             .second = double(b),
                             .cell = a * b,
                             .right = true,
                             .durationMs = i,
                             .speed = QStringLiteral("Lent")});
        if (traced)
            std::printf("%d %d\n", i, statements);
        else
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
