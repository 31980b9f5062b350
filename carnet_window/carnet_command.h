// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QString>
#include <QStringList>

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

// Reads the arguments after the program's name.
CarnetCommand parseCarnetCommand(const QStringList &arguments);
// Whether the command line asks for the carnet, before any QApplication exists.
bool isCarnetCommand(int argc, char **argv);
// The CSV's exit status when it was written without some carnets, each named
// on stderr (1: it could not be written at all; 2: the command line is wrong).
constexpr int CsvLeftOut = 3;
// Runs the carnet's command: a CSV without a window (and without a display),
// or the carnet window of one child or of a class. Returns the exit status.
int runCarnet(int argc, char **argv);
