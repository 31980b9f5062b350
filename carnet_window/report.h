// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// Drawings that scale to the rectangle they are given, on any paint device.

// Per day, the good and bad answers as stacked bars and the median answer
// time as a line: the window's chart, and the page's.
void paintProgressChart(QPainter &painter, const QRectF &area, const std::vector<DayFigures> &days);
// One page for the PDF and the printer: a title, the grid with its legend, and the chart.
void paintReport(QPainter &painter, const QRectF &page, const QString &title, const CarnetFigures &figures);
