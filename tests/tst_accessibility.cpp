// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader is given: the question as one phrase where the focus
// is, the verdict and the score after each answer, the cells as push buttons
// that answer, the gauges and the time bar as progress bars, a name for every
// control that shows a text or takes input, and the question before the grid.

#include "fakes.h"
#include "mouse.h"
#include "window/accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>
#include <QTimer>

using namespace ctl;

namespace {

// A label stands for itself to assistive tools unless it has a window.
QAccessibleInterface *of(Control *control)
{
    if (auto *label = qobject_cast<Label *>(control))
        return QAccessible::queryAccessibleInterface(label->widget());
    return QAccessible::queryAccessibleInterface(control->widget());
}

// A clock that notes what the focus box says when a pause begins.
class ProbingClock : public FakeClock
{
public:
    QWidget *box = nullptr;
    QStringList duringPauses;
    bool inPause = false;
    void sleep(int milliseconds) override
    {
        if (!inPause && box)
            duringPauses << box->accessibleDescription();
        inPause = true;
        FakeClock::sleep(milliseconds);
    }
};

// A game whose focus box is listened to.
struct Heard : GameFixture
{
    ProbingClock probe;
    Heard()
    {
        Services s = services();
        s.clock = &probe;
        make(s);
        show();
        probe.box = form->dummy->widget();
        QCoreApplication::processEvents();
    }
    QString description() const { return form->dummy->widget()->accessibleDescription(); }
    // Judges an answer and lets the event loop pass once, as after a click.
    void answer(int index)
    {
        probe.inPause = false;
        form->R_Click(qint16(index));
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void theQuestionIsOnePhraseWhereTheFocusIs()
    {
        Heard game;
        Form1 &f = *game.form;
        const QString before = of(f.dummy)->text(QAccessible::Name);
        QVERIFY(!before.isEmpty());
        pose(f, 7, 6);
        // Told once the question stays, not box by box ("7 fois" the old second factor).
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), before);
        QCoreApplication::processEvents();
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), QString("7 fois 6"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&f)->text(QAccessible::Description), QString("7 fois 6"));
        // The first factor first, whichever side its box is on.
        f.Text1->setLeft(2835);
        f.Text2->setLeft(450);
        pose(f, 3, 8);
        QCoreApplication::processEvents();
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), QString("3 fois 8"));
    }

    void verdictAndScoreAfterEachAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("after");
        QTest::newRow("right") << 42 << "Bonne réponse ! 1 bonne réponse.";
        QTest::newRow("wrong") << 41 << "C'est pas ça !!! 7 X 6 = 42. 0 bonne réponse. 1 mauvaise réponse.";
        QTest::newRow("time-out") << int(TimeOut) << "C'est pas ça !!! 7 X 6 = 42. 0 bonne réponse. 1 mauvaise réponse.";
    }
    void verdictAndScoreAfterEachAnswer()
    {
        QFETCH(int, answer);
        QFETCH(QString, after);
        Heard game;
        Form1 &f = *game.form;
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        QCoreApplication::processEvents();
        const QString before = game.description();
        game.answer(answer);
        // Said once, after the pause: a screen reader hears nothing during it anyway.
        QCOMPARE(game.probe.duringPauses, answer == 42 ? QStringList() : QStringList{before});
        QCOMPARE(game.description(), after);
        QCOMPARE(of(f.dummy)->text(QAccessible::Description), after);
        const QString next = QString("%1 fois %2").arg(f.Text1->Text(), f.Text2->Text());
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), next);
        // The same, and the next question, as a notification that appears.
        QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(game.layers->screenReader().announcer());
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->text(QAccessible::Name), after + " " + next + ".");
        QVERIFY(game.layers->screenReader().announcer()->isVisible());
        QVERIFY(!f.rect().intersects(game.layers->screenReader().announcer()->geometry())); // out of sight
    }

    void theEndOfAGameIsTold_data()
    {
        QTest::addColumn<bool>("win");
        QTest::newRow("win") << true;
        QTest::newRow("loss") << false;
    }
    void theEndOfAGameIsTold()
    {
        QFETCH(bool, win);
        Heard game;
        Form1 &f = *game.form;
        startPlayingOwnTicks(f);
        QString lastCorrection;
        for (int i = 0; i < 10; ++i) {
            lastCorrection = QString("%1 X %2 = %3").arg(f.Text1->Text(), f.Text2->Text()).arg(product(f));
            game.answer(win ? product(f) : (product(f) + 1) % 110);
        }
        QCOMPARE(game.layers->screenReader().announcement(), game.description()); // no question after the end
        QCOMPARE(game.description(), win ? QString("Tu as gagné ! 10 bonnes réponses.")
                                         : QString("C'est pas ça !!! %1. T'as perdu !!! 0 bonne réponse. 10 mauvaises réponses.")
                                               .arg(lastCorrection));
        // The frame that shows it is a notification named by its text.
        QAccessibleInterface *message = of(f.FraR);
        QCOMPARE(message->role(), QAccessible::Notification);
        QCOMPARE(message->text(QAccessible::Name), f.Label7->Caption());
    }

    void theQuestionIsToldWhenThePanelGoes()
    {
        Heard game;
        Form1 &f = *game.form;
        f.Command2_Click();
        pose(f, 4, 9);
        f.Timer1_Timer(); // the first tick hides the panel over the question
        QCOMPARE(game.layers->screenReader().announcement(), QString("4 fois 9"));
    }

    void cellsArePushButtonsThatAnswer()
    {
        GameFixture game;
        Form1 &f = game.show();
        startPlayingOwnTicks(f);
        for (qint16 i : {0, 9, 42, 109}) {
            QAccessibleInterface *cell = of(&f.R(i));
            QCOMPARE(cell->role(), QAccessible::Button);
            QCOMPARE(cell->text(QAccessible::Name), QString::number(i));
            QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            // A child of the grid, where it is drawn on the screen.
            QAccessibleInterface *grid = of(f.Frame1);
            QCOMPARE(cell->parent(), grid);
            QCOMPARE(grid->child(grid->indexOfChild(cell)), cell);
            const QRect drawn = mouse::rectInWindow(f.R(i));
            QCOMPARE(cell->rect(), QRect(f.mapToGlobal(drawn.topLeft()), drawn.size()));
            QVERIFY(!cell->state().invisible);
        }
        QCOMPARE(of(f.Frame1)->childCount(), 110);
        pose(f, 7, 6);
        QAccessibleActionInterface *press = of(&f.R(42))->actionInterface();
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.BR.value(), 0); // the caller is answered first, the cell right after
        QCoreApplication::processEvents();
        QCOMPARE(f.BR.value(), 1);
        QCOMPARE(f.focusWidget(), f.dummy->widget());
        pose(f, 7, 6);
        of(&f.R(41))->actionInterface()->doAction("click");
        QCoreApplication::processEvents();
        QCOMPARE(f.MR.value(), 1);
        QCOMPARE(f.BR.value(), 0);
    }

    void gaugesAndTimeBarAreProgressBars()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.Option1(1).setValue(true); // goal 15
        startPlayingOwnTicks(f);
        auto value = [](Control *c) {
            QAccessibleInterface *iface = of(c);
            return std::make_pair(iface->valueInterface()->currentValue().toDouble(),
                                  iface->valueInterface()->maximumValue().toDouble());
        };
        for (Control *bar : {static_cast<Control *>(f.Picture1), static_cast<Control *>(f.Picture2), static_cast<Control *>(f.Frame2)}) {
            QCOMPARE(of(bar)->role(), QAccessible::ProgressBar);
            QVERIFY(!of(bar)->text(QAccessible::Name).isEmpty());
            QCOMPARE(of(bar)->childCount(), 0);
        }
        QCOMPARE(value(f.Picture1), std::make_pair(0.0, 15.0));
        f.R_Click(qint16(product(f)));
        f.R_Click(qint16(product(f)));
        QCOMPARE(value(f.Picture1), std::make_pair(2.0, 15.0));
        f.R_Click(qint16((product(f) + 1) % 110));
        QCOMPARE(value(f.Picture1), std::make_pair(0.0, 15.0));
        QCOMPARE(value(f.Picture2), std::make_pair(1.0, 15.0));
        QCOMPARE(value(f.Frame2), std::make_pair(0.0, 3435.0));
        for (int tick = 0; tick < 12; ++tick)
            f.Timer1_Timer();
        QCOMPARE(value(f.Frame2), std::make_pair(1200.0, 3435.0));
    }

    void everyControlWithATextOrInputHasAName()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.UpdateScore();
        f.BR = 1;
        f.UpdateScore(); // the score line shows a text
        QCoreApplication::processEvents();
        QStringList unnamed;
        for (const Form1::Entry &entry : f.controls()) {
            QString shown;
            if (auto *label = qobject_cast<Label *>(entry.control))
                shown = label->Caption();
            else if (auto *button = qobject_cast<CommandButton *>(entry.control))
                shown = button->Caption();
            else if (auto *option = qobject_cast<OptionButton *>(entry.control))
                shown = option->Caption();
            const bool takesInput = qobject_cast<TextBox *>(entry.control) || qobject_cast<CheckBox *>(entry.control);
            if ((takesInput || !shown.trimmed().isEmpty()) && of(entry.control)->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << entry.name;
        }
        QCOMPARE(unnamed, QStringList());
    }

    void theQuestionIsReadBeforeTheGrid()
    {
        GameFixture game;
        Form1 &f = game.show();
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f);
        QCOMPARE(window->role(), QAccessible::Window);
        const std::vector<QObject *> first = {f.Text1->widget(), f.Label5(0).widget(), f.Text2->widget(),
                                              f.Label5(1).widget()};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(window->child(i)->object(), first[size_t(i)]);
        // The signs between the boxes are read as text, by the names they are given.
        QCOMPARE(window->child(1)->role(), QAccessible::StaticText);
        QCOMPARE(window->child(1)->text(QAccessible::Name), QString("fois"));
        QCOMPARE(window->child(3)->text(QAccessible::Name), QString("égale"));
        // A label without a name of its own is read by its caption.
        f.BR = 1;
        f.UpdateScore();
        QCOMPARE(of(f.Label1)->role(), QAccessible::StaticText);
        QCOMPARE(of(f.Label1)->text(QAccessible::Name), f.Label1->Caption());
        QVERIFY(window->indexOfChild(of(f.Frame1)) > 3);
        // Every child once, each where the window says it is, each with the window as its parent.
        QSet<QObject *> seen;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface *child = window->child(i);
            QCOMPARE(window->indexOfChild(child), i);
            QCOMPARE(child->parent(), window);
            seen << child->object();
        }
        QCOMPARE(seen.size(), window->childCount());
        QVERIFY(seen.contains(f.dummy->widget()));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
