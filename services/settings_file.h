// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// One INI settings file as the store may use it. QSettings would open any
// file by its name and read it whole, so this is read first: only a regular
// file, only up to a bound fit for a few keys, a UTF-8 byte-order mark taken
// as the text encoding it is, and the format judged on each reading.
struct SettingsFile
{
    enum class State {
        Missing,   // nothing at that name, or a folder on the way is a file
        Usable,    // values holds its keys, "section/key" as QSettings names them
        Refused,   // not opened or not read; why says the cause
        BadFormat, // QSettings found lines it cannot parse
    };
    State state = State::Missing;
    QString why;
    QMap<QString, QVariant> values;

    // Larger files are not read.
    static constexpr qint64 MaxSize = 64 * 1024;

    static SettingsFile read(const QString &path);
};

// Why writing path failed, in the system's words: the write is retried step
// by step, since QSettings reports only that it failed. bytes: about as much
// as the write needed. Empty when the retry succeeds.
QString settingsWriteFailure(const QString &path, qint64 bytes);
