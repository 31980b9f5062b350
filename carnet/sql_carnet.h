// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/carnet.h"

#include <QDateTime>
#include <QHash>

#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// The carnet in an SQLite file, with a rollback journal (truncated, not
// removed, after each commit): a reader of another user, or on another
// machine of a share, then needs to create nothing beside it. Nothing is
// opened before the first game. Each answer is written in a short
// transaction of its own; what cannot be written yet (the file busy, the
// disk full, the folder closed) is kept in memory, at most KeptAtMost
// records, oldest dropped first, and written with a later answer, never
// twice. A file removed or replaced during a game is made again at its
// place. Each failure is one line on standard error (category
// chiffrelune.carnet); the game is never stopped.
class SqlCarnet : public Carnet
{
public:
    using Now = std::function<QDateTime()>;
    explicit SqlCarnet(const QString &file, Now now = {});
    static constexpr int KeptAtMost = 10000;
    ~SqlCarnet() override;

    void gameStarted(const Game &game) override;
    void answerJudged(const Game &game, const Answer &answer) override;
    void gameEnded(Outcome outcome) override;

    // Ends an open game as quit, writes what it can and lets go of the file.
    void close();
    QString file() const { return m_file; }
    // Steps kept in memory until they can be written.
    int pending() const { return int(m_pending.size()); }

private:
    enum class Failure { None, NotWritable, DiskFull, Busy, Corrupt, Refused, Other };
    struct GameRow
    {
        QString start;
        Game game;
    };
    struct Step
    {
        enum Kind { Start, Answer, End } kind;
        int game;
        QString date;
        Carnet::Answer answer = {};
        QString issue = {};
    };

    void openGame(const Game &game);
    void add(Step step);
    void writePending();
    bool open();
    Failure openOnce();
    // The file made ours: its version, its journal, its migrations, then the statements.
    Failure prepareSchema();
    bool run(QSqlQuery &query, const QString &sql, Failure &failure);
    int schemaVersion(QSqlQuery &query, Failure &failure); // -1 on a failure
    Failure newer(int found);
    Failure chooseJournal(QSqlQuery &query);
    Failure migrate(QSqlQuery &query); // in one transaction, to CarnetSchemaVersion
    Failure prepareStatements(const QSqlDatabase &db);
    // The oldest `count` pending steps in one transaction: the games' rows, the answers, the ends.
    bool write(Failure &failure, size_t count);
    std::optional<qint64> gameRow(int game, QHash<int, qint64> &rows);      // inserted at the game's first step
    const QSqlQuery *writeStep(const Step &step, QHash<int, qint64> &rows); // the query that failed, or null
    void forgetWritten(size_t count);                                       // the steps written leave the memory
    bool stillThere() const;
    bool moveAside();
    void closeConnection();
    void refuse(const QString &why);
    Failure failed(const QSqlError &error);
    QString now() const;

    QString m_file;
    Now m_now;
    QString m_connection;
    bool m_added = false; // the named connection exists
    bool m_open = false;
    bool m_refused = false; // never written in this run
    Failure m_reported = Failure::None;
    bool m_failing = false;      // the last write failed: the next tries the oldest record alone
    bool m_dropReported = false; // since the last write that worked
    dev_t m_device = 0;          // the file opened, to tell it from one put in its place
    ino_t m_inode = 0;
    std::deque<Step> m_pending;
    QHash<int, GameRow> m_games; // games not yet ended in the file
    QHash<int, qint64> m_rows;   // their row in the file
    int m_nextGame = 0;
    int m_openGame = -1;
    std::unique_ptr<QSqlQuery> m_insertGame, m_insertAnswer, m_endGame;
};

class SettingsStore;
// The user's carnet where the settings put it, or none when the school's
// settings record nothing. Read once: the choice holds for the whole run.
Carnet *desktopCarnet(SettingsStore &settings, const QString &appName);
