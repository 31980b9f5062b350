// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The configuration panel's handlers: the table boxes, the questions they
// draw, what they write to the store, and the avoid option.

#include "fakes.h"

#include <QLineEdit>
#include <QTest>

using namespace ctl;

// Edits the table boxes and the avoid option of a form and reads the effect from the box's text,
// the fields Limite and LimiteB, the list of store writes and the count of reseeds. When a handler
// corrects a box, that correction is itself a change and runs the handler again, nested, so a
// corrected edit shows up as two equal writes. The form has to be loaded or shown first, since
// before that the handlers do nothing.
class TestConfigPanel : public QObject
{
    Q_OBJECT
private slots:
    void workedExamples()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Check1->setValue(0);

        // Text3 from 1 to 15: two questions, the box back to "11", "11" written twice.
        f.Text3->setText("1");
        // Limite is one more than the table in the box: 1 gives 2 here, and 11 gives 12 below.
        QCOMPARE(f.Limite.value(), 2);
        game.store.writes.clear();
        // Anything left in the script would be drawn ahead of the queued questions and shift the
        // expected 4x5.
        game.random.script.clear();
        game.random.queueQuestion(2, 3, 12);
        game.random.queueQuestion(4, 5, 12);
        int reseeds = game.random.reseeds;
        f.Text3->setText("15");
        // The nested run started by the correction draws 2x3, then the outer run draws 4x5, which
        // is what stays on show.
        QCOMPARE(game.random.reseeds - reseeds, 2);
        QCOMPARE(f.Limite.value(), 12);
        QCOMPARE(f.Text3->Text(), QString("11"));
        QCOMPARE(f.Text1->Text() + "x" + f.Text2->Text(), QString("4x5"));
        QCOMPARE(game.store.writes, (QStringList{"limite=11", "limite=11"}));

        // Text3 emptied.
        game.store.writes.clear();
        reseeds = game.random.reseeds;
        f.Text3->setText("");
        // An empty box counts as 0, so Limite becomes 0 + 1 = 1, too low for a question, and the
        // store receives 0 and not an empty text.
        QCOMPARE(f.Limite.value(), 1);
        QCOMPARE(game.random.reseeds, reseeds);
        QCOMPARE(game.store.writes, QStringList{"limite=0"});

        // Text4 from 1 to 15 while Limite is 11.
        f.Text3->setText("10");
        f.Text4->setText("1");
        QCOMPARE(f.Limite.value(), 11);
        game.store.writes.clear();
        game.random.script.clear();
        game.random.queueQuestion(3, 10, 11);
        game.random.queueQuestion(4, 10, 11);
        f.oldRep = 1; // neither queued question repeats it
        reseeds = game.random.reseeds;
        f.Text4->setText("15");
        QCOMPARE(game.random.reseeds - reseeds, 2);
        // The lower table may not pass the upper one, which is Limite - 1 = 10, so 15 comes back
        // as 10.
        QCOMPARE(f.LimiteB.value(), 10);
        QCOMPARE(f.Text4->Text(), QString("10"));
        QCOMPARE(game.store.writes, (QStringList{"limiteb=10", "limiteb=10"}));

