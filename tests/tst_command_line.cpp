// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line: --help and --version print and exit 0, a wrong line
// exits 2 with the usage on stderr, Qt's options are left to Qt, and without
// a display one line says so with status 1.

#include "common/version.h"
#include "carnet_window/carnet_command.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

// Runs the built program as a child process in a prepared environment and compares its exit status
// and the first line of each output stream with a table of expected values. runProgram() does the
// launching and hands back one Outcome, which the checks then read. The other tests work mostly
// without a process: they call parseProgramLine(), parseCarnetCommand() and programUsage()
// directly and compare what these return.
struct Outcome
{
    // Stays at -1 when the program did not end normally. The rows expect 0, 1 or 2, so a crash or
    // a time-out fails the comparison of the status instead of passing for a result.
    int status = -1;
    QString out, err;
};

// The real program, with DISPLAY set to DISPLAY_VALUE or, when empty, unset.
Outcome runProgram(const QStringList &arguments, const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the rest of the environment. These three go first because a desktop
    // session or a test runner may set them, and the child could then find a display or a platform
    // that the row did not ask for.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    // Points the child at a settings directory apart from the user's own, so that preferences
    // saved on this machine do not change the result.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::tempPath() + QStringLiteral("/tst_command_line-none"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CHIFFRELUNE_PROGRAM), arguments);
    // False means that the program has not finished within 20 seconds, or did not start at all.
    // The second wait lets the killed process end before the QProcess is destroyed; the empty
    // Outcome then carries the status -1.
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// An X display number with nobody behind it.
QString deadDisplay()
{
    // Takes the first number from 4242 whose socket file is absent: if X4242 exists and X4243 does
    // not, the answer is :4243. Nothing reserves the number found.
    for (int number = 4242;; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void theProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display"); // a DISPLAY where no server answers, or none at all
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // the first line, or empty for nothing at all
        QTest::addColumn<QString>("err");

        const QString usage = QStringLiteral("Utilisation : chiffrelune [OPTION…]");
        const QString version = QStringLiteral("Chiffrelune " CHIFFRELUNE_VERSION " (" CHIFFRELUNE_RELEASE_DATE ")");
        QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << true << 0 << usage << QString();
        QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << QString();
        QTest::newRow("a Qt option before it")
            << QStringList{"-platform", "offscreen", "--version"} << false << 0 << version << QString();
        QTest::newRow("the first of two") << QStringList{"--version", "--help"} << false << 0 << version << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 2 << QString()
                                        << QStringLiteral("chiffrelune : option inconnue « --bogus »");
        // The whole line is judged before anything is printed: --version comes first and is sound,
        // yet -x turns the result into status 2 with nothing on stdout.
        QTest::newRow("unknown after a known one") << QStringList{"--version", "-x"} << false << 2 << QString()
                                                   << QStringLiteral("chiffrelune : option inconnue « -x »");
        QTest::newRow("a value where none is taken")
            << QStringList{"--help=1"} << false << 2 << QString()
            << QStringLiteral("chiffrelune : l'option « --help » ne prend pas de valeur");
        QTest::newRow("a plain argument") << QStringList{"partie"} << false << 2 << QString()
                                          << QStringLiteral("chiffrelune : argument inattendu « partie »");
        QTest::newRow("no DISPLAY")
            << QStringList{} << false << 1 << QString()
            << QStringLiteral("chiffrelune.window: la fenêtre ne peut pas s'ouvrir : aucun affichage accessible "
                              "(DISPLAY n'est pas défini)");
        // The number is looked up here for the expected text and again in theProgram() for the
        // child's DISPLAY. Both calls have to give the same one, so no X socket at that number may
        // appear in between.
        QTest::newRow("no X server") << QStringList{} << true << 1 << QString()
                                     << QStringLiteral("chiffrelune.window: la fenêtre ne peut pas s'ouvrir : aucun "
                                                       "affichage accessible (DISPLAY « %1 »)")
                                            .arg(deadDisplay());
        QTest::newRow("Qt's options, then no display")
            << QStringList{"-style", "fusion", "-reverse"} << false << 1 << QString()
            << QStringLiteral("chiffrelune.window: la fenêtre ne peut pas s'ouvrir : aucun affichage accessible "
                              "(DISPLAY n'est pas défini)");
    }
    void theProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Outcome outcome = runProgram(arguments, display ? deadDisplay() : QString());
        QCOMPARE(outcome.status, status);
        // section() gives the text before the first line break, or the whole text if there is
        // none. An output that starts with a blank line would also give an empty string, which is
        // why the next check compares emptiness itself.
        QCOMPARE(outcome.out.section(QLatin1Char('\n'), 0, 0), out);
        QCOMPARE(outcome.out.isEmpty(), out.isEmpty());
        QCOMPARE(outcome.err.section(QLatin1Char('\n'), 0, 0), err);
        if (status == 2) // the usage follows the one line of the error
            QVERIFY2(outcome.err.contains(QStringLiteral("\nUtilisation : chiffrelune [OPTION…]\n")),
                     qPrintable(outcome.err));
        if (status == 1) // that line alone: no word of Qt's
            QCOMPARE(outcome.err.count(QLatin1Char('\n')), 1);
    }

    // Ties the real --help output to the option table. For each option exactly one line must hold
    // its names joined by a comma, such as -h, --help, and end with two blanks and its help text;
    // a count of 0 means it is missing, 2 that it is listed twice.
    void helpListsEachOption()
    {
        const QStringList lines = runProgram({QStringLiteral("--help")}, {}).out.split(QLatin1Char('\n'));
        for (const ProgramOption &option : programOptions()) {
            const auto listed = [&](const QString &line) {
                return line.contains(option.names.join(QStringLiteral(", ")))
                    && line.endsWith(QLatin1String("  ") + option.help);
            };
            QVERIFY2(std::count_if(lines.begin(), lines.end(), listed) == 1, qPrintable(option.names.join(' ')));
        }
    }

    // The parser over the program's own options, with Qt's let through.
    void parser_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // the one line above the usage; empty when the line is sound
        QTest::addColumn<QString>("read");  // the leaflet, whether the carnet is asked, its paths, CSV and child

        QTest::newRow("nothing") << QStringList{} << QString() << "-|game|||";
        QTest::newRow("a value after a blank")
            << QStringList{"--carnet", "--csv", "a.csv"} << QString() << "-|carnet||a.csv|";
        // Only the first = parts the name from the value, so the file is a=b.csv.
        QTest::newRow("a value after =") << QStringList{"--carnet", "--csv=a=b.csv"} << QString()
                                         << "-|carnet||a=b.csv|";
        // --enfant takes the next argument whatever it looks like. --carnet thus becomes the
        // child's name and no longer asks for the carnet, hence game.
        QTest::newRow("a value that looks like an option")
            << QStringList{"--enfant", "--carnet"} << QString() << "-|game|||--carnet";
        QTest::newRow("a missing value") << QStringList{"--carnet", "--csv"}
                                         << "l'option « --csv » demande une valeur, FICHIER"
                                         << "";
        QTest::newRow("a list") << QStringList{"--carnet", "a", "b"} << QString() << "-|carnet|a,b||";
        QTest::newRow("an empty list") << QStringList{"--carnet", "--a-revoir"} << QString() << "-|carnet|||";
        // The paths need not follow --carnet: QCommandLineParser reads them wherever they are.
        QTest::newRow("paths around an option")
            << QStringList{"a", "--carnet", "--csv", "-", "b"} << QString() << "-|carnet|a,b|-|";
        QTest::newRow("paths around Qt's option")
            << QStringList{"--carnet", "a", "-reverse", "b"} << QString() << "-|carnet|a,b||";
        // Qt's options are skipped with one dash or two, with the value after a blank or after =.
        // Only --enfant and its value are left for the program.
        QTest::newRow("Qt's options and their values")
            << QStringList{"-style", "fusion", "--platform", "xcb", "-geometry=10x10", "-sync", "--enfant", "Léa"}
            << QString() << "-|game|||Léa";
        QTest::newRow("a Qt flag takes no value") << QStringList{"-reverse", "x"} << "argument inattendu « x »"
                                                  << "";
        QTest::newRow("not Qt's either") << QStringList{"-reverse=1"} << "l'option « -reverse » ne prend pas de valeur"
                                         << "";
        QTest::newRow("a Qt option without its value")
            << QStringList{"--version", "-style"} << "l'option « -style » demande une valeur"
            << "";
        QTest::newRow("the first leaflet") << QStringList{"--help", "--version"} << QString() << "help|game|||";
        QTest::newRow("-h") << QStringList{"--version", "-h"} << QString() << "version|game|||";
        QTest::newRow("an unknown option with a value")
            << QStringList{"--carnet", "--pdf=x.pdf"} << "option inconnue « --pdf=x.pdf »"
            << "";
        QTest::newRow("a dash alone is plain") << QStringList{"-"} << "argument inattendu « - »"
                                               << "";
        QTest::newRow("--csv alone is the carnet's") << QStringList{"--csv", "-"} << QString() << "-|carnet||-|";
    }
    void parser()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(QString, read);
        const ProgramLine line = parseProgramLine(arguments);
        QCOMPARE(line.error, error);
        // After an error the other fields are not compared, so the rows with an error leave read
        // empty.
        if (!error.isEmpty())
            return;
        const QString leaflet = line.leaflet == ProgramLine::Leaflet::Help ? QStringLiteral("help")
            : line.leaflet == ProgramLine::Leaflet::Version                ? QStringLiteral("version")
                                                                           : QStringLiteral("-");
        QCOMPARE(QStringList({leaflet, line.carnetAsked ? "carnet" : "game", line.carnet.paths.join(','),
                              line.carnet.csv, line.carnet.child})
                     .join('|'),
                 read);
    }

    // The carnet's own errors, once the line is sound.
    void carnetErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("period");
        // Expected wherever no period is given. Rows with an error carry it only to fill the
        // column, since carnetErrors() compares the period for sound lines alone.
        const int all = int(Period::All);
        QTest::newRow("a week") << QStringList{"--carnet", "--periode", "7"} << QString() << int(Period::Week);
        QTest::newRow("a month") << QStringList{"--carnet", "--periode=30"} << QString() << int(Period::Month);
        QTest::newRow("all") << QStringList{"--carnet", "--periode", "tout"} << QString() << all;
        QTest::newRow("none given") << QStringList{"--carnet"} << QString() << all;
        QTest::newRow("another period") << QStringList{"--carnet", "--periode", "31"}
                                        << "--periode attend 7, 30 ou tout" << all;
        QTest::newRow("a period without its value")
            << QStringList{"--carnet", "--periode"} << "--periode attend 7, 30 ou tout" << all;
        // parseCarnetCommand() has its own wording here. For the same arguments parseProgramLine()
        // answers that --csv demande une valeur, as parser_data() shows.
        QTest::newRow("the CSV without its file")
            << QStringList{"--carnet", "--csv"} << "--csv attend un fichier (ou - pour la sortie standard)" << all;
        QTest::newRow("an empty name") << QStringList{"--carnet", "--enfant="} << "--enfant attend un prénom" << all;
        QTest::newRow("--a-revoir alone") << QStringList{"--a-revoir"} << "--a-revoir va avec --carnet" << all;
        QTest::newRow("--a-revoir and --csv")
            << QStringList{"--carnet", "--a-revoir", "--csv=-"} << "--a-revoir et --csv ne vont pas ensemble" << all;
        QTest::newRow("an unknown option") << QStringList{"--carnet", "--pdf"} << "option inconnue « --pdf »" << all;
    }
    void carnetErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(int, period);
        const CarnetCommand command = parseCarnetCommand(arguments);
        QCOMPARE(command.error, error);
        if (error.isEmpty())
            QCOMPARE(int(command.period), period);
    }

    void usageAlignsTheHelp()
    {
        const QStringList lines = programUsage("jeu").split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Utilisation : jeu [OPTION…]"));
        // Gives an empty string when no line starts that way, so a missing option fails the check
        // below with a message instead of reading past the end of the list.
        const auto line = [&](const QString &start) {
            const auto it =
                std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
            return it == lines.end() ? QString() : *it;
        };
        // --carnet has no short name: its six leading blanks take up the width of the two blanks,
        // the -h, the comma and the blank before --help.
        const QString help = line("  -h, --help  "), carnet = line("      --carnet [CHEMIN…]  ");
        QVERIFY2(help.endsWith(QStringLiteral(" affiche cette aide et quitte"))
                     && carnet.endsWith(QStringLiteral(" ouvre le carnet de progrès : le sien, ou ceux des fichiers et "
                                                       "dossiers donnés (une classe)")),
                 qPrintable(help + '|' + carnet));
        // Compares the columns where the two help texts begin, since the shorter --help needs more
        // padding than --carnet [CHEMIN…] to reach the same one.
        QCOMPARE(help.indexOf(QLatin1String("affiche")), carnet.indexOf(QLatin1String("ouvre")));
    }
};

// The test itself creates no GUI application, so it can run on a machine without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
