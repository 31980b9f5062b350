// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes fixture carnets for the end-to-end tests, the screenshot and the
// benchmarks.
//
// usage: carnet_fixture small FILE        a few known facts and confusions
//        carnet_fixture long FILE N [SEED]  N answers over many days
//        carnet_fixture missed FILE       6 X 8 and 8 X 6 missed 24 hours ago

#include "carnet_fixture.h"

#include <QCoreApplication>

#include <cstdio>

using namespace fixture;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args[1] == "small") {
            Carnet carnet(args[2]);
            carnet.game(1, "2026-12-16T16:00:00.000Z");
            carnet.game(2, "2026-12-17T16:00:00.000Z");
            auto at = [](int day, int second) {
                return QStringLiteral("2026-12-%1T16:%2:%3.000Z")
                    .arg(day)
                    .arg(second / 60, 2, 10, QChar('0'))
                    .arg(second % 60, 2, 10, QChar('0'));
            };
            carnet.add({wrong(at(16, 5), 7, 8, 54, 3000), wrong(at(16, 10), 7, 8, 54, 3100),
                        wrong(at(16, 15), 7, 8, 48, 2600), right(at(16, 20), 7, 8, 2000), right(at(16, 25), 6, 7, 1000),
                        late(at(16, 30), 9, 9, 6000), right(at(16, 35), 6, 7, 4000), right(at(16, 40), 2, 5, 900),
                        right(at(16, 45), 2, 5, 800), right(at(17, 5), 7, 8, 2500, 2), right(at(17, 10), 7, 8, 2800, 2),
                        right(at(17, 15), 2, 5, 700, 2), wrong(at(17, 20), 6, 8, 42, 3500, 2),
                        right(at(17, 25), 3, 3, 1200, 2)});
        } else if (args.size() == 3 && args[1] == "missed") {
            // Yesterday's game: 6 X 8 and 8 X 6 missed twice each, two facts known.
            Carnet carnet(args[2]);
            const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
            const auto at = [&start](int second) {
                return start.addSecs(second).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
            };
            carnet.game(1, at(0));
            carnet.add({wrong(at(5), 6, 8, 42, 4000), right(at(10), 2, 5, 900), wrong(at(15), 8, 6, 56, 3500),
                        right(at(20), 3, 4, 1100), late(at(40), 6, 8, 17500), wrong(at(50), 8, 6, 46, 5000)});
        } else if ((args.size() == 4 || args.size() == 5) && args[1] == "long") {
            writeLong(args[2], args[3].toInt(), args.size() == 5 ? args[4].toUInt() : 1);
        } else {
            std::fprintf(stderr, "usage: carnet_fixture small FILE | long FILE N [SEED] | missed FILE\n");
            return 2;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "carnet_fixture: %s\n", error.what());
        return 1;
    }
    return 0;
}
