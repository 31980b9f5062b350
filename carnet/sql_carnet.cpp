// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/sql_carnet.h"

#include "carnet/location.h"
#include "carnet/logging.h"
#include "carnet/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <iterator>

#include <sys/stat.h>

// Records games and answers in an SQLite database, keeping what fails for a later try. Each event
// becomes a Step in m_pending; writePending() opens the file if needed and write() puts the whole
// queue in one transaction, emptying it after the commit. In memory a game goes by a number of its
// own, which m_rows ties to its row id once that row is committed. failed() sorts SQLite's errors:
// a corrupt file is renamed by moveAside() and a new one begun, other failures leave the queue
// waiting. refuse() ends recording for the rest of the run.
Q_LOGGING_CATEGORY(lcCarnet, "chiffrelune.carnet")

namespace {

// Short: while another copy of the game holds the file, each answer waits this
// long at most. Past SQLite's fourth pause (18 ms in all), so that a commit
// waiting for a reader's batch of rows to end is not given up.
constexpr int BusyTimeoutMs = 100;

// Passed through "%s" because the text holds file paths, and a percent sign in one would otherwise
// be read as a format.
void report(const QString &text) { qCWarning(lcCarnet, "%s", qPrintable(text)); }

QString shown(const QString &file) { return QDir::toNativeSeparators(file); }

// Whether nothing stands at the path, or a regular file does (through symbolic
// links). A path that cannot be reached is left for the folder's creation to tell.
bool absentOrRegular(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat entry;
    if (lstat(path.constData(), &entry) != 0)
        return true;
    // lstat() has seen an entry, so a failure here means a link whose target is missing or out of
    // reach: it counts as not regular.
    return stat(path.constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

const char *issueOf(Carnet::Outcome outcome)
{
    switch (outcome) {
    case Carnet::Outcome::Won: return "gagnee";
    case Carnet::Outcome::Lost: return "perdue";
    case Carnet::Outcome::Stopped: return "arretee";
    case Carnet::Outcome::Quit: break;
    }
    return "quittee";
}

} // namespace

// Qt keeps its SQL connections in one table by name, and adding a name again replaces the first;
// the random UUID keeps two SqlCarnet objects apart.
SqlCarnet::SqlCarnet(const QString &file, Now now)
    : m_file(file), m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); })),
      m_connection(QStringLiteral("carnet-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

SqlCarnet::~SqlCarnet() { close(); }

void SqlCarnet::gameStarted(const Game &game)
{
    // A game still open is ended as stopped first, so its End step stands in the queue before the
    // new game's Start.
    if (m_openGame >= 0)
        add({Step::End, m_openGame, now(), {}, QString::fromLatin1(issueOf(Outcome::Stopped))});
    openGame(game);
    writePending();
}

void SqlCarnet::answerJudged(const Game &game, const Answer &answer)
{
    // An answer that comes with no game open starts one from the settings passed with it, so each
    // answer has a game to belong to.
    if (m_openGame < 0)
        openGame(game);
    add({Step::Answer, m_openGame, now(), answer});
    writePending();
}

void SqlCarnet::openGame(const Game &game)
{
    // Numbered even after a refusal, so that the other methods still see an open game; add() then
    // drops its steps.
    m_openGame = m_nextGame++;
    if (m_refused)
        return;
    // The start time is kept here rather than in the Step, because write() may have to insert the
    // game's row again later, in a new file.
    m_games.insert(m_openGame, {now(), game});
    add({Step::Start, m_openGame, {}});
}

void SqlCarnet::gameEnded(Outcome outcome)
{
    // Lets close() call this when the game has already ended, without a second End step.
    if (m_openGame < 0)
        return;
    add({Step::End, m_openGame, now(), {}, QString::fromLatin1(issueOf(outcome))});
    m_openGame = -1;
    writePending();
    // A carnet another copy kept in WAL: copied into the file between games, so that no answer waits for it.
    if (m_open && m_pending.empty())
        QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

// Can run twice, at aboutToQuit and in the destructor: unless a game started in between, the
// second call finds no open game, an empty queue and no connection.
void SqlCarnet::close()
{
    gameEnded(Outcome::Quit);
    if (!m_pending.empty() && !m_refused)
        report(QStringLiteral("carnet : %1 enregistrement(s) non écrit(s) à la fin du jeu (%2)")
                   .arg(m_pending.size())
                   .arg(shown(m_file)));
    m_pending.clear();
    m_games.clear();
    m_rows.clear();
    closeConnection();
}

void SqlCarnet::add(Step step)
{
    if (m_refused)
        return;
    m_pending.push_back(std::move(step));
    if (m_pending.size() <= size_t(KeptAtMost))
        return;
    if (!m_dropReported)
        report(QStringLiteral("carnet : plus de %1 enregistrements gardés sans pouvoir les écrire, les plus anciens "
                              "sont abandonnés (%2)")
                   .arg(KeptAtMost)
                   .arg(shown(m_file)));
    m_dropReported = true;
    // All of a game's records come before its end: an end dropped unwritten takes its game with it.
    const Step &oldest = m_pending.front();
    if (oldest.kind == Step::End) {
        m_games.remove(oldest.game);
        m_rows.remove(oldest.game);
    }
    m_pending.pop_front();
}

QString SqlCarnet::now() const { return storedDate(m_now()); }

void SqlCarnet::writePending()
{
    if (m_pending.empty())
        return;
    if (m_open && !stillThere()) {
        // Removed or renamed away, the file would take the answers with it.
        report(QStringLiteral("carnet disparu ou remplacé pendant le jeu, un nouveau est commencé à sa place (%1)")
                   .arg(shown(m_file)));
        closeConnection();
        m_rows.clear();
    }
    if (!open())
        return;
    Failure failure = Failure::None;
    // While writing fails, each answer tries the oldest record alone, so
    // that a long failure costs the same for every answer; once it is
    // written, all the others follow in one transaction.
    const bool written = m_failing ? write(failure, 1) && (m_pending.empty() || write(failure, m_pending.size()))
                                   : write(failure, m_pending.size());
    // A file found corrupt while writing: its games start again in a new file.
    if (!written && failure == Failure::Corrupt && moveAside() && open())
        write(failure, m_pending.size());
}

bool SqlCarnet::stillThere() const
{
    struct stat entry;
    if (stat(QFile::encodeName(m_file).constData(), &entry) != 0)
        return errno != ENOENT && errno != ENOTDIR; // a folder closed to us is not a file gone
    return entry.st_nlink > 0 && entry.st_dev == m_device && entry.st_ino == m_inode;
}

bool SqlCarnet::open()
{
    if (m_open)
        return true;
    // A corrupt file is moved aside once, and a new one started in its place.
    for (int attempt = 0; attempt < 2 && !m_refused; ++attempt) {
        const Failure failure = openOnce();
        if (failure == Failure::None)
            return true;
        // openOnce() sets m_open before the schema is ready; without this reset, the next call
        // would take a half-prepared connection for a good one.
        closeConnection();
        if (failure != Failure::Corrupt || !moveAside())
            return false;
    }
    return false;
}

SqlCarnet::Failure SqlCarnet::openOnce()
{
    // Opening a FIFO would wait for a writer, a device may never end.
    if (!absentOrRegular(m_file)) {
        refuse(QStringLiteral("carnet ignoré, ce n'est pas un fichier ordinaire (%1)").arg(shown(m_file)));
        return Failure::Refused;
    }
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (m_reported != Failure::NotWritable)
            report(QStringLiteral("carnet non enregistré, dossier impossible à créer (%1)").arg(shown(folder)));
        m_reported = Failure::NotWritable;
        return Failure::NotWritable;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        m_added = true;
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!db.open())
            return failed(db.lastError());
    }
    m_open = true;
    const Failure failure = prepareSchema();
    // SQLite creates the file at the first statement, not at open.
    struct stat entry;
    if (failure == Failure::None && stat(QFile::encodeName(m_file).constData(), &entry) == 0) {
        m_device = entry.st_dev;
        m_inode = entry.st_ino;
    }
    return failure;
}

namespace {

// The migrations in order, each from the version before it; the first makes the tables.
struct Migration
{
    int to;
    const char *const *begin;
    const char *const *end;
};
constexpr Migration Migrations[] = {
    {1, std::begin(CarnetSchemaV1), std::end(CarnetSchemaV1)},
    {2, std::begin(CarnetMigrationTo2), std::end(CarnetMigrationTo2)},
};
static_assert(std::end(Migrations)[-1].to == CarnetSchemaVersion);

} // namespace

SqlCarnet::Failure SqlCarnet::prepareSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    Failure failure = Failure::None;
    // Read before anything is changed: a newer file is not even switched to WAL.
    const int found = schemaVersion(query, failure);
    if (found < 0)
        return failure;
    if (found > CarnetSchemaVersion)
        return newer(found);
    if ((failure = chooseJournal(query)) != Failure::None)
        return failure;
    if ((failure = migrate(query)) != Failure::None)
        return failure;
    return prepareStatements(db);
}

