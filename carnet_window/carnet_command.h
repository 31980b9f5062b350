// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QString>
#include <QStringList>

#include <vector>

// What `--carnet [PATH…] [--csv FILE] [--periode 7|30|tout] [--a-revoir]` asks for.
struct CarnetCommand
{
    bool wanted = false;         // --carnet is on the command line
    QStringList paths;           // carnet files or folders; none for the user's own carnet
    QString csv;                 // the CSV's file, "-" for standard output; empty for the window
    bool dueNow = false;         // --a-revoir: the facts due now on standard output
    QString child;               // --enfant: one brother's or sister's carnet
    Period period = Period::All; // --periode 7|30|tout: the window's, and the CSV's answers
    QString error;               // the command line is not understood
};

// One of the program's options, as --help lists it.
struct ProgramOption
{
    QStringList names; // "-h", "--help"
    // Empty for none, "FICHIER" for exactly one, and in brackets ("[CHEMIN…]")
    // for the plain arguments that go with it.
    QString value;
    QString help;
};

// The program's options, in the order --help lists them.
const std::vector<ProgramOption> &programOptions();
// --help's text for the program named PROGRAM.
QString programUsage(const QString &program);

// The whole command line, read once, before any QCoreApplication exists.
struct ProgramLine
{
    enum class Leaflet { None, Help, Version };
    Leaflet leaflet = Leaflet::None; // the first of --help and --version given
    QString error;                   // one line, shown above the usage; the other fields are then partial
    bool carnetAsked = false;        // --carnet, --csv or --a-revoir: the carnet's command, not the game
    CarnetCommand carnet;
};

// Reads the arguments after the program's name; Qt's own options are let through.
ProgramLine parseProgramLine(const QStringList &arguments);
// The carnet's part of the line.
CarnetCommand parseCarnetCommand(const QStringList &arguments);
// The CSV's exit status when it was written without some carnets, each named
// on stderr (1: it could not be written at all; 2: the command line is wrong).
constexpr int CsvLeftOut = 3;
// Runs the carnet's command: a CSV without a window (and without a display),
// or the carnet window of one child or of a class. Returns the exit status.
int runCarnet(const CarnetCommand &command, int argc, char **argv);
