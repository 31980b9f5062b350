// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/report.h"

#include "carnet_window/figures_models.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// Okabe and Ito's bluish green, vermilion and black.
QColor goodColour() { return QColor(0x00, 0x9E, 0x73); }

QColor badColour() { return QColor(0xD5, 0x5E, 0x00); }

QColor medianColour() { return QColor(0x00, 0x00, 0x00); }

namespace {

void setFontHeight(QPainter &painter, qreal pixels)
{
    QFont font = painter.font();
    // Qt refuses a pixel size of 0 or less and would keep the former font, so a tiny drawing gets
    // 1. Pixels, not points, tie the text to the size of what is drawn around it.
    font.setPixelSize(std::max(1, int(pixels)));
    painter.setFont(font);
}

// A step of 1, 2 or 5 times a power of ten that divides `top` in about `count` parts.
double niceStep(double top, int count)
{
    // The lower bound keeps log10 away from 0, whose logarithm is not finite.
    const double raw = std::max(top / count, 1e-9);
    // The power of ten at or just below the raw step. For a top of 37 in 4 parts the raw step is
    // 9.25 and the power 1; 1, 2 and 5 are too small, so the step is 10. For a top of 18 it is
    // 4.5, and the step is 5.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power)
            return factor * power;
    // Only for a rounding error in the logarithm that leaves the raw step just above ten powers.
    return 10 * power;
}

// The 11 X 11 facts, row A and column B, each with its colour and sign, and the factors as headers.
void paintMasteryGrid(QPainter &painter, const QRectF &area, const CarnetFigures &figures)
{
    constexpr int Side = CarnetFigures::Side;
    // One more than Side, for the row and the column of headers; the smaller dimension decides, so
    // that cells are square and the grid fits.
    const qreal cell = std::min(area.width(), area.height()) / (Side + 1);
    // Centred across the area but set against its top, so that spare height is left below.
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
    // From here on the pen draws the borders of the boxes, never thinner than one unit.
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max<qreal>(1, cell / 30)));
    for (int a = 0; a < Side; ++a) {
        for (int b = 0; b < Side; ++b) {
            // The added 1 steps over the headers: the fact 0 X 0 is in the second row and second
            // column of cells.
            const QRectF box(origin + QPointF((b + 1) * cell, (a + 1) * cell), QSizeF(cell, cell));
            const Mastery mastery = figures.fact(a, b).mastery;
            painter.setBrush(masteryColour(mastery));
            painter.drawRect(box);
            // The sign needs a black pen; the inner save and restore bring the grey one back
            // before the next box is drawn.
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
        // The swatch is less high than the line and is centred on it.
        const QRectF swatch(x, area.top() + (area.height() - box) / 2, box, box);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.setBrush(masteryColour(mastery));
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        painter.drawText(swatch, Qt::AlignCenter, masterySign(mastery));
        const QString name = masteryName(mastery);
        // Measured in the font just set, since the next entry's place depends on this name's real
        // width.
        const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(name);
        // The 2 added to the width is slack, so that rounding does not clip the last letter.
        painter.drawText(QRectF(swatch.right() + box * 0.3, area.top(), width + 2, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        // Moves past the swatch, its gap and the name, then leaves one box's width before the next
        // entry.
        x = swatch.right() + box * 0.3 + width + box;
    }
    painter.restore();
}

} // namespace

namespace {

QColor notPlayedColour() { return QColor(0xC8, 0xC8, 0xC8); }

// The chart's legend on one line: good, bad, median time.
void paintChartLegend(QPainter &painter, const QRectF &legend, qreal text)
{
    // Taken once, as the font stays the same through the loop; the caller must have set it
    // already.
    const QFontMetricsF metrics(painter.font());
    qreal x = legend.left();
    // One entry of the legend: its shape copies what the chart draws for it, a bar, the median's
    // line or the low mark of a day not played.
    const struct Key
    {
        QColor colour;
        const char *name;
        enum { Box, Line, Mark } shape;
    } keys[] = {{goodColour(), "bonnes réponses", Key::Box},
                {badColour(), "mauvaises réponses", Key::Box},
                {medianColour(), "temps médian de réponse", Key::Line},
                {notPlayedColour(), "pas joué", Key::Mark}};
    for (const auto &key : keys) {
        const QRectF swatch(x, legend.top() + text * 0.3, text, text);
        if (key.shape == Key::Line) {
            painter.setPen(QPen(key.colour, text / 5));
            painter.drawLine(QPointF(swatch.left(), swatch.center().y()), QPointF(swatch.right(), swatch.center().y()));
        } else if (key.shape == Key::Mark) {
            // Low and at the foot of the swatch, with the same quarter of a text height as the
            // marks on the axis.
            painter.fillRect(QRectF(swatch.left(), swatch.bottom() - text * 0.25, text, text * 0.25), key.colour);
        } else {
            painter.fillRect(swatch, key.colour);
        }
        painter.setPen(Qt::black);
        const QString name = QString::fromUtf8(key.name);
        // Drawn from a point, which is the start of the text's baseline and not the corner of a
        // box; it sits slightly above the swatch's foot.
        painter.drawText(QPointF(swatch.right() + text * 0.4, swatch.bottom() - text * 0.1), name);
        // Of these 1.6 text heights, 0.4 is the gap before the name and 1.2 separates it from the
        // next swatch.
        x = swatch.right() + text * 1.6 + metrics.horizontalAdvance(name);
    }
}

// A scale's mark, in tenths: the hundredths near 3 s are for a fact's own time.
QString axisSeconds(double seconds)
{
    // Rounded once to whole tenths and then split, so that a carry reaches the seconds: 1.96
    // becomes 20 tenths and reads "2,0 s".
    const int tenths = int(std::lround(seconds * 10));
    return QStringLiteral("%1,%2 s").arg(tenths / 10).arg(tenths % 10);
}

// The chart's two scales, answers on the left and seconds on the right, each
// rounded up to a nice step over the busiest and the slowest day.
struct ChartScales
{
    QRectF plot;
    // The tops are the values at the upper edge of the plot, the steps the distance between two
    // marks, in answers and in seconds.
    double countTop = 1, countStep = 1, timeTop = 1, timeStep = 1;

    ChartScales(const QRectF &plot, const std::vector<ChartSlot> &chartSlots) : plot(plot)
    {
        // At least one answer and 1000 ms, whatever the slots hold, so that the tops stay above 0
        // and the divisions in yOfCount and yOfSeconds are defined.
        int most = 1, slowest = 1000;
        for (const ChartSlot &slot : chartSlots) {
            most = std::max(most, slot.good + slot.bad);
            slowest = std::max(slowest, slot.medianMs);
        }
        // With 37 answers on the busiest day the step is 10 and the top 40. With a slowest median
        // of 4200 ms the raw step is 1.05 s, so the step is 2 and the top 6. Steps come first, as
        // the tops are multiples of them.
        countStep = niceStep(most, 4);
        timeStep = niceStep(slowest / 1000.0, 4);
        countTop = std::ceil(most / countStep) * countStep;
        timeTop = std::ceil(slowest / 1000.0 / timeStep) * timeStep;
    }
    // The painter's y grows downwards, so 0 lies on the bottom edge and countTop on the top one:
    // 10 answers out of a top of 40 stand a quarter of the way up.
    qreal yOfCount(double count) const { return plot.bottom() - plot.height() * count / countTop; }
    qreal yOfSeconds(double seconds) const { return plot.bottom() - plot.height() * seconds / timeTop; }

    void paint(QPainter &painter, const QRectF &area, qreal text) const
    {
        painter.setPen(Qt::black);
        // A step such as 0.2 has no exact binary form and its sums drift; the small margin keeps
        // the last mark from being lost.
        for (double count = 0; count <= countTop + 1e-9; count += countStep) {
            const qreal y = yOfCount(count);
            // The box is two text heights tall and centred on y, so the number stands level with
            // its value.
            painter.drawText(QRectF(area.left(), y - text, plot.left() - area.left() - text * 0.3, text * 2),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(count));
        }
        painter.setPen(medianColour());
        for (double seconds = 0; seconds <= timeTop + 1e-9; seconds += timeStep) {
            const qreal y = yOfSeconds(seconds);
            painter.drawText(QRectF(plot.right() + text * 0.3, y - text, area.right() - plot.right(), text * 2),
                             Qt::AlignLeft | Qt::AlignVCenter, axisSeconds(seconds));
        }
    }
};

// Each slot's bars and date, then the median times as a line, broken where
// a slot was not played.
void paintChartSlots(QPainter &painter, const ChartScales &scales, qreal text, const std::vector<ChartSlot> &chartSlots)
{
    const QRectF &plot = scales.plot;
    const QFontMetricsF metrics(painter.font());
    // Divides by the number of slots, so the list must not be empty; paintProgressChart comes here
    // only when some slot was played.
    const qreal slotWidth = plot.width() / qreal(chartSlots.size());
    // Seven tenths of the slot, at least one unit so that it stays visible, and at most four text
    // heights, so that a few days do not give huge blocks.
    const qreal bar = std::clamp<qreal>(slotWidth * 0.7, 1, text * 4);
    // How many slots one date needs: a label 60 wide over slots of 25 takes 2.4 of them, so every
    // third slot is dated.
    const int labelEvery = std::max(1, int(std::ceil(metrics.horizontalAdvance(QStringLiteral("00/00 ")) / slotWidth)));
    // One polygon for each unbroken stretch of played slots. It starts with an empty one, so that
    // runs.back() is valid from the first slot.
    std::vector<QPolygonF> runs(1);
    for (size_t i = 0; i < chartSlots.size(); ++i) {
        const ChartSlot &slot = chartSlots[i];
        // The second part centres the bar in its slot.
        const qreal left = plot.left() + slotWidth * qreal(i) + (slotWidth - bar) / 2;
        if (slot.played()) {
            // The bars are stacked: the bad answers start where the good ones end, and their top
            // stands for the total of both.
            const qreal goodTop = scales.yOfCount(slot.good), badTop = scales.yOfCount(slot.good + slot.bad);
            painter.fillRect(QRectF(left, goodTop, bar, plot.bottom() - goodTop), goodColour());
            painter.fillRect(QRectF(left, badTop, bar, goodTop - badTop), badColour());
            // On the seconds' scale, not the answers' one, and over the middle of the bar.
            runs.back() << QPointF(left + bar / 2, scales.yOfSeconds(slot.medianMs / 1000.0));
        } else {
            // A day not played is marked on the axis, so that a gap reads as one.
            painter.fillRect(QRectF(left, plot.bottom() - text * 0.25, bar, text * 0.25), notPlayedColour());
            // Opens a new run only after one with points, so that a week without play makes one
            // break and not seven empty runs.
            if (!runs.back().isEmpty())
                runs.emplace_back();
        }
        if (int(i) % labelEvery == 0) {
            painter.setPen(Qt::black);
            // Centred on the bar and as wide as the slots up to the next date, so that
            // neighbouring dates do not overlap.
            painter.drawText(QRectF(left + bar / 2 - slotWidth * labelEvery / 2, plot.bottom() + text * 0.3,
                                    slotWidth * labelEvery, text * 1.4),
                             Qt::AlignHCenter | Qt::AlignTop, slot.first.toString(QStringLiteral("dd/MM")));
        }
    }
    // Years of days leave a few pixels a slot: no dots then, and no smoothing,
    // which would cost more than the rest of the window.
    const bool dense = slotWidth < text / 2;
    // Set outright for both cases, as the caller had turned smoothing on.
    painter.setRenderHint(QPainter::Antialiasing, !dense);
    QPen line(medianColour(), dense ? 0 : std::max<qreal>(1.5, text / 6)); // 0: the one-pixel line drawn fastest
    painter.setPen(line);
    // A run of one point draws no line; where dots are drawn, its dot is what shows that day.
    for (const QPolygonF &run : runs) {
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(run);
        painter.setBrush(medianColour());
        for (qsizetype i = 0; i < run.size() && !dense; ++i)
            painter.drawEllipse(run[i], text / 5, text / 5);
    }
}

} // namespace

void paintProgressChart(QPainter &painter, const QRectF &area, const std::vector<ChartSlot> &chartSlots)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal text = std::clamp(area.height() / 18, 1.0, area.width() / 55);
    setFontHeight(painter, text);
    const QFontMetricsF metrics(painter.font());
    const QRectF legend(area.left(), area.top(), area.width(), text * 1.6);
    // The margins are measured in the chart's own font, to hold the marks of both scales. Of the
    // 3.2 text heights taken off, 0.6 separates the plot from the legend and the rest leaves room
    // for the dates below the axis.
    const QRectF plot(area.left() + metrics.horizontalAdvance(QStringLiteral("0000")) + text * 0.5,
                      legend.bottom() + text * 0.6,
                      area.width() - 2 * (metrics.horizontalAdvance(QStringLiteral("00,0 s")) + text * 0.5),
                      area.height() - legend.height() - text * 3.2);
    paintChartLegend(painter, legend, text);

    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), std::max<qreal>(1, text / 12)));
    // The foot and both sides, one for each scale; the top stays open.
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomRight(), plot.topRight());
    const bool played =
        std::any_of(chartSlots.begin(), chartSlots.end(), [](const ChartSlot &s) { return s.played(); });
    // Also the guard for what follows: an empty list has no played slot, and a plot without width
    // or height could not be scaled. Either way the legend and axes are kept and a sentence takes
    // the place of the bars.
    if (!played || plot.width() <= 0 || plot.height() <= 0) {
        painter.setPen(Qt::black);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Aucune réponse sur cette période"));
    } else {
        const ChartScales scales(plot, chartSlots);
        scales.paint(painter, area, text);
        paintChartSlots(painter, scales, text, chartSlots);
    }
    painter.restore();
}

