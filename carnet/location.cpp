// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/location.h"

#include "services/settings_store.h"
#include "services/user_folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <vector>

#include <pwd.h>
#include <sys/vfs.h>
#include <unistd.h>

// Finds who the user is and where their carnet lives. Names come from the password database first,
// then from the environment. The settings choose the carnet's folder, with the login name put in
// for %u, and the user's data folder serves when they name none. A separate check asks the kernel
// which file system holds a path. Two replaceable functions, shared by the whole process, let
// tests answer in place of the password database and of statfs.
QString loginName()
{
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

namespace {

std::function<std::optional<PasswordEntry>()> passwordEntryForTests;

std::optional<PasswordEntry> ownPasswordEntry()
{
    if (passwordEntryForTests)
        return passwordEntryForTests();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, hence the fallback size.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // A directory service may hold entries longer than the size told.
    int error = 0;
    // Only ERANGE means that the buffer is too small. It doubles up to 1 MiB; an entry that still
    // does not fit leaves the error set and counts as none.
    while ((error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found)
        return std::nullopt;
    // The strings of the entry point into the local buffer, so they are copied before it goes.
    return PasswordEntry{QByteArray(found->pw_name ? found->pw_name : ""),
                         QByteArray(found->pw_gecos ? found->pw_gecos : "")};
}

} // namespace

void setPasswordEntryForTests(std::function<std::optional<PasswordEntry>()> entry)
{
    passwordEntryForTests = std::move(entry);
}

QString userFullName()
{
    const std::optional<PasswordEntry> entry = ownPasswordEntry();
    if (entry) {
        const qsizetype comma = entry->gecos.indexOf(',');
        const QString name = QString::fromLocal8Bit(comma < 0 ? entry->gecos : entry->gecos.left(comma)).trimmed();
        // A GECOS such as ",,," has an empty first field, so the login name is tried next.
        if (!name.isEmpty())
            return name;
        if (!entry->login.isEmpty())
            return QString::fromLocal8Bit(entry->login);
    }
    return loginName();
}

CarnetLocation CarnetLocation::from(SettingsStore &settings, const QString &appName)
{
    CarnetLocation location;
    // Any text but "0" leaves the carnet on, an empty one included.
    location.enabled =
        settings.ReadSetting(appName, QStringLiteral("carnet"), QStringLiteral("actif"), QStringLiteral("1")).trimmed()
        != QLatin1String("0");
    QString folder =
        settings.ReadSetting(appName, QStringLiteral("carnet"), QStringLiteral("dossier"), QString()).trimmed();
    if (folder.isEmpty()) {
        // Qt's would be relative to the working folder, or under the root folder without HOME.
        const QString data = UserFolders::xdgHome("XDG_DATA_HOME", "/.local/share");
        if (data.isEmpty()) {
            location.enabled = false;
            location.noHome = true;
            // The file stays empty here, so callers must look at enabled before using it.
            return location;
        }
        folder = data + QStringLiteral("/chiffrelune");
    } else {
        folder.replace(QLatin1String("%u"), loginName());
    }
    // cleanPath drops doubled slashes: "/srv/%u/" for the login "lea" gives
    // "/srv/lea/carnet.sqlite".
    location.file = QDir::cleanPath(folder + QStringLiteral("/carnet.sqlite"));
    return location;
}

namespace {
std::function<std::optional<quint32>(const QString &)> typeForTests;
}

void setFileSystemTypeForTests(std::function<std::optional<quint32>(const QString &)> type)
{
    typeForTests = std::move(type);
}

bool onShare(const QString &path)
{
    std::optional<quint32> type;
    if (typeForTests)
        type = typeForTests(path);
    if (!type) {
        struct statfs fs;
        // A path that statfs cannot read, for instance one not created yet, counts as local.
        if (statfs(QFile::encodeName(path).constData(), &fs) != 0)
            return false;
        // f_type may be a signed type; the cast keeps its low 32 bits, so that values with the top
        // bit set still match the cases below.
        type = quint32(fs.f_type);
    }
    switch (*type) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE: sshfs, among others
        return true;
    default: return false;
    }
}
