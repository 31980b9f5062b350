// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/revision.h"
#include "carnet/sql_carnet.h"
#include "carnet_window/carnet_command.h"
#include "window/application.h"
#include "window/child_session.h"
#include "window/command_line.h"
#include "window/main_window.h"
#include "window/platform_choice.h"
#include "window/window_layers.h"

// Settles what to run: a command-line request or the carnet command ends the program early,
// otherwise the game starts. The services are completed in steps, the child's session first and
// the carnet after it, before Form1 receives them.
int main(int argc, char *argv[])
{
    if (const std::optional<int> status = CommandLine::handle(argc, argv))
        return *status;
    if (const std::optional<CarnetCommand> carnet = CommandLine::carnetCommand())
        return runCarnet(*carnet, argc, argv);
    // Must come before Application, because Qt reads the platform variable while the application
    // object is constructed.
    const bool platformSet = requestPlatformBeforeStart();
    Application app(argc, argv);
    if (platformSet)
        qunsetenv("QT_QPA_PLATFORM"); // the programs that the links open choose their own
    Services services = Services::desktop();
    const std::unique_ptr<ProfileStore> profiles = desktopProfiles(services);
    ChildSession session;
    if (const std::optional<int> status = session.begin(services, profiles.get(), CommandLine::wantedChild()))
        return *status;
    // The desktop carnet is used only when the session has no child.
    if (!session.child())
        services.carnet = desktopCarnet(*services.settings, services.appName());
    services.carnet = withRevision(services.carnet, *services.settings, services.appName(),
                                   session.child() ? session.child()->carnetFile() : QString());
    Form1 form(services);
    session.nameWindow(form);
    // Declared after form, so it is destroyed before the window it was given.
    const WindowLayers layers(form);
    return app.run(form);
}