// Gathers what the page and the chart show, so that painting needs neither the answers nor the
// clock. One `now` serves the start of the period, the comparison and the slots, which keeps them
// in step.
ChildReport childReport(const QString &name, const std::vector<JudgedAnswer> &answers, Period period,
                        const QDateTime &now)
{
    ChildReport report;
    report.name = name;
    const QDateTime since = periodStart(period, now);
    report.figures = CarnetFigures(answers, since);
    const std::optional<CarnetFigures> before = figuresBefore(period, answers, now);
    // A period with nothing to compare with is passed on as a null pointer.
    report.sentence = periodSentence(period, report.figures, before ? &*before : nullptr);
    report.chartSlots = report.figures.calendarSlots(since, now);
    const QString shown = period == Period::Week ? QStringLiteral("7 derniers jours")
        : period == Period::Month                ? QStringLiteral("30 derniers jours")
                                                 : QStringLiteral("tout");
    const QString format = QStringLiteral("dd/MM/yyyy");
    // Tested because front() and back() may not be called on an empty list; the period is then
    // named without its dates.
    report.period = report.chartSlots.empty() ? shown
                                              : QStringLiteral("%1, du %2 au %3")
                                                    .arg(shown, report.chartSlots.front().first.toString(format),
                                                         report.chartSlots.back().last.toString(format));
    return report;
}