bool SqlCarnet::run(QSqlQuery &query, const QString &sql, Failure &failure)
{
    if (query.exec(sql))
        return true;
    failure = failed(query.lastError());
    return false;
}

int SqlCarnet::schemaVersion(QSqlQuery &query, Failure &failure)
{
    if (!run(query, QStringLiteral("PRAGMA user_version"), failure))
        return -1;
    if (!query.next()) {
        failure = Failure::Other;
        return -1;
    }
    return query.value(0).toInt();
}

SqlCarnet::Failure SqlCarnet::newer(int found)
{
    refuse(QStringLiteral("carnet d'une version plus récente du jeu (%1) : lu seulement, rien n'y est écrit (%2)")
               .arg(found)
               .arg(shown(m_file)));
    return Failure::Refused;
}

SqlCarnet::Failure SqlCarnet::chooseJournal(QSqlQuery &query)
{
    // A rollback journal: a reader then creates no -shm or -wal file beside the
    // carnet, whoever it is and on whichever machine of a share. Truncated
    // rather than deleted after each commit: another machine's view of a
    // share (sshfs's cache) may go on showing a removed journal, which a
    // reader takes for one a crash left, and cannot read past. A carnet left
    // in WAL by an earlier version is brought back here; while another copy
    // still holds it that way (SQLITE_BUSY), it stays so until a later game,
    // checkpointed as SQLite does by default.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=TRUNCATE"))
        && (query.lastError().nativeErrorCode().toInt() & 0xff) != 5 /* SQLITE_BUSY */)
        return failed(query.lastError());
    // FULL: with a rollback journal, NORMAL may lose the file's last commit, or spoil it, at a power cut.
    Failure failure = Failure::None;
    run(query, QStringLiteral("PRAGMA synchronous=FULL"), failure);
    return failure;
}

