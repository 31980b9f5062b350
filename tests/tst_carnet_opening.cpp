// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the reading side opens a carnet: never a file made or changed beside
// it, whatever journal it was left with, and a carnet busy, momentarily
// unopenable or still being made tried again a few times.

#include "carnet_fixture.h"
#include "without_override.h"

#include "carnet/carnet_reader.h"
#include "carnet/location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace fixture;

namespace {

constexpr int Answers = 30;

void writeCarnet(const QString &path, const QString &journal = "TRUNCATE")
{
    Carnet carnet(path, 2, journal);
    carnet.game(1, "2026-12-10T09:00:00.000Z");
    std::vector<Row> rows;
    for (int i = 0; i < Answers; ++i)
        rows.push_back(right(dateOf(i, Answers), i % 11, 3, 1000 + i));
    carnet.add(rows);
}

// Every entry of the folder with its size, time and bytes' digest.
QStringList snapshot(const QString &folder)
{
    QStringList out;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(entry.filePath());
        const QByteArray digest = file.open(QIODevice::ReadOnly)
            ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().left(16)
            : QByteArray("?");
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(entry.fileName())
                   .arg(entry.size())
                   .arg(entry.lastModified().toMSecsSinceEpoch())
                   .arg(QString::fromLatin1(digest));
    }
    return out;
}

// The file read as the CSV reads it, with the number of answers handed on.
std::pair<CarnetContents, int> readCounting(const QString &path)
{
    int count = 0;
    CarnetContents contents = CarnetReader::forEachAnswer(path, [&count](const CarnetAnswer &) { ++count; });
    return {contents, count};
}

