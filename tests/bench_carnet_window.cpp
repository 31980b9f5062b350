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
//        bench_carnet_window school FOLDER        writes ecole/ (300 carnets of 5 000)
//        bench_carnet_window pdf OUT PATH…        writes the class PDF of the folders
//                                          as the class view's button does, and
//                                          prints its time from the start
//        bench_carnet_window read FILE [RUNS]      the reader's time on FILE (median of
//                                          RUNS, 9 unless told) against a
//                                          forward-only QSqlQuery of the same rows
//        bench_carnet_window reference FILE        the floor to compare with: SQLite's own
//                                          scan of FILE's answers, then an empty
//                                          window, to its first paint
//        bench_carnet_window empty                 an empty window alone, to its first paint

#include "carnet_fixture.h"

#include "carnet/carnet_reader.h"
#include "carnet_window/carnet_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <algorithm>
#include <memory>
#include <vector>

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

// The rows the reader's SQL gives, in the same batches of 1000, through Qt's
// forward-only result instead of SQLite's API; `all` with the game and the speed.
qint64 readThroughQt(const QString &path, bool all)
{
    qint64 rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("qt"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return -1;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT id, date, %1, premier, second, reponse, juste, duree_ms, %2 FROM reponse "
                                     "WHERE id > ? AND date >= ? ORDER BY id LIMIT 1000")
                          .arg(all ? QStringLiteral("partie") : QStringLiteral("0"),
                               all ? QStringLiteral("vitesse") : QStringLiteral("''")));
        qint64 last = -1;
        CarnetAnswer answer;
        for (int fetched = 1000; fetched == 1000;) {
            query.bindValue(0, last);
            query.bindValue(1, QString(""));
            if (!query.exec())
                return -1;
            for (fetched = 0; query.next(); ++fetched) {
                last = query.value(0).toLongLong();
                answer.date = query.value(1).toString();
                answer.game = query.value(2);
                answer.first = query.value(3);
                answer.second = query.value(4);
                answer.cell = query.value(5);
                answer.right = query.value(6);
                answer.durationMs = query.value(7);
                answer.speed = query.value(8).toString();
                ++rows;
            }
            query.finish();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("qt"));
    return rows;
}

// The median of `runs` times of `read`, in milliseconds.
double medianMs(int runs, const std::function<qint64()> &read, qint64 *rows)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        *rows = read();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int compareReaders(const QString &path, int runs)
{
    auto reader = [&path](CarnetReader::Columns columns) {
        return [&path, columns] {
            qint64 rows = 0;
            const CarnetContents contents = CarnetReader::forEachAnswer(
                path, [&rows](const CarnetAnswer &) { ++rows; }, columns);
            return contents.ok() ? rows : -1;
        };
    };
    const struct
    {
        const char *name;
        std::function<qint64()> read;
    } ways[] = {
        {"SQLite's API, the figures' columns", reader(CarnetReader::Columns::Figures)},
        {"forward-only QSqlQuery, the figures' columns", [&path] { return readThroughQt(path, false); }},
        {"SQLite's API, every column", reader(CarnetReader::Columns::All)},
        {"forward-only QSqlQuery, every column", [&path] { return readThroughQt(path, true); }},
    };
    for (const auto &way : ways) {
        qint64 rows = 0;
        const double ms = medianMs(runs, way.read, &rows);
        std::printf("%s: %lld rows, median %.1f ms over %d runs\n", way.name, qlonglong(rows), ms, runs);
    }
    return 0;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}


// Every answer's columns stepped through by SQLite alone, as the sqlite3 shell would.
qint64 sqliteScan(const char *path)
{
    sqlite3 *db = nullptr;
    qint64 rows = 0;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM reponse", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(statement); ++column)
                    sqlite3_column_text(statement, column);
                ++rows;
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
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
    if (argc == 3 && qstrcmp(argv[1], "school") == 0) {
        QCoreApplication app(argc, argv);
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        folder.mkpath(QStringLiteral("ecole"));
        for (int child = 1; child <= 300; ++child)
            fixture::writeLong(folder.filePath(QStringLiteral("ecole/eleve%1.sqlite").arg(child, 3, 10, QChar('0'))),
                               5000, unsigned(child));
        return 0;
    }
    if (argc >= 4 && qstrcmp(argv[1], "pdf") == 0) {
        QApplication app(argc, argv);
        QStringList paths;
        for (int i = 3; i < argc; ++i)
            paths << QString::fromLocal8Bit(argv[i]);
        QStringList withoutCarnet;
        const QStringList files = CarnetReader::carnetFiles(paths, nullptr, &withoutCarnet);
        ClassWindow window(files, &QDateTime::currentDateTimeUtc, nullptr, withoutCarnet);
        const qint64 built = sinceStart.elapsed();
        if (!window.exportPdf(QString::fromLocal8Bit(argv[2])))
            return 1;
        std::printf(
            "%s: %lld files, class PDF written after %lld ms (window built after %lld ms), peak memory %ld kB\n",
            argv[3], qlonglong(files.size() + withoutCarnet.size()), qlonglong(sinceStart.elapsed()), qlonglong(built),
            peakKilobytes());
        return 0;
    }
    if ((argc == 3 || argc == 4) && qstrcmp(argv[1], "read") == 0) {
        QCoreApplication app(argc, argv);
        return compareReaders(QString::fromLocal8Bit(argv[2]), argc == 4 ? std::max(1, atoi(argv[3])) : 9);
    }
    const bool emptyOnly = argc == 2 && qstrcmp(argv[1], "empty") == 0;
    if ((argc == 3 && qstrcmp(argv[1], "reference") == 0) || emptyOnly) {
        QApplication app(argc, argv);
        const qint64 rows = emptyOnly ? 0 : sqliteScan(argv[2]);
        QWidget empty;
        empty.resize(900, 760);
        FirstPaint painted([&] {
            std::printf("%s: %lld rows scanned, empty window shown after %lld ms\n", emptyOnly ? "-" : argv[2],
                        qlonglong(rows), qlonglong(sinceStart.elapsed()));
            app.quit();
        });
        empty.installEventFilter(&painted);
        empty.show();
        return app.exec();
    }
    if (argc < 3 || qstrcmp(argv[1], "show") != 0) {
        std::fprintf(stderr,
                     "usage: bench_carnet_window make FOLDER | school FOLDER | show PATH... | pdf OUT PATH... | "
                     "read FILE [RUNS] | reference FILE | empty\n");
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
