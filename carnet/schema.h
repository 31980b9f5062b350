// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

// The carnet's tables, as PRAGMA user_version numbers them. Version 1 had no
// speed and no index on the date. The schema this program writes, and the
// newest it reads as its own.
inline constexpr int CarnetSchemaVersion = 2;

// Every time the carnet holds: UTC to the millisecond, as text that sorts as
// time does (the period's filter compares the texts).
inline constexpr const char StoredDateFormat[] = "yyyy-MM-ddTHH:mm:ss.zzzZ";
inline QString storedDate(const QDateTime &time) { return time.toUTC().toString(QLatin1String(StoredDateFormat)); }

// Milliseconds since the epoch of a stored time, or -1.
inline qint64 storedDateMsecs(const QString &text)
{
    const auto digits = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.size() < 19 || text.at(4) != u'-' || text.at(10) != u'T')
        return -1;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    const int ms = text.size() >= 23 && text.at(19) == u'.' ? digits(20, 3) : 0;
    const QDate date(year, month, day);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || ms < 0)
        return -1;
    constexpr qint64 UnixEpochJulianDay = 2440588;
    return ((date.toJulianDay() - UnixEpochJulianDay) * 86400LL + hour * 3600 + minute * 60 + second) * 1000 + ms;
}

inline constexpr const char *CarnetSchemaV1[] = {
    "CREATE TABLE partie ("
    " id INTEGER PRIMARY KEY,"
    " debut TEXT NOT NULL,"
    " fin TEXT,"
    " issue TEXT,"
    " objectif INTEGER NOT NULL,"
    " table_min INTEGER NOT NULL,"
    " table_max INTEGER NOT NULL,"
    " eviter INTEGER NOT NULL)",
    "CREATE TABLE reponse ("
    " id INTEGER PRIMARY KEY,"
    " partie INTEGER NOT NULL REFERENCES partie(id),"
    " date TEXT NOT NULL,"
    " premier NUMERIC NOT NULL,"
    " second NUMERIC NOT NULL,"
    " reponse INTEGER,"
    " juste INTEGER NOT NULL,"
    " duree_ms INTEGER NOT NULL)",
};

// From version 1 to 2.
inline constexpr const char *CarnetMigrationTo2[] = {
    "ALTER TABLE reponse ADD COLUMN vitesse TEXT NOT NULL DEFAULT ''",
    "CREATE INDEX reponse_date ON reponse(date)",
};
