// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The user's folders by the XDG base-directory rules, which Qt's own paths
// do not all follow: a relative XDG_*_HOME is ignored, and without HOME the
// home folder is the password database's. Empty when there is no home but
// the root folder, where nothing of the user's belongs.
namespace UserFolders {

// $HOME when absolute, else the user's entry in the password database.
QString home();
// $VARIABLE when absolute, else home() + fallback (such as "/.local/share").
QString xdgHome(const char *variable, const char *fallback);

} // namespace UserFolders
