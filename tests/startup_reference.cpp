// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick of bench_startup: one 837 x 423 widget that paints, in one
// paintEvent, the texts that the game's window shows when it opens, with the
// same fonts at the same places. Nothing else: no controls, no pictures.

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

struct Text
{
    int x, y, w, h;
    const char *text;
    int flags = Qt::AlignLeft | Qt::AlignTop;
};

// Pixels in the window; the configuration panel lies at (14, -2), its speed
// frame at (173, 73); a radio or check box's text stands 17 px past its left.
const Text DialogTexts[] = {
    {17, 6, 61, 14, "Tables: "},
    {17, 19, 119, 16, "Entre        et:"},
    {17, 32, 30, 19, "0", Qt::AlignCenter},
    {64, 32, 30, 19, "10", Qt::AlignCenter},
    {145, 8, 129, 16, "Bonnes réponses requises"},
    {161, 25, 36, 13, "10 ", Qt::AlignLeft | Qt::AlignVCenter},
    {161, 40, 36, 13, "15", Qt::AlignLeft | Qt::AlignVCenter},
    {161, 55, 36, 13, "20", Qt::AlignLeft | Qt::AlignVCenter},
    {204, 25, 36, 13, "50", Qt::AlignLeft | Qt::AlignVCenter},
    {34, 75, 205, 21, "Afficher les valeurs possibles", Qt::AlignLeft | Qt::AlignVCenter},
    {34, 101, 106, 14, "Eviter les 1 , 0 et 10", Qt::AlignLeft | Qt::AlignVCenter},
    {198, 74, 55, 13, "Lent", Qt::AlignLeft | Qt::AlignVCenter},
    {198, 90, 55, 13, "Rapide", Qt::AlignLeft | Qt::AlignVCenter},
    {194, 106, 65, 13, "No Stress", Qt::AlignLeft | Qt::AlignVCenter},
    {253, 160, 79, 18, "Commencer", Qt::AlignHCenter | Qt::AlignTop},
    {200, 391, 89, 18, "Aide / A Propos ", Qt::AlignHCenter | Qt::AlignTop},
    {288, 391, 54, 18, "Quitter", Qt::AlignHCenter | Qt::AlignTop},
};

class Reference : public QWidget
{
public:
    Reference()
    {
        setWindowTitle(QStringLiteral("Chiffrelune..."));
        setFixedSize(837, 423);
        m_dialog = QFont(QStringLiteral("Liberation Sans"));
        m_dialog.setPixelSize(10);
        m_cell = QFont(QStringLiteral("Liberation Sans"));
        m_cell.setPixelSize(21);
        m_cell.setBold(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setFont(m_dialog);
        for (const Text &t : DialogTexts)
            painter.drawText(QRect(t.x, t.y, t.w, t.h), t.flags, QString::fromUtf8(t.text));
        painter.setFont(m_cell);
        for (int i = 0; i <= 109; ++i)
            painter.drawText(QRect(360 + 46 * (i % 10), 38 + 30 * (i / 10), 43, 27), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(i));
    }

private:
    QFont m_dialog, m_cell;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Reference window;
    if (QScreen *screen = app.primaryScreen())
        window.move(screen->geometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
