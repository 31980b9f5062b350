// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/carnet_command.h"
#include "window/application.h"
#include "window/main_window.h"
#include "window/platform_choice.h"

int main(int argc, char *argv[])
{
    if (isCarnetCommand(argc, argv))
        return runCarnet(argc, argv);
    const bool platformSet = requestPlatformBeforeStart();
    Application app(argc, argv);
    if (platformSet)
        qunsetenv("QT_QPA_PLATFORM"); // the programs that the links open choose their own
    Form1 form(Services::desktop());
    return app.run(form);
}
