// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A program whose event loop meets an overflow that no handler catches, as the
// game would: the application reports it and ends the program.

#include "common/numbers.h"
#include "window/application.h"

#include <QTimer>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QTimer::singleShot(0, &app, [] { Int16::checked(40000); });
    return app.exec();
}
