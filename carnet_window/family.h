// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

// The carnets of the brothers and sisters of this account, for --carnet:
// the one named, or all of them (one or more); none when the account has no
// profiles, or they are turned off, and no child was named.
std::optional<QStringList> familyCarnets(SettingsStore &settings, const QString &appName, const QString &child);
// Why CHILD names no profile here; empty when it does, or is empty.
QString unknownChild(SettingsStore &settings, const QString &appName, const QString &child);
