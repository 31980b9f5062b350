// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/carnet_command.h"

#include "carnet/carnet_reader.h"
#include "carnet/logging.h"
#include "carnet/csv_export.h"
#include "carnet/revision.h"
#include "carnet_window/carnet_window.h"
#include "carnet_window/revision_panel.h"
#include "carnet_window/family.h"
#include "services/services.h"
#include "services/settings_store.h"
#include "window/controls/translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <memory>


namespace {

// Those of QGuiApplication, QApplication and the xcb platform, which Qt takes
// with one dash or two, their value after a blank or an "=".
constexpr const char *QtOptionsWithValue[] = {"platform",
                                              "platformpluginpath",
                                              "platformtheme",
                                              "plugin",
                                              "qwindowgeometry",
                                              "qwindowicon",
                                              "qwindowtitle",
                                              "session",
                                              "style",
                                              "stylesheet",
                                              "display",
                                              "geometry",
                                              "name",
                                              "title",
                                              "visual",
                                              "ncols",
                                              "cmap",
                                              "qmljsdebugger"};
constexpr const char *QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

QStringList bareNames(const ProgramOption &option)
{
    QStringList names;
    for (const QString &name : option.names)
        names << name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1);
    return names;
}

// The argument that gave NAME (without its dashes), as it was typed.
QString typed(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments) {
        const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (argument.startsWith(QLatin1Char('-')) && bare.section(QLatin1Char('='), 0, 0) == name)
            return argument;
    }
    return QLatin1Char('-') + name;
}

// QCommandLineParser's errors are in English and untyped: which one it was is
// found again from the line.
QString frenchError(const QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("option inconnue « %1 »").arg(typed(arguments, parser.unknownOptionNames().first()));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section('=', 0, 0);
        for (const ProgramOption &option : programOptions()) {
            if (!bareNames(option).contains(bare))
                continue;
            const QString name = argument.section(QLatin1Char('='), 0, 0);
            if (option.value.isEmpty() && argument.contains(QLatin1Char('=')))
                return QStringLiteral("l'option « %1 » ne prend pas de valeur").arg(name);
            if (!option.value.isEmpty() && !option.value.startsWith(QLatin1Char('['))
                && !argument.contains(QLatin1Char('=')) && i + 1 == arguments.size())
                return QStringLiteral("l'option « %1 » demande une valeur, %2").arg(name, option.value);
        }
        bool qtFlag = false;
        for (const char *flag : QtFlags)
            qtFlag = qtFlag || bare == QLatin1String(flag);
        if (qtFlag && argument.contains(QLatin1Char('=')))
            return QStringLiteral("l'option « %1 » ne prend pas de valeur").arg(argument.section('=', 0, 0));
        for (const char *withValue : QtOptionsWithValue)
            if (bare == QLatin1String(withValue) && !argument.contains(QLatin1Char('=')) && i + 1 == arguments.size())
                return QStringLiteral("l'option « %1 » demande une valeur").arg(argument);
    }
    return QStringLiteral("ligne de commande incomprise");
}

// The carnet's own message for an option given without its value.
QString missingValue(const QString &name)
{
    if (name == QLatin1String("csv"))
        return QStringLiteral("--csv attend un fichier (ou - pour la sortie standard)");
    if (name == QLatin1String("enfant"))
        return QStringLiteral("--enfant attend un prénom");
    if (name == QLatin1String("periode"))
        return QStringLiteral("--periode attend 7, 30 ou tout");
    return {};
}

