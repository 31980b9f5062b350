// The answer timer and its hint, the configuration panel's handlers, the
// hover highlight, and the help panel with its links.

#include "fakes.h"

#include <QLineEdit>
#include <QUrlQuery>
#include <QTest>

using namespace ctl;

namespace {

// Plays the form through its handlers and through real mouse and key events, then compares the
// controls with what the fakes recorded: settings written, reseeds and opened links. Each test
// builds its own GameFixture, so no state passes from one to the next. Tests that call handlers
// directly mostly use load(), those that send events to widgets use show(), and the start-up test
// takes the form before either. Scripted questions have to be queued before the edit that draws
// them, and the recorded writes cleared after the set-up edits, or the counts would include the
// preparation.
QList<int> cellsColoured(Form1 &f, OleColor colour)
{
    QList<int> cells;
    // The indices run from 0 to 109, 110 cells in all, and come out in ascending order, so a
    // result can be compared directly with a sorted list.
    for (qint16 i = 0; i <= 109; ++i)
        if (f.R(i).ForeColor() == colour)
            cells << i;
    return cells;
}

} // namespace

class TestPanel : public QObject
{
    Q_OBJECT
private slots:
    // ---- answer timer and hint

    void hintAndTimeOutTicks_data()
    {
        // A hintTick of 0 means that the hint never appears. The check box has a third, greyed
        // state with value 2, and that counts as off: only 1 turns the hint on.
        QTest::addColumn<int>("hintOption");
        QTest::addColumn<int>("hintTick");
        QTest::newRow("hint on") << 1 << 26;
        QTest::newRow("hint off") << 0 << 0;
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
        // The bar normally starts at 180. From 0 its width after tick n is exactly 100 x n, so the
        // hint is due at 2600, the first width above 2576.25, on tick 26, and the time-out at
        // 3500, the first above 3435, on tick 35.
        f.Label6->setWidth(0);
        pose(f, 3, 4);
        int firstHint = 0, timeOut = 0;
        // The limit of 40 leaves a few ticks beyond the expected 35, so a time-out that comes late
        // or not at all fails the comparison below instead of looping for ever.
        for (int tick = 1; tick <= 40 && !timeOut; ++tick) {
            f.Timer1_Timer();
            QVERIFY(!f.Fraconf->Visible());
            if (!firstHint && f.R(3).ForeColor() == Red)
                firstHint = tick;
            // The width is not compared on the tick that ends the time, because the bar is back at
            // 0 by then, as checked after the loop.
            if (f.MR.value() == 1)
                timeOut = tick;
            else
                QCOMPARE(f.Label6->Width(), 100.0f * tick);
        }
        QCOMPARE(firstHint, hintTick);
        QCOMPARE(timeOut, 35);
        QCOMPARE(f.Label6->Width(), 0.0f);
        QCOMPARE(f.Label7->Caption(), QString("3 X 4 = 12"));
        QCOMPARE(f.BR.value(), 0);
    }