SqlCarnet::Failure SqlCarnet::migrate(QSqlQuery &query)
{
    Failure failure = Failure::None;
    if (!run(query, QStringLiteral("BEGIN IMMEDIATE"), failure))
        return failure;
    const int current = schemaVersion(query, failure); // another copy may have created or upgraded it meanwhile
    if (current > CarnetSchemaVersion) {
        query.exec(QStringLiteral("ROLLBACK"));
        return newer(current);
    }
    bool done = current >= 0;
    for (const Migration &migration : Migrations)
        for (auto sql = migration.begin; done && migration.to > current && sql != migration.end; ++sql)
            done = run(query, QString::fromLatin1(*sql), failure);
    if (done && current < CarnetSchemaVersion)
        done = run(query, QStringLiteral("PRAGMA user_version = %1").arg(CarnetSchemaVersion), failure);
    done = done && run(query, QStringLiteral("COMMIT"), failure);
    if (!done) {
        QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("ROLLBACK"));
        return failure == Failure::None ? Failure::Other : failure;
    }
    return Failure::None;
}

SqlCarnet::Failure SqlCarnet::prepareStatements(const QSqlDatabase &db)
{
    m_insertGame = std::make_unique<QSqlQuery>(db);
    m_insertAnswer = std::make_unique<QSqlQuery>(db);
    m_endGame = std::make_unique<QSqlQuery>(db);
    for (auto [query, sql] :
         {std::pair{m_insertGame.get(),
                    "INSERT INTO partie (debut, objectif, table_min, table_max, eviter) VALUES (?, ?, ?, ?, ?)"},
          std::pair{m_insertAnswer.get(),
                    "INSERT INTO reponse (partie, date, premier, second, reponse, juste, duree_ms, vitesse)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"},
          std::pair{m_endGame.get(), "UPDATE partie SET fin = ?, issue = ? WHERE id = ?"}}) {
        if (!query->prepare(QString::fromLatin1(sql)))
            return failed(query->lastError());
    }
    return Failure::None;
}

