#include "services/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>

namespace {

void report(const char *what, const QString &key, const QString &file)
{
    std::fprintf(stderr, "chiffrelune: %s \"%s\" (%s)\n", what, qPrintable(key), qPrintable(QDir::toNativeSeparators(file)));
}

QString statusText(QSettings::Status status)
{
    return status == QSettings::FormatError ? QStringLiteral("format incorrect") : QStringLiteral("accès refusé");
}

} // namespace

IniSettingsStore::IniSettingsStore(const QString &folder) : m_folder(folder) {}

QString IniSettingsStore::fileFor(const QString &appName) const
{
    const QString folder = m_folder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        : m_folder;
    return folder + QLatin1Char('/') + appName + QLatin1String(".ini");
}

QString IniSettingsStore::ReadSetting(const QString &appName, const QString &section, const QString &key,
                                      const QString &defaultText)
{
    const QString file = fileFor(appName);
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        report(qPrintable(QStringLiteral("réglage illisible, %1 :").arg(statusText(settings.status()))), key, file);
        return defaultText;
    }
    const QVariant value = settings.value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return defaultText;
    // An INI value with commas reads back as a list; the store holds plain texts.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

void IniSettingsStore::WriteSetting(const QString &appName, const QString &section, const QString &key,
                                    const QString &text)
{
    const QString file = fileFor(appName);
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(section + QLatin1Char('/') + key, text);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        report(qPrintable(QStringLiteral("réglage non enregistré, %1 :").arg(statusText(settings.status()))), key, file);
}
