// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a settings file of 100 MB costs the start: the window's load with the
// real store, in a process of its own for each place the file can be, next
// to a start without any file. Prints the time and the memory of each.
//
// usage: bench_settings [RUNS]

#include "fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A line of /proc/self/status, in kB.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A real INI file of about 100 MB: the four keys, then filler keys.
bool writeLargeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[data]\nlimite=9\nlimiteb=2\nzero=1\naide=0\n");
    QByteArray block;
    for (int i = 0; i < 10000; ++i)
        block += "remplissage" + QByteArray::number(i) + "=une valeur qui ne sert a rien\n";
    while (file.size() < 100 * 1000 * 1000)
        file.write(block);
    return file.flush();
}

// In the child: one load, then "milliseconds peak-kB resident-kB".
int measure(const QString &user, const QString &system)
{
    GameFixture game;
    IniSettingsStore store(user, {system});
    Services services = game.services();
    services.settings = &store;
    QElapsedTimer timer;
    timer.start();
    Form1 f(services);
    f.Form_Load();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%.2f %ld %ld\n", ms, statusKb("VmHWM:"), statusKb("VmRSS:"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return measure(args.value(2), args.value(3));
    const int runs = qMax(1, args.value(1, QStringLiteral("5")).toInt());

    QTemporaryDir dir;
    const QString large = dir.filePath("large.ini");
    if (!writeLargeFile(large)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(large));
        return 1;
    }
    std::printf("a settings file of %lld bytes; %d runs each, median time, largest memory\n", QFile(large).size(),
                runs);
    QDir().mkpath(dir.filePath("user"));
    QDir().mkpath(dir.filePath("xdg"));
    struct Case
    {
        const char *name;
        const char *folder;
    };
    QString current = large;
    for (const Case &place : {Case{"no settings file", nullptr}, Case{"100 MB at the user's place", "user"},
                              Case{"100 MB at the administrator's place", "xdg"}}) {
        // The file moves to its place, under the name the window's fixture runs as.
        const QString target =
            place.folder ? dir.filePath(QLatin1String(place.folder) + QLatin1String("/chiffrelune.ini")) : large;
        if (target != current && !QFile::rename(current, target)) {
            std::fprintf(stderr, "cannot move the file to %s\n", qPrintable(target));
            return 1;
        }
        current = target;
        std::vector<double> times;
        long peak = 0, resident = 0;
        QByteArray said;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), dir.filePath("user"), dir.filePath("xdg")});
            if (!child.waitForFinished(120000) || child.exitCode() != 0) {
                std::fprintf(stderr, "the measuring process failed\n");
                return 1;
            }
            if (run == 0)
                said = child.readAllStandardError();
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            times.push_back(figures.value(0).toDouble());
            peak = std::max(peak, figures.value(1).toLong());
            resident = std::max(resident, figures.value(2).toLong());
        }
        std::sort(times.begin(), times.end());
        std::printf("%-38s load %7.2f ms   peak RSS %6.1f MB   RSS after %6.1f MB\n", place.name,
                    times[times.size() / 2], peak / 1024.0, resident / 1024.0);
        for (const QByteArray &line : said.split('\n')) {
            if (line.startsWith("chiffrelune."))
                std::printf("    it said: %s\n", line.constData());
        }
    }
    return 0;
}
