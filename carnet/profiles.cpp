// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/profiles.h"

#include "carnet/location.h"
#include "services/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Gives each child a numbered folder beside the user's carnet, with a small profile file, a carnet
// and settings of its own. The list of children is read from the disk at each call, so the folders
// are the only record and no cache can go stale. Adding the first child moves the user's carnet
// and game settings into the new folder; later children start with neither. Removing a child moves
// its folder aside instead of deleting it. The settings of a child are layered over the user's
// store.
const QString ProfileFile = QStringLiteral("profil.ini");

struct Picture
{
    // This is the text written in profil.ini: change one, and the profiles that hold it fall back
    // to the first picture.
    const char *id;
    const char *said;
};
// Animals and things a six-year-old tells apart at a glance.
const Picture pictures[] = {
    {"chat", "le chat"},     {"chien", "le chien"},   {"lapin", "le lapin"},   {"poisson", "le poisson"},
    {"oiseau", "l'oiseau"},  {"tortue", "la tortue"}, {"soleil", "le soleil"}, {"lune", "la lune"},
    {"etoile", "l'étoile"},  {"fleur", "la fleur"},   {"arbre", "l'arbre"},    {"voiture", "la voiture"},
    {"bateau", "le bateau"}, {"pomme", "la pomme"},   {"ballon", "le ballon"}, {"maison", "la maison"},
};

bool isId(const QString &name)
{
    bool ok = false;
    // The name must be the number's plain form: "7" passes, while "07", "+7", "0" and a number too
    // large for an int do not. Two folders can thus never stand for the same number.
    return !name.isEmpty() && name.toInt(&ok) > 0 && ok && name == QString::number(name.toInt());
}

std::optional<ChildProfile> readProfile(const QString &folder)
{
    const SettingsFile file = SettingsFile::read(folder + QLatin1Char('/') + ProfileFile);
    if (file.state != SettingsFile::State::Usable)
        return std::nullopt;
    ChildProfile child;
    // The number comes from the folder's name and is not stored in the file, so the two cannot
    // disagree.
    child.id = QFileInfo(folder).fileName();
    child.folder = QDir::cleanPath(folder);
    child.name = file.values.value(QStringLiteral("profil/prenom")).toString().trimmed();
    child.picture = file.values.value(QStringLiteral("profil/image")).toString().trimmed();
    // A profile without a name counts as no child at all, so children() passes over the folder.
    if (child.name.isEmpty())
        return std::nullopt;
    // An unknown picture is replaced in memory only; the file keeps its text until the profile is
    // next written.
    if (!profilePictures().contains(child.picture))
        child.picture = profilePictures().first();
    return child;
}

// The carnet and the journals SQLite keeps beside it.
const QStringList carnetSuffixes = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                    QStringLiteral("-journal")};

// The four settings from the child's own file, else as the user's store
// finds them (the school's, then the built-in defaults: the user's own file
// gave its four to the first child), so that each school file is read and
// told of by one store only.
class ChildSettings : public SettingsStore
{
public:
    // The user's store is held by reference and must outlive this object.
    ChildSettings(SettingsStore &user, const QString &folder) : m_user(user), m_own(folder) {}
    QString ReadSetting(const QString &appName, const QString &section, const QString &key,
                        const QString &defaultText) override
    {
        // A marker no one would type tells a missing key from one kept with an empty text, which
        // still wins over the user's store.
        static const QString absent = QStringLiteral("\u0000absent");
        if (section == QLatin1String("data")) {
            const QString own = m_own.ReadSetting(appName, section, key, absent);
            if (own != absent)
                return own;
        }
        return m_user.ReadSetting(appName, section, key, defaultText);
    }
    void WriteSetting(const QString &appName, const QString &section, const QString &key, const QString &text) override
    {
        // Only the section "data" is written to the child's folder. The others, such as "profils"
        // with the parent's code, stay shared in the user's store.
        store(section).WriteSetting(appName, section, key, text);
    }

private:
    SettingsStore &store(const QString &section)
    {
        return section == QLatin1String("data") ? static_cast<SettingsStore &>(m_own) : m_user;
    }
    SettingsStore &m_user;
    IniSettingsStore m_own;
};

} // namespace

// profileNameOfCarnet() looks for this same file name, so the two must change together.
QString ChildProfile::carnetFile() const { return folder + QStringLiteral("/carnet.sqlite"); }

const QStringList &profilePictures()
{
    // Built at the first call and kept until the program ends, so the reference given out stays
    // valid.
    static const QStringList names = [] {
        QStringList list;
        for (const Picture &picture : pictures)
            list << QString::fromLatin1(picture.id);
        return list;
    }();
    return names;
}

