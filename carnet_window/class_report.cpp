// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/class_report.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// Draws the class's printed pages with a QPainter: the class page with its title, sentence, grid
// and two tables, and the short page of a child who has no carnet. Both pages take their measures
// from one unit, a sixtieth of the page's width, so the layout keeps its proportions at any
// resolution. The class page moves a y downwards from block to block, and the children's table
// comes last because it alone may start new pages. The helpers leave the font they set on the
// painter, so both page functions save the painter first and restore it at the end.
void setFontHeight(QPainter &painter, qreal pixels)
{
    QFont font = painter.font();
    // Pixel sizes are whole and QFont refuses one of zero or less: 12.9 becomes 12, and 0.4 is
    // raised to 1.
    font.setPixelSize(std::max(1, int(pixels)));
    painter.setFont(font);
}

// The grid's cells as the model gives them, with the factors as headers.
void paintGrid(QPainter &painter, const QRectF &area, const QAbstractItemModel &model)
{
    const int rows = model.rowCount(), columns = model.columnCount();
    // Cells are square, with one more row and column counted for the headers: 11 X 11 cells in an
    // area of 600 by 480 give min(600 / 12, 480 / 12) = 40.
    const qreal cell = std::min(area.width() / (columns + 1), area.height() / (rows + 1));
    painter.save();
    setFontHeight(painter, cell * 0.4);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.topLeft(), QSizeF(cell, cell)), Qt::AlignCenter, QStringLiteral("X"));
    for (int i = 0; i < columns; ++i)
        painter.drawText(QRectF(area.topLeft() + QPointF((i + 1) * cell, 0), QSizeF(cell, cell)), Qt::AlignCenter,
                         QString::number(i));
    for (int i = 0; i < rows; ++i)
        painter.drawText(QRectF(area.topLeft() + QPointF(0, (i + 1) * cell), QSizeF(cell, cell)), Qt::AlignCenter,
                         QString::number(i));
    for (int a = 0; a < rows; ++a)
        for (int b = 0; b < columns; ++b) {
            const QModelIndex index = model.index(a, b);
            // The + 1 steps over the headers: the model's cell (0, 0) lies one cell right of and
            // one below the area's corner.
            const QRectF box(area.topLeft() + QPointF((b + 1) * cell, (a + 1) * cell), QSizeF(cell, cell));
            painter.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max<qreal>(1, cell / 30)));
            painter.setBrush(index.data(Qt::BackgroundRole).value<QColor>());
            painter.drawRect(box);
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, index.data().toString());
        }
    painter.restore();
}

// Columns as wide as their widest text (the header's in bold); when they are
// too wide together, the last one, the longest text, gives up the room.
QList<qreal> columnWidths(const QFont &font, const QStringList &header, const QList<QStringList> &rows, qreal width,
                          qreal gap)
{
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font), boldMetrics(bold);
    QList<qreal> widths;
    // The gap is part of each width from here on; paintRow takes it off again, which keeps
    // neighbouring texts apart.
    for (const QString &text : header)
        widths << boldMetrics.horizontalAdvance(text) + gap;
    for (const QStringList &row : rows)
        for (qsizetype column = 0; column < row.size() && column < widths.size(); ++column)
            widths[column] = std::max(widths[column], metrics.horizontalAdvance(row[column]) + gap);
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    // With a width of 100 and columns of 30, 40 and 60, the others take 70 and the last shrinks to
    // 30. It is not squeezed below a quarter of the width, or below its own width if that is less:
    // after 50 and 40 it stops at 25, and the total is still 115.
    if (total > width && !widths.isEmpty()) {
        const qreal others = total - widths.last();
        widths.last() = std::max(width - others, std::min(widths.last(), width / 4));
        total = others + widths.last();
    }
    // Still too wide with the last column at its least: all shrink in proportion, here by 100 /
    // 115.
    if (total > width)
        for (qreal &w : widths)
            w *= width / total;
    return widths;
}

