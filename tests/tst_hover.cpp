// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hover highlight: the cell under the pointer turns red, the one left
// behind turns back to white, a green cell keeps its colour.

#include "fakes.h"
#include "mouse.h"

#include <QScreen>
#include <QTest>

class TestHover : public QObject
{
    Q_OBJECT
private slots:
    void hover()
    {
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        mouse::move(f.R(5), QPoint(10, 10));
        QCOMPARE(f.R(5).BackColor(), Red);
        mouse::move(f.R(6), QPoint(10, 10));
        QCOMPARE(f.R(6).BackColor(), Red);
        QCOMPARE(f.R(5).BackColor(), White);
        // Seen so on the screen, once the window has painted what changed.
        QTRY_COMPARE(f.screen()->grabWindow(f.winId()).toImage().pixelColor(mouse::inWindow(f.R(6), QPoint(3, 3))),
                     QColor(Qt::red));
        QCOMPARE(f.screen()->grabWindow(f.winId()).toImage().pixelColor(mouse::inWindow(f.R(5), QPoint(3, 3))),
                 QColor(Qt::white));

        f.R(7).setBackColor(Green);
        mouse::move(f.R(8), QPoint(10, 10));
        QCOMPARE(f.R(7).BackColor(), Green);
        QCOMPARE(f.R(6).BackColor(), White);
        QTest::mouseMove(f.Frame1->widget(), QPoint(1, 1)); // between the cells
        QCOMPARE(f.R(8).BackColor(), White);
        QCOMPARE(f.R(7).BackColor(), Green);
        mouse::move(f.R(7), QPoint(10, 10));
        QCOMPARE(f.R(7).BackColor(), Red);
        mouse::move(f.R(17), QPoint(10, 10));
        QCOMPARE(f.R(7).BackColor(), White);

        // Leaving the grid runs nothing: the last cell stays red.
        QTest::mouseMove(&f, QPoint(20, 400));
        QCOMPARE(f.R(17).BackColor(), Red);
        // Red text on a red cell: the hover changes only the background.
        f.R(17).setForeColor(Red);
        f.R_MouseMove(17, 0, 0, 0, 0);
        QCOMPARE(f.R(17).ForeColor(), Red);
    }
};

QTEST_MAIN(TestHover)
#include "tst_hover.moc"
