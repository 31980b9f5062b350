// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class SettingsStore;

// The parent's code, 4 to 8 digits, that guards what adults decide. Only a
// salted slow hash of it is kept, on one line of the user's settings file,
// [profils] code=pbkdf2-sha256$ITERATIONS$SALT$HASH: deleting that line is
// the way out of a forgotten code. Five wrong tries in a row wait a minute.
class ParentCode
{
public:
    using Now = std::function<QDateTime()>;
    ParentCode(SettingsStore &settings, QString appName, Now now = &QDateTime::currentDateTimeUtc);

    static constexpr int Iterations = 100000;
    static constexpr int MaxTries = 5;
    static constexpr int WaitSeconds = 60;

    // Four to eight digits, nothing else.
    static bool isWellFormed(const QString &code);

    bool isSet() const;
    // Keeps a new code, with a new salt; false when it is not well formed.
    bool change(const QString &code);
    // No code any more: nothing is guarded.
    void clear();

    enum class Result { Right, Wrong, Waiting };
    // A try; while the wait lasts the code is not even compared.
    Result check(const QString &code);
    // Seconds to wait before the next try, 0 when one may be made.
    int secondsToWait() const;

    // Whether opening the carnet at all needs the code, as the parent ticked.
    bool guardsCarnet() const;
    void setGuardsCarnet(bool guards);

private:
    QString read(const char *key, const QString &fallback = {}) const;
    void write(const char *key, const QString &text);

    SettingsStore &m_settings;
    QString m_appName;
    Now m_now;
};
