// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the help and about panel and its links.

#include "window/main_window.h"

#include "services/links.h"

#include <QUrl>
#include <QUrlQuery>

// The author's addresses, in one place.
QString Form1::authorMail() { return QStringLiteral("auteur@example.org"); }
QString Form1::authorWeb() { return QStringLiteral("https://example.org"); }

void Form1::Command3_Click()
{
    FRAAP->setVisible(true);
    Label10(0).setCaption("Chiffrelune. Version : " + QString::number(Major) + "." + QString::number(Minor));
    Image1->setPicture(windowIcon().pixmap(32, 32));
}

void Form1::Command5_Click() { FRAAP->setVisible(false); }

void Form1::Label13_Click()
{
    const QString subject =
        appName() + " V" + QString::number(Major) + "." + QString::number(Minor) + "." + QString::number(Revision);
    QUrlQuery query;
    // QUrlQuery reads "%41" as an escape: a '%' of the name is a character.
    query.addQueryItem(QStringLiteral("subject"), QString(subject).replace(u'%', QLatin1String("%25")));
    QUrl target(QStringLiteral("mailto:") + authorMail());
    target.setQuery(query);
    m_services.links->open(target);
}

void Form1::Label15_Click() { m_services.links->open(QUrl(authorWeb() + "/")); }
