// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/settings_store.h"

#include "common/numbers.h"
#include "services/settings_file.h"
#include "services/user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcSettings, "chiffrelune.settings")

namespace {

void report(const QString &text) { qCWarning(lcSettings, "%s", qPrintable(text)); }

QString shown(const QString &file) { return QDir::toNativeSeparators(file); }

QString notSaved(const QString &why, const QString &key, const QString &file)
{
    return QStringLiteral("réglage non enregistré, %1 : \"%2\" (%3)").arg(why, key, shown(file));
}

// An INI value with commas reads back as a list; the store holds plain texts.
QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

QString cleanFolder(const QString &folder) { return QDir::cleanPath(folder); }

// ---- what an administrator's file may hold

bool isTable(const QString &text)
{
    bool ok = false;
    const int table = text.trimmed().toInt(&ok);
    return ok && table >= 0 && table <= 11;
}

bool isSwitch(const QString &text) { return text == QLatin1String("0") || text == QLatin1String("1"); }

struct KnownKey
{
    const char *name;
    bool (*valid)(const QString &);
    const char *expected;
};

const KnownKey knownKeys[] = {
    {"profils/actif", isSwitch, "ni 0 ni 1"},
    {"profils/code", nullptr, nullptr},
    {"profils/carnet_protege", isSwitch, "ni 0 ni 1"},
    {"profils/essais", nullptr, nullptr},
    {"profils/attente", nullptr, nullptr},
    {"data/limite", isTable, "pas un nombre entier de 0 à 11"},
    {"data/limiteb", isTable, "pas un nombre entier de 0 à 11"},
    {"data/zero", isSwitch, "ni 0 ni 1"},
    {"data/aide", isSwitch, "ni 0 ni 1"},
    {"carnet/dossier", nullptr, nullptr},
    {"carnet/actif", isSwitch, "ni 0 ni 1"},
    {"carnet/revision", isSwitch, "ni 0 ni 1"},
};

const KnownKey *knownKey(const QString &name)
{
    for (const KnownKey &key : knownKeys) {
        if (name == QLatin1String(key.name))
            return &key;
    }
    return nullptr;
}

// "[data] limite=abc", as the administrator wrote it.
QString entry(const QString &name, const QString &text)
{
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QString line = name.mid(slash + 1) + QLatin1Char('=') + text;
    return slash < 0 ? line : QStringLiteral("[%1] %2").arg(name.left(slash), line);
}

void reportDoubtful(const QString &why, const QString &entries, const QString &file)
{
    report(QStringLiteral("réglage douteux, %1 : %2 (%3)").arg(why, entries, shown(file)));
}

// Whether the tables the file gives, with the factors 0, 1 and 10 avoided or
// not, hold a table to ask; the built-in values stand for the keys it leaves out.
bool admitsAQuestion(const QMap<QString, QVariant> &values)
{
    const int highest = textOf(values.value(QStringLiteral("data/limite"), QStringLiteral("10"))).toInt();
    const int lowest = textOf(values.value(QStringLiteral("data/limiteb"), QStringLiteral("0"))).toInt();
    const bool avoid = textOf(values.value(QStringLiteral("data/zero"), QStringLiteral("1"))) == QLatin1String("1");
    for (int table = lowest; table <= highest; ++table) {
        if (!avoid || (table >= 2 && table != 10))
            return true;
    }
    return false;
}

// An administrator's file is taken as it stands; what the game would not
// expect of it is told, one line each.
void review(const QString &file, const QMap<QString, QVariant> &values)
{
    bool allValid = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString text = textOf(it.value());
        const KnownKey *key = knownKey(it.key());
        if (!key) {
            const bool inOurSections =
                it.key().startsWith(QLatin1String("data/")) || it.key().startsWith(QLatin1String("carnet/"));
            reportDoubtful(inOurSections ? QStringLiteral("clé inconnue") : QStringLiteral("hors de la section [data]"),
                           entry(it.key(), text), file);
        } else if (key->valid && !key->valid(text)) {
            allValid = false;
            reportDoubtful(QString::fromUtf8(key->expected), entry(it.key(), text), file);
        }
    }
    QStringList bounds;
    for (const char *key : {"limite", "limiteb", "zero"}) {
        const QString name = QLatin1String("data/") + QLatin1String(key);
        if (values.contains(name))
            bounds << QLatin1String(key) + QLatin1Char('=') + textOf(values.value(name));
    }
    if (allValid && !bounds.isEmpty() && !admitsAQuestion(values))
        reportDoubtful(QStringLiteral("aucune table à demander"),
                       QLatin1String("[data] ") + bounds.join(QLatin1Char(' ')), file);
}

