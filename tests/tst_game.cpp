// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A game from start to end: start and stop, goals and speeds, questions,
// answers and their penalty, the score line and gauges, winning and losing,
// and whole games played by mouse.

#include "fakes.h"
#include "mouse.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusServer>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cmath>

// Plays the game's form through a GameFixture, whose clock, random draws, stored settings and
// stacker are under the test's control. A test loads or shows Form1, sets counters or poses a
// question, then answers by calling R_Click() or by clicking a cell. A wrong answer goes through a
// short yield that handles waiting events, then through a pause on the fixture's clock, and then
// to the next question; many checks look at what happens at each of these points. Because the
// clock is the fixture's, pauses are measured by its readings. Settings have to be put in the
// store before load(), which reads them.
class TestGame : public QObject
{
    Q_OBJECT
private slots:
    // ---- start and stop

    void startAndStop_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("panelHiddenAtOnce");
        QTest::newRow("Lent") << 0 << 500 << false;
        QTest::newRow("Rapide") << 1 << 200 << false;
        // No Stress has an interval of 0: the timer counts as enabled but does not tick, so the
        // game is running without a time limit.
        QTest::newRow("No Stress") << 2 << 0 << true;
    }
    void startAndStop()
    {
        QFETCH(int, speed);
        QFETCH(int, interval);
        QFETCH(bool, panelHiddenAtOnce);
        GameFixture game;
        Form1 &f = game.load();
        f.Option2(qint16(speed)).setValue(true);
        // Both are shown by hand first, so that finding them hidden later proves that the click on
        // Command2 hid them.
        f.Command4->setVisible(true);
        f.FraR->setVisible(true);
        f.Command2_Click();
        QCOMPARE(f.Timer1->Interval(), interval);
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.Timer1->isTicking(), interval > 0);
        QCOMPARE(f.Command2->Caption(), QString("Arreter"));
        QCOMPARE(f.Fraconf->Visible(), !panelHiddenAtOnce);
        QVERIFY(!f.FraR->Visible());
        QVERIFY(!f.Command4->Visible());
        // Shown again by hand, so that the stop has to settle the panel anew: it hides it in No
        // Stress and leaves it in place at the other two speeds.
        f.Fraconf->setVisible(true);
        f.Command2_Click();
        QVERIFY(!f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Commencer"));
        QCOMPARE(f.Fraconf->Visible(), !panelHiddenAtOnce);
    }

    void goalsAndSpeedsAreSeparateGroups()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Option2(1).setValue(true);
        // Goal 10 at index 0 comes last on purpose: it is the one that must still be chosen after
        // the speed changes below.
        const std::pair<qint16, int> goals[] = {{1, 15}, {2, 20}, {4, 50}, {0, 10}};
        for (auto [index, goal] : goals) {
            QTest::mouseClick(f.Option1(index).widget(), Qt::LeftButton, {}, QPoint(6, 6));
            f.Option1(index).setValue(true);
            QCOMPARE(f.MAX.value(), goal);
            QVERIFY(f.Option2(1).Value());
        }
        // The same check the other way round: a new speed replaces the old speed and leaves the
        // goal alone.
        f.Option2(2).setValue(true);
        QVERIFY(f.Option1(0).Value());
        QVERIFY(!f.Option2(1).Value());
    }

    void speedChangeTakesEffectAtTheNextQuestion()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Command2_Click();
        f.Option2(1).setValue(true);
        // Still the 500 ms of the running question. NewQuestion() is what reads the chosen speed,
        // so a change of option does not alter the time left for the question on show.
        QCOMPARE(f.Timer1->Interval(), 500);
        f.NewQuestion();
        QCOMPARE(f.Timer1->Interval(), 200);
        QVERIFY(f.Timer1->Enabled());
    }

    void restartRunsTheTimerButKeepsTheCaption()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Command4->setVisible(true);
        f.FraR->setVisible(true);
        // Counted from here, so that reseeds made while loading do not pass for one made by the
        // click.
        const int before = game.random.reseeds;
        f.Command4_Click();
        QVERIFY(game.random.reseeds > before);
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Commencer"));
        QVERIFY(!f.FraR->Visible());
        QVERIFY(!f.Command4->Visible());
    }

    // ---- questions

    void questionsKeepToTheirRules_data()
    {
        // The first factor runs up to 9, the second comes from the chosen tables. Each row gives
        // the settings as stored and the bounds that the drawn factors must keep to.
        QTest::addColumn<QString>("lowest");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<int>("avoid");
        QTest::addColumn<int>("firstMin");
        QTest::addColumn<int>("secondMin");
        QTest::addColumn<int>("secondMax");
        // With avoid at 1 the factors 0, 1 and 10 are left out: tables 0 to 10 shrink to 2 to 9
        // for the second factor, and the first starts at 2.
        QTest::newRow("defaults") << "0"
                                  << "10" << 1 << 2 << 2 << 9;
        QTest::newRow("avoid off") << "0"
                                   << "10" << 0 << 0 << 0 << 10;
        QTest::newRow("tables 2 to 10, avoiding") << "2"
                                                  << "10" << 1 << 2 << 2 << 9;
        // 2 is the third state of the check box, neither on nor off. Only 1 turns the rule on, so
        // 0 and 1 are drawn here.
        QTest::newRow("greyed counts as off") << "0"
                                              << "5" << 2 << 0 << 0 << 5;
        QTest::newRow("table 11") << "3"
                                  << "11" << 0 << 0 << 3 << 11;
        // A single table leaves the products 14 to 63 in steps of 7. Refusing the previous one
        // still leaves others, so no rule has to give way.
        QTest::newRow("one table") << "7"
                                   << "7" << 1 << 2 << 7 << 7;
    }
    void questionsKeepToTheirRules()
    {
        QFETCH(QString, lowest);
        QFETCH(QString, highest);
        QFETCH(int, avoid);
        QFETCH(int, firstMin);
        QFETCH(int, secondMin);
        QFETCH(int, secondMax);
        GameFixture game;
        game.store.values["chiffrelune/data/limite"] = highest;
        game.store.values["chiffrelune/data/limiteb"] = lowest;
        game.store.values["chiffrelune/data/zero"] = QString::number(avoid);
        Form1 &f = game.load();
        QSet<int> firsts, seconds;
        int previous = f.oldRep.value();
        float left = f.Text1->Left();
        // Many rounds are needed because the checks after the loop require the smallest first
        // factor and the largest second factor to have turned up at least once.
        for (int n = 0; n < 400; ++n) {
            // Reddens a different cell in each round, going through 0 to 109 and starting over.
            // NewQuestion() has to turn them black again; one it missed would still be red in the
            // check after the loop.
            f.R(qint16(n % 110)).setForeColor(Red);
            f.NewQuestion();
            const int first = int(LeadingNumber(f.Text1->Text()));
            const int second = int(LeadingNumber(f.Text2->Text()));
            QVERIFY(first >= firstMin && first <= 9);
            QVERIFY(second >= secondMin && second <= secondMax);
            if (avoid == 1)
                QVERIFY(second != 10);
            QVERIFY2(first * second != previous,
                     qPrintable(QString("%1 x %2 after %3").arg(first).arg(second).arg(previous)));
            QCOMPARE(f.oldRep.value(), first * second);
            QVERIFY(f.Text1->Left() != left); // the boxes trade places every time
            // Together with the check above this holds the boxes to a true exchange: the two
            // positions must add up to 3285, so one cannot move without the other.
            QCOMPARE(f.Text1->Left() + f.Text2->Left(), 450.0f + 2835.0f);
            left = f.Text1->Left();
            previous = first * second;
            firsts << first;
            seconds << second;
        }
        for (qint16 i = 0; i <= 109; ++i)
            QCOMPARE(f.R(i).ForeColor(), Black);
        // Staying within the bounds is not enough: a draw that left out permitted factors would
        // pass the loop. Reaching both ends shows that the rules do not refuse too much.
        QCOMPARE(*std::min_element(firsts.begin(), firsts.end()), firstMin);
        QCOMPARE(*std::max_element(seconds.begin(), seconds.end()), secondMax);
    }

    void questionsReseedBeforeEveryAttempt()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.oldRep = 12;
        // Draws left in the script would be used before the three queued here and upset the count.
        game.random.script.clear();
        game.random.queueQuestion(3, 4, 11); // same product as before: rejected
        game.random.queueQuestion(1, 5, 11); // factor 1 with avoid on: rejected
        game.random.queueQuestion(6, 7, 11);
        const int before = game.random.reseeds;
        f.NewQuestion();
        // One reseed for each attempt: 3 x 4 repeats the product 12, 1 x 5 has a factor to avoid,
        // and 6 x 7 is accepted as the third.
        QCOMPARE(game.random.reseeds - before, 3);
        QCOMPARE(f.Text1->Text(), QString("6"));
        QCOMPARE(f.Text2->Text(), QString("7"));
    }

    void settingsWithoutAQuestionStillGiveOne_data()
    {
        QTest::addColumn<QString>("lowest");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<int>("avoid");
        QTest::addColumn<int>("secondMin");
        QTest::addColumn<int>("secondMax");
        // Bounds in the wrong order are taken as a range all the same: 8 and 5 give second factors
        // from 5 to 8.
        QTest::newRow("lowest above highest") << "8"
                                              << "5" << 1 << 5 << 8;
        QTest::newRow("tables 0 to 0") << "0"
                                       << "0" << 0 << 0 << 0;
        // No table from 0 to 1 survives the avoid rule, so that rule gives way and the second
        // factor may be 0 or 1.
        QTest::newRow("highest 1 with avoid") << "0"
                                              << "1" << 1 << 0 << 1;
        QTest::newRow("tables 10 to 10 with avoid") << "10"
                                                    << "10" << 1 << 10 << 10;
        // Negative tables count as 0, which leaves 0 as the only second factor.
        QTest::newRow("negative tables") << "-5"
                                         << "-3" << 0 << 0 << 0;
        // 99999 is cut down to 11, the highest table. It is then still above 4, so the range runs
        // from 4 to 11.
        QTest::newRow("huge lowest") << "99999"
                                     << "4" << 1 << 4 << 11;
    }
    void settingsWithoutAQuestionStillGiveOne()
    {
        QFETCH(QString, lowest);
        QFETCH(QString, highest);
        QFETCH(int, avoid);
        QFETCH(int, secondMin);
        QFETCH(int, secondMax);
        GameFixture game;
        game.store.values["chiffrelune/data/limite"] = highest;
        game.store.values["chiffrelune/data/limiteb"] = lowest;
        game.store.values["chiffrelune/data/zero"] = QString::number(avoid);
        Form1 &f = game.load();
        // Each call has to return. The rules taken strictly can leave nothing to draw in these
        // rows, and a search that insisted on them would not end.
        for (int n = 0; n < 30; ++n) {
            f.NewQuestion();
            const int second = int(LeadingNumber(f.Text2->Text()));
            QVERIFY2(second >= secondMin && second <= secondMax, qPrintable(f.Text2->Text()));
            // oldRep has to match the boxes for a relaxed question too, since the next draw
            // compares its product with it.
            QCOMPARE(f.oldRep.value(), product(f));
        }
    }

    void relaxedRulesKeepWhatStillHolds()
    {
        GameFixture game;
        // Tables 0 to 0 admit only the product 0: the previous product must give way, nothing else.
        game.store.values["chiffrelune/data/limite"] = "0";
        game.store.values["chiffrelune/data/limiteb"] = "0";
        game.store.values["chiffrelune/data/zero"] = "0";
        Form1 &f = game.load();
        f.NewQuestion();
        QCOMPARE(f.Text2->Text(), QString("0"));
        // With tables 2 to 3 and avoid on, only the previous product is relaxed when it is all that is left.
        f.Check1->setValue(1);
        // Set on the form directly, past the store. With Limite at 3 and LimiteB at 2 the second
        // factor comes out as 2 in each round, and 3 itself is not drawn.
        f.Limite = 3;
        f.LimiteB = 2;
        for (int n = 0; n < 50; ++n) {
            f.NewQuestion();
            QVERIFY(LeadingNumber(f.Text1->Text()) >= 2);
            QCOMPARE(f.Text2->Text(), QString("2"));
        }
    }

    // ---- answers

    void penalty_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // A wrong answer costs ten points but does not take the score below zero: 25 becomes 15,
        // 11 becomes 1, and both 10 and 0 end at 0.
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("10") << 10 << 0;
        QTest::newRow("11") << 11 << 1;
        QTest::newRow("25") << 25 << 15;
    }
    void penalty()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        GameFixture game;
        Form1 &f = game.load();
        f.Option1(4).setValue(true); // goal 50, so that 25 points do not win
        startPlaying(f);
        f.BR = Int16::checked(before);
        f.MR = 2;
        pose(f, 3, 4);
        // 13 is wrong for 3 x 4, so the points fall by the penalty and the count of wrong answers
        // goes from 2 to 3.
        f.R_Click(13);
        QCOMPARE(f.BR.value(), after);
        QCOMPARE(f.MR.value(), 3);
    }

    void rightAnswer()
    {
        GameFixture game;
        Form1 &f = game.show();
        startPlaying(f);
        f.Command2_Click(); // stopped mid-way: the answer is judged and runs the timer again
        QVERIFY(!f.Timer1->Enabled());
        f.BR = 5;
        // Gives the time bar some width, so that the 0 found after the answer is the work of the
        // new question.
        f.Label6->setWidth(1200);
        pose(f, 7, 6);
        const double before = game.clock.now;
        mouse::click(f.R(42), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.BR.value(), 6);
        QCOMPARE(f.MR.value(), 0);
        QVERIFY(!f.FraR->Visible());
        QCOMPARE(game.clock.now, before); // no pause
        // Holds for whatever is drawn next, because a question with the product just asked is
        // refused.
        QVERIFY(product(f) != 42);
        QCOMPARE(f.Label6->Width(), 0.0f);
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Arreter"));
        QCOMPARE(f.focusWidget(), f.dummy->widget());
        // One call with true and no more while the game goes on. In winning() a call with false
        // follows at the end, and Command1 appears.
        QCOMPARE(game.stacker.calls, std::vector<bool>{true});
        QVERIFY(!f.Command1->Visible());
        QCOMPARE(f.Label1->Caption(), QString("6 bonnes réponses. "));
    }

    void aDoubleClickOnACellCountsOnce()
    {
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        startPlaying(f);
        pose(f, 7, 6);
        const double before = game.clock.now;
        // To the window, as the platform delivers it: press, release, press, release.
        mouse::doubleClick(f.R(42), Qt::LeftButton, {}, QPoint(5, 5));
        // Were the second press judged as well, 42 would be wrong for the next question, whose
        // product differs: the count of wrong answers would be 1 and the clock would have moved by
        // a correction.
        QCOMPARE(f.BR.value(), 1);
        QCOMPARE(f.MR.value(), 0);
        QCOMPARE(game.clock.now, before); // no correction
        QCOMPARE(f.Label1->Caption(), QString("1 bonne réponse. "));
    }

    void wrongAnswerShowsTheCorrection_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("answer");
        // The cell whose Top the correction frame takes. It changes between 60 and 61: products up
        // to 60 put the frame level with cell 90, larger ones with cell 20, which keeps it away
        // from the cell in green.
        QTest::addColumn<int>("rowOfFrame");
        QTest::newRow("product 60 below") << 6 << 10 << 59 << 90;
        // 61 x 1 is no question the game draws; it is posed to hit the first product on the other
        // side of the border.
        QTest::newRow("product 61 above") << 61 << 1 << 60 << 20;
        QTest::newRow("7 x 6") << 7 << 6 << 41 << 90;
        QTest::newRow("time-out") << 9 << 8 << int(TimeOut) << 20;
    }
    void wrongAnswerShowsTheCorrection()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, answer);
        QFETCH(int, rowOfFrame);
        GameFixture game;
        Form1 &f = game.show();
        startPlaying(f);
        f.Text1->setLeft(2835); // the first factor shown on the right still comes first
        pose(f, first, second);
        const int p = first * second;
        // What the window shows during the pause, seen from inside it.
        bool frameShown = false, cellGreen = false;
        QString caption;
        float top = 0;
        game.clock.now = 1000;
        QObject guard;
        // The zero timer fires in the yield, once the correction is on show and before the pause
        // starts. The guard as its context cancels the call if the test ends first, since the
        // lambda refers to local variables.
        QTimer::singleShot(0, &guard, [&] {
            frameShown = f.FraR->Visible();
            cellGreen = f.R(qint16(p)).BackColor() == Green;
            caption = f.Label7->Caption();
            top = f.FraR->Top();
        });
        f.R_Click(qint16(answer));
        QVERIFY(frameShown);
        QVERIFY(cellGreen);
        QCOMPARE(caption, QString("%1 X %2 = %3").arg(first).arg(second).arg(p));
        QCOMPARE(top, f.R(qint16(rowOfFrame)).Top());
        // The pause moves the fixture's clock from 1000 to 1003. The small margin allows for the
        // steps in which it sleeps.
        QVERIFY2(std::abs(game.clock.now - 1003) < 0.02, qPrintable(QString::number(game.clock.now, 'f', 3)));
        QVERIFY(!f.FraR->Visible());
        QCOMPARE(f.R(qint16(p)).BackColor(), White);
        QCOMPARE(f.MR.value(), 1);
        QCOMPARE(f.Label1->Caption(), QString("0 bonne réponse. 1 mauvaise réponse."));
    }

    void typedFactorsWithoutACellDoNotEndTheGame_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("caption");
        // The cells end at 109. The rows take a product just past them, one too large for 16 bits,
        // and one below zero; the caption must still show the full result.
        QTest::newRow("product above the grid") << "20"
                                                << "20 X 7 = 140";
        QTest::newRow("product beyond 16 bits") << "99999"
                                                << "99999 X 7 = 699993";
        QTest::newRow("negative product") << "-2"
                                          << "-2 X 7 = -14";
    }
    void typedFactorsWithoutACellDoNotEndTheGame()
    {
        QFETCH(QString, first);
        GameFixture game;
        Form1 &f = game.show();
        startPlaying(f);
        f.Text2->setText("7");
        f.Text1->widget()->setFocus();
        // Emptied and then typed key by key, so that the text comes in as a child would enter it
        // and not through setText().
        static_cast<QLineEdit *>(f.Text1->widget())->clear();
        QTest::keyClicks(f.Text1->widget(), first);
        QString shown;
        QObject guard;
        QTimer::singleShot(0, &guard, [&] { shown = f.Label7->Caption(); });
        f.R_Click(3);
        QTEST(shown, "caption");
        QCOMPARE(f.MR.value(), 1);
        // A product without a cell must not fall back on cell 0 and leave it coloured.
        QCOMPARE(f.R(0).BackColor(), White);
        QVERIFY(f.Timer1->Enabled());
    }

    // The pause handles no event: what it shows is what was painted before it.
    void correctionIsPaintedBeforeThePause_data()
    {
        QTest::addColumn<bool>("first"); // the first judged answer of the game
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("timeOut");
        QTest::addColumn<int>("cell"); // green during the pause; none when negative
        QTest::newRow("first answer, with a cell") << true << "4" << false << 12;
        QTest::newRow("later answer, with a cell") << false << "4" << false << 12;
        QTest::newRow("later answer, product without a cell") << false << "60" << false << -1;
        QTest::newRow("later answer, negative factor") << false << "-3" << false << -1;
        QTest::newRow("time-out, product without a cell") << false << "60" << true << -1;
    }
    void correctionIsPaintedBeforeThePause()
    {
        QFETCH(bool, first);
        QFETCH(QString, second);
        QFETCH(bool, timeOut);
        QFETCH(int, cell);
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        startPlaying(f);
        // Gets one right answer judged beforehand. It causes no pause, so the one photographed
        // later is the first of the game only in the rows that say so.
        if (!first) {
            pose(f, 2, 3);
            f.R_Click(6);
        }
        f.Text1->setText("3");
        f.Text2->setText(second);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(); // painted, as between two clicks
        QImage shown;
        // Runs after each sleep, but only the first takes a picture. At that moment nothing has
        // been painted since the pause began, so the image shows exactly what was ready before it.
        game.clock.afterSleep = [&] {
            if (shown.isNull())
                shown = f.screen()->grabWindow(f.winId()).toImage();
        };
        if (timeOut) {
            // A bar as wide as its frame means that the time is used up, so the next tick is the
            // time-out.
            f.Label6->setWidth(f.Frame2->Width());
            f.Timer1_Timer();
        } else {
            f.R_Click(0);
        }
        QVERIFY(!shown.isNull());
        // Reads the picture at a point given inside a control. Window coordinates are used as
        // pixel positions, which fits a display scale of 1.
        auto colourAt = [&](ctl::Control &c, QPoint inside) {
            return shown.pixelColor(mouse::inWindow(c, inside)).name();
        };
        QCOMPARE(colourAt(*f.Label7, QPoint(4, 4)), QString("#ff8000"));
        QCOMPARE(colourAt(*f.FraR, QPoint(1, 1)), QString("#c04000"));
        if (cell >= 0)
            QCOMPARE(colourAt(f.R(qint16(cell)), QPoint(3, 3)), QString("#00ff00"));
        // Scans the whole grid for pure green. For products such as 180 or -9 there is no cell to
        // colour, so a single green pixel anywhere would be a wrong cell.
        const QRect grid(f.Frame1->widget()->mapTo(&f, QPoint()), f.Frame1->widget()->size());
        int green = 0;
        for (int y = grid.top(); y <= grid.bottom(); ++y)
            for (int x = grid.left(); x <= grid.right(); ++x)
                green += shown.pixelColor(x, y) == QColor(0, 255, 0);
        QCOMPARE(green > 0, cell >= 0);
    }

    // A click queued before the pause is a second answer to the question shown,
    // judged in the yield; one made in the pause, or handled after it, is no
    // answer to the next question, which the child has not seen yet.
    void queuedClicksAroundThePause_data()
    {
        QTest::addColumn<QString>("made");    // before the pause, as it began, in it
        QTest::addColumn<bool>("inTheYield"); // or handled after the pause
        QTest::addColumn<int>("cell");        // 7 X 6 is shown, then 3 X 4
        QTest::addColumn<int>("good");
        QTest::addColumn<int>("bad");
        QTest::addColumn<int>("pauses");
        // 41 is judged first and is wrong; the queued 42 is then right for the same question. That
        // makes one good, one bad and a single pause.
        QTest::newRow("made before, in the yield: right") << "before" << true << 42 << 1 << 1 << 1;
        // 40 is wrong for 7 x 6 as well, so both answers are counted as bad and each has its own
        // pause, six seconds in all.
        QTest::newRow("made before, in the yield: wrong") << "before" << true << 40 << 0 << 2 << 2;
        QTest::newRow("made as the pause began, in the yield") << "began" << true << 42 << 0 << 1 << 1;
        // 12 would be right for 3 x 4, the question that follows. It is dropped all the same, so
        // good stays at 0.
        QTest::newRow("made in the pause, after it: right for the next") << "in" << false << 12 << 0 << 1 << 1;
        QTest::newRow("made in the pause, after it: wrong") << "in" << false << 40 << 0 << 1 << 1;
        QTest::newRow("made before, after the pause") << "before" << false << 12 << 0 << 1 << 1;
    }
    void queuedClicksAroundThePause()
    {
        QFETCH(QString, made);
        QFETCH(bool, inTheYield);
        QFETCH(int, cell);
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        game.random.script.clear();
        game.random.queueQuestion(3, 4, 11);
        // Moves QTest's own mouse time forward as well, so that the clicks simulated later do not
        // carry an earlier time than this one.
        const ulong before = ulong(QTest::lastMouseTimestamp += 5);
        const double steady = game.clock.monotonic;
        // The stamp tells the form when the click was made: before the answer, or one millisecond
        // later for a click made as the pause began. 0 means that the time is read from the clock
        // when the click is queued.
        const ulong stamp = made == "before" ? before : made == "began" ? before + 1 : 0;
        if (inTheYield) {
            mouse::queueClick(f.R(qint16(cell)), stamp, QPoint(5, 5));
        } else {
            game.clock.afterSleep = [&] {
                // Waits for the middle of the three seconds. The tiny margin absorbs the rounding
                // of many small steps added up, without which the click could come one step late.
                if (game.clock.monotonic - steady < 1.5 - 1e-9 || game.clock.afterSleep == nullptr)
                    return;
                mouse::queueClick(f.R(qint16(cell)), stamp ? stamp : ulong(*game.clock.inputTime()), QPoint(5, 5));
                game.clock.afterSleep = nullptr;
            };
        }
        f.R_Click(41);
        // Delivers the clicks still waiting after the answer, which is where those queued during
        // the pause arrive.
        QCoreApplication::sendPostedEvents();
        QFETCH(int, good);
        QFETCH(int, bad);
        QCOMPARE(int(f.BR.value()), good);
        QCOMPARE(int(f.MR.value()), bad);
        QFETCH(int, pauses);
        const double lasted = game.clock.monotonic - steady;
        QVERIFY2(std::abs(lasted - 3 * pauses) < 0.05, qPrintable(QString::number(lasted, 'f', 3)));
        // With one answer judged, the scripted draw must be on show. After a second answer the
        // question may be another, so it is not checked.
        if (f.BR.value() + f.MR.value() == 1)
            QCOMPARE(f.Text1->Text() + " X " + f.Text2->Text(), QString("3 X 4"));
        // The window answers at once after it.
        mouse::click(f.R(qint16(product(f))), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(int(f.BR.value()), good + 1);
    }

    // Clicks queued in every yield nest no deeper than a second answer to the same question.
    void queuedClicksNestTwoAnswersDeepAtMost()
    {
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        // 109 is no product: each click judged on it is a wrong answer and a pause.
        ctl::Label &wrong = f.R(109);
        int depth = 0, deepest = 0, judged = 0;
        // Replaces the form's own handler with one that counts around the same call. depth is
        // raised before R_Click() and lowered after it, so a click judged inside another shows as
        // 2.
        QObject::disconnect(&wrong, &ctl::Control::Click, &f, nullptr);
        QObject::connect(&wrong, &ctl::Control::Click, &f, [&] {
            ++judged;
            deepest = std::max(deepest, ++depth);
            f.R_Click(109);
            --depth;
        });
        // All made before the first pause. The queuing is posted again each time
        // it runs, ahead of the clicks: each yield's pass over the posted events
        // runs it once, and then meets the clicks.
        const ulong made = ulong(QTest::lastMouseTimestamp += 5);
        int yields = 0;
        QObject guard;
        std::function<void()> inEachYield = [&] {
            // Ends the re-posting after six rounds; otherwise the function would go on putting
            // itself and three clicks back into the queue.
            if (++yields > 6)
                return;
            QMetaObject::invokeMethod(&guard, inEachYield, Qt::QueuedConnection);
            for (int i = 0; i < 3; ++i)
                mouse::queueClick(wrong, made, QPoint(5, 5));
        };
        inEachYield();
        const double steady = game.clock.monotonic;
        mouse::click(wrong, Qt::LeftButton, {}, QPoint(5, 5));
        // Read before the remaining events are sent, so that it covers only the yields within the
        // answer. The direct call above already counts as one, so 2 means that at least one ran
        // inside.
        const int yieldsDuring = yields;
        QCoreApplication::sendPostedEvents();
        QVERIFY(yieldsDuring >= 2);
        QCOMPARE(deepest, 2);
        QCOMPARE(judged, 2);
        QCOMPARE(f.MR.value(), 2);
        // Two judged answers, two pauses of three seconds each.
        QVERIFY2(std::abs(game.clock.monotonic - steady - 6) < 0.05,
                 qPrintable(QString::number(game.clock.monotonic - steady, 'f', 3)));
        mouse::click(f.R(qint16(product(f))), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.BR.value(), 1);
    }

    void clickWhilePanelShownStartsTheGame()
    {
        GameFixture game;
        Form1 &f = game.show();
        pose(f, 3, 4);
        // 12 is the right answer to 3 x 4, yet it earns no point: with the settings panel still
        // shown, a click on a cell only starts the game.
        mouse::click(f.R(12), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.BR.value(), 0);
        QCOMPARE(f.MR.value(), 0);
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Arreter"));
        QVERIFY(game.stacker.calls.empty());
        QVERIFY(f.Fraconf->Visible());
    }

    // A correction lasts three seconds of steady time, whatever the time of day does meanwhile.
    void waitLastsItsSecondsOfSteadyTime_data()
    {
        QTest::addColumn<double>("start");  // time of day, in seconds since midnight
        QTest::addColumn<double>("jumpAt"); // seconds of steady time into the pause; none when negative
        QTest::addColumn<double>("jump");   // of the time of day
        QTest::addColumn<int>("stepMs");    // of steady time at each sleep of the pause, whatever it asked for
        QTest::newRow("afternoon") << 50000.0 << -1.0 << 0.0 << 10;
        QTest::newRow("clock set forward an hour") << 50000.0 << 1.0 << 3600.0 << 10;
        QTest::newRow("clock set back an hour") << 50000.0 << 1.0 << -3600.0 << 10;
        // 1800 is half past midnight. An hour back from there falls on the previous day, so the
        // reading leaps to nearly 86400 instead of going below zero.
        QTest::newRow("clock set back across midnight") << 1800.0 << 1.0 << -3600.0 << 10;
        QTest::newRow("across midnight") << 86398.0 << -1.0 << 0.0 << 10;
        QTest::newRow("starting just after midnight") << 0.55 << -1.0 << 0.0 << 10;
        // Three seconds are no multiple of 70 ms: after 42 steps 2.94 s have passed, after 43
        // steps 3.01 s, so the pause ends a little late but by less than one step.
        QTest::newRow("steady time in long steps") << 50000.0 << -1.0 << 0.0 << 70;
    }
    void waitLastsItsSecondsOfSteadyTime()
    {
        QFETCH(double, start);
        QFETCH(double, jumpAt);
        QFETCH(double, jump);
        QFETCH(int, stepMs);
        GameFixture game;
        game.clock.now = start;
        game.clock.monotonic = 777; // a reading from whenever the program started
        bool jumped = false;
        game.clock.afterSleep = [&] {
            // The clock has already moved by the time asked for. Adding the difference makes each
            // sleep last stepMs: a request of 1 ms with a step of 10 gets 9 ms more.
            game.clock.monotonic += (stepMs - game.clock.lastSleepMs) / 1000.0;
            if (jumpAt >= 0 && !jumped && game.clock.monotonic - 777 >= jumpAt - 1e-9) {
                // Adding a day before taking the remainder keeps the result between 0 and 86400
                // for a jump backwards too.
                game.clock.now = std::fmod(game.clock.now + jump + 86400.0, 86400.0);
                jumped = true;
            }
        };
        bool dispatched = false;
        QObject guard; // the event is still pending when the test ends
        // A zero timer would fire at the first pass through the event loop, so finding it still
        // pending proves that Wait() made none.
        QTimer::singleShot(0, &guard, [&] { dispatched = true; });
        game->Wait(3);
        QVERIFY(!dispatched);
        QCOMPARE(jumped, jumpAt >= 0);
        const double lasted = game.clock.monotonic - 777;
        QVERIFY2(lasted >= 3 - 1e-9 && lasted < 3 + stepMs / 1000.0, qPrintable(QString::number(lasted, 'f', 3)));
    }

    // A screen reader's questions, which reach the accessibility bridge as
    // events posted to it, are answered during the pause; nothing else is.
    void thePauseServesTheAccessibilityBridgeAlone()
    {
        // A private bus of the test's own, so that it depends on no session bus. Objects
        // registered on this connection take the paths of the accessibility bridge.
        QDBusServer server(QStringLiteral("unix:tmpdir=") + QDir::tempPath());
        QVERIFY2(server.isConnected(), qPrintable(server.lastError().message()));
        QDBusConnection bus = QDBusConnection::connectToPeer(server.address(), QStringLiteral("a11y"));
        QVERIFY(bus.isConnected());
        // Only bridge and cache are registered; part belongs to the bridge as its child, and other
        // has no tie to it. part is declared after bridge and so is destroyed first, which keeps
        // its parent from deleting an object on the stack.
        QObject bridge, cache, part, other;
        part.setParent(&bridge);
        QVERIFY(bus.registerObject(QStringLiteral("/org/a11y/atspi/accessible"), &bridge));
        QVERIFY(bus.registerObject(QStringLiteral("/org/a11y/atspi/cache"), &cache));
        GameFixture game;
        QStringList served;
        // A queued call reaches its object as a posted event, as the bridge's own work does. The
        // three that belong to the bridge log the same word, so only other stands out.
        for (QObject *to : {&bridge, &cache, &part, &other})
            QMetaObject::invokeMethod(
                to, [&served, &other, to] { served << (to == &other ? "other" : "bridge"); }, Qt::QueuedConnection);
        QStringList beforeSleeping;
        game.clock.afterSleep = [&] {
            if (beforeSleeping.isEmpty())
                beforeSleeping = served;
        };
        const double start = game.clock.monotonic;
        const int sleepsBefore = game.clock.sleeps;
        game->Wait(3);
        QCOMPARE(beforeSleeping, QStringList({"bridge", "bridge", "bridge"})); // before the first 10 ms
        QCOMPARE(served, QStringList({"bridge", "bridge", "bridge"}));
        const double lasted = game.clock.monotonic - start;
        QVERIFY2(lasted >= 3 - 1e-9 && lasted < 3.002, qPrintable(QString::number(lasted, 'f', 3)));
        QVERIFY(game.clock.sleeps - sleepsBefore
                >= 3000); // a step for each millisecond: each question waits one at most
        QCoreApplication::processEvents();
        QCOMPARE(served.size(), 4); // the rest after the pause
        // Qt keeps connections by name for the whole process, so this one has to be removed here.
        QDBusConnection::disconnectFromPeer(QStringLiteral("a11y"));
    }

    // ---- score, win and loss

    void scoreLine_data()
    {
        QTest::addColumn<int>("good");
        QTest::addColumn<int>("bad");
        QTest::addColumn<QString>("line");
        // The good part ends with a blank even when no bad part follows. The singular serves for 0
        // and 1, the plural from 2 on.
        QTest::newRow("one good") << 1 << 0 << "1 bonne réponse. ";
        QTest::newRow("two good") << 2 << 0 << "2 bonnes réponses. ";
        QTest::newRow("none good, one bad") << 0 << 1 << "0 bonne réponse. 1 mauvaise réponse.";
        QTest::newRow("12 and 3") << 12 << 3 << "12 bonnes réponses. 3 mauvaises réponses.";
        QTest::newRow("both zero leaves it") << 0 << 0 << "before";
    }
    void scoreLine()
    {
        QFETCH(int, good);
        QFETCH(int, bad);
        QFETCH(QString, line);
        GameFixture game;
        Form1 &f = game.load();
        // The goal of 50 keeps 12 good answers from winning, which would write other texts.
        f.Option1(4).setValue(true);
        f.Label1->setCaption("before");
        f.BR = Int16::checked(good);
        f.MR = Int16::checked(bad);
        f.UpdateScore();
        QCOMPARE(f.Label1->Caption(), line);
    }

    void gauges_data()
    {
        QTest::addColumn<int>("goal");
        QTest::addColumn<int>("good");
        QTest::addColumn<int>("bad");
        // Each point raises a gauge by 3480 divided by the goal. With goal 10 a point is worth
        // 348: one good answer gives 3480 - 348 = 3132, three bad ones give 2436. At 0 points the
        // top stays at 3480.
        QTest::addColumn<float>("greenTop");
        QTest::addColumn<float>("redTop");
        QTest::newRow("goal 10") << 0 << 1 << 3 << 3132.0f << 2436.0f;
        QTest::newRow("goal 15") << 1 << 1 << 14 << 3248.0f << 232.0f;
        QTest::newRow("goal 15, 7 points") << 1 << 7 << 0 << 1856.0f << 3480.0f;
        // 3480 / 50 is 69.6, no whole number, so the expected value is computed in double and
        // rounded to float once at the end.
        QTest::newRow("goal 50") << 4 << 49 << 1 << float(3480 - 3480.0 / 50 * 49) << float(3480 - 3480.0 / 50);
    }
    void gauges()
    {
        QFETCH(int, goal);
        QFETCH(int, good);
        QFETCH(int, bad);
        GameFixture game;
        Form1 &f = game.load();
        f.Option1(qint16(goal)).setValue(true);
        f.BR = Int16::checked(good);
        f.MR = Int16::checked(bad);
        f.UpdateScore();
        QTEST(f.Label2->Top(), "greenTop");
        QTEST(f.Label3->Top(), "redTop");
    }

    void winning_data()
    {
        QTest::addColumn<int>("speed");
        QTest::newRow("Lent") << 0;
        QTest::newRow("No Stress") << 2;
    }
    void winning()
    {
        QFETCH(int, speed);
        GameFixture game;
        Form1 &f = game.show();
        f.Option2(qint16(speed)).setValue(true);
        startPlaying(f);
        // One short of the default goal of 10, so the next right answer wins.
        f.BR = 9;
        f.MR = 2;
        pose(f, 4, 5);
        const QString question = f.Text1->Text() + f.Text2->Text();
        f.R_Click(20);
        QCOMPARE(f.BR.value(), 0);
        QCOMPARE(f.MR.value(), 0);
        // The counters are already back at 0 here, but the line keeps the final score: it is
        // written before they are reset.
        QCOMPARE(f.Label1->Caption(), QString("10 bonnes réponses. 2 mauvaises réponses."));
        QCOMPARE(f.Label7->Caption(), QString("Tu as gagné !"));
        QVERIFY(f.FraR->Visible());
        QVERIFY(f.FrPoke->Visible());
        QVERIFY(!f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Commencer"));
        QVERIFY(f.Command4->Visible());
        QCOMPARE(f.Fraconf->Visible(), speed != 2);
        QVERIFY(f.Command1->Visible());
        QCOMPARE(game.stacker.calls, (std::vector<bool>{true, false}));
        // A top equal to the height of the picture is an empty gauge, so both are cleared along
        // with the counters.
        QCOMPARE(f.Label2->Top(), f.Picture1->Height());
        QCOMPARE(f.Label3->Top(), f.Picture2->Height());
        QCOMPARE(f.Text1->Text() + f.Text2->Text(), question); // no question drawn at the end
        // The win picture goes away with a click on it, not on its frame.
        QTest::mouseClick(f.FrPoke->widget(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(f.FrPoke->Visible());
        QTest::mouseClick(f.Image2->widget(), Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!f.FrPoke->Visible());
    }

    void losing()
    {
        GameFixture game;
        Form1 &f = game.show();
        startPlaying(f);
        // The ten-point penalty takes these 3 points to 0 before the score is written, which is
        // why the line below reads 0 bonne réponse.
        f.BR = 3;
        f.MR = 9;
        pose(f, 4, 5);
        f.R_Click(21);
        QCOMPARE(f.Label7->Caption(), QString("T'as perdu !!!"));
        QCOMPARE(f.Label1->Caption(), QString("0 bonne réponse. 10 mauvaises réponses."));
        QVERIFY(f.FraR->Visible());
        QVERIFY(!f.FrPoke->Visible());
        QVERIFY(!f.Command4->Visible());
        QVERIFY(!f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Commencer"));
        QVERIFY(f.isLocked());
        QVERIFY(!f.Command1->Visible());
        QVERIFY(!f.Fraconf->Visible());
        QCOMPARE(f.BR.value() + f.MR.value(), 0);
        // The next click is judged against the question still shown, and runs the timer.
        pose(f, 2, 3);
        f.R_Click(6);
        QCOMPARE(f.BR.value(), 1);
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.Command2->Caption(), QString("Arreter"));
    }

    void bothCountersAtTheGoalWin()
    {
        GameFixture game;
        Form1 &f = game.load();
        // Both counters are past the goal of 10, not just at it. The win is looked at first, and
        // reaching the goal is not tested as an exact match.
        f.BR = 12;
        f.MR = 11;
        f.UpdateScore();
        QCOMPARE(f.Label7->Caption(), QString("Tu as gagné !"));
    }

    // ---- whole games through the mouse

    void wholeGamesByMouse_data()
    {
        QTest::addColumn<bool>("win");
        QTest::newRow("win") << true;
        QTest::newRow("loss") << false;
    }
    void wholeGamesByMouse()
    {
        QFETCH(bool, win);
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(f.Command2->widget(), Qt::LeftButton);
        f.Timer1->setEnabled(false); // ticks are the test's to give
        // One tick given by hand after the start, with the timer stopped around it so that no tick
        // of its own can slip in between.
        f.Timer1_Timer();
        f.Timer1->setEnabled(true);
        const QStringList endings = {"Tu as gagné !", "T'as perdu !!!"};
        int answers = 0;
        // The limit of 40 ends the loop if neither ending appears; the count is then not 10 and
        // the test fails instead of hanging.
        while (answers < 40 && !endings.contains(f.Label7->Caption())) {
            const int p = product(f);
            // The cell after the right one is wrong by definition: 42 gives 43. The remainder
            // keeps the number within 0 to 109.
            const int answer = win ? p : (p + 1) % 110;
            mouse::click(f.R(qint16(answer)), Qt::LeftButton, {}, QPoint(5, 5));
            ++answers;
        }
        QCOMPARE(answers, 10);
        QCOMPARE(f.Label7->Caption(), win ? QString("Tu as gagné !") : QString("T'as perdu !!!"));
        QCOMPARE(f.Label1->Caption(),
                 win ? QString("10 bonnes réponses. ") : QString("0 bonne réponse. 10 mauvaises réponses."));
        QCOMPARE(f.FrPoke->Visible(), win);
        QCOMPARE(f.isLocked(), !win);
        QVERIFY(!f.Timer1->Enabled());
        // The fixture's clock starts at noon, so what lies beyond 12 hours is the time spent in
        // pauses.
        const double paused = game.clock.now - 12 * 3600.0;
        if (win)
            QCOMPARE(paused, 0.0); // no correction
        else
            QVERIFY2(paused >= 30, qPrintable(QString::number(paused))); // ten corrections of three seconds
    }
};

// The form and its controls are widgets, so a full GUI application is needed here.
QTEST_MAIN(TestGame)
#include "tst_game.moc"