// One row of a table at `y`, each text cut with … where its column is too narrow.
void paintRow(QPainter &painter, qreal left, qreal y, qreal height, const QList<qreal> &widths,
              const QStringList &cells, qreal gap)
{
    // Measured with the painter's current font, so a header painted in bold is also cut by its
    // bold widths.
    const QFontMetricsF metrics(painter.font());
    qreal x = left;
    for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column) {
        const QString text = metrics.elidedText(cells[column], Qt::ElideRight, widths[column] - gap);
        painter.drawText(QRectF(x, y, widths[column] - gap, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += widths[column];
    }
}

// A table under its title from `top`; its rows go on over new pages while
// there are some. Returns where it ends on the last page.
qreal paintTable(QPainter &painter, QPagedPaintDevice *device, const QRectF &page, qreal top, qreal unit,
                 const QString &title, const QStringList &header, const QList<QStringList> &rows, qreal width)
{
    const qreal line = unit * 1.5, gap = unit * 0.8;
    setFontHeight(painter, unit * 1.1);
    painter.drawText(QRectF(page.left(), top, width, line * 1.2), Qt::AlignLeft | Qt::AlignVCenter, title);
    top += line * 1.4;
    setFontHeight(painter, unit * 0.9);
    // The widths are measured only once the rows' font is set; the title's larger font would make
    // them too wide.
    const QList<qreal> widths = columnWidths(painter.font(), header, rows, width, gap);
    // Paints the header and its rule at y and returns where the first row goes. The bold font
    // stays inside save and restore, so the rows after it are in the plain one.
    auto headerAt = [&](qreal y) {
        QFont bold = painter.font();
        bold.setBold(true);
        painter.save();
        painter.setFont(bold);
        paintRow(painter, page.left(), y, line, widths, header, gap);
        painter.restore();
        painter.drawLine(QPointF(page.left(), y + line), QPointF(page.left() + width, y + line));
        return y + line;
    };
    qreal y = headerAt(top);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // A row that would cross the bottom goes to a new page, under a repeated header. Without a
        // device, or when newPage() fails, y simply goes on down the same page.
        if (y + line > page.bottom() && device && device->newPage())
            y = headerAt(page.top());
        // The stripe is filled before the text, which it would otherwise cover. It follows the
        // row's number in the table, so the alternation goes on across pages.
        if (row % 2)
            painter.fillRect(QRectF(page.left(), y, width, line), QColor(0xF2, 0xF2, 0xF2));
        paintRow(painter, page.left(), y, line, widths, rows[row], gap);
        y += line;
    }
    return y;
}

// A title on one line, its font made smaller where it would be too wide.
void paintTitle(QPainter &painter, const QRectF &heading, qreal height, const QString &title)
{
    setFontHeight(painter, height);
    const qreal wide = QFontMetricsF(painter.font()).horizontalAdvance(title);
    // A title 800 wide at height 40, in a heading of 600, gets 40 * 600 / 800 * 0.98 = 29.4, set
    // as 29; the 0.98 leaves a little room to spare.
    if (wide > heading.width())
        setFontHeight(painter, height * heading.width() / wide * 0.98);
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace

// Draws on the current page and starts none itself; moving to a fresh page is the caller's part.
void paintNotPlayedPage(QPainter &painter, const QRectF &page, const QString &title)
{
    painter.save();
    painter.setPen(Qt::black);
    const qreal unit = page.width() / 60;
    paintTitle(painter, QRectF(page.left(), page.top(), page.width(), unit * 3), unit * 1.6, title);
    setFontHeight(painter, unit * 1.1);
    painter.drawText(QRectF(page.left(), page.top() + unit * 3, page.width(), unit * 2),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Pas encore joué : ce dossier n'a pas de carnet."));
    painter.restore();
}

void paintClassPage(QPainter &painter, QPagedPaintDevice &device, const QRectF &page, const ClassPage &content)
{
    painter.save();
    painter.setPen(Qt::black);
    const qreal unit = page.width() / 60;
    const QRectF heading(page.left(), page.top(), page.width(), unit * 3);
    paintTitle(painter, heading, unit * 1.6, content.title);
    qreal y = heading.bottom();
    if (!content.sentence.isEmpty()) {
        setFontHeight(painter, unit * 1.1);
        // The 8 units only bound the wrapping: y moves on by the height the text really takes, so
        // a short sentence leaves no hole above the grid.
        const QRectF room(page.left(), y + unit * 0.5, page.width(), unit * 8);
        const QRectF used = painter.boundingRect(room, Qt::TextWordWrap, content.sentence);
        painter.drawText(room, Qt::TextWordWrap, content.sentence);
        y = used.bottom();
    }
    y += unit;
    // On a page of 210 by 297 this is min(105, 95.04), so the height decides. The square keeps its
    // room even when there is no grid to draw.
    const qreal gridSide = std::min(page.width() * 0.5, page.height() * 0.32);
    if (content.grid)
        paintGrid(painter, QRectF(page.left(), y, gridSide, gridSide), *content.grid);
    setFontHeight(painter, unit * 0.9);
    painter.drawText(QRectF(page.left(), y + gridSide + unit * 0.3, page.width(), unit * 1.5),
                     Qt::AlignLeft | Qt::AlignVCenter, content.gridCaption);
    // The most-missed facts beside the grid, the children under both.
    const QRectF beside(page.left() + gridSide + unit * 2, y, page.width() - gridSide - unit * 2, gridSide);
    // No device is passed: a page break here would part this table from the grid and leave the y
    // of the children's table meaningless.
    paintTable(painter, nullptr, beside, y, unit, QStringLiteral("Les faits les plus manqués de la classe"),
               content.missedHeader, content.missedRows, beside.width());
    // The caption ends 1.8 units under the grid, so 3 units clear it.
    y += gridSide + unit * 3;
    paintTable(painter, &device, page, y, unit, QStringLiteral("Les enfants"), content.tableHeader, content.tableRows,
               page.width());
    painter.restore();
}