bool SqlCarnet::write(Failure &failure, size_t count)
{
    QSqlQuery control(QSqlDatabase::database(m_connection, false));
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        failure = failed(control.lastError());
        m_failing = true;
        return false;
    }
    QHash<int, qint64> rows = m_rows;
    count = std::min(count, m_pending.size());
    const QSqlQuery *failing = nullptr;
    for (size_t i = 0; i < count && !failing; ++i)
        failing = writeStep(m_pending[i], rows);
    if (!failing && !control.exec(QStringLiteral("COMMIT")))
        failing = &control;
    if (failing) {
        const QSqlError error = failing->lastError();
        QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("ROLLBACK"));
        failure = failed(error);
        m_failing = true;
        return false;
    }
    m_rows = rows;
    forgetWritten(count);
    return true;
}

std::optional<qint64> SqlCarnet::gameRow(int game, QHash<int, qint64> &rows)
{
    if (const auto found = rows.constFind(game); found != rows.cend())
        return *found;
    const GameRow &row = m_games[game];
    m_insertGame->addBindValue(row.start);
    m_insertGame->addBindValue(row.game.goal);
    m_insertGame->addBindValue(row.game.tableMin);
    m_insertGame->addBindValue(row.game.tableMax);
    m_insertGame->addBindValue(row.game.avoid ? 1 : 0);
    if (!m_insertGame->exec())
        return std::nullopt;
    const qint64 id = m_insertGame->lastInsertId().toLongLong();
    rows.insert(game, id);
    return id;
}

const QSqlQuery *SqlCarnet::writeStep(const Step &step, QHash<int, qint64> &rows)
{
    const std::optional<qint64> row = gameRow(step.game, rows);
    if (!row)
        return m_insertGame.get();
    QSqlQuery *query = nullptr;
    if (step.kind == Step::Answer) {
        const Carnet::Answer &a = step.answer;
        query = m_insertAnswer.get();
        query->addBindValue(*row);
        query->addBindValue(step.date);
        query->addBindValue(a.first);
        query->addBindValue(a.second);
        query->addBindValue(a.cell ? QVariant(*a.cell) : QVariant(QMetaType::fromType<int>()));
        query->addBindValue(a.right ? 1 : 0);
        query->addBindValue(a.durationMs);
        query->addBindValue(a.speed);
    } else if (step.kind == Step::End) {
        query = m_endGame.get();
        query->addBindValue(step.date);
        query->addBindValue(step.issue);
        query->addBindValue(*row);
    } else {
        return nullptr; // a start is its game's row, written with it
    }
    return query->exec() ? nullptr : query;
}

void SqlCarnet::forgetWritten(size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Step &step = m_pending.front();
        if (step.kind == Step::End) {
            m_games.remove(step.game);
            m_rows.remove(step.game);
        }
        m_pending.pop_front();
    }
    m_failing = false;
    if (m_pending.empty()) {
        m_reported = Failure::None;
        m_dropReported = false;
    }
}

