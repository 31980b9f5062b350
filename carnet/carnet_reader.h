// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class SettingsStore;

// One judged answer as the carnet holds it. The numbers are the stored
// values as they are (qlonglong or double; a QString where a file holds
// text, null where it holds NULL): the figures judge them, the CSV writes them.
struct CarnetAnswer
{
    QString date;   // UTC, as stored: 'YYYY-MM-DDTHH:MM:SS.zzzZ'
    QVariant game;  // the game it belongs to
    QVariant first; // the factors as the screen showed them
    QVariant second;
    QVariant cell;  // the cell picked; null for a time-out
    QVariant right; // 1 or 0
    QVariant durationMs;
    QString speed; // '' in a file of the first schema
};

// What a reader makes of one carnet file.
struct CarnetContents
{
    QString path;
    int schemaVersion = 0;
    bool newerThanProgram = false; // a later program's file: shown, never written
    QString error;                 // empty when the file was read; in French, for the window
    QString detail;                // what SQLite said, when it said something
    QString lastGame;              // the latest game's start, UTC text; empty without games
    int unusable = 0;              // rows the figures could not use (set by readJudged)

    bool ok() const { return error.isEmpty(); }
    // One line for standard error: the file, the reason and SQLite's words.
    QString report() const;
};

// Reads carnets without ever writing them or holding a lock a game would
// wait for: a read-only connection, and the answers fetched in short batches,
// each its own read transaction.
namespace CarnetReader {

// What a row is read with: every column, or only what the figures need
// (no game, no speed), which reads a large carnet faster.
enum class Columns { All, Figures };

// Calls `row` for each answer of the file, batch by batch, and returns the
// rest of what was read: its schema, its error, its last game.
CarnetContents forEachAnswer(const QString &path, const std::function<void(const CarnetAnswer &)> &row,
                             Columns columns = Columns::All);

// The carnet files that the paths name: a file as it is; in a folder, its
// *.sqlite files and the carnet.sqlite of each subfolder, sorted by name.
// In a folder no symbolic link is followed, only regular files that begin
// as SQLite files are taken, and two names of one file are both left out:
// each entry left out is one line in `leftOut`, "path : why". A subfolder
// without a carnet.sqlite (a child who has not played yet) goes to
// `withoutCarnet`.
QStringList carnetFiles(const QStringList &paths, QStringList *leftOut = nullptr, QStringList *withoutCarnet = nullptr);

// The child a carnet belongs to: its folder's name for a carnet.sqlite (a
// school keeps one folder per login), else its file name without .sqlite.
QString childName(const QString &path);

// The user's own carnet: the school's [carnet] dossier= with %u for the login
// name, else $XDG_DATA_HOME/chiffrelune (~/.local/share/chiffrelune).
QString ownCarnetPath(SettingsStore &settings, const QString &appName);

} // namespace CarnetReader
