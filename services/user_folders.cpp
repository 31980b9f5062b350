// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/user_folders.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace UserFolders {

QString home()
{
    QString folder = qEnvironmentVariable("HOME");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        folder.clear();
        // sysconf gives -1 when the system states no limit, hence the fixed size instead.
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size_t(size > 0 ? size : 16384));
        passwd entry, *found = nullptr;
        // No entry for the user also returns 0, but leaves found null; pw_dir points into buffer,
        // so it is decoded here.
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            folder = QFile::decodeName(found->pw_dir);
    }
    // Cleaned before the test, so that "/home/.." becomes "/" and is turned down; an empty folder
    // fails as not absolute.
    folder = QDir::cleanPath(folder);
    if (!QDir::isAbsolutePath(folder) || folder == QLatin1String("/"))
        return {};
    return folder;
}

QString xdgHome(const char *variable, const char *fallback)
{
    const QString set = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    const QString folder = home();
    // Without the empty test, the fallback alone, such as "/.config", would name a folder under
    // the root.
    return folder.isEmpty() ? QString() : folder + QLatin1String(fallback);
}

} // namespace UserFolders
