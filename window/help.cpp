// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the help and about panel and its links.

#include "window/main_window.h"

#include "services/links.h"

#include <QUrl>

// The author's addresses, in one place.
QString Form1::authorMail() { return QStringLiteral("auteur@example.org"); }
QString Form1::authorWeb() { return QStringLiteral("https://example.org"); }

void Form1::Command3_Click()
{
    FRAAP->setVisible(true);
    Label10(0).setCaption("Chiffrelune. Version : " + QString::number(Major) + "." + QString::number(Minor));
    Image1->setPicture(windowIcon().pixmap(32, 32));
}

void Form1::Command5_Click()
{
    FRAAP->setVisible(false);
}

void Form1::Label13_Click()
{
    // The subject is percent-encoded, so that no character of the executable's
    // name can change the address; the mail client shows the blank as a blank.
    const QString subject = appName() + " V" + QString::number(Major) + "." + QString::number(Minor) + "."
        + QString::number(Revision);
    const QByteArray target = "mailto:" + QUrl::toPercentEncoding(authorMail(), "@") + "?subject="
        + QUrl::toPercentEncoding(subject);
    m_services.links->open(QUrl::fromEncoded(target, QUrl::StrictMode));
}

void Form1::Label15_Click()
{
    m_services.links->open(QUrl(authorWeb() + "/"));
}
