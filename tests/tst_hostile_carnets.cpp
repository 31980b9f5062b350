// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A class folder where one child's carnet is hostile: a view where a table
// should be, a huge text, wrong types, NULLs, 2^63, a link out of the
// class, a link or a second name to another child's carnet, a FIFO. Each
// time the CSV (`chiffrelune --carnet DIR --csv -`) and the class window
// (bench_carnet_window, offscreen, to its first paint) are run as programs
// of their own, so that their CPU time and peak memory can be measured, and
// each must say one line naming the file and why, and show every other child.

#include "carnet_fixture.h"

#include "carnet/carnet_reader.h"
#include "carnet/read_guard.h"
#include "carnet_window/carnet_window.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace fixture;

namespace {

#ifdef CHIFFRELUNE_SANITIZED
// AddressSanitizer's shadow memory and checks: the bounds say nothing there.
constexpr bool Measured = false;
#else
constexpr bool Measured = true;
#endif
// Two seconds of CPU, as the class view's budget asks; the memory bound sits
// well above a good class's peak (22 MB for the CSV, 32 MB for the window on
// the development machine) and well under what a hostile file made the
// reader take (370 MB for the CSV of the huge text).
constexpr double CpuBound = 2.0;
constexpr long CsvMemoryBoundKb = 80 * 1024;
constexpr long WindowMemoryBoundKb = 120 * 1024;
constexpr int KillAfterSeconds = 20;

struct Run
{
    int status = -1; // the exit status; -1 when killed
    double cpuSeconds = 0;
    long maxRssKb = 0;
    QByteArray out;
    QByteArray err;
};

// Runs a program with its output in files, and measures it with wait4: the
// CPU and peak memory of that child alone. Killed after KillAfterSeconds.
Run run(const QString &program, const QStringList &arguments, const QString &folder, bool offscreen)
{
    const QByteArray outFile = QFile::encodeName(folder + "/run.out"), errFile = QFile::encodeName(folder + "/run.err");
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        args.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : args)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> env;
    for (char **variable = environ; *variable; ++variable)
        if (qstrncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0 && qstrncmp(*variable, "DISPLAY=", 8) != 0)
            env.emplace_back(*variable);
    env.emplace_back(offscreen ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=");
    std::vector<char *> envp;
    for (QByteArray &variable : env)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // fork, not posix_spawn: a child made with vfork would inherit this
    // process's peak memory in its own ru_maxrss.
    Run result;
    const pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        const int out = ::open(outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(KillAfterSeconds);
    for (;;) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.maxRssKb = usage.ru_maxrss;
    QFile out(QFile::decodeName(outFile)), err(QFile::decodeName(errFile));
    if (out.open(QIODevice::ReadOnly))
        result.out = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        result.err = err.readAll();
    return result;
}

void exec(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "hostile");
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        for (const QString &statement : statements) {
            QSqlQuery q(db);
            if (!q.exec(statement))
                throw std::runtime_error((statement + ": " + q.lastError().text()).toStdString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("hostile");
}

const QString Games = "CREATE TABLE partie (id INTEGER PRIMARY KEY, debut TEXT, fin TEXT, issue TEXT, objectif INTEGER,"
                      " table_min INTEGER, table_max INTEGER, eviter INTEGER)";
// Every column the reader asks for, and no constraint a hostile file would keep.
const QString LooseAnswers = "CREATE TABLE reponse (id INTEGER PRIMARY KEY, partie, date, premier, second, reponse,"
                             " juste, duree_ms, vitesse)";
const QString ViewColumns =
    "SELECT n AS id, 1 AS partie, '2026-12-10T09:00:00.000Z' AS date, 7 AS premier, 8 AS second,"
    " 56 AS reponse, 1 AS juste, 900 AS duree_ms, 'Lent' AS vitesse FROM r";

void rightAnswers(const QString &path, int count, int a = 7)
{
    Carnet carnet(path, 2, "DELETE");
    carnet.game(1, "2026-12-10T09:00:00.000Z");
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(right(QStringLiteral("2026-12-10T09:00:%1.000Z").arg(i + 1, 2, 10, QChar('0')), a, 8, 900));
    carnet.add(rows);
}

// The hostile entry `name` in `folder`, where the good children are alice/
// (3 answers) and bob.sqlite (2); bea sorts between them.
void makeHostile(const QString &kind, const QString &folder)
{
    const QString bea = folder + "/bea/carnet.sqlite";
    QDir().mkpath(folder + "/bea");
    const QString good = "INSERT INTO reponse VALUES (%1, 1, '2026-12-11T10:00:00.000Z', 3, 4, 12, 1, 800, 'Lent')";
    if (kind == "recursive view") {
        exec(bea,
             {Games,
              "CREATE VIEW reponse AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) " + ViewColumns,
              "PRAGMA user_version=2"});
    } else if (kind == "recursive view of games") {
        exec(bea,
             {"CREATE VIEW partie AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS"
              " id, 'x' AS debut, 0 AS fin, 0 AS issue, 0 AS objectif, 0 AS table_min, 0 AS table_max, 0 AS"
              " eviter FROM r",
              LooseAnswers, "PRAGMA user_version=2"});
    } else if (kind == "3 M-row view") {
        exec(bea,
             {Games,
              "CREATE VIEW reponse AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 3000000) "
                  + ViewColumns,
              "PRAGMA user_version=2"});
    } else if (kind == "huge text") {
        exec(bea,
             {Games, LooseAnswers, good.arg(1), "UPDATE reponse SET date = hex(randomblob(30000000))",
              "PRAGMA user_version=2"});
    } else if (kind == "a column missing") {
        exec(bea,
             {Games, "CREATE TABLE reponse (id INTEGER PRIMARY KEY, partie, date, premier, second, reponse, juste)",
              "PRAGMA user_version=2"});
    } else if (kind == "text ids") {
        // A thousand ids that are no numbers: each batch would start again.
        exec(bea,
             {Games,
              "CREATE TABLE reponse (id TEXT PRIMARY KEY, partie, date, premier, second, reponse, juste,"
              " duree_ms, vitesse)",
              "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 1000) INSERT INTO reponse"
              " SELECT 'x' || n, 1, '2026-12-11T10:00:00.000Z', 3, 4, 12, 1, 800, 'Lent' FROM r",
              "PRAGMA user_version=2"});
    } else if (kind == "generated column") {
        exec(bea,
             {Games,
              "CREATE TABLE reponse (id INTEGER PRIMARY KEY, partie, date AS ('2026-12-11T10:00:00.000Z'),"
              " premier, second, reponse, juste, duree_ms, vitesse)",
              "PRAGMA user_version=2"});
    } else if (kind == "wrong types") {
        exec(bea,
             {Games, LooseAnswers, good.arg(1),
              "INSERT INTO reponse VALUES (2, 1, '2026-12-11T10:00:01.000Z', 'abc', 4, 12, 1, 800, 'Lent')",
              "INSERT INTO reponse VALUES (3, 1, '2026-12-11T10:00:02.000Z', 3, 4, 12, 1, 'lent', 'Lent')",
              "INSERT INTO reponse VALUES (4, 1, '2026-12-11T10:00:03.000Z', 3, 4, 12, x'01', 800, 'Lent')",
              "PRAGMA user_version=2"});
    } else if (kind == "NULLs") {
        exec(bea,
             {Games, LooseAnswers, good.arg(1), "INSERT INTO reponse VALUES (2, 1, NULL, 3, 4, 12, 1, 800, 'Lent')",
              "INSERT INTO reponse VALUES (3, 1, '2026-12-11T10:00:02.000Z', NULL, 4, 12, 1, 800, 'Lent')",
              "INSERT INTO reponse VALUES (4, NULL, '2026-12-11T10:00:03.000Z', 3, 4, 12, 1, NULL, NULL)",
              "PRAGMA user_version=2"});
    } else if (kind == "2^63") {
        exec(bea,
             {Games, LooseAnswers, good.arg(1),
              "INSERT INTO reponse VALUES (2, 9223372036854775807, '2026-12-11T10:00:01.000Z', 3, 4,"
              " 9223372036854775807, 1, 9223372036854775807, 'Lent')",
              "INSERT INTO reponse VALUES (3, 1, '2026-12-11T10:00:02.000Z', 3, 4, 12, 1, 2147483647, 'Lent')",
              "INSERT INTO reponse VALUES (4, 1, '2026-12-11T10:00:03.000Z', 3, 4, 12, 1, 2147483647, 'Lent')",
              "PRAGMA user_version=2"});
    } else if (kind == "link out") {
        rightAnswers(folder + "/../outside.sqlite", 4);
        QVERIFY(QFile::link(folder + "/../outside.sqlite", bea));
    } else if (kind == "link to another child") {
        QVERIFY(QFile::link("../alice/carnet.sqlite", bea));
    } else if (kind == "second name of another child") {
        QCOMPARE(
            ::link(QFile::encodeName(folder + "/alice/carnet.sqlite").constData(), QFile::encodeName(bea).constData()),
            0);
    } else if (kind == "FIFO") {
        QCOMPARE(mkfifo(QFile::encodeName(bea).constData(), 0600), 0);
    } else if (kind == "not SQLite") {
        QFile file(bea);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("date,partie\n");
    }
}

// The children of a class CSV, each with its number of lines.
QMap<QString, int> childrenOf(const QByteArray &csv)
{
    QMap<QString, int> children;
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            ++children[QString::fromUtf8(lines[i].left(lines[i].indexOf(',')))];
    return children;
}

// The carnet's lines on stderr, without Qt's own remarks.
QStringList linesOf(const QByteArray &text)
{
    return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^chiffrelune.carnet: "));
}

} // namespace

class TestHostileCarnets : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void hostileChild_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line"); // what stderr says of bea's file, as a pattern
        QTest::addColumn<int>("csvStatus");
        QTest::addColumn<QString>("csvChildren"); // name:lines, in order
        QTest::addColumn<QString>("beaInWindow"); // the table's answers cell for bea; empty when not listed
        const QString unsafe = "bea/carnet.sqlite : Ce carnet ne peut pas être lu. \\(%1\\)";
        const QString listing = "bea/carnet.sqlite : %1";
        QTest::newRow("recursive view") << "recursive view" << unsafe.arg("reponse est une vue, pas une table") << 3
                                        << "alice:3 bob:2"
                                        << "Ce carnet ne peut pas être lu.";
        QTest::newRow("recursive view of games")
            << "recursive view of games" << unsafe.arg("partie est une vue, pas une table") << 3 << "alice:3 bob:2"
            << "Ce carnet ne peut pas être lu.";
        QTest::newRow("3 M-row view") << "3 M-row view" << unsafe.arg("reponse est une vue, pas une table") << 3
                                      << "alice:3 bob:2"
                                      << "Ce carnet ne peut pas être lu.";
        QTest::newRow("huge text") << "huge text"
                                   << "bea/carnet.sqlite : Ce carnet contient une valeur trop longue. \\(.*\\)" << 3
                                   << "alice:3 bob:2"
                                   << "Ce carnet contient une valeur trop longue.";
        QTest::newRow("a column missing")
            << "a column missing" << unsafe.arg("pas de colonne reponse.duree_ms") << 3 << "alice:3 bob:2"
            << "Ce carnet ne peut pas être lu.";
        QTest::newRow("text ids") << "text ids" << unsafe.arg("reponse.id n'est pas la clé entière de la table") << 3
                                  << "alice:3 bob:2"
                                  << "Ce carnet ne peut pas être lu.";
        QTest::newRow("generated column")
            << "generated column" << unsafe.arg("la colonne reponse.date est calculée") << 3 << "alice:3 bob:2"
            << "Ce carnet ne peut pas être lu.";
        // Rows read: all of them in the CSV, the unusable ones counted for the figures.
        QTest::newRow("wrong types") << "wrong types"
                                     << "bea/carnet.sqlite : 3 réponses illisibles" << 0 << "alice:3 bea:4 bob:2"
                                     << "1";
        QTest::newRow("NULLs") << "NULLs"
                               << "bea/carnet.sqlite : 3 réponses illisibles" << 0 << "alice:3 bea:4 bob:2"
                               << "1";
        QTest::newRow("2^63") << "2^63"
                              << "bea/carnet.sqlite : 3 réponses illisibles" << 0 << "alice:3 bea:4 bob:2"
                              << "1";
        QTest::newRow("link out") << "link out" << listing.arg("lien symbolique, non suivi") << 3 << "alice:3 bob:2"
                                  << "";
        QTest::newRow("link to another child")
            << "link to another child" << listing.arg("lien symbolique, non suivi") << 3 << "alice:3 bob:2"
            << "";
        // Which of the two names is the child's own cannot be told: neither is shown.
        QTest::newRow("second name of another child")
            << "second name of another child"
            << "carnet.sqlite : même fichier que .*carnet.sqlite" << 3 << "bob:2"
            << "";
        QTest::newRow("FIFO") << "FIFO" << listing.arg("ce n'est pas un fichier ordinaire") << 3 << "alice:3 bob:2"
                              << "";
        QTest::newRow("not SQLite") << "not SQLite" << listing.arg("ce n'est pas un fichier SQLite") << 3
                                    << "alice:3 bob:2"
                                    << "";
    }
    void hostileChild()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QFETCH(int, csvStatus);
        QFETCH(QString, csvChildren);
        QFETCH(QString, beaInWindow);
        const QString folder = m_dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + "/classe");
        QDir().mkpath(folder + "/alice");
        rightAnswers(folder + "/alice/carnet.sqlite", 3);
        rightAnswers(folder + "/bob.sqlite", 2, 6);
        makeHostile(kind, folder);
        if (QTest::currentTestFailed())
            return;
        const QRegularExpression said(line);

        // The CSV, in a process of its own.
        const Run csv =
            run(QStringLiteral(CHIFFRELUNE_PROGRAM), {"--carnet", folder, "--csv", "-"}, m_dir.path(), false);
        qInfo("CSV: status %d, %.2f s CPU, %ld kB", csv.status, csv.cpuSeconds, csv.maxRssKb);
        QVERIFY2(csv.status >= 0, qPrintable(QStringLiteral("killed after %1 s").arg(KillAfterSeconds)));
        const QStringList csvLines = linesOf(csv.err);
        // Rows that are read are all in the CSV: nothing to say there.
        const int leftOut = csvStatus == 0 ? 0 : kind == "second name of another child" ? 2 : 1;
        QVERIFY2(csvLines.size() == leftOut && (leftOut == 0 || said.match(csvLines.last()).hasMatch()),
                 csv.err.constData());
        QCOMPARE(csv.status, csvStatus);
        QStringList children;
        const QMap<QString, int> written = childrenOf(csv.out);
        for (auto child = written.begin(); child != written.end(); ++child)
            children << QStringLiteral("%1:%2").arg(child.key()).arg(child.value());
        QCOMPARE(children.join(' '), csvChildren);
        if (Measured) {
            QVERIFY2(csv.cpuSeconds < CpuBound, qPrintable(QString::number(csv.cpuSeconds)));
            QVERIFY2(csv.maxRssKb < CsvMemoryBoundKb, qPrintable(QString::number(csv.maxRssKb)));
        }

        // The class window to its first paint, in a process of its own.
        const Run window = run(QStringLiteral(BENCH_CARNET_WINDOW), {"show", folder}, m_dir.path(), true);
        qInfo("window: status %d, %.2f s CPU, %ld kB", window.status, window.cpuSeconds, window.maxRssKb);
        QVERIFY2(window.status == 0, qPrintable(QStringLiteral("status %1: %2").arg(window.status).arg(window.err)));
        QVERIFY2(window.out.contains("grid shown"), window.out.constData());
        const QStringList windowLines = linesOf(window.err);
        QVERIFY2(windowLines.size() == std::max(leftOut, 1) && said.match(windowLines.last()).hasMatch(),
                 window.err.constData());
        if (Measured) {
            QVERIFY2(window.cpuSeconds < CpuBound, qPrintable(QString::number(window.cpuSeconds)));
            QVERIFY2(window.maxRssKb < WindowMemoryBoundKb, qPrintable(QString::number(window.maxRssKb)));
        }

        // And what the window shows: every good child, and bea as she could be read.
        const QStringList files = CarnetReader::carnetFiles({folder});
        ClassWindow classView(files, [] { return QDateTime(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC); });
        QStringList shown;
        for (const ChildSummary &child : classView.children().children())
            shown << child.name + ":" + (child.error.isEmpty() ? QString::number(child.answers) : child.error);
        QStringList expected{"alice:3", "bob:2"};
        if (kind == "second name of another child")
            expected = QStringList{"bob:2"};
        if (!beaInWindow.isEmpty())
            expected.insert(1, "bea:" + beaInWindow);
        QCOMPARE(shown, expected);
        // Her own window says what its figures left out.
        if (csvStatus == 0) {
            const CarnetWindow own(folder + "/bea/carnet.sqlite");
            QCOMPARE(own.notice(), QString("3 réponses illisibles, hors des chiffres."));
            QCOMPARE(own.figures().answers(), 1);
        }
    }

    // Rows that are read keep every digit in the CSV, text stays text, NULL
    // is empty, and a formula is disarmed.
    void csvWritesWhatItRead()
    {
        const QString folder = m_dir.filePath("values");
        QDir().mkpath(folder);
        exec(folder + "/x.sqlite",
             {Games, LooseAnswers,
              "INSERT INTO reponse VALUES (1, 9223372036854775807, '2026-12-11T10:00:01.000Z', 2.5, 4,"
              " 9223372036854775807, 1, -9223372036854775808, '=1+1')",
              "INSERT INTO reponse VALUES (2, NULL, NULL, 'abc', 9223372036854775808, NULL, x'41', -5, '@SUM(A1)')",
              "PRAGMA user_version=2"});
        const Run csv = run(QStringLiteral(CHIFFRELUNE_PROGRAM), {"--carnet", folder + "/x.sqlite", "--csv", "-"},
                            m_dir.path(), false);
        QCOMPARE(csv.status, 0);
        QCOMPARE(csv.out,
                 QByteArray("date,partie,premier,second,reponse,juste,duree_ms,vitesse,date_locale\r\n"
                            "2026-12-11T10:00:01.000Z,9223372036854775807,2.5,4,9223372036854775807,1,"
                            "-9223372036854775808,'=1+1,2026-12-11 11:00:01\r\n"
                            ",,abc,9223372036854776000,,A,-5,'@SUM(A1),\r\n"));
    }

    // The budget itself, on a query the table check would have refused:
    // SQLite stops it, and says so.
    void stepBudgetStopsAnEndlessQuery()
    {
        const QString path = m_dir.filePath("endless.sqlite");
        exec(path,
             {Games,
              "CREATE VIEW reponse AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) " + ViewColumns});
        sqlite3 *connection = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        {
            CarnetReader::ReadGuard guard(connection);
            QVERIFY(guard.ok());
            rusage before{}, after{};
            getrusage(RUSAGE_THREAD, &before);
            const int status = sqlite3_exec(connection, "SELECT max(id) FROM reponse", nullptr, nullptr, nullptr);
            getrusage(RUSAGE_THREAD, &after);
            QCOMPARE(status, SQLITE_INTERRUPT);
            QVERIFY(guard.exhausted());
            const double cpu = double(after.ru_utime.tv_sec - before.ru_utime.tv_sec)
                + double(after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1e6;
            qInfo("budget spent in %.2f s of CPU", cpu);
            if (Measured)
                QVERIFY2(cpu < CpuBound, qPrintable(QString::number(cpu)));
            // Nothing can be written through the guarded connection, even where the file could be.
            QVERIFY(sqlite3_exec(connection, "CREATE TEMP TABLE t (x)", nullptr, nullptr, nullptr) != SQLITE_OK
                    || sqlite3_exec(connection, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr) != SQLITE_OK);
        }
        sqlite3_close(connection);
    }
};

QTEST_MAIN(TestHostileCarnets)
#include "tst_hostile_carnets.moc"
