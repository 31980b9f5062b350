// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/location.h"

#include "services/settings_store.h"

#include <QDir>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

// Works out from the settings whether the records are kept and in which SQLite file.
// CarnetLocation::from() calls loginName() when a folder is configured, to put the user's name in
// place of %u.
QString loginName()
{
    // The effective user's passwd entry comes first; the environment, which a user can change, is
    // asked when there is none.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

CarnetLocation CarnetLocation::from(SettingsStore &settings, const QString &appName)
{
    CarnetLocation location;
    // After trimming, "0" alone turns recording off: " 0 " does, while "non" or a missing key
    // leaves it on.
    location.enabled =
        settings.ReadSetting(appName, QStringLiteral("carnet"), QStringLiteral("actif"), QStringLiteral("1")).trimmed()
        != QLatin1String("0");
    QString folder =
        settings.ReadSetting(appName, QStringLiteral("carnet"), QStringLiteral("dossier"), QString()).trimmed();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/chiffrelune");
    else
        folder.replace(QLatin1String("%u"), loginName());
    location.file = QDir::cleanPath(folder + QStringLiteral("/carnet.sqlite"));
    return location;
}
