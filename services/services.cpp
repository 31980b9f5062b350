// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/services.h"

#include "services/clock.h"
#include "services/desktop_window_manager.h"
#include "services/links.h"
#include "services/random_source.h"
#include "services/settings_store.h"
#include "services/window_lock.h"

#include <QCoreApplication>
#include <QFileInfo>

QString applicationNameOf(const QString &fileName)
{
    // "jeu.v2.exe" gives "jeu.v2"; ".jeu" (dot at 0) and "jeu" (-1) stay whole.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

Services Services::desktop()
{
    // Services holds plain pointers, so these are static to outlive each copy of it; a second call
    // hands out the same objects.
    static SystemClock clock;
    static MixingRandom random;
    static IniSettingsStore settings;
    static DesktopWindowManager windowManager;
    // Built on the two before it, hence declared after them and destroyed before them.
    static DesktopWindowStacker stacker(windowManager, clock);
    static DesktopLinkOpener links;
    Services services;
    services.clock = &clock;
    services.random = &random;
    services.settings = &settings;
    services.stacker = &stacker;
    services.links = &links;
    services.appName = [] { return applicationNameOf(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); };
    // exit() only tells the event loop to leave and then returns, so the caller's remaining code
    // still runs.
    services.endProgram = [](int status) { QCoreApplication::exit(status); };
    return services;
}