// A raw connection of the test's own, as another program would hold the file.
struct Holder
{
    sqlite3 *db = nullptr;
    explicit Holder(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~Holder() { sqlite3_close(db); }
    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

} // namespace

class TestCarnetOpening : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setFileSystemTypeForTests({}); }

    // The folder is the same after the read, entry for entry and byte for byte.
    void readingMakesNothing_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("answers"); // -1: not read, and said so
        QTest::newRow("closed, as this version leaves it") << "truncate" << Answers;
        QTest::newRow("closed, with a rollback journal removed each time") << "delete" << Answers;
        QTest::newRow("closed, in WAL as an earlier version left it") << "wal" << Answers;
        QTest::newRow("in WAL, held open by a game of an earlier version") << "wal held" << Answers;
        QTest::newRow("in WAL, answers in a -wal without its -shm") << "wal without shm" << -1;
        QTest::newRow("a journal a crash left") << "hot journal" << -1;
    }
    void readingMakesNothing()
    {
        QFETCH(QString, state);
        QFETCH(int, answers);
        QTemporaryDir dir;
        const QString made = dir.filePath("made.sqlite");
        const QString folder = dir.filePath("eleve");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/carnet.sqlite";
        std::unique_ptr<Holder> holder;
        if (state == "truncate" || state == "delete" || state == "wal") {
            writeCarnet(path, state.toUpper());
        } else if (state == "wal held") {
            writeCarnet(path, "WAL");
            holder = std::make_unique<Holder>(path);
            QVERIFY(holder->exec("SELECT count(*) FROM reponse"));
            QVERIFY(QFileInfo::exists(path + "-wal") && QFileInfo::exists(path + "-shm"));
        } else if (state == "wal without shm") {
            // The file and its -wal as a crash left them, the -shm since removed.
            writeCarnet(made, "WAL");
            Holder open(made);
            QVERIFY(open.exec("PRAGMA wal_autocheckpoint=0"));
            QVERIFY(open.exec("INSERT INTO partie VALUES (2, '2026-12-11T09:00:00.000Z', NULL, NULL, 10, 0, 10, 0)"));
            QVERIFY(QFile::copy(made, path) && QFile::copy(made + "-wal", path + "-wal"));
        } else if (state == "hot journal") {
            // A transaction's pages spilled into the file, the journal beside it: as a kill leaves them.
            writeCarnet(made, "DELETE");
            Holder open(made);
            QVERIFY(open.exec("PRAGMA cache_size=1") && open.exec("BEGIN IMMEDIATE"));
            for (int i = 0; i < 200; ++i)
                QVERIFY(open.exec("INSERT INTO partie VALUES (NULL, hex(randomblob(200)), NULL, NULL, 10, 0, 10, 0)"));
            QVERIFY(QFileInfo(made + "-journal").size() > 0);
            QVERIFY(QFile::copy(made, path) && QFile::copy(made + "-journal", path + "-journal"));
        }
        const QStringList before = snapshot(folder);
        const auto [contents, count] = readCounting(path);
        QCOMPARE(contents.ok() ? count : -1, answers);
        if (state == "wal without shm")
            QVERIFY2(contents.error.contains("sans écrire à côté"), qPrintable(contents.report()));
        QCOMPARE(snapshot(folder), before);
        // A read of the whole class, in the window's columns, makes nothing either.
        CarnetReader::forEachAnswer(
            path, [](const CarnetAnswer &) {}, CarnetReader::Columns::Figures);
        QCOMPARE(snapshot(folder), before);
    }

    // A carnet that cannot be read for a moment is read once it can; a
    // thread makes it readable 0.8 s after the read begins (1.3 s for a lock,
    // past the reader's own wait for it). A corrupt-looking
    // file is tried again only on a share, where it may be a write in
    // progress that another machine's locks do not show.
    void triedAgain_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<quint32>("fileSystem"); // as statfs tells it; 0 for the real one
        QTest::addColumn<bool>("read");
        QTest::newRow("locked by a writer past the busy wait") << "locked" << 0u << true;
        QTest::newRow("not yet readable") << "unreadable" << 0u << true;
        QTest::newRow("still empty: a first game's") << "empty" << 0u << true;
        QTest::newRow("corrupt-looking, on sshfs (FUSE)") << "garbage" << 0x65735546u << true;
        QTest::newRow("corrupt-looking, on NFS") << "garbage" << 0x6969u << true;
        QTest::newRow("corrupt-looking, on SMB2") << "garbage" << 0xFE534D42u << true;
        QTest::newRow("corrupt-looking, on a local disk: not waited for") << "garbage" << 0xEF53u << false;
    }
    void triedAgain()
    {
        QFETCH(QString, obstacle);
        QFETCH(quint32, fileSystem);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath("carnet.sqlite");
        const QString good = dir.filePath("good.sqlite");
        writeCarnet(good);
        if (fileSystem)
            setFileSystemTypeForTests([fileSystem](const QString &) { return std::optional(fileSystem); });
        std::unique_ptr<Holder> holder;
        std::unique_ptr<WithoutOverride> withoutOverride;
        std::function<void()> clear;
        auto replace = [path, good] {
            ::rename(QFile::encodeName(good).constData(), QFile::encodeName(path).constData());
        };
        if (obstacle == "locked") {
            QVERIFY(QFile::copy(good, path));
            holder = std::make_unique<Holder>(path);
            QVERIFY(holder->exec("BEGIN EXCLUSIVE"));
            QVERIFY(
                holder->exec("INSERT INTO partie VALUES (2, '2026-12-11T09:00:00.000Z', NULL, NULL, 10, 0, 10, 0)"));
            clear = [&holder] { holder->exec("COMMIT"); };
        } else if (obstacle == "unreadable") {
            QVERIFY(QFile::copy(good, path));
            QVERIFY(QFile::setPermissions(path, {}));
            withoutOverride = std::make_unique<WithoutOverride>();
            clear = [path] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); };
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (obstacle == "garbage")
                file.write(QByteArray("SQLite format 3").append(4081, '\x7f'));
            clear = replace;
        }
        // Set in this thread: only the reader, here, loses the override.
        std::thread later([&clear, wait = obstacle == "locked" ? 1300 : 800] {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            clear();
        });
        const auto [contents, count] = readCounting(path);
        later.join();
        withoutOverride.reset();
        if (read) {
            QVERIFY2(contents.ok(), qPrintable(contents.report()));
            QCOMPARE(count, Answers);
        } else {
            QVERIFY(!contents.ok());
        }
    }

    // The answers handed on before a retry are not handed on again.
    void aRetryHandsOnEachAnswerOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("carnet.sqlite");
        writeCarnet(path, "WAL");
        // Read as it stands (an earlier version's WAL carnet), and changed by a game during the read.
        int handed = 0;
        bool changed = false;
        const CarnetContents contents = CarnetReader::forEachAnswer(path, [&](const CarnetAnswer &answer) {
            ++handed;
            QCOMPARE(answer.durationMs, 1000 + handed - 1);
            if (!changed && handed == 10) {
                changed = true;
                Holder game(path);
                game.exec("PRAGMA journal_mode=TRUNCATE");
            }
        });
        QVERIFY2(contents.ok(), qPrintable(contents.report()));
        QVERIFY(changed);
        QCOMPARE(handed, Answers);
    }
};

QTEST_GUILESS_MAIN(TestCarnetOpening)
#include "tst_carnet_opening.moc"
