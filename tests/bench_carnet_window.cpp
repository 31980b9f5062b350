// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The carnet window's time to a shown grid, and the memory it takes, from
// the start of the process (scripts/bench-carnet.sh runs it).
//
// usage: bench_carnet_window make FOLDER          writes one.sqlite (100 000 answers)
//                                          and classe/ (30 carnets of 5 000)
//        bench_carnet_window show PATH…            opens the window as --carnet does,
//                                          prints the time to the grid's first
//                                          paint and the peak memory

#include "carnet_fixture.h"

#include "carnet/carnet_reader.h"
#include "carnet_window/carnet_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void()> seen) : m_seen(std::move(seen)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_seen) {
            // After the paint itself, so that its cost counts.
            QTimer::singleShot(0, watched, m_seen);
            m_seen = nullptr;
        }
        return false;
    }

private:
    std::function<void()> m_seen;
};

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (argc == 3 && qstrcmp(argv[1], "make") == 0) {
        QCoreApplication app(argc, argv);
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        folder.mkpath(QStringLiteral("classe"));
        fixture::writeLong(folder.filePath(QStringLiteral("one.sqlite")), 100000);
        for (int child = 1; child <= 30; ++child)
            fixture::writeLong(folder.filePath(QStringLiteral("classe/eleve%1.sqlite").arg(child, 2, 10, QChar('0'))),
                               5000, unsigned(child));
        return 0;
    }
    if (argc < 3 || qstrcmp(argv[1], "show") != 0) {
        std::fprintf(stderr, "usage: bench_carnet_window make FOLDER | show PATH...\n");
        return 2;
    }
    QApplication app(argc, argv);
    QStringList paths;
    for (int i = 2; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    // As --carnet does: a file the folders hold but that is left out is one line.
    QStringList leftOut;
    const QStringList files = CarnetReader::carnetFiles(paths, &leftOut);
    for (const QString &line : leftOut)
        std::fprintf(stderr, "chiffrelune.carnet: %s\n", qPrintable(line));
    std::unique_ptr<QWidget> window;
    if (files.size() == 1 && !QFileInfo(paths.first()).isDir())
        window = std::make_unique<CarnetWindow>(files.first());
    else
        window = std::make_unique<ClassWindow>(files);
    const qint64 built = sinceStart.elapsed();
    QTableView *grid = window->findChild<QTableView *>();
    FirstPaint painted([&] {
        std::printf("%s: %lld files, grid shown after %lld ms (window built after %lld ms), peak memory %ld kB\n",
                    argv[2], qlonglong(files.size()), qlonglong(sinceStart.elapsed()), qlonglong(built),
                    peakKilobytes());
        app.quit();
    });
    grid->viewport()->installEventFilter(&painted);
    window->show();
    return app.exec();
}
