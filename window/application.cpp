// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/application.h"

#include "common/version.h"
#include "window/accessibility.h"
#include "window/main_window.h"
#include "window/window_frame.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>

namespace {
Q_LOGGING_CATEGORY(lcWindow, "chiffrelune.window")
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("chiffrelune"));
    setApplicationVersion(QStringLiteral(CHIFFRELUNE_VERSION));
    setDesktopFileName(QStringLiteral("org.example.chiffrelune"));
    installScreenReaderInterfaces();
}

void Application::reportFatal(const std::exception &error)
{
    const QString number = [&] {
        if (auto *runtime = dynamic_cast<const RuntimeError *>(&error))
            return QString::number(int(runtime->number()));
        return QStringLiteral("?");
    }();
    const QString text = QStringLiteral("Erreur d'exécution %1 : %2").arg(number, QString::fromUtf8(error.what()));
    qCCritical(lcWindow).noquote() << text;
    if (platformName() != QLatin1String("offscreen") && platformName() != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Chiffrelune..."), text);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        reportFatal(error);
        ::exit(1);
    }
}

int Application::run(Form1 &form)
{
    try {
        form.Form_Load();
    } catch (const std::exception &error) {
        reportFatal(error);
        return 1;
    }
    requestFixedDialogFrame(&form);
    if (QScreen *screen = primaryScreen())
        form.move(screen->geometry().center() - form.rect().center());
    form.show();
    return exec();
}
