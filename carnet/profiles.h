// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/settings_store.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Brothers and sisters on one account: each child a folder of their own
// beside the user's carnet, enfants/<id>/, holding profil.ini (first name
// and picture), their four settings (<app>.ini) and their carnet.sqlite.
struct ChildProfile
{
    QString id; // the folder's name: 1, 2, 3…
    QString name;
    QString picture; // one of profilePictures()
    QString folder;

    QString carnetFile() const;
};

// The pictures a child chooses from, by name ("chat"); each drawn in
// :/assets/enfants/NAME.svg.
const QStringList &profilePictures();
// The French word a screen reader says for a picture ("le chat").
QString pictureName(const QString &picture);

// Where a family's files are: the user's carnet and settings file, and the
// administrator's folders that give the children's settings their defaults.
struct ProfilePlaces
{
    QString userCarnet;
    QString userSettingsFile;
    QStringList systemFolders;

    static ProfilePlaces desktop(IniSettingsStore &settings, const QString &appName);
};

class ProfileStore
{
public:
    ProfileStore(ProfilePlaces places, QString appName);

    // False where the administrator's [profils] actif=0 says so: a school,
    // where each pupil has an account.
    static bool enabled(SettingsStore &settings, const QString &appName);

    // In the order they were made.
    std::vector<ChildProfile> children() const;
    // The child of that first name, whatever its case.
    std::optional<ChildProfile> find(const QString &name) const;

    // Makes a child; the first one made takes the user's own carnet and
    // four settings (both moved), so that nothing recorded is lost. Empty with the reason in
    // *error when the name is not fit (empty, too long, already taken).
    std::optional<ChildProfile> add(const QString &name, const QString &picture, QString *error);
    bool rename(const QString &id, const QString &name, const QString &picture, QString *error);
    // Moves the child's folder aside, under enfants-retires/, and returns
    // where; empty with *error when it could not.
    QString remove(const QString &id, QString *error);

    // The child's own settings for section "data", over the school's; any
    // other section is the user's, as the store given says.
    std::unique_ptr<SettingsStore> settingsFor(const ChildProfile &child, SettingsStore &user) const;

    QString childrenFolder() const;
    QString asideFolder() const;

    static constexpr int MaxNameLength = 30;

private:
    QString checkedName(const QString &name, const QString &exceptId, QString *error) const;
    void writeProfile(const ChildProfile &child) const;

    ProfilePlaces m_places;
    QString m_appName;
};

// The first name of the child whose carnet this is, or empty when it is no
// profile's carnet.
QString profileNameOfCarnet(const QString &carnetFile);
