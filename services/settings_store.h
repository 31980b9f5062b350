// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QStringList>

// Where what the settings hold that the game would not expect is told.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

// Per-user texts addressed by application name, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The stored text, or the default when there is none or the store cannot be read.
    virtual QString ReadSetting(const QString &appName, const QString &section, const QString &key,
                                const QString &defaultText) = 0;
    // Creates or replaces the value, at once.
    virtual void WriteSetting(const QString &appName, const QString &section, const QString &key,
                              const QString &text) = 0;
};

// One INI file per application name: the user's own, then the same file name
// in each of the administrator's folders, most important first. A key is read
// from the first file that holds it; writes go to the user's file only. Only
// regular files of at most 64 KiB are read. A file that cannot be used is
// skipped and reported once (category chiffrelune.settings, on standard
// error) with its cause, a write that fails at each attempt, and the game
// goes on. What an administrator's file holds that the game would not expect
// is told once, and taken as it stands.
class IniSettingsStore : public SettingsStore
{
public:
    // The user's configuration folder, then the folders of XDG_CONFIG_DIRS
    // (/etc/xdg when unset), looked up at each call.
    IniSettingsStore();
    // Fixed folders; no administrator's folder unless given.
    explicit IniSettingsStore(const QString &userFolder, const QStringList &systemFolders = {});

    QString ReadSetting(const QString &appName, const QString &section, const QString &key,
                        const QString &defaultText) override;
    void WriteSetting(const QString &appName, const QString &section, const QString &key, const QString &text) override;

    // The user's file, the one that is written.
    QString fileFor(const QString &appName) const;
    // The administrator's files, read after the user's, in order.
    QStringList systemFilesFor(const QString &appName) const;

private:
    QString userFolder() const;

    bool m_fromEnvironment;
    QString m_userFolder;
    QStringList m_systemFolders;
    QSet<QString> m_reported; // files already reported as unusable
    QSet<QString> m_reviewed; // administrator's files whose doubtful values were told
};
