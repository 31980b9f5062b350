// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/application.h"
#include "window/main_window.h"
#include "window/platform_choice.h"
#include "window/window_layers.h"

int main(int argc, char *argv[])
{
    const bool platformSet = requestPlatformBeforeStart();
    Application app(argc, argv);
    if (platformSet)
        qunsetenv("QT_QPA_PLATFORM"); // the programs that the links open choose their own
    const Services services = Services::desktop();
    Form1 form(services);
    const WindowLayers layers(form, *services.clock);
    return app.run(form);
}
