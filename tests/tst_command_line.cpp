// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line: --help and --version print and exit 0, a wrong line
// exits 2 with the usage on stderr, Qt's options are left to Qt, and without
// a display one line says so with status 1.

#include "common/version.h"
#include "window/command_line.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

// The built program is run as a child process and judged by its exit status and its two output
// streams, while the parser and the usage text are called directly with small option tables.
// runProgram gives the child a controlled environment and packs what came back into this struct.
// The status stays at -1 when the child hangs or crashes, a value that no row expects, so such a
// run cannot pass for a normal exit.
struct Outcome
{
    int status = -1;
    QString out, err;
};

// The real program, with DISPLAY set to DISPLAY_VALUE or, when empty, unset.
Outcome runProgram(const QStringList &arguments, const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The three variables are dropped because Qt could otherwise reach a display or pick a
    // platform from the tester's own session, and the rows without a display would open a window.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    // Points the child at a configuration folder of its own, so the tester's settings play no part
    // in the result.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::tempPath() + QStringLiteral("/tst_command_line-none"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CHIFFRELUNE_PROGRAM), arguments);
    // A child that opened its window would not end by itself, so the wait stops after 20 seconds.
    // The second wait lets the killed process end before its QProcess is destroyed.
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    // After a crash the exit code has no meaning, so the default Outcome is returned instead.
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// An X display number with nobody behind it.
QString deadDisplay()
{
    // A local X server listens on a socket named after its number. The search starts at 4242 and
    // takes the first number without such a file, giving ":4242" if X4242 does not exist.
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
        // The two macros must be string literals, since they are joined to the text around them
        // when the test is compiled.
        const QString version = QStringLiteral("Chiffrelune " CHIFFRELUNE_VERSION " (" CHIFFRELUNE_RELEASE_DATE ")");
        QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << true << 0 << usage << QString();
        QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << QString();
        QTest::newRow("a Qt option before it")
            << QStringList{"-platform", "offscreen", "--version"} << false << 0 << version << QString();
        QTest::newRow("the first of two") << QStringList{"--version", "--help"} << false << 0 << version << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 2 << QString()
                                        << QStringLiteral("chiffrelune : option inconnue « --bogus »");
        // The whole line is checked before anything is printed: --version comes first, yet stdout
        // must stay empty.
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
        // The message names the display, so this text and the child's environment must carry the
        // same number. Both come from deadDisplay, which gives the same answer as long as no X
        // socket appears or goes in between.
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
        QCOMPARE(outcome.out.section(QLatin1Char('\n'), 0, 0), out);
        // The first line alone would not do: output that starts with a line break also has an
        // empty first line.
        QCOMPARE(outcome.out.isEmpty(), out.isEmpty());
        QCOMPARE(outcome.err.section(QLatin1Char('\n'), 0, 0), err);
        // The leading line break in the text searched for makes the usage start on a line of its
        // own, after the error.
        if (status == 2) // the usage follows the one line of the error
            QVERIFY2(outcome.err.contains(QStringLiteral("\nUtilisation : chiffrelune [OPTION…]\n")),
                     qPrintable(outcome.err));
        if (status == 1) // that line alone: no word of Qt's
            QCOMPARE(outcome.err.count(QLatin1Char('\n')), 1);
    }

    void helpListsEachOption()
    {
        const QStringList lines = runProgram({QStringLiteral("--help")}, {}).out.split(QLatin1Char('\n'));
        // The options are read from the program's own table, so a new one is covered without a
        // change here.
        for (const CommandLine::Option &option : CommandLine::options()) {
            // A line matches if it has the names joined as in "-h, --help" and ends with the help
            // text after two blanks. The blanks keep the end of a longer help text from matching,
            // and the count of exactly one rules out doubles.
            const auto listed = [&](const QString &line) {
                return line.contains(option.names.join(QStringLiteral(", ")))
                    && line.endsWith(QLatin1String("  ") + option.help);
            };
            QVERIFY2(std::count_if(lines.begin(), lines.end(), listed) == 1, qPrintable(option.names.join(' ')));
        }
    }

    // The parser, with options of the kinds that the program may be given.
    void parser_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariant>("status"); // invalid: the game starts
        QTest::addColumn<QStringList>("ran"); // each action run: its name and values

        const QVariant none;
        QTest::newRow("nothing") << QStringList{} << none << QStringList{};
        QTest::newRow("a flag") << QStringList{"--flag"} << none << QStringList{"flag()"};
        QTest::newRow("a value after a blank") << QStringList{"--file", "a.csv"} << none << QStringList{"file(a.csv)"};
        // Only the first = separates the name from the value, so the value here is "a=b.csv".
        QTest::newRow("a value after =") << QStringList{"--file=a=b.csv"} << none << QStringList{"file(a=b.csv)"};
        QTest::newRow("a value that looks like an option")
            << QStringList{"--file", "--flag"} << none << QStringList{"file(--flag)"};
        // No action runs although --flag is valid and comes first: the line is parsed to its end
        // before the first action is called.
        QTest::newRow("a missing value") << QStringList{"--flag", "--file"} << QVariant(2) << QStringList{};
        QTest::newRow("a list") << QStringList{"--paths", "a", "b"} << none << QStringList{"paths(a,b)"};
        QTest::newRow("an empty list") << QStringList{"--paths", "--flag"} << none << QStringList{"paths()", "flag()"};
        // --flag closes the list, which leaves b as a plain argument, and that is an error. Qt's
        // -reverse closes a list in the same way in the next row.
        QTest::newRow("a list ends at an option")
            << QStringList{"--paths", "a", "--flag", "b"} << QVariant(2) << QStringList{};
        QTest::newRow("a list ends at Qt's option")
            << QStringList{"--paths", "a", "-reverse", "b"} << QVariant(2) << QStringList{};
        // Qt's options are passed over together with their values, with one dash or two and with
        // the value after a blank or after =. If the parser did not know that -style takes a
        // value, "fusion" would be refused as a plain argument.
        QTest::newRow("Qt's options and their values")
            << QStringList{"-style", "fusion", "--platform", "xcb", "-geometry=10x10", "-sync", "--flag"} << none
            << QStringList{"flag()"};
        QTest::newRow("a Qt flag takes no value") << QStringList{"-reverse", "x"} << QVariant(2) << QStringList{};
        QTest::newRow("not Qt's either") << QStringList{"-reverse=1"} << QVariant(2) << QStringList{};
        // The status 7 from --leave ends the run, so the second --flag is never recorded.
        QTest::newRow("a status ends it")
            << QStringList{"--flag", "--leave", "--flag"} << QVariant(7) << QStringList{"flag()", "leave()"};
        QTest::newRow("a dash alone is plain") << QStringList{"-"} << QVariant(2) << QStringList{};
    }
    void parser()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QVariant, status);
        QFETCH(QStringList, ran);
        QStringList actions;
        // Builds an action that notes its call and returns the given result: "paths" called with a
        // and b adds "paths(a,b)". The name and result are copied into the inner lambda because
        // they are gone once record returns; actions is held by reference and so must outlive the
        // options.
        const auto record = [&](const QString &name, std::optional<int> result) {
            return [&actions, name, result](const QStringList &values) {
                actions += name + QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
                return result;
            };
        };
        // The second member describes the value: empty for a flag, FICHIER for one value,
        // [CHEMIN…] for a list. An action that returns nullopt lets the run go on.
        const std::vector<CommandLine::Option> options = {
            {{"-f", "--flag"}, {}, "a flag", record("flag", std::nullopt)},
            {{"--file"}, "FICHIER", "one value", record("file", std::nullopt)},
            {{"--paths"}, "[CHEMIN…]", "a list", record("paths", std::nullopt)},
            {{"--leave"}, {}, "ends the program", record("leave", 7)},
        };
        const std::optional<int> result = CommandLine::run(arguments, options, "jeu");
        // Checked before the number, because an invalid QVariant converts to 0 and would look like
        // a successful exit.
        QCOMPARE(result.has_value(), status.isValid());
        if (result)
            QCOMPARE(*result, status.toInt());
        QCOMPARE(actions, ran);
    }

    void usageAlignsTheHelp()
    {
        const std::vector<CommandLine::Option> options = {
            {{"-f", "--flag"}, {}, "a flag", {}},
            {{"--paths"}, "[CHEMIN…]", "a list", {}},
        };
        const QStringList lines = CommandLine::usage("jeu", options).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Utilisation : jeu [OPTION…]"));
        // Gives an empty string when no line starts that way, which the check of the endings below
        // then catches.
        const auto line = [&](const QString &start) {
            const auto it =
                std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
            return it == lines.end() ? QString() : *it;
        };
        // The long name without a short one is set in by six blanks: the usual two, and four for
        // the width of "-f, ".
        const QString flag = line("  -f, --flag  "), paths = line("      --paths [CHEMIN…]  ");
        QVERIFY2(flag.endsWith(QLatin1String(" a flag")) && paths.endsWith(QLatin1String(" a list")),
                 qPrintable(flag + '|' + paths));
        // Compares the columns where the help texts begin. The check above has to come first: with
        // both texts missing, indexOf would give -1 twice and the columns would seem equal.
        QCOMPARE(flag.indexOf(QLatin1String("a flag")), paths.indexOf(QLatin1String("a list")));
    }
};

// A QCoreApplication is enough here, so the test itself runs without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