QString childReportTitle(const ChildReport &report)
{
    // Both texts go in by one call: in a chain of arg calls, a name that itself held "%2" would be
    // taken for the period's place.
    return QStringLiteral("Carnet de progrès de %1 — %2").arg(report.name, report.period);
}

namespace {

// The facts most missed as rows: the fact, its errors, its state, what was picked instead.
qreal paintMissedList(QPainter &painter, const QRectF &area, qreal unit, const CarnetFigures &figures)
{
    painter.save();
    setFontHeight(painter, unit * 1.1);
    painter.setPen(Qt::black);
    qreal y = area.top();
    painter.drawText(QRectF(area.left(), y, area.width(), unit * 1.8), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Les faits les plus manqués"));
    // y runs down the list and is always the top of the next line; the returned height is its
    // distance from the area's top.
    y += unit * 1.9;
    setFontHeight(painter, unit);
    // The limit is the one of the window's list, so the page is as long as the screen's.
    const std::vector<MissedFact> missed = figures.mostMissed(MissedModel::Shown);
    if (missed.empty()) {
        painter.drawText(QRectF(area.left(), y, area.width(), unit * 1.5), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Aucune erreur sur la période"));
        painter.restore();
        // The height used, title included, even without rows: the caller places the chart by it.
        return y + unit * 1.5 - area.top();
    }
    // Where each column starts, from the area's left edge. On a page 60 units wide the last one
    // keeps 43 units, as it may list several products.
    const qreal columns[] = {0, unit * 5, unit * 11, unit * 17};
    const QString headers[] = {QStringLiteral("Fait"), QStringLiteral("Erreurs"), QStringLiteral("État"),
                               QStringLiteral("Confondu avec")};
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    // Each box reaches the right edge of the area, not the next column, so a long text is not
    // clipped at its column's end.
    for (int c = 0; c < 4; ++c)
        painter.drawText(QRectF(area.left() + columns[c], y, area.width() - columns[c], unit * 1.5),
                         Qt::AlignLeft | Qt::AlignVCenter, headers[c]);
    // The same font object without its weight, so the rows keep the headers' size.
    bold.setBold(false);
    painter.setFont(bold);
    y += unit * 1.5;
    for (const MissedFact &fact : missed) {
        const FactFigures &figuresOfFact = figures.fact(fact.a, fact.b);
        const QString cells[] = {QStringLiteral("%1 X %2").arg(fact.a).arg(fact.b),
                                 QStringLiteral("%1 sur %2").arg(fact.wrong).arg(fact.asked),
                                 masteryShortName(figuresOfFact.mastery), confusionsText(figuresOfFact)};
        for (int c = 0; c < 4; ++c)
            painter.drawText(QRectF(area.left() + columns[c], y, area.width() - columns[c], unit * 1.4),
                             Qt::AlignLeft | Qt::AlignVCenter, cells[c]);
        y += unit * 1.4;
    }
    painter.restore();
    return y - area.top();
}

} // namespace

// Lays the page out from top to bottom, each block starting from the bottom of the one before, so
// a longer sentence pushes down the rest. Sizes follow from the page's own, most of them through
// `unit`, so the page looks alike at any resolution.
void paintChildReport(QPainter &painter, const QRectF &page, const ChildReport &report)
{
    painter.save();
    const qreal unit = page.width() / 60;
    setFontHeight(painter, unit * 1.6);
    painter.setPen(Qt::black);
    const QRectF heading(page.left(), page.top(), page.width(), unit * 2.4);
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Carnet de progrès de %1").arg(report.name));
    setFontHeight(painter, unit * 1.1);
    const QRectF period(page.left(), heading.bottom(), page.width(), unit * 1.8);
    painter.drawText(period, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Période : %1").arg(report.period));
    setFontHeight(painter, unit);
    // The sentence may wrap, so its height has to be measured. This comes after setFontHeight
    // because boundingRect uses the painter's current font, and the drawing below must use the
    // same one.
    const QRectF sentenceBox =
        painter.boundingRect(QRectF(page.left(), period.bottom() + unit * 0.5, page.width(), page.height()),
                             Qt::TextWordWrap, report.sentence);
    painter.drawText(sentenceBox, Qt::TextWordWrap, report.sentence);
    const QRectF summary(page.left(), sentenceBox.bottom() + unit * 0.3, page.width(), unit * 2);
    painter.drawText(
        summary, Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1, %2 sur 121 (connu : les trois dernières réponses "
                       "justes, leur temps médian sous %3 s)")
            .arg(counted(report.figures.answers(), QStringLiteral("réponse"), QStringLiteral("réponses")),
                 counted(report.figures.known(), QStringLiteral("fait connu"), QStringLiteral("faits connus")))
            .arg(KnownMedianMs / 1000));
    // The height is limited too, to leave room for the list and the chart: on a page of 600 by 850
    // the side is 289 and not 360.
    const qreal gridSide = std::min(page.width() * 0.6, page.height() * 0.34);
    const QRectF grid(page.left(), summary.bottom() + unit * 0.5, page.width(), gridSide);
    paintMasteryGrid(painter, grid, report.figures);
    // The grid centres itself in the page's width, so its left edge is worked out again here. A
    // twelfth of the side is one cell, which sets the legend under the first column of facts
    // instead of the headers.
    const QRectF legend(page.left() + (page.width() - gridSide) / 2 + gridSide / 12, grid.bottom() + unit * 0.5,
                        gridSide, unit * 1.6);
    paintMasteryLegend(painter, legend);
    // Painted before the chart because only its result tells where the list ends.
    const qreal listHeight = paintMissedList(
        painter, QRectF(page.left(), legend.bottom() + unit, page.width(), page.bottom() - legend.bottom()), unit,
        report.figures);
    // One of the two units is the gap above the list, which its height does not include; the other
    // separates it from the chart.
    const qreal chartTop = legend.bottom() + unit * 2 + listHeight;
    // The chart takes the height that is left, but no more than 0.45 of the width, so a short list
    // does not stretch it.
    const QRectF chart(page.left(), chartTop, page.width(), std::min(page.bottom() - chartTop, page.width() * 0.45));
    paintProgressChart(painter, chart, report.chartSlots);
    painter.restore();
}
