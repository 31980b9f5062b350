// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

Q_LOGGING_CATEGORY(lcSettings, "chiffrelune.settings")

namespace {

enum class FileState { Missing, Usable, NotRegular, Unreadable, BadFormat };

QString reason(FileState state)
{
    switch (state) {
    case FileState::NotRegular:
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    case FileState::Unreadable:
        return QStringLiteral("accès refusé");
    case FileState::BadFormat:
        return QStringLiteral("format incorrect");
    case FileState::Missing:
    case FileState::Usable:
        break;
    }
    return {};
}

void report(const QString &text)
{
    qCWarning(lcSettings, "%s", qPrintable(text));
}

QString shown(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// Qt parses the sections of an INI file when they are first read, and only
// then tells their format errors.
FileState stateOf(const QString &file)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.allKeys();
    switch (settings.status()) {
    case QSettings::NoError:
        return FileState::Usable;
    case QSettings::AccessError:
        return FileState::Unreadable;
    case QSettings::FormatError:
        break;
    }
    return FileState::BadFormat;
}

// Only a regular file is opened: opening a FIFO waits for a writer, and a
// device may never end.
FileState inspect(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return FileState::Missing;
    if (!info.isFile())
        return FileState::NotRegular;
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly))
        return FileState::Unreadable;
    QByteArray bytes = raw.readAll();
    // Qt keeps what it parsed of a file, by name, and reports a format error
    // only to the QSettings that parsed it; so the file is judged on a fresh
    // copy. The copy leaves out a UTF-8 byte-order mark, which Qt 6.4 calls
    // an error although it reads what follows right.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return stateOf(file);
    return stateOf(copy.fileName());
}

// An INI value with commas reads back as a list; the store holds plain texts.
QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(folder);
}

} // namespace

IniSettingsStore::IniSettingsStore() : m_fromEnvironment(true) {}

IniSettingsStore::IniSettingsStore(const QString &userFolder, const QStringList &systemFolders)
    : m_fromEnvironment(false), m_userFolder(userFolder), m_systemFolders(systemFolders)
{
}

QString IniSettingsStore::userFolder() const
{
    return cleanFolder(m_fromEnvironment ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                         : m_userFolder);
}

QString IniSettingsStore::fileFor(const QString &appName) const
{
    return userFolder() + QLatin1Char('/') + appName + QLatin1String(".ini");
}

QStringList IniSettingsStore::systemFilesFor(const QString &appName) const
{
    // Qt lists the user's folder first, then XDG_CONFIG_DIRS as it stands;
    // relative entries are not folders the XDG rules allow.
    const QStringList folders = m_fromEnvironment
        ? QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)
        : m_systemFolders;
    const QString user = userFolder();
    QStringList files;
    for (const QString &folder : folders) {
        const QString clean = cleanFolder(folder);
        const QString file = clean + QLatin1Char('/') + appName + QLatin1String(".ini");
        if (!folder.isEmpty() && QDir::isAbsolutePath(clean) && clean != user && !files.contains(file))
            files << file;
    }
    return files;
}

QString IniSettingsStore::ReadSetting(const QString &appName, const QString &section, const QString &key,
                                      const QString &defaultText)
{
    const QString name = section + QLatin1Char('/') + key;
    for (const QString &file : QStringList{fileFor(appName)} + systemFilesFor(appName)) {
        const FileState state = inspect(file);
        if (state == FileState::Missing)
            continue;
        if (state != FileState::Usable) {
            if (!m_reported.contains(file)) {
                m_reported.insert(file);
                report(QStringLiteral("fichier de réglages ignoré, %1 (%2)").arg(reason(state), shown(file)));
            }
            continue;
        }
        const QVariant value = QSettings(file, QSettings::IniFormat).value(name);
        if (value.isValid())
            return textOf(value);
    }
    return defaultText;
}

void IniSettingsStore::WriteSetting(const QString &appName, const QString &section, const QString &key,
                                    const QString &text)
{
    const QString file = fileFor(appName);
    const QString name = section + QLatin1Char('/') + key;
    const FileState before = inspect(file);
    if (before == FileState::NotRegular || before == FileState::Unreadable) {
        report(QStringLiteral("réglage non enregistré, %1 : \"%2\" (%3)").arg(reason(before), key, shown(file)));
        return;
    }
    // Reading skipped such a file whole; none of its half-read values may
    // come back to life through this write.
    if (before == FileState::BadFormat)
        QFile::remove(file);
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(name, text);
    settings.sync();
    if (settings.status() == QSettings::AccessError)
        report(QStringLiteral("réglage non enregistré, %1 : \"%2\" (%3)").arg(reason(FileState::Unreadable), key, shown(file)));
    else if (before == FileState::BadFormat)
        report(QStringLiteral("réglage enregistré, le fichier au format incorrect a été remplacé : \"%1\" (%2)")
                   .arg(key, shown(file)));
}
