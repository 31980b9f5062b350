// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/profiles.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Carnet;
class SqlCarnet;
class QWidget;
struct Services;

// Whose game it is. With two children or more, "Qui joue ?" asks first (or
// --enfant NOM says); the game then runs on that child's settings and
// carnet. With one child, on theirs, without a question; with none, on the
// user's own, as ever.
class ChildSession
{
public:
    // Shows the picker and gives the child chosen, or none when it is closed.
    using Ask = std::function<std::optional<ChildProfile>(const std::vector<ChildProfile> &)>;

    ChildSession();
    explicit ChildSession(Ask ask);
    ~ChildSession();

    // Sets services' settings and carnet for the child who plays. A status
    // ends the program: the picker closed (0), no child of the name asked (2).
    std::optional<int> begin(Services &services, ProfileStore *store, const QString &wanted);
    // The game window's title gains the child's name, once one was chosen.
    void nameWindow(QWidget &window) const;

    const std::optional<ChildProfile> &child() const { return m_child; }
    bool asked() const { return m_asked; }

private:
    Ask m_ask;
    std::optional<ChildProfile> m_child;
    bool m_asked = false; // by the picker or --enfant: the title says who plays
    std::unique_ptr<class SettingsStore> m_settings;
    std::unique_ptr<SqlCarnet> m_carnet;
    QMetaObject::Connection m_quitting;
};

// The store of the desktop's profiles, or none where they are turned off.
std::unique_ptr<ProfileStore> desktopProfiles(const Services &services);
