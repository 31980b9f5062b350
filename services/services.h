// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class Carnet;
class Clock;
class LinkOpener;
class RandomSource;
class SettingsStore;
class WindowStacker;

// What the game needs of the platform, handed to the window so that tests
// can stand in for any of it.
struct Services
{
    Clock *clock = nullptr;
    RandomSource *random = nullptr;
    SettingsStore *settings = nullptr;
    WindowStacker *stacker = nullptr;
    LinkOpener *links = nullptr;
    // The child's record; null records nothing.
    Carnet *carnet = nullptr;
    // The executable's file name without extension, read afresh at each call.
    std::function<QString()> appName;
    // Ends the program with an exit status.
    std::function<void(int)> endProgram;

    // The real platform.
    static Services desktop();
};

// The application name a file name stands for: everything before its last
// dot, unless that dot starts the name.
QString applicationNameOf(const QString &fileName);
