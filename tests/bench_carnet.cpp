// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What recording an answer costs the game: each answer is written, in a
// transaction of its own, while the child waits for the next question.
// usage: bench_carnet [FOLDER [ANSWERS [plein]]] (a temporary folder on /tmp by default)
// With plein, the folder's file system is filled first (give it a small
// tmpfs), and ANSWERS answers are then judged while the disk is full:
//   unshare -Urm sh -c 'mount -t tmpfs -o size=64k x /mnt && bench_carnet /mnt 10000 plein'

#include "carnet/carnet_reader.h"
#include "carnet/sql_carnet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

// Sorts its own copy, so the caller's order is kept. For 5000 values and p = 0.5 it picks index
// 2500; the minimum keeps p = 1 on the last value.
double percentile(std::vector<double> sorted, double p)
{
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

void print(const char *what, const std::vector<double> &ms)
{
    std::printf("%-48s median %.3f ms, 90%% %.3f ms, 99%% %.3f ms, max %.3f ms (%zu times)\n", what,
                percentile(ms, 0.5), percentile(ms, 0.9), percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()),
                ms.size());
}

// Filled by both runs of record() and printed once at the end, apart from the answer times.
std::vector<double> ends;

std::vector<double> record(SqlCarnet &carnet, int answers, int pauseMs = 0)
{
    const Carnet::Game game{.goal = 50, .tableMin = 0, .tableMax = 10, .avoid = false};
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < answers; ++i) {
        const int a = i % 11, b = (i / 11) % 11;
        if (i % 60 == 0) {
            timer.start();
            carnet.gameEnded(Carnet::Outcome::Won);
            ends.push_back(double(timer.nsecsElapsed()) / 1e6);
            carnet.gameStarted(game);
        }
        timer.start();
        carnet.answerJudged(game,
                            {.first = double(a),
                             .second = double(b),
                             .cell = (a * b + i % 3) % 110,
                             .right = i % 3 == 0,
                             .durationMs = 1000 + i % 2000,
                             .speed = QStringLiteral("Lent")});
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (pauseMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int answers = argc > 2 ? atoi(argv[2]) : 5000;
    const bool full = argc > 3 && qstrcmp(argv[3], "plein") == 0;
    const QString file = QDir(folder).filePath(QStringLiteral("bench-carnet.sqlite"));
    QFile::remove(file);
    std::printf("carnet %s\n", qPrintable(file));
    if (!full) {
        SqlCarnet carnet(file);
        QElapsedTimer timer;
        timer.start();
        carnet.gameStarted({.goal = 50, .tableMin = 0, .tableMax = 10, .avoid = false});
        std::printf("%-48s %.3f ms\n", "first game (driver loaded, file created)", double(timer.nsecsElapsed()) / 1e6);
        print("an answer recorded", record(carnet, answers));
        // A teacher's class view reading the file meanwhile, as often as it can,
        // while answers come a hundred times as fast as a child's.
        {
            std::atomic<bool> reading{true};
            std::atomic<int> reads{0}, failed{0};
            std::thread teacher([&] {
                while (reading) {
                    const CarnetContents read = CarnetReader::forEachAnswer(file, [](const CarnetAnswer &) {});
                    ++(read.ok() ? reads : failed);
                }
            });
            print("an answer recorded while a reader reads", record(carnet, answers / 5, 20));
            reading = false;
            teacher.join();
            std::printf("%-48s %d, %d failed\n", "reads meanwhile", reads.load(), failed.load());
        }
        carnet.close();
        print("a game ended", ends);
        std::printf("file size %.1f KiB\n", double(QFileInfo(file).size()) / 1024);
    }

    // plein: the folder's file system (a small tmpfs) fills up, and ANSWERS
    // more are judged while nothing more can be written.
    if (full) {
        SqlCarnet carnet(file);
        const Carnet::Game game{.goal = 50, .tableMin = 0, .tableMax = 10, .avoid = false};
        carnet.gameStarted(game);
        auto judge = [&](int i) {
            carnet.answerJudged(
                game,
                {.first = 3, .second = 4, .cell = 12, .right = true, .durationMs = i, .speed = QStringLiteral("Lent")});
        };
        int written = 0;
        while (carnet.pending() == 0 && written < 10000000)
            judge(++written);
        std::printf("%-48s %d\n", "answers written before the disk was full", written - 1);
        std::vector<double> ms;
        QElapsedTimer timer;
        for (int i = 0; i < answers; ++i) {
            timer.start();
            judge(written + i);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const size_t tenth = std::max<size_t>(1, ms.size() / 10);
        print("disk full, an answer among the first tenth", {ms.begin(), ms.begin() + qsizetype(tenth)});
        print("disk full, an answer among the last tenth", {ms.end() - qsizetype(tenth), ms.end()});
        double total = 0;
        for (double one : ms)
            total += one;
        std::printf("%-48s %.1f ms, %d kept at the end\n", "disk full, all of them", total, carnet.pending());
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%-48s %.1f MB\n", "peak memory (max RSS)", double(usage.ru_maxrss) / 1024);
        carnet.close();
    }
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    return 0;
}