QString pictureName(const QString &picture)
{
    for (const Picture &entry : pictures) {
        if (picture == QLatin1String(entry.id))
            return QString::fromUtf8(entry.said);
    }
    // An unknown id is given back as it is.
    return picture;
}

ProfilePlaces ProfilePlaces::desktop(IniSettingsStore &settings, const QString &appName)
{
    ProfilePlaces places;
    places.userCarnet = CarnetLocation::from(settings, appName).file;
    places.userSettingsFile = settings.fileFor(appName);
    // Only the folders of the system files are kept, not the file names.
    for (const QString &file : settings.systemFilesFor(appName))
        places.systemFolders << QFileInfo(file).path();
    return places;
}

ProfileStore::ProfileStore(ProfilePlaces places, QString appName)
    : m_places(std::move(places)), m_appName(std::move(appName))
{}

bool ProfileStore::enabled(SettingsStore &settings, const QString &appName)
{
    // Profiles are on unless the text is exactly "0", spaces aside.
    return settings.ReadSetting(appName, QStringLiteral("profils"), QStringLiteral("actif"), QStringLiteral("1"))
               .trimmed()
        != QLatin1String("0");
}

QString ProfileStore::childrenFolder() const
{
    return QFileInfo(m_places.userCarnet).path() + QStringLiteral("/enfants");
}

QString ProfileStore::asideFolder() const
{
    // Kept outside the children's folder, so that a child set aside is neither listed by
    // children() nor counted when add() picks a number.
    return QFileInfo(m_places.userCarnet).path() + QStringLiteral("/enfants-retires");
}

std::vector<ChildProfile> ProfileStore::children() const
{
    std::vector<ChildProfile> found;
    const QDir folder(childrenFolder());
    // A folder that does not exist yet gives an empty list, hence no children.
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!isId(name))
            continue;
        if (std::optional<ChildProfile> child = readProfile(folder.filePath(name)))
            found.push_back(*child);
    }
    // Sorted as numbers, since by name "10" would come before "9".
    std::sort(found.begin(), found.end(),
              [](const ChildProfile &a, const ChildProfile &b) { return a.id.toInt() < b.id.toInt(); });
    return found;
}

