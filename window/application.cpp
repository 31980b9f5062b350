// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/application.h"

#include "common/version.h"
#include "window/accessibility.h"
#include "window/main_window.h"
#include "window/window_frame.h"
#include "window/controls/translations.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
// Brings the Qt application up, runs the window, and turns a standard exception that escapes into
// a reported error and exit status 1. PlatformStart's constructor must run before QApplication's,
// so that messages logged meanwhile are held; done() then restores the former handler and replays
// them in order. run() loads and shows the form before entering the event loop, where notify()
// catches what event handlers throw.
Q_LOGGING_CATEGORY(lcWindow, "chiffrelune.window")

struct HeldMessage
{
    QtMsgType type;
    const char *category; // a category's name lives as long as the program
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler handlerBeforeStart = nullptr;

void holdDuringStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        // The context is valid only during this call: the text and category are kept, the source
        // position is dropped.
        heldMessages.push_back({type, context.category, text});
        return;
    }
    // The only fatal error while the platform starts is that none could.
    qInstallMessageHandler(handlerBeforeStart);
    const QByteArray display = qgetenv("DISPLAY");
    const QString where = display.isEmpty() ? QStringLiteral("DISPLAY n'est pas défini")
                                            : QStringLiteral("DISPLAY « %1 »").arg(QString::fromLocal8Bit(display));
    // Qt writes a message sent from within a handler without its category: this one is handed on as Qt would.
    if (lcWindow().isCriticalEnabled()) {
        const QMessageLogContext report(nullptr, 0, nullptr, lcWindow().categoryName());
        handlerBeforeStart(
            QtCriticalMsg, report,
            QStringLiteral("la fenêtre ne peut pas s'ouvrir : aucun affichage accessible (%1)").arg(where));
    }
    // _Exit flushes no stdio buffers, so the report is pushed out first.
    std::fflush(stderr);
    std::_Exit(1); // the application is half made: no destructor may run
}
} // namespace

PlatformStart::PlatformStart() { handlerBeforeStart = qInstallMessageHandler(holdDuringStart); }

void PlatformStart::done()
{
    // Restored before the replay: a message logged from here on would otherwise be held with
    // nothing left to replay it. The exchange empties the list, so a second call repeats nothing.
    qInstallMessageHandler(handlerBeforeStart);
    for (const HeldMessage &message : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category);
        handlerBeforeStart(message.type, context, message.text);
    }
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    PlatformStart::done();
    setApplicationName(QStringLiteral("chiffrelune"));
    setApplicationVersion(QStringLiteral(CHIFFRELUNE_VERSION));
    setDesktopFileName(QStringLiteral("org.example.chiffrelune"));
    installScreenReaderInterfaces();
    installQtTranslations(*this);
}

void Application::reportFatal(const std::exception &error)
{
    // A RuntimeError numbered 6 gives "Erreur d'exécution 6 : ...", any other exception "?" in
    // place of the number.
    const QString number = [&] {
        if (auto *runtime = dynamic_cast<const RuntimeError *>(&error))
            return QString::number(int(runtime->number()));
        return QStringLiteral("?");
    }();
    const QString text = QStringLiteral("Erreur d'exécution %1 : %2").arg(number, QString::fromUtf8(error.what()));
    qCCritical(lcWindow).noquote() << text;
    // The box blocks until it is closed, and on these two platforms nobody sees it: the log line
    // has to do.
    if (platformName() != QLatin1String("offscreen") && platformName() != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Chiffrelune..."), text);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Caught here, before the exception can unwind through Qt's event loop.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        reportFatal(error);
        ::exit(1);
    }
}

int Application::run(Form1 &form)
{
    // Form_Load is called directly, not through notify(), so it needs its own catch.
    try {
        form.Form_Load();
    } catch (const std::exception &error) {
        reportFatal(error);
        return 1;
    }
    requestFixedDialogFrame(&form);
    // On a 1920x1080 screen at the origin, a 400x300 form goes to 959 - 199 = 760, 539 - 149 =
    // 390. Without a screen it is not moved.
    if (QScreen *screen = primaryScreen())
        form.move(screen->geometry().center() - form.rect().center());
    form.show();
    return exec();
}
