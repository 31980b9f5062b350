#pragma once

#include <QString>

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

// One INI file per application name in the user's configuration folder. A
// store that cannot be read or written is reported on standard error, once
// per failed call, and the game goes on.
class IniSettingsStore : public SettingsStore
{
public:
    // An empty folder means the user's configuration folder.
    explicit IniSettingsStore(const QString &folder = QString());

    QString ReadSetting(const QString &appName, const QString &section, const QString &key,
                        const QString &defaultText) override;
    void WriteSetting(const QString &appName, const QString &section, const QString &key,
                      const QString &text) override;

    QString fileFor(const QString &appName) const;

private:
    QString m_folder;
};
