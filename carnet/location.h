// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <optional>

class SettingsStore;

// Where the user's carnet is kept, and whether it is kept at all: the keys
// "dossier" (with %u for the login name) and "actif" of section "carnet".
// Without a dossier, XDG_DATA_HOME when absolute, else ~/.local/share; a user
// with no home but the root folder keeps no carnet.
struct CarnetLocation
{
    bool enabled = true;
    bool noHome = false; // off for want of a home folder, not by the settings
    QString file;

    static CarnetLocation from(SettingsStore &settings, const QString &appName);
};

// The login name of the user running the program.
QString loginName();

// What the password database holds of a user, as far as a name goes.
struct PasswordEntry
{
    QByteArray login;
    QByteArray gecos;
};
// The user's name as a parent would call them: the first field of the GECOS
// ("Zoé Martin,,," gives "Zoé Martin"), else the login name.
QString userFullName();
// Tests say what getpwuid_r would: an entry, or nullopt for none; an empty
// function ends it.
void setPasswordEntryForTests(std::function<std::optional<PasswordEntry>()> entry);

// Whether the path lies on a network or FUSE file system (told by statfs),
// where the locks of one machine are not seen by another.
bool onShare(const QString &path);
// Tests say what statfs would: a type for a path, or nullopt for statfs's
// own answer; an empty function ends it.
void setFileSystemTypeForTests(std::function<std::optional<quint32>(const QString &)> type);
