// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>

class Form1;

// The application: it reports an error that the game does not handle, and
// ends the program, as the game's design expects of its platform.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
    // Loads the window, shows it centred on the screen and runs until the end.
    int run(Form1 &form);

    // One line under the category "chiffrelune.window", and on a desktop a message box.
    static void reportFatal(const std::exception &error);
};
