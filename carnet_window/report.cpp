// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/report.h"

#include "carnet_window/figures_models.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// The chart's colours.
QColor goodColour() { return QColor(0x3C, 0xA0, 0x3C); }

QColor badColour() { return QColor(0xD0, 0x40, 0x30); }

QColor timeColour() { return QColor(0x20, 0x50, 0xB0); }

void setFontHeight(QPainter &painter, qreal pixels)
{
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(pixels)));
    painter.setFont(font);
}

// A step of 1, 2 or 5 times a power of ten that divides `top` in about `count` parts.
double niceStep(double top, int count)
{
    const double raw = std::max(top / count, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power)
            return factor * power;
    return 10 * power;
}

// The 11 X 11 facts, row A and column B, each with its colour and sign, and the factors as headers.
void paintMasteryGrid(QPainter &painter, const QRectF &area, const CarnetFigures &figures)
{
    constexpr int Side = CarnetFigures::Side;
    const qreal cell = std::min(area.width(), area.height()) / (Side + 1);
    const QPointF origin(area.left() + (area.width() - cell * (Side + 1)) / 2, area.top());
    painter.save();
    setFontHeight(painter, cell * 0.45);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(origin, QSizeF(cell, cell)), Qt::AlignCenter, QStringLiteral("X"));
    for (int i = 0; i < Side; ++i) {
        painter.drawText(QRectF(origin + QPointF((i + 1) * cell, 0), QSizeF(cell, cell)), Qt::AlignCenter,
                         QString::number(i));
        painter.drawText(QRectF(origin + QPointF(0, (i + 1) * cell), QSizeF(cell, cell)), Qt::AlignCenter,
                         QString::number(i));
    }
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max<qreal>(1, cell / 30)));
    for (int a = 0; a < Side; ++a) {
        for (int b = 0; b < Side; ++b) {
            const QRectF box(origin + QPointF((b + 1) * cell, (a + 1) * cell), QSizeF(cell, cell));
            const Mastery mastery = figures.fact(a, b).mastery;
            painter.setBrush(masteryColour(mastery));
            painter.drawRect(box);
            painter.save();
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, masterySign(mastery));
            painter.restore();
        }
    }
    painter.restore();
}

// The legend of the grid's colours and signs, on one line.
void paintMasteryLegend(QPainter &painter, const QRectF &area)
{
    painter.save();
    setFontHeight(painter, area.height() * 0.6);
    const qreal box = area.height() * 0.8;
    qreal x = area.left();
    for (Mastery mastery : {Mastery::NotAsked, Mastery::Learning, Mastery::Known}) {
        const QRectF swatch(x, area.top() + (area.height() - box) / 2, box, box);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.setBrush(masteryColour(mastery));
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        painter.drawText(swatch, Qt::AlignCenter, masterySign(mastery));
        const QString name = masteryName(mastery);
        const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(name);
        painter.drawText(QRectF(swatch.right() + box * 0.3, area.top(), width + 2, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        x = swatch.right() + box * 0.3 + width + box;
    }
    painter.restore();
}

} // namespace

namespace {

// The chart's legend on one line: good, bad, median time.
void paintChartLegend(QPainter &painter, const QRectF &legend, qreal text)
{
    const QFontMetricsF metrics(painter.font());
    qreal x = legend.left();
    const struct
    {
        QColor colour;
        const char *name;
        bool line;
    } keys[] = {{goodColour(), "bonnes réponses", false},
                {badColour(), "mauvaises réponses", false},
                {timeColour(), "temps médian", true}};
    for (const auto &key : keys) {
        const QRectF swatch(x, legend.top() + text * 0.3, text, text);
        if (key.line) {
            painter.setPen(QPen(key.colour, text / 5));
            painter.drawLine(QPointF(swatch.left(), swatch.center().y()), QPointF(swatch.right(), swatch.center().y()));
        } else {
            painter.fillRect(swatch, key.colour);
        }
        painter.setPen(Qt::black);
        const QString name = QString::fromUtf8(key.name);
        painter.drawText(QPointF(swatch.right() + text * 0.4, swatch.bottom() - text * 0.1), name);
        x = swatch.right() + text * 1.6 + metrics.horizontalAdvance(name);
    }
}

// The chart's two scales, answers on the left and seconds on the right, each
// rounded up to a nice step over the busiest and the slowest day.
struct ChartScales
{
    QRectF plot;
    double countTop = 1, countStep = 1, timeTop = 1, timeStep = 1;

    ChartScales(const QRectF &plot, const std::vector<DayFigures> &days) : plot(plot)
    {
        int most = 1, slowest = 1000;
        for (const DayFigures &day : days) {
            most = std::max(most, day.good + day.bad);
            slowest = std::max(slowest, day.medianMs);
        }
        countStep = niceStep(most, 4);
        timeStep = niceStep(slowest / 1000.0, 4);
        countTop = std::ceil(most / countStep) * countStep;
        timeTop = std::ceil(slowest / 1000.0 / timeStep) * timeStep;
    }
    qreal yOfCount(double count) const { return plot.bottom() - plot.height() * count / countTop; }
    qreal yOfSeconds(double seconds) const { return plot.bottom() - plot.height() * seconds / timeTop; }

    void paint(QPainter &painter, const QRectF &area, qreal text) const
    {
        painter.setPen(Qt::black);
        for (double count = 0; count <= countTop + 1e-9; count += countStep) {
            const qreal y = yOfCount(count);
            painter.drawText(QRectF(area.left(), y - text, plot.left() - area.left() - text * 0.3, text * 2),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(count));
        }
        painter.setPen(timeColour());
        for (double seconds = 0; seconds <= timeTop + 1e-9; seconds += timeStep) {
            const qreal y = yOfSeconds(seconds);
            painter.drawText(QRectF(plot.right() + text * 0.3, y - text, area.right() - plot.right(), text * 2),
                             Qt::AlignLeft | Qt::AlignVCenter, frenchSeconds(int(seconds * 1000)));
        }
    }
};

// Each day's bars and date, then the median times as a line.
void paintChartDays(QPainter &painter, const ChartScales &scales, qreal text, const std::vector<DayFigures> &days)
{
    const QRectF &plot = scales.plot;
    const QFontMetricsF metrics(painter.font());
    const qreal slot = plot.width() / qreal(days.size());
    const qreal bar = std::clamp<qreal>(slot * 0.7, 1, text * 4);
    const int labelEvery = std::max(1, int(std::ceil(metrics.horizontalAdvance(QStringLiteral("00/00 ")) / slot)));
    QPolygonF times;
    for (size_t i = 0; i < days.size(); ++i) {
        const DayFigures &day = days[i];
        const qreal left = plot.left() + slot * qreal(i) + (slot - bar) / 2;
        const qreal goodTop = scales.yOfCount(day.good), badTop = scales.yOfCount(day.good + day.bad);
        painter.fillRect(QRectF(left, goodTop, bar, plot.bottom() - goodTop), goodColour());
        painter.fillRect(QRectF(left, badTop, bar, goodTop - badTop), badColour());
        const QPointF point(left + bar / 2, scales.yOfSeconds(day.medianMs / 1000.0));
        times << point;
        if (int(i) % labelEvery == 0) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(left + bar / 2 - slot * labelEvery / 2, plot.bottom() + text * 0.3,
                                    slot * labelEvery, text * 1.4),
                             Qt::AlignHCenter | Qt::AlignTop, day.day.toString(QStringLiteral("dd/MM")));
        }
    }
    // Years of days leave a few pixels a day: no dots then, and no smoothing,
    // which would cost more than the rest of the window.
    const bool dense = slot < text / 2;
    painter.setRenderHint(QPainter::Antialiasing, !dense);
    QPen line(timeColour(), dense ? 0 : std::max<qreal>(1.5, text / 6)); // 0: the one-pixel line drawn fastest
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(times);
    painter.setBrush(timeColour());
    for (size_t i = 0; i < days.size() && !dense; ++i)
        painter.drawEllipse(
            QPointF(plot.left() + slot * (qreal(i) + 0.5), scales.yOfSeconds(days[i].medianMs / 1000.0)), text / 5,
            text / 5);
}

} // namespace