QString reason(const SettingsFile &file)
{
    return file.state == SettingsFile::State::BadFormat ? QStringLiteral("format incorrect") : file.why;
}

} // namespace

IniSettingsStore::IniSettingsStore() : m_fromEnvironment(true) {}

IniSettingsStore::IniSettingsStore(const QString &userFolder, const QStringList &systemFolders)
    : m_fromEnvironment(false), m_userFolder(userFolder), m_systemFolders(systemFolders)
{}

QString IniSettingsStore::userFolder() const
{
    // Qt's own would take a relative XDG_CONFIG_HOME, or the root folder without HOME.
    return m_fromEnvironment ? UserFolders::xdgHome("XDG_CONFIG_HOME", "/.config") : cleanFolder(m_userFolder);
}

QString IniSettingsStore::fileFor(const QString &appName) const
{
    if (userFolder().isEmpty())
        return {}; // no home: the user has no file
    return userFolder() + QLatin1Char('/') + appName + QLatin1String(".ini");
}

QStringList IniSettingsStore::systemFilesFor(const QString &appName) const
{
    // Qt lists its own idea of the user's folder first (left out), then
    // XDG_CONFIG_DIRS as it stands; relative entries are not folders the XDG
    // rules allow.
    const QStringList folders = m_fromEnvironment
        ? QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1)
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

// QSettings' own cascade (user scope) would open each file of XDG_CONFIG_DIRS
// by name and read it whole, a FIFO or a relative entry included: the files
// are walked here, each read with care.
QString IniSettingsStore::ReadSetting(const QString &appName, const QString &section, const QString &key,
                                      const QString &defaultText)
{
    const QString name = section + QLatin1Char('/') + key;
    const QString user = fileFor(appName);
    for (const QString &path : QStringList{user} + systemFilesFor(appName)) {
        if (path.isEmpty())
            continue;
        const SettingsFile file = SettingsFile::read(path);
        if (file.state == SettingsFile::State::Missing)
            continue;
        if (file.state != SettingsFile::State::Usable) {
            if (!m_reported.contains(path)) {
                m_reported.insert(path);
                report(QStringLiteral("fichier de réglages ignoré, %1 (%2)").arg(reason(file), shown(path)));
            }
            continue;
        }
        if (path != user && !m_reviewed.contains(path)) {
            m_reviewed.insert(path);
            review(path, file.values);
        }
        const auto value = file.values.constFind(name);
        if (value != file.values.cend())
            return textOf(*value);
    }
    return defaultText;
}

void IniSettingsStore::WriteSetting(const QString &appName, const QString &section, const QString &key,
                                    const QString &text)
{
    const QString path = fileFor(appName);
    if (path.isEmpty()) {
        report(notSaved(QStringLiteral("aucun dossier personnel"), key, path));
        return;
    }
    const SettingsFile before = SettingsFile::read(path);
    if (before.state == SettingsFile::State::Refused) {
        report(notSaved(before.why, key, path));
        return;
    }
    // Reading skipped such a file whole; none of its half-read values may
    // come back to life through this write.
    if (before.state == SettingsFile::State::BadFormat)
        QFile::remove(path);
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(section + QLatin1Char('/') + key, text);
    settings.sync();
    // A byte-order mark gives a format error here too, and is written away.
    if (settings.status() == QSettings::AccessError) {
        const qint64 bytes = QFileInfo(path).size() + key.size() + text.size() + 16;
        const QString why = settingsWriteFailure(path, bytes);
        report(notSaved(why.isEmpty() ? QStringLiteral("l'écriture a échoué") : why, key, path));
    } else if (before.state == SettingsFile::State::BadFormat) {
        report(QStringLiteral("réglage enregistré, le fichier au format incorrect a été remplacé : \"%1\" (%2)")
                   .arg(key, shown(path)));
    }
}
