// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Carnet files written the way the game writes them, for the reading side's
// tests and benchmarks: the schema of each version, games and answers.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace fixture {

struct Row
{
    QString date;
    int partie = 1;
    QVariant premier;
    QVariant second;
    QVariant reponse; // null for a time-out
    int juste = 0;
    int dureeMs = 0;
    QString vitesse = QStringLiteral("Lent");
};

// Right, wrong (with the cell picked) and too late, for short tables of rows.
inline Row right(const QString &date, int a, int b, int ms, int partie = 1)
{
    return {date, partie, a, b, a * b, 1, ms};
}
inline Row wrong(const QString &date, int a, int b, int picked, int ms, int partie = 1)
{
    return {date, partie, a, b, picked, 0, ms};
}
inline Row late(const QString &date, int a, int b, int ms, int partie = 1)
{
    return {date, partie, a, b, QVariant(), 0, ms};
}

class Carnet
{
public:
    // A new file of that schema version (1 has no vitesse and no index).
    explicit Carnet(const QString &path, int version = 2, const QString &journal = QStringLiteral("WAL"))
        : m_name(QStringLiteral("fixture-%1").arg(++counter())), m_version(version)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(path);
            if (!db.open())
                throw std::runtime_error(db.lastError().text().toStdString());
        }
        exec(QStringLiteral("PRAGMA journal_mode=%1").arg(journal));
        exec(QStringLiteral("CREATE TABLE partie (id INTEGER PRIMARY KEY, debut TEXT NOT NULL, fin TEXT, issue TEXT,"
                            " objectif INTEGER NOT NULL, table_min INTEGER NOT NULL, table_max INTEGER NOT NULL,"
                            " eviter INTEGER NOT NULL)"));
        exec(QStringLiteral(
                 "CREATE TABLE reponse (id INTEGER PRIMARY KEY, partie INTEGER NOT NULL REFERENCES partie(id),"
                 " date TEXT NOT NULL, premier NUMERIC NOT NULL, second NUMERIC NOT NULL, reponse INTEGER,"
                 " juste INTEGER NOT NULL, duree_ms INTEGER NOT NULL%1)")
                 .arg(version >= 2 ? QStringLiteral(", vitesse TEXT NOT NULL") : QString()));
        if (version >= 2)
            exec(QStringLiteral("CREATE INDEX reponse_date ON reponse(date)"));
        if (version > 2)
            exec(QStringLiteral("ALTER TABLE reponse ADD COLUMN plus_tard TEXT"));
        exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
    }
    ~Carnet()
    {
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Carnet(const Carnet &) = delete;
    Carnet &operator=(const Carnet &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    void game(int id, const QString &debut)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("INSERT INTO partie VALUES (?, ?, NULL, NULL, 10, 0, 10, 0)"));
        q.addBindValue(id);
        q.addBindValue(debut);
        check(q.exec(), q);
    }

    void add(const std::vector<Row> &rows)
    {
        db().transaction();
        QSqlQuery q(db());
        q.prepare(m_version >= 2
                      ? QStringLiteral(
                          "INSERT INTO reponse (partie, date, premier, second, reponse, juste, duree_ms, vitesse)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                      : QStringLiteral("INSERT INTO reponse (partie, date, premier, second, reponse, juste, duree_ms)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const Row &row : rows) {
            q.addBindValue(row.partie);
            q.addBindValue(row.date);
            q.addBindValue(row.premier);
            q.addBindValue(row.second);
            q.addBindValue(row.reponse.isValid() ? row.reponse : QVariant(QMetaType::fromType<int>()));
            q.addBindValue(row.juste);
            q.addBindValue(row.dureeMs);
            if (m_version >= 2)
                q.addBindValue(row.vitesse);
            check(q.exec(), q);
        }
        db().commit();
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(db());
        check(q.exec(sql), q);
    }

private:
    static std::atomic<int> &counter()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static void check(bool ok, const QSqlQuery &q)
    {
        if (!ok)
            throw std::runtime_error(q.lastError().text().toStdString());
    }

    QString m_name;
    int m_version;
};

// The date of answer `i` of a long carnet: one game of 20 answers a day,
// a few seconds apart, going back from 2026-12-18.
inline QString dateOf(int i, int total)
{
    const qint64 back = (total - i) / 20;
    const QDateTime day = QDateTime(QDate(2026, 12, 18), QTime(17, 0), Qt::UTC).addDays(-back);
    return day.addMSecs(qint64(i % 20) * 4321).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// A carnet of `total` answers spread over days, as a child plays it: mostly
// right, some wrong cells, a few too late, every fact of the tables 0 to 10.
inline void writeLong(const QString &path, int total, unsigned seed = 1)
{
    Carnet carnet(path);
    std::vector<Row> rows;
    rows.reserve(size_t(total));
    unsigned state = seed;
    auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7fff; };
    for (int i = 0; i < total; ++i) {
        const int partie = i / 20 + 1;
        if (i % 20 == 0)
            carnet.game(partie, dateOf(i, total));
        const int a = int(next() % 11), b = int(next() % 11), roll = int(next() % 100);
        const int ms = 800 + int(next() % 4000);
        const QString date = dateOf(i, total);
        rows.push_back(roll < 80       ? right(date, a, b, ms, partie)
                           : roll < 95 ? wrong(date, a, b, (a * b + 1 + int(next() % 9)) % 110, ms, partie)
                                       : late(date, a, b, ms, partie));
    }
    carnet.add(rows);
}

} // namespace fixture
