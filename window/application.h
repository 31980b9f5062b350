// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>

class Form1;

// While Qt's platform starts, its messages are held back: without a display,
// one line says so and the program ends with status 1, instead of Qt's abort
// and its advice to reinstall. A base of Application, so that it is in place
// before QApplication's constructor runs.
struct PlatformStart
{
    PlatformStart();
    // The platform is up: the messages held back are written after all.
    static void done();
};

// The application: it reports an error that the game does not handle, and
// ends the program, as the game's design expects of its platform.
class Application : private PlatformStart, public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
    // Loads the window, shows it centred on the screen and runs until the end.
    int run(Form1 &form);

    // One line under the category "chiffrelune.window", and on a desktop a message box.
    static void reportFatal(const std::exception &error);
};