std::optional<ChildProfile> ProfileStore::find(const QString &name) const
{
    for (const ChildProfile &child : children()) {
        // "léa" finds "Léa", but "Lea" does not: case is ignored, accents are not.
        if (child.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return child;
    }
    return std::nullopt;
}

QString ProfileStore::checkedName(const QString &name, const QString &exceptId, QString *error) const
{
    // Trims the ends and makes one space of each inner run, tabs and line breaks included, so the
    // test for control characters below only meets the others.
    const QString clean = name.simplified();
    QString why;
    if (clean.isEmpty())
        why = QStringLiteral("le prénom est vide");
    else if (clean.size() > MaxNameLength)
        why = QStringLiteral("le prénom a plus de %1 caractères").arg(MaxNameLength);
    else if (std::any_of(clean.cbegin(), clean.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        why = QStringLiteral("le prénom contient un caractère de contrôle");
    else if (const std::optional<ChildProfile> other = find(clean); other && other->id != exceptId)
        why = QStringLiteral("« %1 » existe déjà").arg(other->name);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        // An empty result means refused; a name that passes is never empty. The error text is set
        // only on refusal.
        return {};
    }
    return clean;
}

void ProfileStore::writeProfile(const ChildProfile &child) const
{
    // QSettings merges with what the file holds, so keys other than these two are kept.
    QSettings file(child.folder + QLatin1Char('/') + ProfileFile, QSettings::IniFormat);
    file.setValue(QStringLiteral("profil/prenom"), child.name);
    file.setValue(QStringLiteral("profil/image"), child.picture);
    file.sync();
}

std::optional<ChildProfile> ProfileStore::add(const QString &name, const QString &picture, QString *error)
{
    const QString clean = checkedName(name, {}, error);
    if (clean.isEmpty())
        return std::nullopt;
    const std::vector<ChildProfile> existing = children();
    int last = 0;
    // Folders count even when their profile cannot be read, so a new child never lands in one of
    // them. With "1" and "3" present the next is 4; the gap is not filled.
    for (const QString &entry : QDir(childrenFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        last = std::max(last, isId(entry) ? entry.toInt() : 0);

    ChildProfile child;
    child.id = QString::number(last + 1);
    child.folder = QDir::cleanPath(childrenFolder() + QLatin1Char('/') + child.id);
    child.name = clean;
    // A picture that is not in the list becomes the first one instead of an error.
    child.picture = profilePictures().contains(picture) ? picture : profilePictures().first();
    if (!QDir().mkpath(child.folder)) {
        if (error)
            *error = QStringLiteral("le dossier %1 ne peut pas être créé").arg(QDir::toNativeSeparators(child.folder));
        return std::nullopt;
    }
    if (existing.empty()) {
        // The first child is the one who played so far: the carnet moves
        // with its journals, and the settings are copied.
        for (const QString &suffix : carnetSuffixes) {
            const QString from = m_places.userCarnet + suffix;
            // Journals exist only at times, so a missing one is passed over. QFile::rename does
            // not overwrite an existing file.
            if (QFileInfo::exists(from) && !QFile::rename(from, child.carnetFile() + suffix)) {
                if (error)
                    *error =
                        QStringLiteral("le carnet %1 ne peut pas être déplacé").arg(QDir::toNativeSeparators(from));
                QDir(child.folder).removeRecursively();
                return std::nullopt;
            }
        }
        const SettingsFile user = SettingsFile::read(m_places.userSettingsFile);
        if (user.state == SettingsFile::State::Usable) {
            QSettings own(child.folder + QLatin1Char('/') + m_appName + QStringLiteral(".ini"), QSettings::IniFormat);
            QStringList moved;
            for (auto it = user.values.cbegin(); it != user.values.cend(); ++it) {
                // Only the game's own keys go to the child. The rest, the parent's code among
                // them, stays in the user's file.
                if (it.key().startsWith(QLatin1String("data/"))) {
                    own.setValue(it.key(), it.value());
                    moved << it.key();
                }
            }
            own.sync();
            // The keys leave the user's file only once the child's is written without error.
            // Otherwise they stay there, where the child's settings still find them through the
            // user's store.
            if (own.status() == QSettings::NoError && !moved.isEmpty()) {
                QSettings mine(m_places.userSettingsFile, QSettings::IniFormat);
                for (const QString &key : moved)
                    mine.remove(key);
            }
        }
    }
    // Written last: until this file exists, children() does not see the folder.
    writeProfile(child);
    return child;
}

bool ProfileStore::rename(const QString &id, const QString &name, const QString &picture, QString *error)
{
    // A copy, because the name and picture are changed before it is written back.
    for (ChildProfile child : children()) {
        if (child.id != id)
            continue;
        // Passing the child's own id keeps it from clashing with itself.
        const QString clean = checkedName(name, id, error);
        if (clean.isEmpty())
            return false;
        child.name = clean;
        // Unlike in add(), an unknown picture leaves the present one in place.
        if (profilePictures().contains(picture))
            child.picture = picture;
        writeProfile(child);
        return true;
    }
    if (error)
        *error = QStringLiteral("aucun enfant n'a le numéro %1").arg(id);
    return false;
}

QString ProfileStore::remove(const QString &id, QString *error)
{
    for (const ChildProfile &child : children()) {
        if (child.id != id)
            continue;
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString target = asideFolder() + QStringLiteral("/%1-%2").arg(child.id, stamp);
        // Two removals of the same number within one second would share a name, so the second gets
        // "-2" at its end, the next "-3".
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = asideFolder() + QStringLiteral("/%1-%2-%3").arg(child.id, stamp).arg(n);
        // The rename needs the parent folder to exist, so that is made first. If either step
        // fails, the child stays listed.
        if (!QDir().mkpath(asideFolder()) || !QDir().rename(child.folder, target)) {
            if (error)
                *error = QStringLiteral("le dossier %1 ne peut pas être mis de côté dans %2")
                             .arg(QDir::toNativeSeparators(child.folder), QDir::toNativeSeparators(asideFolder()));
            return {};
        }
        return QDir::cleanPath(target);
    }
    if (error)
        *error = QStringLiteral("aucun enfant n'a le numéro %1").arg(id);
    return {};
}

std::unique_ptr<SettingsStore> ProfileStore::settingsFor(const ChildProfile &child, SettingsStore &user) const
{
    // The store returned refers to the user's, which must live at least as long.
    return std::make_unique<ChildSettings>(user, child.folder);
}

QString profileNameOfCarnet(const QString &carnetFile)
{
    const QFileInfo info(carnetFile);
    if (info.fileName() != QLatin1String("carnet.sqlite"))
        return {};
    const QString folder = info.absolutePath();
    // A carnet with no profile file beside it belongs to no child and gives an empty name.
    if (!QFileInfo::exists(folder + QLatin1Char('/') + ProfileFile))
        return {};
    const std::optional<ChildProfile> child = readProfile(folder);
    return child ? child->name : QString();
}