void paintProgressChart(QPainter &painter, const QRectF &area, const std::vector<DayFigures> &days)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal text = std::clamp(area.height() / 18, 1.0, area.width() / 55);
    setFontHeight(painter, text);
    const QFontMetricsF metrics(painter.font());
    const QRectF legend(area.left(), area.top(), area.width(), text * 1.6);
    const QRectF plot(area.left() + metrics.horizontalAdvance(QStringLiteral("0000")) + text * 0.5,
                      legend.bottom() + text * 0.6,
                      area.width() - 2 * (metrics.horizontalAdvance(QStringLiteral("00,0 s")) + text * 0.5),
                      area.height() - legend.height() - text * 3.2);
    paintChartLegend(painter, legend, text);

    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), std::max<qreal>(1, text / 12)));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomRight(), plot.topRight());
    if (days.empty() || plot.width() <= 0 || plot.height() <= 0) {
        painter.setPen(Qt::black);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Aucune réponse sur cette période"));
    } else {
        const ChartScales scales(plot, days);
        scales.paint(painter, area, text);
        paintChartDays(painter, scales, text, days);
    }
    painter.restore();
}

void paintReport(QPainter &painter, const QRectF &page, const QString &title, const CarnetFigures &figures)
{
    painter.save();
    const qreal unit = page.width() / 60;
    setFontHeight(painter, unit * 1.6);
    painter.setPen(Qt::black);
    const QRectF heading(page.left(), page.top(), page.width(), unit * 3);
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, title);
    setFontHeight(painter, unit);
    const QRectF summary(page.left(), heading.bottom(), page.width(), unit * 2);
    painter.drawText(summary, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1 réponses, %2 faits connus sur 121 (connu : les trois dernières réponses "
                                    "justes, leur temps médian sous %3 s)")
                         .arg(figures.answers())
                         .arg(figures.known())
                         .arg(KnownMedianMs / 1000));
    const qreal gridSide = std::min(page.width() * 0.8, page.height() * 0.48);
    const QRectF grid(page.left(), summary.bottom() + unit, page.width(), gridSide);
    paintMasteryGrid(painter, grid, figures);
    const QRectF legend(page.left() + (page.width() - gridSide) / 2 + gridSide / 12, grid.bottom() + unit * 0.5,
                        gridSide, unit * 1.6);
    paintMasteryLegend(painter, legend);
    const QRectF chart(page.left(), legend.bottom() + unit * 2, page.width(),
                       std::min(page.bottom() - legend.bottom() - unit * 2, page.width() * 0.5));
    paintProgressChart(painter, chart, figures.days());
    painter.restore();
}
