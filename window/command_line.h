// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The program's own options, read before the application exists so that
// --help and --version work without a display. Qt's options are left to Qt.
namespace CommandLine {

struct Option
{
    QStringList names; // "-h", "--help"
    // As --help shows it: empty for none, "FICHIER" for exactly one, and in
    // brackets ("[CHEMIN…]") for all the plain arguments that follow it.
    QString value;
    QString help; // its line in --help
    // Runs once the whole line has been read; a status ends the program with it.
    std::function<std::optional<int>(const QStringList &values)> action;
};

// The program's options, in the order --help lists them.
const std::vector<Option> &options();

// --help's text for the program named PROGRAM.
QString usage(const QString &program, const std::vector<Option> &options);

// Reads ARGUMENTS (those after the program's name) and runs the actions of
// the options given, in their order, until one returns a status. An unknown
// option or a missing value prints one line and the usage to standard error
// and gives 2, and then no action runs. Nothing: the game starts.
std::optional<int> run(const QStringList &arguments, const std::vector<Option> &options, const QString &program);

// The first name --enfant gave, or empty.
QString wantedChild();

// run() on main()'s arguments with the program's options.
std::optional<int> handle(int argc, const char *const *argv);

} // namespace CommandLine
