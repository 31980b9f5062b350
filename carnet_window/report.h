// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// Drawings shared by the window, the PDF and the printer: each scales to the
// rectangle it is given, on any paint device.

// The 11 X 11 facts, row A and column B, each with its colour and sign, and the factors as headers.
void paintMasteryGrid(QPainter &painter, const QRectF &area, const CarnetFigures &figures);
// The legend of the grid's colours and signs, on one line.
void paintMasteryLegend(QPainter &painter, const QRectF &area);
// Per day, the good and bad answers as stacked bars and the median answer time as a line.
void paintProgressChart(QPainter &painter, const QRectF &area, const std::vector<DayFigures> &days);
// One page: a title, the grid with its legend, and the chart.
void paintReport(QPainter &painter, const QRectF &page, const QString &title, const CarnetFigures &figures);

// The colours of the chart, for its legend in the window.
QColor goodColour();
QColor badColour();
QColor timeColour();