// The program's options, and Qt's, hidden, so that they pass to Qt.
void declareOptions(QCommandLineParser &parser)
{
    // Qt's options have one dash: -platform is not -p -l -a…
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const ProgramOption &option : programOptions()) {
        QCommandLineOption declared(bareNames(option));
        if (!option.value.isEmpty() && !option.value.startsWith(QLatin1Char('[')))
            declared.setValueName(option.value);
        parser.addOption(declared);
    }
    for (const char *name : QtOptionsWithValue) {
        QCommandLineOption qt(QString::fromLatin1(name));
        qt.setValueName(QStringLiteral("VALEUR"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    for (const char *name : QtFlags) {
        QCommandLineOption qt(QString::fromLatin1(name));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
}

// What the carnet's command cannot do, once the line is sound.
QString carnetError(const QCommandLineParser &parser, const CarnetCommand &command)
{
    if (parser.isSet(QStringLiteral("enfant")) && command.child.trimmed().isEmpty())
        return QStringLiteral("--enfant attend un prénom");
    if (!command.child.isEmpty() && command.wanted && !command.paths.isEmpty())
        return QStringLiteral("--enfant ne va pas avec des chemins de carnets");
    if (!command.csv.isEmpty() && !command.wanted)
        return QStringLiteral("--csv va avec --carnet");
    if (command.dueNow && !command.wanted)
        return QStringLiteral("--a-revoir va avec --carnet");
    if (command.dueNow && !command.csv.isEmpty())
        return QStringLiteral("--a-revoir et --csv ne vont pas ensemble");
    return {};
}

} // namespace

const std::vector<ProgramOption> &programOptions()
{
    static const std::vector<ProgramOption> table = {
        {{QStringLiteral("-h"), QStringLiteral("--help")}, {}, QStringLiteral("affiche cette aide et quitte")},
        {{QStringLiteral("--version")}, {}, QStringLiteral("affiche la version et quitte")},
        {{QStringLiteral("--carnet")},
         QStringLiteral("[CHEMIN…]"),
         QStringLiteral("ouvre le carnet de progrès : le sien, ou ceux des fichiers et dossiers donnés (une classe)")},
        {{QStringLiteral("--csv")},
         QStringLiteral("FICHIER"),
         QStringLiteral(
             "avec --carnet : écrit les réponses en CSV dans FICHIER (- pour la sortie standard), sans fenêtre")},
        {{QStringLiteral("--periode")},
         QStringLiteral("7|30|tout"),
         QStringLiteral("avec --carnet : la période montrée et écrite en CSV (tout sans elle)")},
        {{QStringLiteral("--a-revoir")},
         {},
         QStringLiteral("avec --carnet : écrit les faits à revoir maintenant, un par ligne, sans fenêtre")},
        {{QStringLiteral("--enfant")},
         QStringLiteral("NOM"),
         QStringLiteral("joue comme l'enfant de ce prénom, sans demander qui joue ; avec --carnet : ouvre son carnet")},
    };
    return table;
}

QString programUsage(const QString &program)
{
    const auto left = [](const ProgramOption &option) {
        QString names = option.names.join(QStringLiteral(", "));
        if (!option.names.first().startsWith(QLatin1String("--")) || option.names.size() > 1)
            names.prepend(QStringLiteral("  "));
        else
            names.prepend(QStringLiteral("      ")); // under the long names of those with a short one
        return option.value.isEmpty() ? names : names + QLatin1Char(' ') + option.value;
    };
    qsizetype width = 0;
    for (const ProgramOption &option : programOptions())
        width = std::max(width, left(option).size());
    QString text = QStringLiteral("Utilisation : %1 [OPTION…]\n"
                                  "Jeu où un enfant s'exerce aux tables de multiplication.\n\n"
                                  "Options :\n")
                       .arg(program);
    for (const ProgramOption &option : programOptions())
        text += left(option).leftJustified(width + 2) + option.help + QLatin1Char('\n');
    text += QStringLiteral("\nLes options de Qt, comme -display AFFICHAGE, s'appliquent aussi.\n"
                           "Le manuel : man 6 chiffrelune\n");
    return text;
}

ProgramLine parseProgramLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    declareOptions(parser);
    ProgramLine line;
    CarnetCommand &command = line.carnet;
    // QCommandLineParser skips the first argument, the program's name.
    const bool parsed = parser.parse(QStringList{QStringLiteral("chiffrelune")} + arguments);
    command.wanted = parser.isSet(QStringLiteral("carnet"));
    line.carnetAsked =
        command.wanted || parser.isSet(QStringLiteral("csv")) || parser.isSet(QStringLiteral("a-revoir"));
    if (!parsed) {
        line.error = frenchError(parser, arguments);
        command.error = line.error;
        for (const QString &name : {QStringLiteral("csv"), QStringLiteral("enfant"), QStringLiteral("periode")})
            if (line.error.startsWith(QStringLiteral("l'option « --%1 » demande").arg(name)))
                command.error = missingValue(name);
        return line;
    }
    for (const QString &name : parser.optionNames()) {
        if (name == QLatin1String("h") || name == QLatin1String("help")) {
            line.leaflet = ProgramLine::Leaflet::Help;
            break;
        }
        if (name == QLatin1String("version")) {
            line.leaflet = ProgramLine::Leaflet::Version;
            break;
        }
    }
    command.paths = parser.positionalArguments();
    if (!command.wanted && !command.paths.isEmpty()) {
        line.error = QStringLiteral("argument inattendu « %1 »").arg(command.paths.first());
        command.error = line.error;
        return line;
    }
    command.csv = parser.value(QStringLiteral("csv"));
    command.dueNow = parser.isSet(QStringLiteral("a-revoir"));
    command.child = parser.value(QStringLiteral("enfant"));
    if (parser.isSet(QStringLiteral("periode"))) {
        const QString value = parser.value(QStringLiteral("periode"));
        if (value == QLatin1String("7"))
            command.period = Period::Week;
        else if (value == QLatin1String("30"))
            command.period = Period::Month;
        else if (value == QLatin1String("tout"))
            command.period = Period::All;
        else
            command.error = QStringLiteral("--periode attend 7, 30 ou tout");
    }
    if (command.error.isEmpty())
        command.error = carnetError(parser, command);
    return line;
}

CarnetCommand parseCarnetCommand(const QStringList &arguments) { return parseProgramLine(arguments).carnet; }

namespace {

QString appNameOf(const char *program)
{
    return applicationNameOf(QFileInfo(QString::fromLocal8Bit(program)).fileName());
}

// Several paths, or a folder.
bool isClass(const CarnetCommand &command)
{
    return command.paths.size() > 1 || (command.paths.size() == 1 && QFileInfo(command.paths.first()).isDir());
}

// The files to read; a file a class folder holds but that is left out is one
// line on stderr and in `leftOut`.
QStringList carnetsOf(const CarnetCommand &command, const QString &programPath, QStringList *leftOut,
                      QStringList *withoutCarnet = nullptr)
{
    if (!command.paths.isEmpty()) {
        QStringList lines;
        const QStringList files = CarnetReader::carnetFiles(command.paths, &lines, withoutCarnet);
        for (const QString &line : lines)
            qCWarning(lcCarnet).noquote() << line;
        *leftOut << lines;
        return files;
    }
    IniSettingsStore settings;
    const QString appName = applicationNameOf(QFileInfo(programPath).fileName());
    if (std::optional<QStringList> family = familyCarnets(settings, appName, command.child))
        return *family;
    return {CarnetReader::ownCarnetPath(settings, appName)};
}

// 0 when every carnet is in the CSV; CsvLeftOut when it holds the others
// only, each one left out named on stderr; 1 when it cannot be written.
int writeCsv(const QStringList &files, bool aClass, const QString &target, QStringList leftOut, const QDateTime &since)
{
    QString error;
    bool written = false;
    if (target == QLatin1String("-")) {
        QFile out;
        written = out.open(stdout, QIODevice::WriteOnly)
            && CsvExport::write(out, files, &error, &leftOut, aClass, since) && out.flush();
        if (!written && error.isEmpty())
            error = out.errorString();
    } else {
        QSaveFile out(target);
        written = out.open(QIODevice::WriteOnly) && CsvExport::write(out, files, &error, &leftOut, aClass, since)
            && out.commit();
        if (!written && error.isEmpty())
            error = out.errorString();
    }
    if (!written) {
        qCCritical(lcCarnet).noquote() << error;
        return 1;
    }
    return leftOut.isEmpty() ? 0 : CsvLeftOut;
}

// Each carnet's facts due now, one a line; with several carnets, each line
// begins with the child's name and a tab.
int writeDueNow(const QStringList &files)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int status = 0;
    for (const QString &file : files) {
        const std::optional<RevisionPlanner> planner = plannerOf(file);
        if (!planner) {
            status = 1;
            continue;
        }
        const QString prefix = files.size() > 1 ? CarnetReader::childName(file) + QLatin1Char('\t') : QString();
        for (const ScreenFact fact : planner->due(now))
            std::printf("%s\n", qPrintable(prefix + factName(fact)));
    }
    std::fflush(stdout);
    return status;
}

} // namespace

