// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QPainter;
class QPagedPaintDevice;

// The class on paper: what its first page shows.
struct ClassPage
{
    QString title;                            // the class and the period, its dates included
    QString sentence;                         // the period's sentence; nothing drawn when empty
    const QAbstractItemModel *grid = nullptr; // 11 X 11: each cell's text and background
    QString gridCaption;
    QStringList tableHeader; // the children's table as sorted on the screen
    QList<QStringList> tableRows;
    QStringList missedHeader; // the class's most-missed facts
    QList<QStringList> missedRows;
};

// The class page on `painter`'s device, from `page`'s top: the title, the
// sentence, the grid beside the most-missed facts, then the children's table,
// which goes on over new pages of `device` as long as it needs.
void paintClassPage(QPainter &painter, QPagedPaintDevice &device, const QRectF &page, const ClassPage &content);
// The page of a child whose folder holds no carnet yet.
void paintNotPlayedPage(QPainter &painter, const QRectF &page, const QString &title);
