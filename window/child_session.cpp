// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/child_session.h"

#include "carnet/location.h"
#include "carnet/sql_carnet.h"
#include "services/services.h"
#include "services/settings_store.h"
#include "window/child_picker.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWidget>

namespace {
// Settles which child plays, then points the services at that child's settings and carnet. begin()
// takes the child from the name given, the picker or a lone profile, in that order. The session
// owns what the services then point to, so it must outlive their use. nameWindow() relies on what
// begin() found and comes after it.
Q_LOGGING_CATEGORY(lcProfiles, "chiffrelune.profils")

std::optional<ChildProfile> askWithPicker(const std::vector<ChildProfile> &children)
{
    ChildPicker picker(children);
    if (picker.exec() != QDialog::Accepted || !picker.chosen())
        return std::nullopt;
    // A copy, since the profile pointed to goes away with the picker.
    return *picker.chosen();
}
} // namespace

ChildSession::ChildSession() : m_ask(askWithPicker) {}

ChildSession::ChildSession(Ask ask) : m_ask(std::move(ask)) {}

ChildSession::~ChildSession()
{
    // The connection's lambda holds this session and has no receiver to end it, so it must be cut
    // before the session goes.
    QObject::disconnect(m_quitting);
    if (m_carnet)
        m_carnet->close();
}

std::optional<int> ChildSession::begin(Services &services, ProfileStore *store, const QString &wanted)
{
    const std::vector<ChildProfile> children = store ? store->children() : std::vector<ChildProfile>{};
    if (!wanted.isEmpty()) {
        // Without a store no name can be found, and the result is status 2 as well.
        m_child = store ? store->find(wanted) : std::nullopt;
        if (!m_child) {
            qCCritical(lcProfiles).noquote() << QStringLiteral("aucun enfant ne s'appelle « %1 »").arg(wanted);
            return 2;
        }
        m_asked = true;
    } else if (children.size() >= 2) {
        m_child = m_ask(children);
        if (!m_child)
            return 0;
        m_asked = true;
    } else if (children.size() == 1) {
        m_child = children.front();
    } else {
        // No child, or no store: the services stay as they were.
        return std::nullopt;
    }
    const QString appName = services.appName();
    // The store exists here, as each path to this point took a child from it.
    m_settings = store->settingsFor(*m_child, *services.settings);
    // Still the user's own settings, not the child's: they are replaced only below.
    if (CarnetLocation::from(*services.settings, appName).enabled) {
        m_carnet = std::make_unique<SqlCarnet>(m_child->carnetFile());
        // The program's end closes an open game as quit, before Qt's SQL is torn down.
        m_quitting = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                      [this] { m_carnet->close(); });
    }
    services.settings = m_settings.get();
    // Null when the carnet is turned off, which also replaces a carnet set earlier.
    services.carnet = m_carnet.get();
    return std::nullopt;
}

void ChildSession::nameWindow(QWidget &window) const
{
    if (m_child && m_asked)
        window.setWindowTitle(window.windowTitle() + QStringLiteral(" — ") + m_child->name);
}

std::unique_ptr<ProfileStore> desktopProfiles(const Services &services)
{
    auto *settings = dynamic_cast<IniSettingsStore *>(services.settings);
    const QString appName = services.appName();
    if (!settings || !ProfileStore::enabled(*settings, appName))
        return nullptr;
    return std::make_unique<ProfileStore>(ProfilePlaces::desktop(*settings, appName), appName);
}
