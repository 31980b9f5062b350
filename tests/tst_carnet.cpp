// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The carnet in a real SQLite file: what games leave in it, the first schema
// brought forward, the failures that must leave the game playing, kills while
// it writes, and where the school's settings put it.

#include "carnet/location.h"
#include "carnet/schema.h"
#include "carnet/sql_carnet.h"
#include "fakes.h"
#include "mouse.h"
#include "without_override.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Settings for the tests that do not depend on particular ones. They come back in a partie row as
// 10|2|9|1: objectif, table_min, table_max, eviter.
const Carnet::Game Goal10{.goal = 10, .tableMin = 2, .tableMax = 9, .avoid = true};

// Builds a judged answer and works out itself whether it is right, so a test only gives the
// factors and the cell clicked: 7, 6 and 42 make a right answer, 6, 8 and 54 a wrong one. An empty
// cell stands for a question that ran out of time.
Carnet::Answer answer(double first, double second, std::optional<int> cell, qint64 ms = 1500,
                      const QString &speed = "Lent")
{
    // The cell is tested before it is read, so an empty one counts as wrong. The product is
    // compared as a double: 2.5 times 3 is 7.5, which no whole cell can equal.
    return {.first = first,
            .second = second,
            .cell = cell,
            .right = cell && first * second == *cell,
            .durationMs = ms,
            .speed = speed};
}

// A connection of the test's own to the file, as another program would hold it.
class Connection
{
public:
    // The number in the name keeps each connection apart in Qt's registry, where adding a name
    // already in use would replace the older connection. Several of these can thus be open at
    // once, such as one that holds a lock and one that reads.
    explicit Connection(const QString &file, bool readOnly = false) : m_name("test-" + QString::number(++s_count))
    {
        // Only the name is kept as a member. A QSqlDatabase kept there would still refer to the
        // connection when the destructor removes it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(file);
        // A read-only connection does not create a missing file, so looking at a path cannot make
        // the file whose absence is being tested. The timeout lets a statement wait up to two
        // seconds for a lock held elsewhere before it fails.
        db.setConnectOptions(readOnly ? "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"
                                      : "QSQLITE_BUSY_TIMEOUT=2000");
        // A failed opening only warns. The object can still be used: exec() then returns false and
        // rows() gives an error row, which no expected list matches.
        if (!db.open())
            qWarning() << "cannot open" << file << db.lastError().text();
    }
    ~Connection()
    {
        // The temporary QSqlDatabase is gone at the end of this statement, before
        // removeDatabase(), which wants no copy of the connection left. The false keeps the lookup
        // from opening the connection again.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        const bool done = query.exec(sql);
        if (!done)
            qWarning() << sql << query.lastError().text();
        return done;
    }
    // Each row as its values joined by '|', NULL as '-'.
    QStringList rows(const QString &sql)
    {
        // A failed query is returned as a single row starting with "error: ", so the comparison
        // that fails shows SQLite's own message.
        QStringList out;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(sql))
            return {"error: " + query.lastError().text()};
        while (query.next()) {
            QStringList values;
            // NULL is tested apart because its toString() is empty too. The '-' tells a time-out's
            // missing cell from a text that is really empty, such as the speed of a migrated
            // answer.
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QString("-") : query.value(i).toString());
            out << values.join('|');
        }
        return out;
    }
    // The first row, with its columns joined if there are several. A query that finds nothing
    // gives an empty string rather than an access out of range.
    QString value(const QString &sql) { return rows(sql).value(0); }

private:
    static inline int s_count = 0;
    QString m_name;
};

// Opens and closes a connection for each query, so it sees what is committed in the file and not
// what the carnet still holds in memory or in an open transaction. It can be used while a carnet
// has the same file open.
QStringList rowsOf(const QString &file, const QString &sql)
{
    Connection reader(file, true);
    return reader.rows(sql);
}

// Makes a file of the first schema holding one finished game and one answer, 3 times 4 = 12 in 900
// ms. The extra statements run last among the changes, so they can add something that gets in the
// way of a migration.
void makeFirstSchema(const QString &file, const QStringList &extra = {})
{
    Connection db(file);
    for (const char *sql : CarnetSchemaV1)
        db.exec(sql);
    db.exec("INSERT INTO partie VALUES (1, '2025-01-02T03:04:05.006Z', '2025-01-02T03:05:00.000Z', 'gagnee', 10, 0, "
            "10, 0)");
    db.exec("INSERT INTO reponse VALUES (1, 1, '2025-01-02T03:04:06.000Z', 3, 4, 12, 1, 900)");
    for (const QString &sql : extra)
        db.exec(sql);
    // SQLite gives a new file version 0. This number is what marks the file as one of the first
    // schema, to be brought to version 2.
    db.exec("PRAGMA user_version = 1");
}

// A regular file's bytes; nothing else is opened (a FIFO would wait for a writer).
QByteArray bytesOf(const QString &file)
{
    // isFile() looks through symbolic links, so a link to /dev/zero is turned away here; reading
    // that to its end would never finish. A missing file gets the same text.
    if (!QFileInfo(file).isFile())
        return "(not a regular file)";
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The journal the file is kept with, as its header and the files beside it
// tell: "wal", or "rollback" and what is left of the journal between commits.
QString journalOf(const QString &file)
{
    // Reads the file directly rather than asking SQLite, since a connection could itself change
    // what lies beside the file. Byte 18 of an SQLite header is the write version of the format, 2
    // for WAL, so 20 bytes are enough.
    QFile f(file);
    const QByteArray header = f.open(QIODevice::ReadOnly) ? f.read(20) : QByteArray();
    if (header.size() < 20)
        return "no header";
    if (header[18] == 2)
        return "wal";
    // In TRUNCATE mode the journal stays beside the file with a size of 0 after a commit, and in
    // DELETE mode it goes. One with bytes in it belongs to a transaction under way, or is kept by
    // another mode.
    const QFileInfo journal(file + "-journal");
    return journal.exists() ? (journal.size() == 0 ? "rollback, emptied" : "rollback, a journal left")
                            : "rollback, removed";
}

// The carnet's own connection, as the program opened it.
QSqlDatabase carnetConnection()
{
    // Relies on the carnet naming its connection with the prefix "carnet-", while the tests' own
    // start with "test-". The first match is returned, so it is meant for a test with one carnet
    // open. With none open the result is an invalid database.
    for (const QString &name : QSqlDatabase::connectionNames())
        if (name.startsWith("carnet-"))
            return QSqlDatabase::database(name, false);
    return {};
}

// The statements an SQLite connection runs, BEGINs apart.
struct Statements
{
    // This total includes the BEGINs, which begun counts a second time, so begun gives the number
    // of transactions opened.
    int run = 0;
    int begun = 0;
    // Has the signature sqlite3_trace_v2() asks for, and is static because a C callback has no
    // object: the Statements to update comes back through the context pointer. For a statement
    // trace the last argument is the SQL text.
    static int count(unsigned, void *context, void *, void *sql)
    {
        auto *self = static_cast<Statements *>(context);
        ++self->run;
        // Five letters are compared, so a plain BEGIN and a BEGIN IMMEDIATE both count. The
        // comparison is case-sensitive.
        if (qstrncmp(static_cast<const char *>(sql), "BEGIN", 5) == 0)
            ++self->begun;
        return 0;
    }
};

} // namespace

