// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/command_line.h"

#include "common/version.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace CommandLine {

namespace {

void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

QString version()
{
    return QStringLiteral("Chiffrelune " CHIFFRELUNE_VERSION " (" CHIFFRELUNE_RELEASE_DATE ")\n"
                          "Copyright les développeurs de Chiffrelune.\n"
                          "Licence GPL-3.0 ou ultérieure <https://gnu.org/licenses/gpl.html>.\n"
                          "Ceci est un logiciel libre : vous êtes libre de le modifier et de le redistribuer.\n"
                          "Il n'y a AUCUNE GARANTIE, dans la mesure permise par la loi.\n");
}

// Those of QGuiApplication, QApplication and the xcb platform, which Qt takes
// with one dash or two, their value after a blank or an "=".
bool isQtOption(const QString &name, bool &takesValue)
{
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("session"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("name"),
                                          QStringLiteral("title"),
                                          QStringLiteral("visual"),
                                          QStringLiteral("ncols"),
                                          QStringLiteral("cmap"),
                                          QStringLiteral("qmljsdebugger")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                      QStringLiteral("sync"),    QStringLiteral("testability")};
    QString bare = name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1);
    const bool inlineValue = bare.contains(QLatin1Char('='));
    bare = bare.section(QLatin1Char('='), 0, 0);
    if (withValue.contains(bare)) {
        takesValue = !inlineValue;
        return true;
    }
    takesValue = false;
    return !inlineValue && flags.contains(bare);
}

const Option *find(const std::vector<Option> &options, const QString &name)
{
    const auto it =
        std::find_if(options.begin(), options.end(), [&](const Option &option) { return option.names.contains(name); });
    return it == options.end() ? nullptr : &*it;
}

bool takesList(const Option &option) { return option.value.startsWith(QLatin1Char('[')); }

QString s_program = QStringLiteral("chiffrelune"); // as run() was told
QString s_child;                                   // --enfant

int usageError(const QString &program, const std::vector<Option> &options, const QString &message)
{
    print(stderr, program + QStringLiteral(" : ") + message + QStringLiteral("\n\n") + usage(program, options));
    return 2;
}

} // namespace

const std::vector<Option> &options()
{
    static const std::vector<Option> table = {
        {{QStringLiteral("-h"), QStringLiteral("--help")},
         {},
         QStringLiteral("affiche cette aide et quitte"),
         [](const QStringList &) {
             print(stdout, usage(s_program, options()));
             return std::optional(0);
         }},
        {{QStringLiteral("--version")},
         {},
         QStringLiteral("affiche la version et quitte"),
         [](const QStringList &) {
             print(stdout, version());
             return std::optional(0);
         }},
        // The carnet's own command reads these once the line is known to be sound.
        {{QStringLiteral("--carnet")},
         QStringLiteral("[CHEMIN…]"),
         QStringLiteral("ouvre le carnet de progrès : le sien, ou ceux des fichiers et dossiers donnés (une classe)"),
         [](const QStringList &) { return std::optional<int>(); }},
        {{QStringLiteral("--csv")},
         QStringLiteral("FICHIER"),
         QStringLiteral(
             "avec --carnet : écrit les réponses en CSV dans FICHIER (- pour la sortie standard), sans fenêtre"),
         [](const QStringList &) { return std::optional<int>(); }},
        {{QStringLiteral("--periode")},
         QStringLiteral("7|30|tout"),
         QStringLiteral("avec --carnet : la période montrée et écrite en CSV (tout sans elle)"),
         [](const QStringList &) { return std::optional<int>(); }},
        {{QStringLiteral("--a-revoir")},
         {},
         QStringLiteral("avec --carnet : écrit les faits à revoir maintenant, un par ligne, sans fenêtre"),
         [](const QStringList &) { return std::optional<int>(); }},
        {{QStringLiteral("--enfant")},
         QStringLiteral("NOM"),
         QStringLiteral("joue comme l'enfant de ce prénom, sans demander qui joue ; avec --carnet : ouvre son carnet"),
         [](const QStringList &values) {
             s_child = values.value(0);
             return std::optional<int>();
         }},
    };
    return table;
}

QString usage(const QString &program, const std::vector<Option> &options)
{
    const auto left = [](const Option &option) {
        QString names = option.names.join(QStringLiteral(", "));
        if (!option.names.first().startsWith(QLatin1String("--")) || option.names.size() > 1)
            names.prepend(QStringLiteral("  "));
        else
            names.prepend(QStringLiteral("      ")); // under the long names of those with a short one
        return option.value.isEmpty() ? names : names + QLatin1Char(' ') + option.value;
    };
    qsizetype width = 0;
    for (const Option &option : options)
        width = std::max(width, left(option).size());
    QString text = QStringLiteral("Utilisation : %1 [OPTION…]\n"
                                  "Jeu où un enfant s'exerce aux tables de multiplication.\n\n"
                                  "Options :\n")
                       .arg(program);
    for (const Option &option : options)
        text += left(option).leftJustified(width + 2) + option.help + QLatin1Char('\n');
    text += QStringLiteral("\nLes options de Qt, comme -display AFFICHAGE, s'appliquent aussi.\n"
                           "Le manuel : man 6 chiffrelune\n");
    return text;
}

std::optional<int> run(const QStringList &arguments, const std::vector<Option> &options, const QString &program)
{
    struct Given
    {
        const Option *option;
        QStringList values;
    };
    s_program = program;
    std::vector<Given> given;
    bool listOpen = false; // the last option given collects the plain arguments
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool plain = !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-");
        if (plain) {
            if (!listOpen)
                return usageError(program, options, QStringLiteral("argument inattendu « %1 »").arg(argument));
            given.back().values += argument;
            continue;
        }
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        if (const Option *option = find(options, name)) {
            given.push_back({option, {}});
            listOpen = takesList(*option);
            if (argument.contains(QLatin1Char('='))) {
                if (option->value.isEmpty())
                    return usageError(program, options,
                                      QStringLiteral("l'option « %1 » ne prend pas de valeur").arg(name));
                given.back().values += argument.section(QLatin1Char('='), 1);
            } else if (!option->value.isEmpty() && !takesList(*option)) {
                if (i + 1 == arguments.size())
                    return usageError(
                        program, options,
                        QStringLiteral("l'option « %1 » demande une valeur, %2").arg(name, option->value));
                given.back().values += arguments[++i];
            }
            continue;
        }
        listOpen = false;
        bool takesValue = false;
        if (!isQtOption(argument, takesValue))
            return usageError(program, options, QStringLiteral("option inconnue « %1 »").arg(argument));
        if (takesValue)
            ++i; // Qt's own value, read by Qt
    }
    for (const Given &option : given) {
        if (const std::optional<int> status = option.option->action(option.values))
            return status;
    }
    return std::nullopt;
}

QString wantedChild() { return s_child; }

std::optional<int> handle(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    return run(arguments, options(), QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
}

} // namespace CommandLine
