// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/read_guard.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <sqlite3.h>

namespace CarnetReader {
namespace {

// Puts limits on an open SQLite connection, then checks that its two tables have the shape the
// reader needs. The constructor sets the connection's options and installs a progress callback
// that counts SQLite's steps against the guard's budget; once that is spent, the running statement
// is interrupted. checkTables() looks at `partie`, then `reponse`, and hands back the first reason
// found, or an empty string. SQLite keeps a bare pointer to the guard, which must therefore be
// destroyed before the connection is closed.
constexpr int StepsPerCall = 1000;

// `pk` is the column's place in the primary key, counted from 1, or 0 outside it; `hidden` is 0
// for an ordinary column.
struct Column
{
    QString type;
    int pk = 0;
    int hidden = 0;
};

QString text(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Runs `sql` with `name` bound, calling `row` for each row; false when SQLite fails.
template <typename Row>
bool rows(sqlite3 *connection, const char *sql, const QByteArray &name, Row row)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so `name` must outlive the
    // statement.
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    sqlite3_finalize(statement);
    // Any code but SQLITE_DONE is a failure, an interrupt by the step budget included; `row` may
    // already have seen some rows by then.
    return step == SQLITE_DONE;
}

// Goes from the table's kind to its columns, stopping at the first reason. Names in `expected`
// must be lower case, as the keys of `columns` are.
QString checkTable(sqlite3 *connection, const QString &table, const QStringList &expected)
{
    const QByteArray name = table.toUtf8();
    QString type;
    if (!rows(connection, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", name,
              [&](sqlite3_stmt *statement) { type = text(statement, 0); }))
        return QString::fromUtf8(sqlite3_errmsg(connection));
    if (type.isEmpty())
        return QStringLiteral("pas de table %1").arg(table);
    if (type != QLatin1String("table"))
        return QStringLiteral("%1 est une vue, pas une table").arg(table);
    // PRAGMA table_list (SQLite 3.37) tells what the schema's text only seems to say.
    bool virtualTable = false, withoutRowid = false;
    if (!rows(connection, "SELECT type, wr FROM pragma_table_list WHERE schema = 'main' AND name = ?1 COLLATE NOCASE",
              name, [&](sqlite3_stmt *statement) {
                  // Any kind other than "table" lands here, so a virtual table's shadow tables are
                  // turned down too.
                  virtualTable = text(statement, 0) != QLatin1String("table");
                  withoutRowid = sqlite3_column_int(statement, 1) != 0;
              }))
        return QString::fromUtf8(sqlite3_errmsg(connection));
    if (virtualTable)
        return QStringLiteral("%1 est une table virtuelle").arg(table);
    if (withoutRowid)
        return QStringLiteral("%1 est une table sans rowid").arg(table);

    QHash<QString, Column> columns;
    int keys = 0;
    // table_xinfo, unlike table_info, also lists generated and hidden columns, so a calculated
    // column is told apart from a missing one.
    if (!rows(connection, "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?1)", name,
              [&](sqlite3_stmt *statement) {
                  const Column column{text(statement, 1).toUpper(), sqlite3_column_int(statement, 2),
                                      sqlite3_column_int(statement, 3)};
                  keys += column.pk > 0 ? 1 : 0;
                  columns.insert(text(statement, 0).toLower(), column);
              }))
        return QString::fromUtf8(sqlite3_errmsg(connection));
    for (const QString &wanted : expected) {
        const auto found = columns.constFind(wanted);
        if (found == columns.constEnd())
            return QStringLiteral("pas de colonne %1.%2").arg(table, wanted);
        // A generated column is code run at each read.
        if (found->hidden != 0)
            return QStringLiteral("la colonne %1.%2 est calculée").arg(table, wanted);
    }
    // Only INTEGER PRIMARY KEY makes `id` the row's own number: whole, unique,
    // which the batches are read by.
    const Column id = columns.value(QStringLiteral("id"));
    // PRIMARY KEY(id, partie) gives `id` a pk of 1 but two keys, and INT PRIMARY KEY has the wrong
    // type: both are refused.
    if (id.type != QLatin1String("INTEGER") || id.pk != 1 || keys != 1)
        return QStringLiteral("%1.id n'est pas la clé entière de la table").arg(table);
    return {};
}

} // namespace

ReadGuard::ReadGuard(sqlite3 *connection, long long budget) : m_connection(connection), m_budget(budget)
{
    // Both start at the unwanted value; SQLite writes the setting in force over them, so a call
    // that changes nothing counts as a refusal.
    int trusted = 1, defensive = 0;
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive);
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, MaxLength);
    sqlite3_progress_handler(connection, StepsPerCall, &ReadGuard::progress, this);
    if (trusted != 0 || defensive != 1)
        m_why = QStringLiteral("SQLite refuse ses défenses");
    else if (sqlite3_exec(connection, "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_why = QString::fromUtf8(sqlite3_errmsg(connection));
}

ReadGuard::~ReadGuard() { sqlite3_progress_handler(m_connection, 0, nullptr, nullptr); }

int ReadGuard::progress(void *guard)
{
    auto *self = static_cast<ReadGuard *>(guard);
    // Counted by the thousand: a budget of 2,500 is spent at the third call, at 3,000. The count
    // carries over from one statement to the next until renew().
    self->m_steps += StepsPerCall;
    return self->exhausted() ? 1 : 0;
}

QString checkTables(sqlite3 *connection, int schemaVersion)
{
    const QStringList games{QStringLiteral("id"),        QStringLiteral("debut"),    QStringLiteral("fin"),
                            QStringLiteral("issue"),     QStringLiteral("objectif"), QStringLiteral("table_min"),
                            QStringLiteral("table_max"), QStringLiteral("eviter")};
    QStringList answers{QStringLiteral("id"),      QStringLiteral("partie"),  QStringLiteral("date"),
                        QStringLiteral("premier"), QStringLiteral("second"),  QStringLiteral("reponse"),
                        QStringLiteral("juste"),   QStringLiteral("duree_ms")};
    // Version 1 has no `vitesse`, so asking for it there would refuse a valid older carnet.
    if (schemaVersion >= 2)
        answers << QStringLiteral("vitesse");
    const QString why = checkTable(connection, QStringLiteral("partie"), games);
    return why.isEmpty() ? checkTable(connection, QStringLiteral("reponse"), answers) : why;
}

} // namespace CarnetReader
