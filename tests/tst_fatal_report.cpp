// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report of an error that the game does not handle: one line under the
// category chiffrelune.window, and the end of the program.

#include "common/runtime_error.h"
#include "window/application.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// Checks the report that Application::reportFatal makes, first inside the test process and then in
// a program of its own. In the process, a message handler copies each message into the Report that
// capturing points to, and the test compares it once the previous handler is back. The last test
// starts a separate program and reads its exit code and both output streams, so there the
// formatting and the ending are those of a real run.
struct Report
{
    QtMsgType type = QtDebugMsg;
    QString category, message, line;
    int count = 0;
};
// Qt takes the handler as a plain function, which cannot carry state, so its target is passed
// through this pointer. Set it before capture is installed and clear it after the previous handler
// is back: capture dereferences it without a check.
Report *capturing = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    capturing->type = type;
    capturing->category = QString::fromUtf8(context.category);
    capturing->message = message;
    capturing->line = qFormatLogMessage(type, context, message); // as the default handler writes it
    // Counted because the other fields keep the last message only: a report split in two would
    // otherwise go unnoticed.
    ++capturing->count;
}

} // namespace

class TestFatalReport : public QObject
{
    Q_OBJECT
private slots:
    void reportedUnderTheWindowCategory_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::addColumn<QString>("message");
        QTest::newRow("overflow") << true << QString("Erreur d'exécution 6 : dépassement de capacité : 40000");
        QTest::newRow("any other error") << false << QString("Erreur d'exécution ? : vector");
    }
    void reportedUnderTheWindowCategory()
    {
        QFETCH(bool, runtime);
        QFETCH(QString, message);
        Report report;
        capturing = &report;
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        if (runtime)
            Application::reportFatal(RuntimeError(RuntimeError::Overflow, "dépassement de capacité : 40000"));
        else
            Application::reportFatal(std::out_of_range("vector"));
        qInstallMessageHandler(previous);
        capturing = nullptr;
        QCOMPARE(report.count, 1);
        QCOMPARE(report.type, QtCriticalMsg);
        QCOMPARE(report.category, QString("chiffrelune.window"));
        QCOMPARE(report.message, message);
        QCOMPARE(report.line, "chiffrelune.window: " + message);
    }

    void expectedByATest()
    {
        // Must come before the report. QtTest then swallows the matching message, and fails the
        // test if it does not come.
        QTest::ignoreMessage(QtCriticalMsg, "Erreur d'exécution 340 : pas de R(110)");
        Application::reportFatal(RuntimeError(RuntimeError::NoSuchElement, "pas de R(110)"));
    }

    // The program as started from a terminal, with Qt's own message handler.
    void theProgramEndsWithOneLineOnStderr()
    {
        QTemporaryDir runtime; // private, so that Qt has nothing to say about it
        QVERIFY(runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        // A pattern or rules inherited from the shell could reshape the line on stderr or silence
        // it.
        environment.remove("QT_MESSAGE_PATTERN");
        environment.remove("QT_LOGGING_RULES");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(THROW_UNHANDLED, {});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        // The whole stream is compared, so an extra line or a lost newline fails as well.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 QString("chiffrelune.window: Erreur d'exécution 6 : dépassement de capacité : 40000\n"));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }
};

QTEST_MAIN(TestFatalReport)
#include "tst_fatal_report.moc"