        // Text4 set to 2: no question.
        game.store.writes.clear();
        reseeds = game.random.reseeds;
        f.Text4->setText("2");
        // LimiteB holds the table itself, without the added one.
        QCOMPARE(f.LimiteB.value(), 2);
        QCOMPARE(game.random.reseeds, reseeds);
        QCOMPARE(game.store.writes, QStringList{"limiteb=2"});
    }

    // A row starts from a freshly loaded form, where Limite is 11 and LimiteB is 0. The field of
    // the box that is left alone must keep that value.
    void boxEdits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("limiteB");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("text3 no number") << "3"
                                         << "abc"
                                         << "abc" << 1 << 0 << QStringList{"limite=0"};
        QTest::newRow("text4 no number") << "4"
                                         << "abc"
                                         << "abc" << 11 << 0 << QStringList{"limiteb=0"};
        QTest::newRow("text3 12") << "3"
                                  << "12"
                                  << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        QTest::newRow("text3 10.5 is clamped") << "3"
                                               << "10.5"
                                               << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        QTest::newRow("text3 leading number kept") << "3"
                                                   << "7b"
                                                   << "7b" << 8 << 0 << QStringList{"limite=7"};
        // The number is already 11, but the text differs from "11", so the correction still raises
        // a second change and a second write.
        QTest::newRow("text3 leading zero") << "3"
                                            << "011"
                                            << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        QTest::newRow("text3 huge") << "3"
                                    << "99999"
                                    << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        QTest::newRow("text3 exponent") << "3"
                                        << "1e9"
                                        << "11" << 12 << 0 << QStringList{"limite=11", "limite=11"};
        // The field stops at -32768, the lowest 16-bit value, while the box and the store keep the
        // number as typed.
        QTest::newRow("text4 huge negative") << "4"
                                             << "-99999"
                                             << "-99999" << 11 << -32768 << QStringList{"limiteb=-99999"};
        QTest::newRow("text4 fraction") << "4"
                                        << "2.5"
                                        << "2.5" << 11 << 2 << QStringList{"limiteb=2.5"};
        QTest::newRow("text4 above the top") << "4"
                                             << "99999"
                                             << "10" << 11 << 10 << QStringList{"limiteb=10", "limiteb=10"};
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
        // QTEST looks up the column by the type of the actual value, so the fields are cast to the
        // int that the columns declare.
        QTEST(int(f.Limite.value()), "limite");
        QTEST(int(f.LimiteB.value()), "limiteB");
        QTEST(game.store.writes, "writes");
        // Limite ends at 12 at the most in these rows, and the second number stays below it, hence
        // 11 as the top.
        const int second = int(LeadingNumber(f.Text2->Text()));
        QVERIFY(second >= 0 && second <= 11);
    }

    // A question is drawn once the edited field is above 2. Typing 2 in Text3 makes Limite 3 and
    // draws, while Text4 needs 3 because LimiteB is the bare table.
    void typingATableDrawsAQuestionPastTheThreshold_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("draws");
        QTest::newRow("highest 1") << "3"
                                   << "1" << false;
        QTest::newRow("highest 2") << "3"
                                   << "2" << true;
        QTest::newRow("lowest 2") << "4"
                                  << "2" << false;
        QTest::newRow("lowest 3") << "4"
                                  << "3" << true;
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
        // The digit must replace the old text; typed next to it, it would make another table.
        edit->selectAll();
        const int reseeds = game.random.reseeds;
        const QString question = f.Text1->Text() + "x" + f.Text2->Text();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
        QCOMPARE(game.random.reseeds > reseeds, draws);
        if (!draws)
            QCOMPARE(f.Text1->Text() + "x" + f.Text2->Text(), question);
    }

    void lowerBoxFollowsTheUpperOne()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Text3->setText("5");
        const int reseeds = game.random.reseeds;
        // Text3 at 5 makes Limite 6, so 8 is cut to 6 - 1 = 5, which is above 2 and draws.
        f.Text4->setText("8");
        QCOMPARE(f.Text4->Text(), QString("5"));
        QCOMPARE(f.LimiteB.value(), 5);
        QVERIFY(game.random.reseeds > reseeds);
    }

    void negativeBoundsSaturate()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.Text3->setText("-99999");
        QCOMPARE(f.Limite.value(), -32768);
        // One less than Limite would be -32769, outside 16 bits, so the bound stays at -32768 and
        // 1 is replaced by it.
        f.Text4->setText("1");
        QCOMPARE(f.Text4->Text(), QString("-32768"));
        QCOMPARE(f.LimiteB.value(), -32768);
        QCOMPARE(game.store.writes.last(), QString("limiteb=-32768"));
    }

    void typingInTheBoxWritesEveryKeystroke()
    {
        GameFixture game;
        Form1 &f = game.show();
        QLineEdit *edit = static_cast<QLineEdit *>(f.Text3->widget());
        edit->selectAll();
        edit->setFocus();
        // Backspace removes the whole selection in one edit and writes 0 once. The key 1 writes
        // once, and the 5 makes 15, which is corrected and so written twice.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "15");
        QCOMPARE(game.store.writes, (QStringList{"limite=0", "limite=1", "limite=11", "limite=11"}));
        QCOMPARE(f.Text3->Text(), QString("11"));
    }

    void handlersAreInertDuringStartUp()
    {
        GameFixture game;
        // The form is used without load() or show(), so the texts change while the fields, the
        // store and the random source stay untouched.
        Form1 &f = *game.form;
        f.Text3->setText("7");
        f.Text4->setText("2");
        QCOMPARE(f.Limite.value(), 0);
        QCOMPARE(f.LimiteB.value(), 0);
        QVERIFY(game.store.writes.isEmpty());
        QCOMPARE(game.random.reseeds, 0);
    }

    void avoidOptionIsWrittenOnMouseRelease()
    {
        GameFixture game;
        Form1 &f = game.show();
        QWidget *box = f.Check1->widget();
        box->setFocus();
        // The space bar must neither toggle the box nor write; the option answers to the mouse
        // alone.
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(f.Check1->Value(), 0);
        QVERIFY(game.store.writes.isEmpty());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(f.Check1->Value(), 1);
        // The write carries the value after the toggle: from 0 the first click stores 1 and the
        // second stores 0.
        QCOMPARE(game.store.writes, QStringList{"zero=1"});
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(game.store.writes, (QStringList{"zero=1", "zero=0"}));
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include must follow because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestConfigPanel)
#include "tst_config_panel.moc"
