// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet_window/carnet_command.h"

#include <QString>

#include <optional>

// The program's command line, read before the application exists so that
// --help and --version work without a display. Qt's options are left to Qt.
namespace CommandLine {

// Reads main()'s arguments once. --help and --version print and give 0; a
// wrong line prints one line and the usage to standard error and gives 2.
// Nothing: the game or the carnet starts.
std::optional<int> handle(int argc, const char *const *argv);

// The first name --enfant gave, or empty.
QString wantedChild();

// The carnet's command, when the line asks for it rather than for the game.
std::optional<CarnetCommand> carnetCommand();

} // namespace CommandLine
