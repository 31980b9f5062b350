// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The answer timer and its hint: the ticks that fill the time bar, the
// time-out, and the multiples coloured past three quarters of the time.

#include "fakes.h"

#include <QTest>

namespace {

// Gives the indexes in ascending order, so a result compares directly with a written list. The
// grid must be built first, because R(1) to R(109) do not exist before that.
QList<int> cellsColoured(Form1 &f, OleColor colour)
{
    QList<int> cells;
    for (qint16 i = 0; i <= 109; ++i)
        if (f.R(i).ForeColor() == colour)
            cells << i;
    return cells;
}

} // namespace

// Most tests call Timer1_Timer() themselves instead of waiting, which makes the number of ticks
// exact; only the last one lets the real timer run. A tick adds 100 twips to Label6, and the hint
// and the time-out both depend on that width alone.
class TestTimerHint : public QObject
{
    Q_OBJECT
private slots:
    void hintAndTimeOutTicks_data()
    {
        QTest::addColumn<int>("hintOption");
        QTest::addColumn<int>("hintTick");
        // The hint comes once the bar is wider than 2576.25: 25 ticks give 2500, 26 give 2600. A
        // hintTick of 0 stands for no hint at all.
        QTest::newRow("hint on") << 1 << 26;
        QTest::newRow("hint off") << 0 << 0;
        // Greyed is not checked: only the state 1 turns the hint on.
        QTest::newRow("hint greyed") << 2 << 0;
    }
    void hintAndTimeOutTicks()
    {
        QFETCH(int, hintOption);
        QFETCH(int, hintTick);
        GameFixture game;
        Form1 &f = game.load();
        f.Command2_Click();
        f.Check2->setValue(hintOption);
        // The bar is 180 wide at first; from 0, its width after a tick is simply 100 times the
        // tick number.
        f.Label6->setWidth(0);
        pose(f, 3, 4);
        int firstHint = 0, timeOut = 0;
        // The bound of 40 lies above the expected 35, so a time-out that never comes fails the
        // comparison below instead of looping for ever.
        for (int tick = 1; tick <= 40 && !timeOut; ++tick) {
            f.Timer1_Timer();
            QVERIFY(!f.Fraconf->Visible());
            // Cell 3 is the first multiple of the first factor and not one of 4, so it turns red
            // as soon as the hint is given.
            if (!firstHint && f.R(3).ForeColor() == Red)
                firstHint = tick;
            // The tick that times out also empties the bar, so the width rule is checked on the
            // other ticks only.
            if (f.MR.value() == 1)
                timeOut = tick;
            else
                QCOMPARE(f.Label6->Width(), 100.0f * tick);
        }
        QCOMPARE(firstHint, hintTick);
        // The end is at 3435: 34 ticks give 3400, which is still inside, and 35 give 3500.
        QCOMPARE(timeOut, 35);
        QCOMPARE(f.Label6->Width(), 0.0f);
        QCOMPARE(f.Label7->Caption(), QString("3 X 4 = 12"));
        QCOMPARE(f.BR.value(), 0);
    }

    // Both comparisons are strict. The bar is set one step short of each threshold, so that a
    // single tick lands exactly on it: 2576.25, three quarters of 3435, gives no hint, and 3435
    // gives no time-out.
    void equalWidthsGiveNeither()
    {
        GameFixture game;
        Form1 &f = game.load();
        pose(f, 3, 4);
        f.Label6->setWidth(2576.25f - 100);
        f.Timer1_Timer();
        QCOMPARE(f.Label6->Width(), 2576.25f);
        QVERIFY(cellsColoured(f, Red).isEmpty());
        f.Label6->setWidth(3435 - 100);
        f.Timer1_Timer();
        QCOMPARE(f.MR.value(), 0);
        QCOMPARE(f.Label6->Width(), 3435.0f);
        QCOMPARE(cellsColoured(f, Red).size(), 8); // past the hint threshold, not past the end
    }

    // The multiples run from 1 to 10 times each factor, red for the first and magenta for the
    // second. Magenta is applied last, so for 3 x 4 the shared cells 12 and 24 are missing from
    // the red list.
    void hintColours_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QList<int>>("red");
        QTest::addColumn<QList<int>>("magenta");
        QTest::newRow("3 x 4") << 3 << 4 << QList<int>{3, 6, 9, 15, 18, 21, 27, 30}
                               << QList<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40};
        // 10 x 11 = 110 is past the last cell, 109, so only nine cells turn magenta.
        QTest::newRow("second 11") << 2 << 11 << QList<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}
                                   << QList<int>{11, 22, 33, 44, 55, 66, 77, 88, 99};
        // All ten multiples of 0 fall on the same cell.
        QTest::newRow("first 0") << 0 << 5 << QList<int>{0} << QList<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
        QTest::newRow("second 0") << 7 << 0 << QList<int>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70} << QList<int>{0};
    }
    void hintColours()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QList<int>, red);
        QFETCH(QList<int>, magenta);
        GameFixture game;
        Form1 &f = game.load();
        pose(f, first, second);
        // A colour left over from an earlier hint: 99 is in no red list, so the call must clear it
        // before colouring.
        f.R(99).setForeColor(Red);
        f.ShowPossibleValues();
        QCOMPARE(cellsColoured(f, Red), red);
        QCOMPARE(cellsColoured(f, Magenta), magenta);
        QCOMPARE(cellsColoured(f, Black).size(), 110 - red.size() - magenta.size());
    }

    void hintSkipsOnlyTheFailingStatements()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Text1->setText("40000"); // no multiple converts, none has a cell
        f.Text2->setText("-3");
        f.ShowPossibleValues();
        QCOMPARE(cellsColoured(f, Black).size(), 110);
        f.Text1->setText("60");
        f.Text2->setText("5");
        f.ShowPossibleValues();
        // 60 is the only multiple of 60 with a cell; 120 and those after it are skipped one by
        // one, and the ten multiples of 5 are still coloured afterwards.
        QCOMPARE(cellsColoured(f, Red), QList<int>{60});
        QCOMPARE(cellsColoured(f, Magenta).size(), 10);
    }

    void noStressNeverTicks()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Option2(2).setValue(true);
        f.Command2_Click();
        QVERIFY(f.Timer1->Enabled());
        // With an interval of 0 the timer counts as enabled but does not run, so the bar never
        // fills.
        QCOMPARE(f.Timer1->Interval(), 0);
        QVERIFY(!f.Timer1->isTicking());
    }

    void theBarIsNotResetByStartAndStop()
    {
        GameFixture game;
        Form1 &f = game.load();
        QCOMPARE(f.Label6->Width(), 180.0f);
        f.Command2_Click();
        f.Timer1_Timer();
        f.Command2_Click();
        f.Command2_Click();
        // 180 at creation plus one tick of 100; the stop and the new start leave it as it was.
        QCOMPARE(f.Label6->Width(), 280.0f);
    }

    void realTicksComeAtTheChosenSpeed()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Option2(1).setValue(true);
        f.Command2_Click();
        QCOMPARE(f.Timer1->Interval(), 200);
        // The wait runs the event loop, so only real ticks can act here. More than one may pass
        // before the check, hence a lower bound of 180 + 100 for the width.
        QTRY_VERIFY_WITH_TIMEOUT(!f.Fraconf->Visible(), 2000);
        QVERIFY(f.Label6->Width() >= 280.0f);
    }
};

QTEST_MAIN(TestTimerHint)
#include "tst_timer_hint.moc"
