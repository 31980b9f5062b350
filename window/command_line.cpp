// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/command_line.h"

#include "common/version.h"

#include <QFileInfo>

#include <cstdio>

namespace CommandLine {

namespace {

// Turns the arguments into one parsed line, kept for the rest of the run, and prints the usage,
// the version or an error. handle() must come first: wantedChild() and carnetCommand() only read
// what it stored, and before it they see an empty line. Text goes out in the local 8-bit encoding,
// with no newline added.
void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

QString version()
{
    return QStringLiteral("Chiffrelune " CHIFFRELUNE_VERSION " (" CHIFFRELUNE_RELEASE_DATE ")\n"
                          "Copyright les développeurs de Chiffrelune.\n"
                          "Licence GPL-3.0 ou ultérieure <https://gnu.org/licenses/gpl.html>.\n"
                          "Ceci est un logiciel libre : vous êtes libre de le modifier et de le redistribuer.\n"
                          "Il n'y a AUCUNE GARANTIE, dans la mesure permise par la loi.\n");
}

ProgramLine s_line; // as handle() read it

} // namespace

std::optional<int> handle(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    // Only the file's name: /usr/bin/jeu is shown as jeu.
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    s_line = parseProgramLine(arguments);
    // Checked before the leaflets, so an error wins over a request for help.
    if (!s_line.error.isEmpty()) {
        print(stderr, program + QStringLiteral(" : ") + s_line.error + QStringLiteral("\n\n") + programUsage(program));
        return 2;
    }
    switch (s_line.leaflet) {
    case ProgramLine::Leaflet::Help: print(stdout, programUsage(program)); return 0;
    case ProgramLine::Leaflet::Version: print(stdout, version()); return 0;
    case ProgramLine::Leaflet::None: break;
    }
    return std::nullopt;
}

QString wantedChild() { return s_line.carnet.child; }

std::optional<CarnetCommand> carnetCommand()
{
    // The type is spelled out because a command and nullopt share no common type for the two
    // branches.
    return s_line.carnetAsked ? std::optional<CarnetCommand>(s_line.carnet) : std::nullopt;
}

} // namespace CommandLine
