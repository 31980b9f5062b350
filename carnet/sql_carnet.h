// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/carnet.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;

// The carnet in an SQLite file. Nothing is opened before the first game. Each
// answer is written in a short transaction of its own; what cannot be written
// yet (the file busy, the disk full, the folder closed) is kept in memory and
// written with the next answer, never twice. Each failure is one line on
// standard error (category chiffrelune.carnet); the game is never stopped.
class SqlCarnet : public Carnet
{
public:
    using Now = std::function<QDateTime()>;
    explicit SqlCarnet(const QString &file, Now now = {});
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
    Failure prepareSchema();
    bool write(Failure &failure);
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
    std::vector<Step> m_pending;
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
