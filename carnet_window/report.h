// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// Drawings that scale to the rectangle they are given, on any paint device.

// The chart's colours, from Okabe and Ito's palette: good and bad stay apart
// under each of the three common colour-vision deficiencies.
QColor goodColour();
QColor badColour();
QColor medianColour();

// Per slot of the calendar, the good and bad answers as stacked bars and the
// median answer time as a line, broken where a slot was not played: the
// window's chart, and the page's.
void paintProgressChart(QPainter &painter, const QRectF &area, const std::vector<ChartSlot> &chartSlots);

// What a child's page shows, computed once for the window, the PDF, the
// printer and a class's pages.
struct ChildReport
{
    QString name;
    QString period;   // "7 derniers jours, du 27/12/2026 au 03/01/2027"
    QString sentence; // periodSentence()'s
    CarnetFigures figures;
    std::vector<ChartSlot> chartSlots;
};
ChildReport childReport(const QString &name, const std::vector<JudgedAnswer> &answers, Period period,
                        const QDateTime &now);
// "Carnet de progrès de Zoé — 7 derniers jours, du 27/12/2026 au 03/01/2027"
QString childReportTitle(const ChildReport &report);

// One child's page for the PDF and the printer: the name and the period's
// dates, the sentence, the grid with its legend, the facts most missed with
// their confusions, and the chart.
void paintChildReport(QPainter &painter, const QRectF &page, const ChildReport &report);
