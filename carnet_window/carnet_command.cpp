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
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <memory>


CarnetCommand parseCarnetCommand(const QStringList &arguments)
{
    CarnetCommand command;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--carnet")) {
            command.wanted = true;
        } else if (argument == QLatin1String("--csv")) {
            if (i + 1 >= arguments.size()) {
                command.error = QStringLiteral("--csv attend un fichier (ou - pour la sortie standard)");
                return command;
            }
            command.csv = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--csv="))) {
            command.csv = argument.mid(6);
        } else if (argument == QLatin1String("--periode") || argument.startsWith(QLatin1String("--periode="))) {
            const QString value = argument.contains(QLatin1Char('=')) ? argument.section(QLatin1Char('='), 1)
                : i + 1 < arguments.size()                            ? arguments[++i]
                                                                      : QString();
            static const std::pair<const char *, Period> periods[] = {
                {"7", Period::Week}, {"30", Period::Month}, {"tout", Period::All}};
            const auto *found = std::find_if(std::begin(periods), std::end(periods),
                                             [&](const auto &period) { return value == QLatin1String(period.first); });
            if (found == std::end(periods)) {
                command.error = QStringLiteral("--periode attend 7, 30 ou tout");
                return command;
            }
            command.period = found->second;
        } else if (argument == QLatin1String("--a-revoir")) {
            command.dueNow = true;
        } else if (argument == QLatin1String("--enfant") || argument.startsWith(QLatin1String("--enfant="))) {
            if (argument.contains(QLatin1Char('=')))
                command.child = argument.section(QLatin1Char('='), 1);
            else if (i + 1 < arguments.size())
                command.child = arguments[++i];
            if (command.child.trimmed().isEmpty()) {
                command.error = QStringLiteral("--enfant attend un prénom");
                return command;
            }
        } else if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            command.error = QStringLiteral("option inconnue avec --carnet : %1").arg(argument);
            return command;
        } else if (command.wanted) {
            command.paths << argument;
        }
    }
    if (!command.child.isEmpty() && command.wanted && !command.paths.isEmpty())
        command.error = QStringLiteral("--enfant ne va pas avec des chemins de carnets");
    if (!command.csv.isEmpty() && !command.wanted)
        command.error = QStringLiteral("--csv va avec --carnet");
    else if (command.dueNow && !command.wanted)
        command.error = QStringLiteral("--a-revoir va avec --carnet");
    else if (command.dueNow && !command.csv.isEmpty())
        command.error = QStringLiteral("--a-revoir et --csv ne vont pas ensemble");
    return command;
}

bool isCarnetCommand(int argc, char **argv)
{
    // --csv alone is the carnet's too, so that it is told it needs --carnet.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--carnet") == 0 || qstrcmp(argv[i], "--csv") == 0 || qstrncmp(argv[i], "--csv=", 6) == 0
            || qstrcmp(argv[i], "--a-revoir") == 0)
            return true;
    return false;
}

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

int runCarnet(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CarnetCommand command = parseCarnetCommand(arguments);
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