SqlCarnet::Failure SqlCarnet::failed(const QSqlError &error)
{
    Failure failure = Failure::Other;
    QString what;
    // Extended result codes carry the primary code in their low byte: 517, a kind of busy, gives
    // 5.
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        failure = Failure::Busy;
        what = QStringLiteral("occupé par une autre copie du jeu, les réponses sont gardées pour la suivante");
        break;
    case 13: // SQLITE_FULL
        failure = Failure::DiskFull;
        what = QStringLiteral("disque plein, les réponses sont gardées pour la suivante");
        break;
    case 11:                     // SQLITE_CORRUPT
    case 26:                     // SQLITE_NOTADB
        return Failure::Corrupt; // moveAside() tells it
    case 1:                      // SQLITE_ERROR: for one, a file of our version that lacks our tables
        what = QStringLiteral("fichier inattendu : ") + error.text();
        break;
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 14: // SQLITE_CANTOPEN
        failure = Failure::NotWritable;
        what = QStringLiteral("dossier ou fichier impossible à écrire");
        break;
    default: what = error.text(); break;
    }
    // A file busy for twenty answers in a row gives one line, not twenty; another kind of failure
    // is told at once.
    if (m_reported != failure)
        report(QStringLiteral("carnet non enregistré, %1 (%2)").arg(what, shown(m_file)));
    m_reported = failure;
    return failure;
}

bool SqlCarnet::moveAside()
{
    // SQLite must let go of the file first, or it would go on using it under its new name.
    closeConnection();
    const QString stamp = m_now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_file + QStringLiteral(".corrompu-") + stamp;
    // Two files set aside in the same second get "-2", "-3" and so on. exists() follows links and
    // is false for a broken one, hence the second test.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = m_file + QStringLiteral(".corrompu-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_file, aside)) {
        if (m_reported != Failure::Corrupt)
            report(QStringLiteral("carnet endommagé et impossible à mettre de côté, rien n'est enregistré (%1)")
                       .arg(shown(m_file)));
        m_reported = Failure::Corrupt;
        return false;
    }
    // Its journal goes with it: left here, it would be played into the new file.
    for (const char *suffix : {"-wal", "-journal"})
        if (QFileInfo::exists(m_file + QLatin1String(suffix)))
            QFile::rename(m_file + QLatin1String(suffix), aside + QLatin1String(suffix));
    // This file is just an index that SQLite rebuilds from the log, so it is not kept with the
    // damaged carnet.
    QFile::remove(m_file + QStringLiteral("-shm"));
    report(QStringLiteral("carnet endommagé, mis de côté sous %1 ; un nouveau est commencé").arg(shown(aside)));
    m_reported = Failure::Corrupt;
    // These ids belong to the file moved away; unfinished games are inserted again from m_games.
    m_rows.clear();
    return true;
}

void SqlCarnet::closeConnection()
{
    // The prepared statements use the connection, so they go before it is removed.
    m_insertGame.reset();
    m_insertAnswer.reset();
    m_endGame.reset();
    if (m_added) {
        // The false keeps Qt from opening a closed connection again just to fetch it; the
        // temporary handle is gone before the next statement.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_added = false;
    m_open = false;
}

// Final for this object: m_refused is never set back, and later steps are dropped instead of
// queued. The connection may still be open here; open() closes it on the way out.
void SqlCarnet::refuse(const QString &why)
{
    report(why);
    m_refused = true;
    m_pending.clear();
    m_games.clear();
}

Carnet *desktopCarnet(SettingsStore &settings, const QString &appName)
{
    const CarnetLocation carnet = CarnetLocation::from(settings, appName);
    if (carnet.noHome)
        report(QStringLiteral("carnet non enregistré, aucun dossier personnel (HOME ni base des utilisateurs)"));
    if (!carnet.enabled)
        return nullptr;
    static SqlCarnet record(carnet.file);
    // The program's end closes an open game as quit, before Qt's SQL is torn down.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { record.close(); });
    return &record;
}
