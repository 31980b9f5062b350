// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/family.h"

#include "carnet/profiles.h"
#include "services/settings_store.h"

namespace {

std::optional<ProfileStore> storeOf(SettingsStore &settings, const QString &appName)
{
    auto *ini = dynamic_cast<IniSettingsStore *>(&settings);
    if (!ini || !ProfileStore::enabled(settings, appName))
        return std::nullopt;
    return ProfileStore(ProfilePlaces::desktop(*ini, appName), appName);
}

} // namespace

std::optional<QStringList> familyCarnets(SettingsStore &settings, const QString &appName, const QString &child)
{
    const std::optional<ProfileStore> store = storeOf(settings, appName);
    if (!store)
        return std::nullopt;
    if (!child.isEmpty()) {
        if (const std::optional<ChildProfile> found = store->find(child))
            return QStringList{found->carnetFile()};
        return std::nullopt;
    }
    QStringList files;
    for (const ChildProfile &profile : store->children())
        files << profile.carnetFile();
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

QString unknownChild(SettingsStore &settings, const QString &appName, const QString &child)
{
    if (child.isEmpty())
        return {};
    const std::optional<ProfileStore> store = storeOf(settings, appName);
    if (store && store->find(child))
        return {};
    return QStringLiteral("aucun enfant ne s'appelle « %1 »").arg(child);
}
