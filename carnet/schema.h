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
// time does (the period's filter compares the texts). storedDateMsecs
// (figures.h) reads it back.
inline constexpr const char StoredDateFormat[] = "yyyy-MM-ddTHH:mm:ss.zzzZ";
inline QString storedDate(const QDateTime &time) { return time.toUTC().toString(QLatin1String(StoredDateFormat)); }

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
