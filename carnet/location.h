// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class SettingsStore;

// Where the user's carnet is kept, and whether it is kept at all: the keys
// "dossier" (with %u for the login name) and "actif" of section "carnet".
struct CarnetLocation
{
    bool enabled = true;
    QString file;

    static CarnetLocation from(SettingsStore &settings, const QString &appName);
};

// The login name of the user running the program.
QString loginName();
