// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/links.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcLinks, "chiffrelune.links")

QtMessageHandler handlerOutsideOpen = nullptr;

// Qt's own words when it finds no handler, in English: ours below say the same.
void withoutQtsReport(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Both conditions must hold: a message of another type, or a warning that starts otherwise,
    // still goes on to the earlier handler.
    if (type == QtWarningMsg
        && (text.startsWith(QLatin1String("Unable to detect a web browser to launch '"))
            || text.startsWith(QLatin1String("Unable to detect a launcher for '"))))
        return;
    handlerOutsideOpen(type, context, text);
}
} // namespace

bool DesktopLinkOpener::open(const QUrl &url)
{
    // The return value is the handler in force until now, kept for two uses: passing on the other
    // messages and being put back afterwards.
    handlerOutsideOpen = qInstallMessageHandler(withoutQtsReport);
    const bool opened = QDesktopServices::openUrl(url);
    // Put back before the warning below, so that our own line does not go through the filter.
    qInstallMessageHandler(handlerOutsideOpen);
    if (!opened)
        qCWarning(lcLinks).noquote() << QStringLiteral("aucun programme n'ouvre « %1 » : xdg-open (paquet xdg-utils) "
                                                       "n'est pas installé, ni un navigateur")
                                            .arg(url.toString());
    return opened;
}