    // Both thresholds are strict. The widths are set one step of 100 short, so that a single tick
    // lands exactly on 2576.25 and then exactly on 3435. These values have exact float
    // representations, so equality can be tested without a tolerance.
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
        // Three has ten multiples up to 30, but 12 and 24 are also multiples of 4 and end up
        // magenta, which leaves 8 red.
        QCOMPARE(cellsColoured(f, Red).size(), 8); // past the hint threshold, not past the end
    }

    // Red marks the first ten multiples of the first factor, magenta those of the second, and a
    // cell belonging to both ends magenta: with 3 x 4, 12 and 24 are missing from the red list.
    // With 11 the tenth multiple, 110, has no cell, so nine remain. With 0 all the multiples fall
    // on cell 0.
    void hintColours_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QList<int>>("red");
        QTest::addColumn<QList<int>>("magenta");
        QTest::newRow("3 x 4") << 3 << 4 << QList<int>{3, 6, 9, 15, 18, 21, 27, 30}
                               << QList<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40};
        QTest::newRow("second 11") << 2 << 11 << QList<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}
                                   << QList<int>{11, 22, 33, 44, 55, 66, 77, 88, 99};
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
        // A leftover colour from an earlier hint. No row expects 99 in red, so the call has to
        // clear old colours before painting new ones.
        f.R(99).setForeColor(Red);
        f.ShowPossibleValues();
        QCOMPARE(cellsColoured(f, Red), red);
        QCOMPARE(cellsColoured(f, Magenta), magenta);
        // No cell is in both lists, so subtracting both sizes from 110 gives the number that must
        // be black.
        QCOMPARE(cellsColoured(f, Black).size(), 110 - red.size() - magenta.size());
    }

    // One multiple that fails must not stop the others. 40000 is beyond 16 bits and -3 to -30 have
    // no cell, so nothing is coloured, yet the call returns normally. With 60 and 5, the multiples
    // of 60 from 120 on have no cell, but 60 itself and all ten multiples of 5 are still painted.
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
        QCOMPARE(cellsColoured(f, Red), QList<int>{60});
        QCOMPARE(cellsColoured(f, Magenta).size(), 10);
    }

    // An interval of 0 means no ticks here, although the timer counts as enabled. A plain QTimer
    // with interval 0 would do the opposite and fire whenever the event loop is idle, so Enabled
    // and isTicking are checked apart.
    void noStressNeverTicks()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Option2(2).setValue(true);
        f.Command2_Click();
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.Timer1->Interval(), 0);
        QVERIFY(!f.Timer1->isTicking());
    }

    // Command2 alternates between start and stop. One direct tick takes the bar from 180 to 280,
    // and stopping and starting again must leave it there. No event loop runs in this slot, so no
    // real tick can add to the width.
    void theBarIsNotResetByStartAndStop()
    {
        GameFixture game;
        Form1 &f = game.load();
        QCOMPARE(f.Label6->Width(), 180.0f);
        f.Command2_Click();
        f.Timer1_Timer();
        f.Command2_Click();
        f.Command2_Click();
        QCOMPARE(f.Label6->Width(), 280.0f);
    }

    void realTicksComeAtTheChosenSpeed()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Option2(1).setValue(true);
        f.Command2_Click();
        QCOMPARE(f.Timer1->Interval(), 200);
        // The macro runs the event loop while it waits, which lets the real timer fire. The limit
        // of 2000 ms leaves room for about ten ticks at 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!f.Fraconf->Visible(), 2000);
        // One tick gives 180 + 100 = 280. The comparison is not exact because more than one tick
        // may have arrived during the wait.
        QVERIFY(f.Label6->Width() >= 280.0f);
    }

    // ---- configuration panel

    void workedExamples()
    {
        // Limite holds one more than the number in Text3, so "1" gives 2, while LimiteB holds the
        // number in Text4 as it is. Several steps depend on the values left by the step before, so
        // their order matters.
        GameFixture game;
        Form1 &f = game.load();
        // Switching the avoid option off keeps its ban on the factors 0, 1 and 10 away from the
        // scripted questions, two of which use 10.
        f.Check1->setValue(0);

        // Text3 from 1 to 15: two questions, the box back to "11", "11" written twice.
        f.Text3->setText("1");
        QCOMPARE(f.Limite.value(), 2);
        game.store.writes.clear();
        game.random.script.clear();
        // The last argument equals Limite at the moment of the draw: 12 here, once the box has
        // been cut to 11, and 11 in the Text4 part.
        game.random.queueQuestion(2, 3, 12);
        game.random.queueQuestion(4, 5, 12);
        int reseeds = game.random.reseeds;
        // 15 is too high, so the handler puts "11" into the box, and that change runs the handler
        // again. Both runs draw a question and write the setting, which is why the second queued
        // question, 4 x 5, is the one left on display.
        f.Text3->setText("15");
        QCOMPARE(game.random.reseeds - reseeds, 2);
        QCOMPARE(f.Limite.value(), 12);
        QCOMPARE(f.Text3->Text(), QString("11"));
        QCOMPARE(f.Text1->Text() + "x" + f.Text2->Text(), QString("4x5"));
        QCOMPARE(game.store.writes, (QStringList{"limite=11", "limite=11"}));

        // Text3 emptied.
        game.store.writes.clear();
        reseeds = game.random.reseeds;
        // An empty box reads as 0, so Limite becomes 1. That is too low to draw a question, but
        // the setting is still written.
        f.Text3->setText("");
        QCOMPARE(f.Limite.value(), 1);
        QCOMPARE(game.random.reseeds, reseeds);
        QCOMPARE(game.store.writes, QStringList{"limite=0"});

        // Text4 from 1 to 15 while Limite is 11.
        f.Text3->setText("10");
        f.Text4->setText("1");
        QCOMPARE(f.Limite.value(), 11);
        game.store.writes.clear();
        game.random.script.clear();
        // With LimiteB cut to 10 and Limite at 11, 10 is the only table left, so both questions
        // use it. Their products, 30 and 40, differ, so the second is not refused as a repeat of
        // the first.
        game.random.queueQuestion(3, 10, 11);
        game.random.queueQuestion(4, 10, 11);
        f.oldRep = 1; // neither queued question repeats it
        reseeds = game.random.reseeds;
        f.Text4->setText("15");
        QCOMPARE(game.random.reseeds - reseeds, 2);
        QCOMPARE(f.LimiteB.value(), 10);
        QCOMPARE(f.Text4->Text(), QString("10"));
        QCOMPARE(game.store.writes, (QStringList{"limiteb=10", "limiteb=10"}));

        // Text4 set to 2: no question.
        game.store.writes.clear();
        reseeds = game.random.reseeds;
        f.Text4->setText("2");
        QCOMPARE(f.LimiteB.value(), 2);
        QCOMPARE(game.random.reseeds, reseeds);
        QCOMPARE(game.store.writes, QStringList{"limiteb=2"});
    }

    // The box not being edited keeps its loaded value: limite stays 11 in the Text4 rows and
    // limiteB stays 0 in the Text3 rows. Two identical writes are the sign of a cut value, because
    // replacing the box text runs the handler a second time.
    void boxEdits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("limiteB");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("text3 no number") << "3" << "abc" << "abc" << 1 << 0 << QStringList{"limite=0"};
        QTest::newRow("text4 no number") << "4" << "abc" << "abc" << 11 << 0 << QStringList{"limiteb=0"};
        QTest::newRow("text3 12") << "3" << "12" << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        QTest::newRow("text3 10.5 is clamped") << "3" << "10.5" << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        // A number that is in range leaves the box text as typed, letters included; only the
        // number 7 reaches the store.
        QTest::newRow("text3 leading number kept") << "3" << "7b" << "7b" << 8 << 0 << QStringList{"limite=7"};
        QTest::newRow("text3 leading zero") << "3" << "011" << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        QTest::newRow("text3 huge") << "3" << "99999" << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        QTest::newRow("text3 exponent") << "3" << "1e9" << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        // The variable and the store part ways here: LimiteB stops at the 16-bit bound -32768,
        // while the store gets -99999. The next row is similar: 2.5 rounds to the even 2 in
        // LimiteB but is stored as 2.5.
        QTest::newRow("text4 huge negative") << "4" << "-99999" << "-99999" << 11 << -32768 << QStringList{"limiteb=-99999"};
        QTest::newRow("text4 fraction") << "4" << "2.5" << "2.5" << 11 << 2 << QStringList{"limiteb=2.5"};
        QTest::newRow("text4 above the top") << "4" << "99999" << "10" << 11 << 10 << QStringList{"limiteb=10", "limiteb=10"};
    }
    void boxEdits()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        GameFixture game;
        Form1 &f = game.load();
        TextBox *target = box == "3" ? f.Text3 : f.Text4;
        target->setText(text); // must return, whatever the text
        QTEST(target->Text(), "shown");
        QTEST(int(f.Limite.value()), "limite");
        QTEST(int(f.LimiteB.value()), "limiteB");
        QTEST(game.store.writes, "writes");
        // Even absurd bounds must leave a question on display whose second factor lies between 0
        // and 11.
        const int second = int(LeadingNumber(f.Text2->Text()));
        QVERIFY(second >= 0 && second <= 11);
    }

    // The two boxes start drawing at different numbers: Text3 from 2 upwards, Text4 from 3
    // upwards. The rows stand on either side of each threshold.
    void typingATableDrawsAQuestionPastTheThreshold_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("draws");
        QTest::newRow("highest 1") << "3" << "1" << false;
        QTest::newRow("highest 2") << "3" << "2" << true;
        QTest::newRow("lowest 2") << "4" << "2" << false;
        QTest::newRow("lowest 3") << "4" << "3" << true;
    }
    void typingATableDrawsAQuestionPastTheThreshold()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, draws);
        GameFixture game;
        Form1 &f = game.show();
        auto *edit = static_cast<QLineEdit *>((box == "3" ? f.Text3 : f.Text4)->widget());
        edit->setFocus();
        // Selecting the old text makes the typed digit replace it. Without this the digit would be
        // added to the number already there and test another value.
        edit->selectAll();
        const int reseeds = game.random.reseeds;
        const QString question = f.Text1->Text() + "x" + f.Text2->Text();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
        // Only whether a reseed happened matters here, not how many. The question text is compared
        // just for the rows without a draw, where it has to be unchanged.
        QCOMPARE(game.random.reseeds > reseeds, draws);
        if (!draws)
            QCOMPARE(f.Text1->Text() + "x" + f.Text2->Text(), question);
    }

    // The lowest table may not pass the highest: with 5 in Text3, an 8 in Text4 is pulled back to
    // 5, and a question is drawn.
    void lowerBoxFollowsTheUpperOne()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Text3->setText("5");
        const int reseeds = game.random.reseeds;
        f.Text4->setText("8");
        QCOMPARE(f.Text4->Text(), QString("5"));
        QCOMPARE(f.LimiteB.value(), 5);
        QVERIFY(game.random.reseeds > reseeds);
    }

    // -99999 + 1 lies far below the 16-bit range, so Limite stops at -32768. The highest table
    // would then be -32769, which does not fit either, so the 1 typed in Text4 is cut to -32768 in
    // the box, in LimiteB and in the store.
    void negativeBoundsSaturate()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Text3->setText("-99999");
        QCOMPARE(f.Limite.value(), -32768);
        f.Text4->setText("1");
        QCOMPARE(f.Text4->Text(), QString("-32768"));
        QCOMPARE(f.LimiteB.value(), -32768);
        QCOMPARE(game.store.writes.last(), QString("limiteb=-32768"));
    }

    // The selection makes one Backspace empty the whole box, which writes 0. The digit 1 writes 1,
    // and the 5 makes it "15", which is cut to 11 and so written twice.
    void typingInTheBoxWritesEveryKeystroke()
    {
        GameFixture game;
        Form1 &f = game.show();
        QLineEdit *edit = static_cast<QLineEdit *>(f.Text3->widget());
        edit->selectAll();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "15");
        QCOMPARE(game.store.writes, (QStringList{"limite=0", "limite=1", "limite=11", "limite=11"}));
        QCOMPARE(f.Text3->Text(), QString("11"));
    }

    // The form is taken straight from the fixture, without load() or show(). Text set at this
    // stage must not change the bounds, write a setting or draw a question, or filling the boxes
    // at start-up would overwrite the stored values.
    void handlersAreInertDuringStartUp()
    {
        GameFixture game;
        Form1 &f = *game.form;
        f.Text3->setText("7");
        f.Text4->setText("2");
        QCOMPARE(f.Limite.value(), 0);
        QCOMPARE(f.LimiteB.value(), 0);
        QVERIFY(game.store.writes.isEmpty());
        QCOMPARE(game.random.reseeds, 0);
    }

    // The write hangs on the mouse release, not on the change of value: the space bar takes the
    // box from 1 to 0 and stores nothing, while each click stores the new value.
    void avoidOptionIsWrittenOnMouseRelease()
    {
        GameFixture game;
        Form1 &f = game.show();
        QWidget *box = f.Check1->widget();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(f.Check1->Value(), 0);
        QVERIFY(game.store.writes.isEmpty());
        // The click lands near the left edge, where the check box draws its square, at half the
        // height of the widget.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(f.Check1->Value(), 1);
        QCOMPARE(game.store.writes, QStringList{"zero=1"});
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(game.store.writes, (QStringList{"zero=1", "zero=0"}));
    }

    // ---- hover

    void hover()
    {
        // The moves form one sequence: each step relies on the cell left highlighted by the step
        // before, so they cannot be reordered.
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseMove(f.R(5).widget(), QPoint(10, 10));
        QCOMPARE(f.R(5).BackColor(), Red);
        QTest::mouseMove(f.R(6).widget(), QPoint(10, 10));
        QCOMPARE(f.R(6).BackColor(), Red);
        QCOMPARE(f.R(5).BackColor(), White);

        // A green cell that the mouse has not entered must survive the clean-up: moving from 6 to
        // 8 whitens 6 and leaves 7 alone. Once the mouse enters 7 its green is lost, for it turns
        // red and then white on leaving.
        f.R(7).setBackColor(Green);
        QTest::mouseMove(f.R(8).widget(), QPoint(10, 10));
        QCOMPARE(f.R(7).BackColor(), Green);
        QCOMPARE(f.R(6).BackColor(), White);
        QTest::mouseMove(f.Frame1->widget(), QPoint(1, 1)); // between the cells
        QCOMPARE(f.R(8).BackColor(), White);
        QCOMPARE(f.R(7).BackColor(), Green);
        QTest::mouseMove(f.R(7).widget(), QPoint(10, 10));
        QCOMPARE(f.R(7).BackColor(), Red);
        QTest::mouseMove(f.R(17).widget(), QPoint(10, 10));
        QCOMPARE(f.R(7).BackColor(), White);

        // Leaving the grid runs nothing: the last cell stays red.
        QTest::mouseMove(&f, QPoint(20, 400));
        QCOMPARE(f.R(17).BackColor(), Red);
        // Red text on a red cell: the hover changes only the background.
        f.R(17).setForeColor(Red);
        f.R_MouseMove(17, 0, 0, 0, 0);
        QCOMPARE(f.R(17).ForeColor(), Red);
    }

    // ---- help panel and links

    void helpPanelOpensAndCloses()
    {
        GameFixture game;
        Form1 &f = game.show();
        QTest::mouseClick(f.Command3->widget(), Qt::LeftButton);
        QVERIFY(f.FRAAP->Visible());
        QCOMPARE(f.Label10(0).Caption(), QString("Chiffrelune. Version : 1.0"));
        QVERIFY(f.Image1->hasPicture());
        // A second call leaves the panel open: the button opens it and does not toggle it.
        f.Command3_Click();
        QVERIFY(f.FRAAP->Visible());
        // The panel covers the grid and every other control.
        for (Control *covered : {static_cast<Control *>(f.Frame1), static_cast<Control *>(f.Command1),
                                 static_cast<Control *>(f.Picture2), static_cast<Control *>(f.Fraconf)}) {
            // childAt returns the topmost visible child at a point, so it finds the panel, or
            // something inside it, only if the panel is stacked above the control. With nothing at
            // the point the result is null and the check below fails.
            QWidget *hit = f.childAt(covered->widget()->geometry().center());
            QVERIFY(hit == f.FRAAP->widget() || f.FRAAP->widget()->isAncestorOf(hit));
        }
        QTest::mouseClick(f.Command5->widget(), Qt::LeftButton);
        QVERIFY(!f.FRAAP->Visible());
        QCOMPARE(f.Label10(0).Caption(), QString("Chiffrelune. Version : 1.0"));
        QVERIFY(f.Image1->hasPicture());
    }

    // The help panel shows look-alikes of the game's controls. Using them must not start the
    // timer, change the real options, draw a question or store anything, and Text5 keeps its "8"
    // when a 9 is typed.
    void copiesInTheHelpPanelDoNothing()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.Command3_Click();
        const QString question = f.Text1->Text() + f.Text2->Text();
        QTest::mouseClick(f.Command6->widget(), Qt::LeftButton);
        QTest::mouseClick(f.Check3->widget(), Qt::LeftButton, {}, QPoint(6, 10));
        QTest::mouseClick(f.Check4->widget(), Qt::LeftButton, {}, QPoint(6, 7));
        QTest::keyClicks(f.Text5->widget(), "9");
        QCOMPARE(f.Text5->Text(), QString("8"));
        QVERIFY(!f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Commencer"));
        QCOMPARE(f.Check1->Value(), 1);
        QCOMPARE(f.Check2->Value(), 1);
        QCOMPARE(f.Text1->Text() + f.Text2->Text(), question);
        QVERIFY(game.store.writes.isEmpty());
    }

    void theGameGoesOnBehindTheHelpPanel()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.Command2_Click();
        f.Command3_Click();
        QVERIFY(f.Timer1->isTicking());
        // The next tick takes the bar to 3500, past 3435, so the time runs out while the panel is
        // open. The panel stays up and the timer goes on, as it does after the panel closes.
        f.Label6->setWidth(3400);
        pose(f, 6, 7);
        f.Timer1_Timer();
        QCOMPARE(f.MR.value(), 1);
        QVERIFY(f.FRAAP->Visible());
        QVERIFY(f.Timer1->isTicking());
        f.Command5_Click();
        QVERIFY(!f.FRAAP->Visible());
        QVERIFY(f.Timer1->isTicking());
        QCOMPARE(f.Command2->Caption(), QString("Arreter"));
    }

    // The name goes into the mail subject and has to be percent-encoded there. Left raw, an &
    // would begin another mail field and a # would cut off the rest as a fragment, so the second
    // row expects %26 and %23 in their place.
    void links_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("mail");
        QTest::newRow("plain") << "chiffrelune" << QByteArray("mailto:auteur@example.org?subject=chiffrelune%20V1.0.0");
        QTest::newRow("hostile name") << "a&cc=x@evil.example#b?c d"
                                      << QByteArray("mailto:auteur@example.org?subject=a%26cc%3Dx%40evil.example%23b%3Fc%20d%20V1.0.0");
    }
    void links()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, mail);
        GameFixture game;
        game.name = name;
        Form1 &f = game.show();
        f.Command3_Click();
        QTest::mouseClick(f.Label13->widget(), Qt::LeftButton);
        QTest::mouseClick(f.Label15->widget(), Qt::LeftButton);
        QCOMPARE(game.opener.opened.size(), 2);
        // The links are recorded in the order of the clicks, so the mail comes first and the site
        // second.
        const QUrl mailUrl = game.opener.opened[0];
        QCOMPARE(mailUrl.toEncoded(), mail);
        QCOMPARE(mailUrl.scheme(), QString("mailto"));
        QCOMPARE(mailUrl.path(), QString("auteur@example.org"));
        // Decoding the subject must give back the exact name, which shows that nothing was lost or
        // encoded twice.
        QCOMPARE(QUrlQuery(mailUrl).queryItemValue("subject", QUrl::FullyDecoded), name + " V1.0.0");
        // The label shows the address without a final slash, and the opened one has it.
        QCOMPARE(game.opener.opened[1], QUrl(f.Label15->Caption() + "/"));
        QCOMPARE(game.opener.opened[1].toString(), QString("https://example.org/"));
    }

    void linksAreOnlyInTheOpenPanel()
    {
        GameFixture game;
        Form1 &f = game.show();
        QTest::mouseClick(f.Label13->widget(), Qt::LeftButton);
        QVERIFY(game.opener.opened.isEmpty());
    }
};

// The form is made of widgets, so this suite needs a QApplication, which this macro creates.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
