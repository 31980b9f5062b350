// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The family's profiles made as the carnet window makes them, for the
// end-to-end tests: profile_tool add NAME PICTURE | remove NAME | code CODE | guard.

#include "carnet/parent_code.h"
#include "carnet/profiles.h"
#include "services/settings_store.h"

#include <QCoreApplication>

#include <cstdio>

// Runs one command on the settings and profile store kept under the "chiffrelune" name, chosen by
// its first word and the exact number of arguments after it. A branch that succeeds returns 0 at
// once; one that fails falls through to the shared end, which prints error on stderr and returns
// 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    IniSettingsStore settings;
    const QString appName = QStringLiteral("chiffrelune");
    ProfileStore store(ProfilePlaces::desktop(settings, appName), appName);
    QString error;
    if (args.size() == 3 && args[0] == QLatin1String("add")) {
        if (store.add(args[1], args[2], &error))
            return 0;
    } else if (args.size() == 2 && args[0] == QLatin1String("remove")) {
        if (const auto child = store.find(args[1])) {
            // The store removes by id, so the name is looked up first. An empty result counts as
            // failure; any other goes to stdout for the calling test to read.
            const QString aside = store.remove(child->id, &error);
            if (!aside.isEmpty()) {
                std::printf("%s\n", qPrintable(aside));
                return 0;
            }
        } else {
            error = QStringLiteral("no such child");
        }
    } else if (args.size() == 2 && args[0] == QLatin1String("code")) {
        ParentCode code(settings, appName);
        if (code.change(args[1]))
            return 0;
        error = QStringLiteral("not a code");
    } else if (args.size() == 1 && args[0] == QLatin1String("guard")) {
        ParentCode(settings, appName).setGuardsCarnet(true);
        return 0;
    } else {
        error = QStringLiteral("usage: profile_tool add NAME PICTURE | remove NAME | code CODE | guard");
    }
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
}