int runCarnet(const CarnetCommand &command, int argc, char **argv)
{
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "chiffrelune: %s\n", qPrintable(command.error));
        return 2;
    }
    {
        IniSettingsStore settings;
        const QString why = unknownChild(settings, appNameOf(argv[0]), command.child);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "chiffrelune: %s\n", qPrintable(why));
            return 2;
        }
    }
    if (!command.csv.isEmpty()) {
        // No window: it works without a display, from a script.
        QCoreApplication app(argc, argv);
        if (!csvMayBeWritten(appNameOf(argv[0])))
            return 1;
        QStringList leftOut;
        const QStringList files = carnetsOf(command, QString::fromLocal8Bit(argv[0]), &leftOut);
        return writeCsv(files, isClass(command) || files.size() > 1, command.csv, leftOut,
                        periodStart(command.period, QDateTime::currentDateTimeUtc()));
    }

    if (command.dueNow) {
        QCoreApplication app(argc, argv);
        if (!csvMayBeWritten(appNameOf(argv[0])))
            return 1;
        QStringList leftOut;
        const int status = writeDueNow(carnetsOf(command, QString::fromLocal8Bit(argv[0]), &leftOut));
        return status == 0 && !leftOut.isEmpty() ? CsvLeftOut : status;
    }

    QApplication app(argc, argv);
    installQtTranslations(app);
    if (!carnetMayOpen(appNameOf(argv[0])))
        return 1;
    if (command.paths.isEmpty())
        return runFamilyCarnet(appNameOf(argv[0]), command.child, command.period);
    QStringList leftOut, withoutCarnet;
    const QStringList files = carnetsOf(command, QString::fromLocal8Bit(argv[0]), &leftOut, &withoutCarnet);
    const bool oneChild = !isClass(command) && files.size() == 1;
    std::unique_ptr<QWidget> window;
    if (oneChild) {
        auto carnet = std::make_unique<CarnetWindow>(files.first());
        carnet->setPeriod(command.period);
        window = std::move(carnet);
    } else {
        auto aClass = std::make_unique<ClassWindow>(files, &QDateTime::currentDateTimeUtc, nullptr, withoutCarnet);
        aClass->setPeriod(command.period);
        window = std::move(aClass);
    }
    window->show();
    return app.exec();
}