// The tests share nothing but the time in m_now, set again before each run, and the file system
// type that cleanup() takes back. Those that need a carnet file put it in a temporary folder of
// their own.
class TestCarnet : public QObject
{
    Q_OBJECT

    QDateTime m_now;
    // The function returned reads m_now when it is called, not when it is made, so tick() moves
    // the time of a carnet already built. It captures this, so a carnet given it must not outlive
    // the test object.
    SqlCarnet::Now clock()
    {
        return [this] { return m_now; };
    }
    void tick(int ms) { m_now = m_now.addMSecs(ms); }

private slots:
    // Run before each test function and each of its data rows, so the times expected below can be
    // written out in full: all start from 05:06:07.008 UTC.
    void init() { m_now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 8), Qt::UTC); }
    // QtTest runs this after a failed test too, so a file system type set by one test does not
    // reach the next.
    void cleanup() { setFileSystemTypeForTests({}); }

    // ---- what is written

    void eachAnswerAndItsGame()
    {
        QTemporaryDir dir;
        // Neither folder exists yet: the carnet has to make the whole path before it can open the
        // file.
        const QString file = dir.filePath("sous/dossier/carnet.sqlite");
        {
            SqlCarnet carnet(file, clock());
            carnet.gameStarted(Goal10);
            // Each tick shows in the stored dates: 07.008 plus 1234 ms is 08.242 for the first
            // answer, then 09.242 and 10.242, and one more millisecond ends the game at 10.243.
            tick(1234);
            carnet.answerJudged(Goal10, answer(7, 6, 42, 1234));
            tick(1000);
            carnet.answerJudged(Goal10, answer(6, 8, 54, 800, "Rapide"));
            tick(1000);
            carnet.answerJudged(Goal10, answer(2.5, 3, std::nullopt, 5000, "No Stress"));
            tick(1);
            carnet.gameEnded(Carnet::Outcome::Won);
            // Written as it happens, not when the carnet is closed.
            QCOMPARE(rowsOf(file, "SELECT count(*) FROM reponse"), QStringList{"3"});
            QCOMPARE(journalOf(file), QString("rollback, emptied"));
        }
        // Selecting every column pins down their order and number as well as their values.
        QCOMPARE(rowsOf(file, "SELECT * FROM partie"),
                 QStringList{"1|2026-03-04T05:06:07.008Z|2026-03-04T05:06:10.243Z|gagnee|10|2|9|1"});
        QCOMPARE(rowsOf(file, "SELECT * FROM reponse ORDER BY id"),
                 (QStringList{"1|1|2026-03-04T05:06:08.242Z|7|6|42|1|1234|Lent",
                              "2|1|2026-03-04T05:06:09.242Z|6|8|54|0|800|Rapide",
                              "3|1|2026-03-04T05:06:10.242Z|2.5|3|-|0|5000|No Stress"}));
        QCOMPARE(rowsOf(file, "PRAGMA user_version"), QStringList{"2"});
    }

    // Which row a game gets from the calls it is made of.
    void gamesOpenAndClose()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        {
            SqlCarnet carnet(file, clock());
            // Leaves no row, as the ids show: the game opened by the next line gets id 1.
            carnet.gameEnded(Carnet::Outcome::Stopped);   // none open: nothing
            carnet.answerJudged(Goal10, answer(2, 3, 6)); // opens one
            tick(10);
            // One call, two effects at the same instant: game 1 is closed as "arretee" at 07.018,
            // and game 2, with a goal of 15, begins at 07.018.
            carnet.gameStarted({.goal = 15, .tableMin = 0, .tableMax = 10, .avoid = false}); // ends it
            tick(10);
            carnet.gameEnded(Carnet::Outcome::Lost);
            // The second ending must not replace the first: game 2 stays "perdue", and its end
            // stays at 07.028.
            carnet.gameEnded(Carnet::Outcome::Quit); // already over
            // Closing the carnet ends this game as "quittee". The clock has not moved, so it
            // begins and ends at 07.028.
            carnet.gameStarted(Goal10);              // still open when the carnet closes
        }
        QCOMPARE(rowsOf(file, "SELECT id, debut, fin, issue, objectif FROM partie ORDER BY id"),
                 (QStringList{"1|2026-03-04T05:06:07.008Z|2026-03-04T05:06:07.018Z|arretee|10",
                              "2|2026-03-04T05:06:07.018Z|2026-03-04T05:06:07.028Z|perdue|15",
                              "3|2026-03-04T05:06:07.028Z|2026-03-04T05:06:07.028Z|quittee|10"}));
        QCOMPARE(rowsOf(file, "SELECT partie FROM reponse"), QStringList{"1"});
    }

    // ---- the stored time

    void storedDates_data()
    {
        QTest::addColumn<QString>("text");
        // A text that is no valid date must give -1. The epoch gives 0, a real date, which is why
        // the round trip below runs from 0 upwards and leaves out the refused texts.
        QTest::addColumn<qint64>("msecs");
        QTest::newRow("epoch") << "1970-01-01T00:00:00.000Z" << qint64(0);
        QTest::newRow("milliseconds")
            << "2026-12-18T10:20:30.456Z"
            << QDateTime(QDate(2026, 12, 18), QTime(10, 20, 30, 456), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("leap day") << "2024-02-29T23:59:59.999Z"
                                  << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
        // Right in length, separators and digits: only a check of the calendar can refuse it.
        QTest::newRow("no day 30 in February") << "2026-02-30T00:00:00.000Z" << qint64(-1);
        QTest::newRow("not a date") << "hier" << qint64(-1);
        // The length and separators fit, so this one has to be caught by looking at the digits
        // themselves.
        QTest::newRow("letters for digits") << "2026-1x-18T10:20:30.456Z" << qint64(-1);
    }
    void storedDates()
    {
        QFETCH(QString, text);
        QFETCH(qint64, msecs);
        QCOMPARE(storedDateMsecs(text), msecs);
        // What the writer stores is what the figures read back.
        if (msecs >= 0)
            QCOMPARE(storedDate(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)), text);
    }
    void storedInUtc()
    {
        // A fixed offset of two hours instead of a named zone, so the result does not depend on
        // the machine's time zone data: 18:30 at +02:00 is stored as 16:30.
        const QDateTime paris(QDate(2026, 7, 1), QTime(18, 30, 0, 5), Qt::OffsetFromUTC, 2 * 3600);
        QCOMPARE(storedDate(paris), QString("2026-07-01T16:30:00.005Z"));
    }

    // ---- the first schema

    void migratesTheFirstSchema()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        makeFirstSchema(file);
        {
            SqlCarnet carnet(file, clock());
            // No game is open in this carnet, so the answer opens one. It gets id 2, after the
            // game already in the old file.
            carnet.answerJudged(Goal10, answer(5, 5, 25, 700, "Rapide"));
        }
        QCOMPARE(rowsOf(file, "PRAGMA user_version"), QStringList{"2"});
        // The migrated answer has an empty speed, not NULL, which rows() would show as '-'. The
        // new one has its speed, and the ids follow on.
        QCOMPARE(rowsOf(file, "SELECT id, partie, premier, reponse, vitesse FROM reponse ORDER BY id"),
                 (QStringList{"1|1|3|12|", "2|2|5|25|Rapide"}));
        QCOMPARE(rowsOf(file, "SELECT name FROM sqlite_master WHERE type = 'index'"), QStringList{"reponse_date"});
    }

    // A carnet an earlier version left in WAL is brought back to a rollback
    // journal, whose readers make nothing beside it; while a copy of that
    // version holds it open, the answers go in all the same, in WAL.
    void anEarlierVersionsWalCarnet()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        // The temporary carnet is destroyed at the end of this statement, so the file is written
        // and closed before the next connection opens it.
        SqlCarnet(file, clock()).answerJudged(Goal10, answer(2, 3, 6));
        {
            Connection earlier(file);
            QVERIFY(earlier.exec("PRAGMA journal_mode=WAL"));
            // The read makes this connection really use the WAL. SQLite can leave WAL only with
            // the file to itself, so while this one stays open the carnet below cannot change the
            // journal.
            QCOMPARE(earlier.value("SELECT count(*) FROM reponse"), QString("1"));
            QTest::failOnWarning(QRegularExpression("."));
            // Declared after the older connection, so destroyed before it. That one is then the
            // last to close, and the last to close a WAL file writes the WAL back and removes it,
            // which is what is checked after the block.
            SqlCarnet held(file, clock());
            held.answerJudged(Goal10, answer(2, 4, 8));
            QCOMPARE(held.pending(), 0);
            QCOMPARE(journalOf(file), QString("wal"));
        }
        QVERIFY(!QFileInfo::exists(file + "-wal"));
        // With nobody else on the file, this opening can turn it back to a rollback journal. The
        // three answers, written under both kinds of journal, must all be there.
        SqlCarnet(file, clock()).answerJudged(Goal10, answer(2, 5, 10));
        QCOMPARE(journalOf(file), QString("rollback, emptied"));
        QCOMPARE(rowsOf(file, "SELECT reponse FROM reponse ORDER BY id"), (QStringList{"6", "8", "10"}));
    }

    // A migration that fails halfway leaves the file as it was.
    void aFailedMigrationChangesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        // An index cannot take the name of an existing table, so the migration fails when it makes
        // the reponse_date index.
        makeFirstSchema(file, {"CREATE TABLE reponse_date (x)"}); // takes the index's name
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^carnet non enregistré, fichier inattendu"));
        // The message expected above is let through once; another warning, even the same one
        // again, fails the test. This is how the tests below check that a failure is told in one
        // line.
        QTest::failOnWarning(QRegularExpression("."));
        {
            SqlCarnet carnet(file, clock());
            carnet.answerJudged(Goal10, answer(5, 5, 25));
            carnet.answerJudged(Goal10, answer(5, 6, 30));
            // The game that the first answer opened, and the two answers. Closing the carnet adds
            // the game's ending, hence the 4 in the message expected next.
            QCOMPARE(carnet.pending(), 3);
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^carnet : 4 enregistrement\\(s\\) non écrit\\(s\\)"));
        }
        QCOMPARE(rowsOf(file, "PRAGMA user_version"), QStringList{"1"});
        // The added column must be gone again as well as the version number. A column left behind
        // with version 1 would make the next attempt add it twice.
        QCOMPARE(rowsOf(file, "SELECT count(*) FROM pragma_table_info('reponse') WHERE name = 'vitesse'"),
                 QStringList{"0"});
        QCOMPARE(rowsOf(file, "SELECT count(*) FROM reponse"), QStringList{"1"});
    }

    // ---- failures: one line each, and the game plays on

    void failures_data()
    {
        // The kind chooses the fault that failures() sets up, and the line is the pattern of the
        // one warning it may cause.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("writtenLater"); // once the cause is gone
        QTest::newRow("held by another copy") << "held"
                                              << "^carnet non enregistré, occupé par une autre copie du jeu" << true;
        QTest::newRow("read-only folder") << "read-only"
                                          << "^carnet non enregistré, dossier ou fichier impossible à écrire" << true;
        QTest::newRow("folder under a file") << "under a file"
                                             << "^carnet non enregistré, dossier impossible à créer" << false;
        QTest::newRow("corrupt") << "corrupt"
                                 << "^carnet endommagé, mis de côté sous .*carnet\\.sqlite\\.corrompu-\\d{8}-\\d{6} ; "
                                    "un nouveau est commencé$"
                                 << false;
        QTest::newRow("FIFO") << "fifo"
                              << "^carnet ignoré, ce n'est pas un fichier ordinaire" << false;
        QTest::newRow("device") << "device"
                                << "^carnet ignoré, ce n'est pas un fichier ordinaire" << false;
        QTest::newRow("symbolic link loop") << "loop"
                                            << "^carnet ignoré, ce n'est pas un fichier ordinaire" << false;
        QTest::newRow("folder at the path") << "folder"
                                            << "^carnet ignoré, ce n'est pas un fichier ordinaire" << false;
        QTest::newRow("newer schema")
            << "newer"
            << "^carnet d'une version plus récente du jeu \\(3\\) : lu seulement, rien n'y est écrit" << false;
    }
    // Sets up one fault, then judges the same two answers for every kind. What follows depends on
    // the fault: a new carnet started, nothing written nor kept, records kept until the end, or
    // records kept and written once the cause is gone.
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QFETCH(bool, writtenLater);
        QTemporaryDir dir;
        QString file = dir.filePath("carnet.sqlite");
        // These two keep the fault in force. They are declared before the carnet, so at an early
        // return the carnet is closed while they still exist.
        std::unique_ptr<Connection> holder;
        std::unique_ptr<WithoutOverride> withoutOverride;
        const QByteArray garbage = QByteArray("ceci n'est pas un carnet\n").repeated(400);
        if (kind == "held") {
            // Leaves game 1 in the file, so the game played under the lock has to become number 2
            // once it can be written.
            SqlCarnet(file).gameStarted(Goal10); // a carnet already there: game 1
            holder = std::make_unique<Connection>(file);
            // Takes the write lock at once but lets others read, so the test can still count the
            // rows while the carnet is unable to write.
            QVERIFY(holder->exec("BEGIN IMMEDIATE"));
        } else if (kind == "read-only") {
            file = dir.filePath("classe/carnet.sqlite");
            QVERIFY(QDir(dir.path()).mkdir("classe"));
            // Without the write permission on the folder, SQLite can create neither the file nor
            // its journal there.
            QVERIFY(QFile::setPermissions(dir.filePath("classe"), QFile::ReadOwner | QFile::ExeOwner));
            withoutOverride = std::make_unique<WithoutOverride>();
        } else if (kind == "under a file") {
            // A plain file stands where the path needs a folder, so "classe/cm1" cannot be made.
            // Nothing takes this cause away later, hence no later writing for this kind.
            QFile plain(dir.filePath("classe"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            file = dir.filePath("classe/cm1/carnet.sqlite");
        } else if (kind == "corrupt") {
            QFile corrupt(file);
            QVERIFY(corrupt.open(QIODevice::WriteOnly) && corrupt.write(garbage) == garbage.size());
        } else if (kind == "fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == "device") {
            QVERIFY(QFile::link("/dev/zero", file));
        } else if (kind == "loop") {
            // The link points to itself, so following it never reaches a file.
            QVERIFY(QFile::link(file, file));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("carnet.sqlite"));
        } else if (kind == "newer") {
            Connection newer(file);
            QVERIFY(newer.exec("CREATE TABLE plus_tard (x)"));
            // One more than the version 2 this program writes. The file holds none of the carnet's
            // own tables, so a write to it could not go unnoticed in the comparison of its bytes.
            QVERIFY(newer.exec("PRAGMA user_version = 3"));
        }
        // For a FIFO, a device, a link loop or a folder this is the fixed text of bytesOf(), so
        // the later comparison tells that no regular file has taken its place. For the newer
        // carnet it holds the real bytes.
        const QByteArray before = bytesOf(file);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(line));
        QTest::failOnWarning(QRegularExpression("."));
        SqlCarnet carnet(file, clock());
        carnet.gameStarted(Goal10);
        carnet.answerJudged(Goal10, answer(7, 8, 56));
        carnet.answerJudged(Goal10, answer(7, 8, 54)); // the same failure again: no second line

        if (kind == "corrupt") {
            // The name carries the carnet's own time, taken from m_now and turned to local time,
            // so it can be worked out here exactly.
            const QString aside = file + ".corrompu-" + m_now.toLocalTime().toString("yyyyMMdd-HHmmss");
            QCOMPARE(bytesOf(aside), garbage);
            // The damaged file costs no record: the new carnet has the game as number 1 and both
            // answers.
            QCOMPARE(rowsOf(file, "SELECT partie, reponse FROM reponse"), (QStringList{"1|56", "1|54"}));
            return;
        }
        if (kind == "fifo" || kind == "device" || kind == "loop" || kind == "folder" || kind == "newer") {
            QCOMPARE(carnet.pending(), 0); // nothing kept for a file never written
            const QFileInfo info(file);
            QCOMPARE(bytesOf(file), before);
            if (kind == "fifo")
                QVERIFY(info.exists() && !info.isFile() && !info.isDir());
            if (kind == "newer")
                QCOMPARE(QFileInfo::exists(file + "-wal") || QFileInfo::exists(file + "-journal"), false);
            return;
        }
        // The start of the game and the two answers, in the order they came.
        QCOMPARE(carnet.pending(), 3);
        if (!writtenLater) {
            QCOMPARE(QFileInfo::exists(file), false);
            // The carnet is closed by the return below, which is when this message comes. It
            // counts 4: the three kept and the ending of the open game.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^carnet : 4 enregistrement\\(s\\) non écrit\\(s\\) à la fin"));
            return;
        }
        // The cause gone, the next answer brings the kept ones with it, each once.
        if (kind == "held") {
            // The holder has the write lock but not the file to itself, so this read goes through
            // and shows that nothing got in.
            QCOMPARE(rowsOf(file, "SELECT count(*) FROM reponse"), QStringList{"0"});
            QVERIFY(holder->exec("COMMIT"));
            holder.reset();
        } else {
            QVERIFY(!QFileInfo::exists(file));
            withoutOverride.reset();
            QVERIFY(
                QFile::setPermissions(dir.filePath("classe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // The three answers differ by their cell, 56, 54 and 57, so the rows below show both that
        // none is lost or doubled and that the order is kept.
        carnet.answerJudged(Goal10, answer(7, 8, 57));
        QCOMPARE(carnet.pending(), 0);
        const QString game = kind == "held" ? "2" : "1";
        QCOMPARE(rowsOf(file, "SELECT partie, reponse FROM reponse ORDER BY id"),
                 (QStringList{game + "|56", game + "|54", game + "|57"}));
        // Nothing more appears later: what was kept is gone from memory.
        carnet.close();
        QCOMPARE(rowsOf(file, "SELECT count(*) FROM reponse"), QStringList{"3"});
    }

    // The disk full for good, on a small file system of its own in a mount
    // namespace, while 12 000 answers are judged: each costs the same few
    // statements however many are kept, and at most 10 000 are kept.
    void diskFull()
    {
        if (QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("unshare is not installed");
        // A chroot, as a package builder's, may make no user namespace.
        QProcess probe;
        // Tries the very options used below on a command that does nothing, so a system that
        // forbids them skips the test instead of failing it.
        probe.start("unshare", {"-Urm", "true"});
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            QSKIP(qPrintable("no user and mount namespace here: "
                             + QString::fromLocal8Bit(probe.readAllStandardError()).trimmed()));
        QTemporaryDir dir;
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With this variable each output line is read below as the answer's number, a space, and
        // the count of statements it took.
        environment.insert("CARNET_WRITER_TRACE", "1");
        writer.setProcessEnvironment(environment);
        constexpr int Answers = 12000;
        // Exit code 77 tells a refused mount from a failure of the writer. The exec puts the
        // writer in the shell's place, so the exit code and output read below are its own. The
        // file system lives in the new namespace and goes with it.
        const QString script =
            QStringLiteral("mount -t tmpfs -o size=64k carnet \"$1\" || exit 77; exec \"$2\" \"$1/carnet.sqlite\" %1")
                .arg(Answers);
        writer.start("unshare", {"-Urm", "sh", "-c", script, "sh", dir.path(), CARNET_WRITER});
        QVERIFY(writer.waitForFinished(60000));
        if (writer.exitCode() == 77)
            QSKIP("no mount namespace here");
        const QStringList errors = QString::fromUtf8(writer.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        const QStringList acks = QString::fromUtf8(writer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Every answer given back to the game: none waits for the disk.
        QCOMPARE(acks.size(), Answers);
        int most = 0;
        QString costliest;
        // Looks for the costliest answer rather than an average: a cost growing with the number
        // kept would show in the last answers.
        for (const QString &ack : acks)
            if (const int statements = ack.section(' ', 1).toInt(); statements > most) {
                most = statements;
                costliest = ack;
            }
        QVERIFY2(most <= 4, qPrintable("answer and statements: " + costliest));
        QCOMPARE(errors.filter("disque plein").size(), 1);
        QCOMPARE(errors.filter("plus de 10000 enregistrements gardés").size(), 1);
        QCOMPARE(errors.filter(QRegularExpression("carnet : 10000 enregistrement\\(s\\) non écrit\\(s\\)")).size(), 1);
        // These three lines are the whole error output: the full disk told once, the limit reached
        // told once, and the count at the end.
        QCOMPARE(errors.size(), 3);
        QCOMPARE(writer.exitCode(), 1); // some were left unwritten
    }

    // ---- kill -9 while answers are written

    void killedWhileWriting()
    {
        // Printed so that a failing run's waiting times can be known. The same seed gives the same
        // waits, though not the same instant in the writer's work.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u", seed);
        for (int round = 0; round < 12; ++round) {
            QTemporaryDir dir;
            const QString file = dir.filePath("carnet.sqlite");
            QProcess writer;
            writer.start(CARNET_WRITER, {file, "100000"});
            QVERIFY(writer.waitForStarted());
            // From 20 to 399 ms, so that the kill may fall before the tables exist as well as in
            // the middle of a long run of answers.
            QTest::qSleep(int(random.bounded(20, 400)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            const QStringList acks = QString::fromUtf8(writer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            const int acknowledged = acks.isEmpty() ? 0 : acks.last().toInt();
            // Opened for writing on purpose: a kill in the middle of a transaction can leave a
            // journal that SQLite must play back before the file can be read, and that changes the
            // file.
            Connection db(file);
            QCOMPARE(db.value("PRAGMA integrity_check"), QString("ok"));
            if (db.value("SELECT count(*) FROM sqlite_master WHERE name = 'reponse'") == "0") {
                QCOMPARE(acknowledged, 0); // killed before the tables were made
                continue;
            }
            // The duration serves as the answer's number. If the rows, the distinct durations and
            // the largest one all agree, the file holds 1 to n without a hole: 5|5|5 is complete,
            // while 5|5|6 would mean one missing.
            const QStringList counts =
                db.rows("SELECT count(*), count(DISTINCT duree_ms), coalesce(max(duree_ms), 0) FROM reponse");
            const QStringList figures = counts.value(0).split('|');
            QCOMPARE(figures.size(), 3);
            const int rows = figures[0].toInt();
            // One row more than acknowledged is allowed, as the kill can fall after a commit and
            // before its line is printed. One row fewer would be an answer reported as written and
            // then lost.
            QVERIFY2(
                rows >= acknowledged && rows <= acknowledged + 1,
                qPrintable(
                    QString("round %1: %2 rows for %3 answers acknowledged").arg(round).arg(rows).arg(acknowledged)));
            QCOMPARE(figures[1].toInt(), rows); // none twice
            QCOMPARE(figures[2].toInt(), rows); // none missing before the last
        }
    }

    // ---- where it is kept

    void location_data()
    {
        QTest::addColumn<QString>("dossier");
        QTest::addColumn<QString>("actif");
        QTest::addColumn<QString>("dataHome"); // XDG_DATA_HOME: "$TMP" a folder of the test's, "-" unset
        QTest::addColumn<QString>("home");     // HOME, the same way
        QTest::addColumn<QString>("file");     // "$PW" the password database's home folder
        QTest::addColumn<bool>("enabled");
        QTest::newRow("default") << ""
                                 << ""
                                 << "$TMP"
                                 << "/home/u"
                                 << "$TMP/chiffrelune/carnet.sqlite" << true;
        QTest::newRow("class folder") << "/srv/classe/cm1/%u"
                                      << ""
                                      << "$TMP"
                                      << "/home/u"
                                      << "/srv/classe/cm1/" + loginName() + "/carnet.sqlite" << true;
        // Both %u are replaced, and the slash at the end must not give a double one before the
        // file's name.
        QTest::newRow("login twice, trailing slash")
            << "/srv/%u/%u/"
            << "1"
            << "$TMP"
            << "/home/u"
            << "/srv/" + loginName() + '/' + loginName() + "/carnet.sqlite" << true;
        // Switched off, the location still names the file it would use; only the flag changes.
        QTest::newRow("off") << ""
                             << "0"
                             << "$TMP"
                             << "/home/u"
                             << "$TMP/chiffrelune/carnet.sqlite" << false;
        QTest::newRow("off, with blanks") << "/srv/x"
                                          << " 0 "
                                          << "$TMP"
                                          << "/home/u"
                                          << "/srv/x/carnet.sqlite" << false;
        // The XDG rules: a relative XDG_DATA_HOME is ignored, and without
        // HOME the home folder is the password database's.
        QTest::newRow("relative XDG_DATA_HOME ignored") << ""
                                                        << ""
                                                        << "donnees"
                                                        << "/home/u"
                                                        << "/home/u/.local/share/chiffrelune/carnet.sqlite" << true;
        QTest::newRow("HOME unset") << ""
                                    << ""
                                    << "-"
                                    << "-"
                                    << "$PW/.local/share/chiffrelune/carnet.sqlite" << true;
        QTest::newRow("relative HOME") << ""
                                       << ""
                                       << "-"
                                       << "maison"
                                       << "$PW/.local/share/chiffrelune/carnet.sqlite" << true;
        // Never a carnet under the root folder.
        QTest::newRow("HOME the root folder: none") << ""
                                                    << ""
                                                    << "-"
                                                    << "/"
                                                    << "" << false;
        // A class folder does not need the home folder, so the carnet stays on even where HOME
        // alone would give none.
        QTest::newRow("HOME the root folder, a class folder") << "/srv/%u"
                                                              << ""
                                                              << "-"
                                                              << "/"
                                                              << "/srv/" + loginName() + "/carnet.sqlite" << true;
    }
    void location()
    {
        QFETCH(QString, dossier);
        QFETCH(QString, actif);
        QFETCH(QString, dataHome);
        QFETCH(QString, home);
        QFETCH(QString, file);
        QFETCH(bool, enabled);
        QTemporaryDir data;
        // Uses the effective user's entry. Its text is copied into a QString just below, because a
        // later password database call may overwrite what the pointer refers to.
        const passwd *entry = getpwuid(geteuid());
        QVERIFY(entry && entry->pw_dir);
        const QString passwordHome = QDir::cleanPath(QFile::decodeName(entry->pw_dir));
        // For such a user the expected path would lie under the root folder, where no carnet is
        // ever put, so the row means nothing here.
        if (file.startsWith("$PW") && passwordHome == "/")
            QSKIP("this user's home is the root folder");
        // An empty optional stands for a variable that was not set, which is not the same as one
        // set to an empty text: the first has to be unset again, the second put back.
        std::vector<std::pair<const char *, std::optional<QByteArray>>> saved;
        for (const auto &[name, value] : {std::pair{"XDG_DATA_HOME", dataHome}, std::pair{"HOME", home}}) {
            saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            if (value == "-")
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(QString(value).replace("$TMP", data.path())));
        }
        MemoryStore store;
        // An empty column leaves the key out of the store altogether, so these rows test a setting
        // that is absent, not one that is empty.
        if (!dossier.isEmpty())
            store.values["chiffrelune/carnet/dossier"] = dossier;
        if (!actif.isEmpty())
            store.values["chiffrelune/carnet/actif"] = actif;
        const CarnetLocation location = CarnetLocation::from(store, "chiffrelune");
        // The environment is put back before the first comparison, because a failing QCOMPARE
        // returns at once and would leave the changed variables to the tests that follow.
        for (const auto &[name, value] : saved)
            value ? qputenv(name, *value) : qunsetenv(name);
        QCOMPARE(location.file, file.replace("$TMP", data.path()).replace("$PW", passwordHome));
        QCOMPARE(location.enabled, enabled);
        // An empty file is expected exactly where no home folder can be used, so the one column
        // serves for both checks.
        QCOMPARE(location.noHome, file.isEmpty());
        QVERIFY(!loginName().isEmpty());
    }

    // ---- the file removed or replaced during a game

    void madeAgainAtItsPlace_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("rows"); // in the file at the carnet's place, at the end
        QTest::newRow("folder removed") << "folder removed" << 10;
        QTest::newRow("file renamed away") << "renamed" << 10;
        // The copy is a working carnet that already holds the first two answers, so the ten new
        // ones make 12. In the other two cases the place is empty and only the ten are there.
        QTest::newRow("file replaced by a copy") << "replaced" << 12;
    }
    void madeAgainAtItsPlace()
    {
        QFETCH(QString, fault);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString folder = dir.filePath("classe/eleve");
        const QString file = folder + "/carnet.sqlite";
        SqlCarnet carnet(file, clock());
        carnet.gameStarted(Goal10);
        // These last 10 ms and the later ones 1000 ms or more, so the query at the end can tell
        // the two groups apart in a file that holds both.
        carnet.answerJudged(Goal10, answer(2, 3, 6, 10));
        carnet.answerJudged(Goal10, answer(2, 4, 8, 10));
        QCOMPARE(rowsOf(file, "SELECT count(*) FROM reponse"), QStringList{"2"});
        if (fault == "folder removed") {
            QVERIFY(QDir(dir.filePath("classe")).removeRecursively());
        } else if (fault == "renamed") {
            // The carnet's open connection follows the renamed file, so without noticing the
            // change it would go on writing to the old one. The last check of the test makes sure
            // the old one still has its two answers.
            QVERIFY(QFile::rename(file, file + ".ancien"));
        } else {
            QVERIFY(QFile::copy(file, file + ".copie"));
            // The C function puts the copy over the existing file in one step, where
            // QFile::rename() refuses a name already taken.
            QCOMPARE(::rename(QFile::encodeName(file + ".copie").constData(), QFile::encodeName(file).constData()), 0);
        }
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^carnet disparu ou remplacé pendant le jeu, un nouveau est commencé à "
                                                "sa place \\(.*classe/eleve/carnet\\.sqlite\\)$"));
        QTest::failOnWarning(QRegularExpression("."));
        // Ten answers and one expected warning: the change must be noticed once, not told again at
        // each answer.
        for (int i = 0; i < 10; ++i)
            carnet.answerJudged(Goal10, answer(3, i, 3 * i, 1000 + i));
        QCOMPARE(carnet.pending(), 0);
        carnet.gameEnded(Carnet::Outcome::Won);
        // Counted after the ending, in the file now found at the path, whatever the carnet's
        // connection may have pointed to before.
        QCOMPARE(rowsOf(file, "SELECT count(*) FROM reponse"), QStringList{QString::number(rows)});
        // The ten in one game of the settings played, ended as it ended.
        QCOMPARE(rowsOf(file,
                        "SELECT count(*), min(duree_ms), max(duree_ms), p.issue, p.objectif FROM reponse r"
                        " JOIN partie p ON p.id = r.partie WHERE r.duree_ms >= 1000 GROUP BY p.id"),
                 QStringList{"10|1000|1009|gagnee|10"});
        if (fault == "renamed")
            QCOMPARE(rowsOf(file + ".ancien", "SELECT count(*) FROM reponse"), QStringList{"2"});
    }

    // The disk full for good (the file may not grow) while 10 500 answers are
    // judged: each costs the same few statements, at most 10 000 are kept,
    // the oldest dropped with one line, and once the file may grow again the
    // next answer writes them all in one transaction.
    void aLongFailure()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        SqlCarnet carnet(file, clock());
        carnet.gameStarted(Goal10);
        // From here each answer's duration is its number, starting at 1, so the rows left at the
        // end tell exactly which answers were kept.
        carnet.answerJudged(Goal10, answer(2, 3, 6, 1));
        QSqlDatabase db = carnetConnection();
        QVERIFY(db.isValid());
        // The driver's handle is a QVariant holding the sqlite3 pointer, so its data is the
        // address of that pointer. The trace has to be set on the carnet's own connection, as one
        // of the test's would see none of its statements.
        sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
        Statements statements;
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &Statements::count, &statements);
        QSqlQuery limit(db);
        QVERIFY(limit.exec("PRAGMA page_count") && limit.next());
        // Limiting the file to the pages it already has makes SQLite report a full disk without
        // needing one. The room left in those pages still takes some answers first.
        QVERIFY(limit.exec(QString("PRAGMA max_page_count = %1").arg(limit.value(0).toInt())));
        limit.finish();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^carnet non enregistré, disque plein"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^carnet : plus de 10000 enregistrements gardés sans pouvoir les écrire, "
                               "les plus anciens sont abandonnés"));
        QTest::failOnWarning(QRegularExpression("."));
        constexpr int Answers = 10500;
        int most = 0, at = 0;
        for (int i = 2; i <= Answers; ++i) {
            statements.run = 0;
            carnet.answerJudged(Goal10, answer(i % 10, 3, 3 * (i % 10), i));
            if (statements.run > most) {
                most = statements.run;
                at = i;
            }
        }
        QVERIFY2(most <= 4, qPrintable(QString("%1 statements for answer %2").arg(most).arg(at)));
        QCOMPARE(carnet.pending(), SqlCarnet::KeptAtMost);
        const int before = rowsOf(file, "SELECT count(*) FROM reponse").value(0).toInt();
        // Fewer than 500 must have gone in, so that more than 10 000 of the 10 500 had to wait and
        // the oldest were really dropped.
        QVERIFY(before >= 1 && before < Answers - SqlCarnet::KeptAtMost);

        QVERIFY(QSqlQuery(db).exec("PRAGMA max_page_count = 1073741823"));
        statements.run = statements.begun = 0;
        // Answer 10 501, the first one judged with room to grow again. No other call is needed for
        // the kept ones to be written.
        carnet.answerJudged(Goal10, answer(7, 7, 49, Answers + 1));
        QCOMPARE(carnet.pending(), 0);
        QCOMPARE(statements.begun, 2); // the oldest alone, then all the others together
        // The trace is taken off while the counter still exists. Locals go in reverse order, so
        // the carnet is closed after the counter is destroyed, and the statements of its closing
        // would otherwise write into it.
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        // The newest 10 000, the last answer among them, each once.
        QCOMPARE(rowsOf(file,
                        "SELECT count(*), count(DISTINCT duree_ms), min(duree_ms), max(duree_ms) FROM reponse"
                        " WHERE duree_ms > "
                            + QString::number(before)),
                 QStringList{QString("%1|%1|%2|%3")
                                 .arg(SqlCarnet::KeptAtMost)
                                 .arg(Answers + 2 - SqlCarnet::KeptAtMost)
                                 .arg(Answers + 1)});
    }

    // ---- a damaged file

    // A file that SQLite finds damaged, whether it is no database at all or
    // one whose pages are spoilt, is moved aside with its journal, so that
    // the journal is not played into the new carnet started in its place.
    void damagedMovedAsideWithItsJournal_data()
    {
        // The two kinds of damage are found at different moments: one as soon as SQLite reads the
        // header, the other when a statement needs the tables.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("journal"); // the file beside it, if any
        QTest::newRow("not a database") << "not a database"
                                        << "";
        QTest::newRow("spoilt pages (SQLITE_CORRUPT)") << "spoilt pages"
                                                       << "";
        QTest::newRow("not a database, with a rollback journal") << "not a database"
                                                                 << "-journal";
        QTest::newRow("spoilt pages, with a rollback journal") << "spoilt pages"
                                                               << "-journal";
    }
    void damagedMovedAsideWithItsJournal()
    {
        QFETCH(QString, damage);
        QFETCH(QString, journal);
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        if (damage == "not a database") {
            QFile garbage(file);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray("ceci n'est pas un carnet\n").repeated(400));
        } else {
            SqlCarnet(file, clock()).answerJudged(Goal10, answer(2, 3, 6));
            // The schema's page, past the file's 100-byte header: the header
            // still reads, the first statement on a table finds the damage.
            QFile spoilt(file);
            // Opened for reading and writing because WriteOnly alone would empty the file first.
            // Only 200 bytes are overwritten and the size stays the same.
            QVERIFY(spoilt.open(QIODevice::ReadWrite) && spoilt.seek(100));
            spoilt.write(QByteArray(200, '\xff'));
        }
        // Its first byte zero, so that SQLite leaves it alone: a hot journal
        // it would play back or remove before the file is found damaged.
        const QByteArray journalBytes = QByteArray(1, '\0') + QByteArray("un journal").repeated(100);
        if (!journal.isEmpty()) {
            QFile beside(file + journal);
            QVERIFY(beside.open(QIODevice::WriteOnly) && beside.write(journalBytes) == journalBytes.size());
        }
        const QByteArray before = bytesOf(file);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^carnet endommagé, mis de côté sous "));
        QTest::failOnWarning(QRegularExpression("."));
        {
            SqlCarnet carnet(file, clock());
            carnet.answerJudged(Goal10, answer(7, 8, 56));
            QCOMPARE(carnet.pending(), 0);
        }
        const QString aside = file + ".corrompu-" + m_now.toLocalTime().toString("yyyyMMdd-HHmmss");
        QCOMPARE(bytesOf(aside), before);
        QCOMPARE(rowsOf(file, "SELECT reponse FROM reponse"), QStringList{"56"});
        if (!journal.isEmpty()) {
            // The journal keeps its ending after the new name, carnet.sqlite.corrompu-...-journal,
            // so it still belongs to the file moved aside.
            QCOMPARE(bytesOf(aside + journal), journalBytes);
            // The new carnet has a journal of its own, emptied after each commit, so a file may
            // stand here as long as it has nothing in it.
            QVERIFY(bytesOf(file + journal).isEmpty() || !QFileInfo::exists(file + journal));
        }
    }

    // ---- the journal, whatever the file system

    // A rollback journal and synchronous=FULL on every file system: a
    // reader then makes no file beside the carnet, and a power cut loses
    // no commit. The file system is the one statfs would tell.
    void theJournalOnEachFileSystem_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::newRow("local (ext4)") << quint32(0xEF53);
        QTest::newRow("local (tmpfs)") << quint32(0x01021994);
        QTest::newRow("NFS") << quint32(0x6969);
        QTest::newRow("SMB") << quint32(0x517B);
        QTest::newRow("CIFS") << quint32(0xFF534D42);
        QTest::newRow("SMB2") << quint32(0xFE534D42);
        QTest::newRow("FUSE (sshfs)") << quint32(0x65735546);
    }
    void theJournalOnEachFileSystem()
    {
        QFETCH(quint32, type);
        // The type is captured by value because the function stays installed until cleanup(),
        // after this test's variables are gone.
        setFileSystemTypeForTests([type](const QString &) { return std::optional(type); });
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        QTest::failOnWarning(QRegularExpression("."));
        SqlCarnet carnet(file, clock());
        carnet.answerJudged(Goal10, answer(7, 8, 56));
        QCOMPARE(carnet.pending(), 0);
        // Asked on the carnet's own connection: synchronous, and the choice between truncating and
        // deleting the journal, are settings of a connection, which another one could not read
        // from the file.
        QSqlQuery pragma(carnetConnection());
        QVERIFY(pragma.exec("PRAGMA journal_mode") && pragma.next());
        QCOMPARE(pragma.value(0).toString(), QString("truncate"));
        QVERIFY(pragma.exec("PRAGMA synchronous") && pragma.next());
        QCOMPARE(pragma.value(0).toInt(), 2); // FULL
        pragma.finish();
        QCOMPARE(journalOf(file), QString("rollback, emptied"));
    }

    // ---- the real window

    // A game by mouse: exactly its answers, as the screen showed them, and its row.
    void aGamePlayedThroughTheWindow()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("carnet.sqlite");
        // Declared before the game, which holds a pointer to it, so that it is destroyed after the
        // window.
        SqlCarnet carnet(file, clock());
        GameFixture game;
        // Limits of 3 and 8 differ from the 0 to 10 that the other window tests get, so the partie
        // row checked at the end shows that the settings played were the ones stored.
        game.store.values["chiffrelune/data/limite"] = "8";
        game.store.values["chiffrelune/data/limiteb"] = "3";
        game.store.values["chiffrelune/data/zero"] = "1";
        game.carnet = &carnet;
        game.make(game.services());
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!QFileInfo::exists(file)); // nothing opened before the first game
        QTest::mouseClick(f.Command2->widget(), Qt::LeftButton);
        f.Timer1->setEnabled(false); // ticks are the test's to give
        f.Timer1_Timer();
        f.Timer1->setEnabled(true);

        QStringList expected;
        // The two factors may stand either way round on the screen, and the carnet must have them
        // as read from left to right, so their positions decide the order.
        auto screenOrder = [&] {
            const bool text1Left = mouse::rectInWindow(*f.Text1).x() < mouse::rectInWindow(*f.Text2).x();
            return text1Left ? f.Text1->Text() + '|' + f.Text2->Text() : f.Text2->Text() + '|' + f.Text1->Text();
        };
        // Typed factors, one of them not whole: no cell is right.
        f.Text1->setText("2.5");
        f.Text2->setText("3");
        game.clock.monotonic += 0.75;
        // Noted before the click, because judging an answer draws the next question and changes
        // both texts. The clock moved by 0.75 s, hence 750 ms.
        expected << screenOrder() + "|7|0|750";
        mouse::click(f.R(7), Qt::LeftButton, {}, QPoint(5, 5));
        for (int i = 0; i < 10; ++i) {
            // A different time for each answer, so that rows swapped or timed from the wrong
            // question would show: for i = 3 it is 4.25 s, stored as 4250. Quarters are exact in
            // binary, so no rounding comes in.
            game.clock.monotonic += 1.25 + i;
            const int p = product(f);
            expected << screenOrder() + '|' + QString::number(p) + "|1|" + QString::number(1250 + 1000 * i);
            mouse::click(f.R(qint16(p)), Qt::LeftButton, {}, QPoint(5, 5));
        }
        // The goal is 10 and the wrong answer did not count towards it, so the tenth right one
        // wins.
        QCOMPARE(f.Label7->Caption(), QString("Tu as gagné !"));
        QCOMPARE(rowsOf(file, "SELECT premier, second, reponse, juste, duree_ms FROM reponse ORDER BY id"), expected);
        QCOMPARE(rowsOf(file, "SELECT DISTINCT partie, vitesse FROM reponse"), QStringList{"1|Lent"});
        QCOMPARE(rowsOf(file, "SELECT id, fin IS NOT NULL, issue, objectif, table_min, table_max, eviter FROM partie"),
                 QStringList{"1|1|gagnee|10|3|8|1"});
    }

    // When the game tells its carnet that a game begins and ends.
    void theGameTellsItsSteps()
    {
        RecordingCarnet carnet;
        GameFixture game;
        game.carnet = &carnet;
        game.make(game.services());
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Drops whatever making and showing the window may have recorded, so the list starts with
        // the first click.
        carnet.calls.clear();
        f.Option2(1).setValue(true);
        mouse::click(f.R(12), Qt::LeftButton, {}, QPoint(5, 5)); // the panel in front: starts the game
        f.Timer1_Timer();
        // Text1 is put to the right of Text2, so the pair posed as 7 and 6 reads "6 X 7" on the
        // screen, and that is the order expected from the carnet.
        f.Text1->setLeft(2835);
        f.Text2->setLeft(450);
        pose(f, 7, 6);
        game.clock.monotonic += 2;
        mouse::click(f.R(42), Qt::LeftButton, {}, QPoint(5, 5));
        mouse::click(*f.Command2, Qt::LeftButton); // Arreter
        pose(f, 3, 4);
        game.clock.monotonic += 0.5;
        mouse::click(f.R(12), Qt::LeftButton, {}, QPoint(5, 5)); // judged while stopped: a game of its own
        mouse::press(*f.Label3, Qt::LeftButton, Qt::ShiftModifier);
        mouse::click(*f.Command1, Qt::LeftButton); // Quitter
        const QString settings = "(10 0-10 eviter)";
        // The numbers after "end" are those of the outcomes: 2 for stopped, 3 for quit. The click
        // on 12 that started the game is not recorded as an answer, and the answer given while
        // stopped comes with no "start" before it.
        QCOMPARE(carnet.calls,
                 (QStringList{"start 10 0-10 eviter", "answer 6 X 7 = 42 right 2000ms Rapide " + settings, "end 2",
                              "answer 3 X 4 = 12 right 500ms Rapide " + settings, "end 3"}));
    }

    // The answer the carnet is handed is the one the score took: its factors
    // as drawn, its cell or none, and the speed by its option's name.
    void theCarnetTakesTheJudgedAnswer_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("bad");
        QTest::newRow("Lent, right") << 0 << 42 << "answer 6 X 7 = 42 right 1500ms Lent" << 0;
        QTest::newRow("Rapide, wrong") << 1 << 48 << "answer 6 X 7 = 48 wrong 1500ms Rapide" << 1;
        // A time-out goes through the same R_Click() as a cell, with a value that is no cell. The
        // carnet must receive it as no cell at all, and the score counts it as wrong.
        QTest::newRow("No Stress, time-out") << 2 << int(TimeOut) << "answer 6 X 7 = - wrong 1500ms No Stress" << 1;
    }
    void theCarnetTakesTheJudgedAnswer()
    {
        QFETCH(int, speed);
        QFETCH(int, cell);
        QFETCH(int, bad);
        RecordingCarnet carnet;
        GameFixture game;
        game.carnet = &carnet;
        game.make(game.services());
        Form1 &f = game.load();
        f.Option2(qint16(speed)).setValue(true);
        startPlaying(f);
        f.Text1->setLeft(2835);
        f.Text2->setLeft(450);
        pose(f, 7, 6);
        // After this the first call recorded is the answer itself, not the start of the game.
        carnet.calls.clear();
        game.clock.monotonic += 1.5;
        f.R_Click(qint16(cell));
        // Cuts the settings off the recorded text at " (", since only the answer is compared here.
        QTEST(carnet.calls.value(0).section(" (", 0, 0), "call");
        QCOMPARE(f.MR.value(), bad);
    }

    // A win or a loss ends the game at its last answer, once; "Recommencer" begins the next.
    void endings_data()
    {
        QTest::addColumn<bool>("win");
        QTest::newRow("won") << true;
        QTest::newRow("lost") << false;
    }
    void endings()
    {
        QFETCH(bool, win);
        RecordingCarnet carnet;
        GameFixture game;
        game.carnet = &carnet;
        game.make(game.services());
        Form1 &f = game.load();
        startPlaying(f);
        carnet.calls.clear();
        // For a loss the cell after the right one is clicked, 43 where the product is 42. The
        // remainder keeps it between 0 and 109, and it never equals the product.
        for (int i = 0; i < 10; ++i)
            f.R_Click(qint16(win ? product(f) : (product(f) + 1) % 110));
        // Ten answers and two endings: no "start" comes among them, so the game does not begin
        // again by itself.
        QCOMPARE(carnet.calls.size(), 12);
        QCOMPARE(carnet.calls.mid(0, 10).filter(win ? "right" : "wrong").size(), 10);
        // The ending comes before the timer's stop, which then ends no game.
        QCOMPARE(carnet.calls.mid(10), (QStringList{win ? "end 0" : "end 1", "end 2"}));
        carnet.calls.clear();
        f.Command4_Click();
        QCOMPARE(carnet.calls, QStringList{"start 10 0-10 eviter"});
    }
};

// The class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be included
// after it.
QTEST_MAIN(TestCarnet)
#include "tst_carnet.moc"
