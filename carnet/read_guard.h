// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct sqlite3;

// A carnet is a child's file: the reader treats it as data that may be
// hostile, never as code. Applied to a connection just opened, before it runs
// anything: no schema function or virtual table that SQLite does not call
// innocuous, no write, values of at most MaxLength bytes, and a step budget
// for each statement, renewed by renew(), after which SQLite interrupts it.
namespace CarnetReader {

class ReadGuard
{
public:
    // A tenth of a second of SQLite's work on the development machine, so
    // that a school's slowest machine stays near a second: a batch of a
    // thousand answers takes a few thousand steps, and the 5 000 games of a
    // 100 000-answer carnet read in under 100 000.
    static constexpr long long StepBudget = 10'000'000;
    // A stored answer is under a hundred bytes; a few MB is room enough.
    static constexpr int MaxLength = 4 << 20;

    explicit ReadGuard(sqlite3 *connection, long long budget = StepBudget);
    ~ReadGuard();
    ReadGuard(const ReadGuard &) = delete;
    ReadGuard &operator=(const ReadGuard &) = delete;

    // False, with `why()`, when SQLite refused a defence.
    bool ok() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    // A fresh budget for the next statement.
    void renew() { m_steps = 0; }
    bool exhausted() const { return m_steps >= m_budget; }

private:
    static int progress(void *guard);

    sqlite3 *m_connection;
    long long m_budget;
    long long m_steps = 0;
    QString m_why;
};

// Why the file's `partie` and `reponse` cannot be read as a carnet of that
// schema version: not plain tables (a view, a virtual table, one without
// rowid), a column missing, generated or hidden, or an `id` that is not the
// row's own number. Empty when they can.
QString checkTables(sqlite3 *connection, int schemaVersion);

} // namespace CarnetReader
