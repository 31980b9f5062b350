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

#include <cmath>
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
    QWidget *notice = nullptr;
    QStringList duringPauses;
    QStringList noticesInPauses; // what the notification says as each pause begins
    bool inPause = false;
    void sleep(int milliseconds) override
    {
        if (!inPause && box)
            duringPauses << box->accessibleDescription();
        if (!inPause && notice)
            noticesInPauses << QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name);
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
        probe.notice = layers->screenReader().announcer();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the window is not active: its focus comes later");
        form->dummy->SetFocus(); // where a game keeps it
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

// What the notification says, each time it appears.
struct Notices : QObject
{
    QStringList heard;
    explicit Notices(QWidget *announcer) { announcer->installEventFilter(this); }
    explicit Notices(const std::vector<QWidget *> &announcers)
    {
        for (QWidget *announcer : announcers)
            announcer->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            heard << QAccessible::queryAccessibleInterface(watched)->text(QAccessible::Name);
        return false;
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
        // Before a game the question lies under the panel: none is told.
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), QString("Réponse"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&f)->text(QAccessible::Description), QString());
        QCOMPARE(QAccessible::queryAccessibleInterface(&f)->text(QAccessible::Name), QString("Chiffrelune"));
        f.Fraconf->setVisible(false); // as the first tick does
        const QString before = of(f.dummy)->text(QAccessible::Name);
        QCOMPARE(before, game.layers->screenReader().questionPhrase());
        QCOMPARE(game.layers->screenReader().announcement(), before);
        pose(f, 7, 6);
        // Told once the question stays, not box by box ("7 fois" the old second factor).
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), before);
        QCoreApplication::processEvents();
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), QString("7 fois 6"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&f)->text(QAccessible::Description), QString("7 fois 6"));
        // In the order the factors are drawn, whichever box is on the left.
        f.Text1->setLeft(2835);
        f.Text2->setLeft(450);
        pose(f, 3, 8);
        QCoreApplication::processEvents();
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), QString("8 fois 3"));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f);
        QCOMPARE(window->text(QAccessible::Description), QString("8 fois 3"));
        QCOMPARE(window->child(0)->object(), f.Text2->widget());
        QCOMPARE(window->child(2)->object(), f.Text1->widget());
    }

    void verdictAndScoreAfterEachAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown"); // said while the correction is shown
        QTest::newRow("right") << 42 << "Bonne réponse ! 1 bonne réponse."
                               << "";
        QTest::newRow("wrong") << 41 << "C'est pas ça !!! 7 fois 6 égale 42. 0 bonne réponse. 1 mauvaise réponse."
                               << "C'est pas ça !!! 7 fois 6 égale 42.";
        QTest::newRow("time-out") << int(TimeOut)
                                  << "Temps écoulé ! C'est pas ça !!! 7 fois 6 égale 42. 0 bonne réponse. 1 mauvaise "
                                     "réponse."
                                  << "Temps écoulé ! C'est pas ça !!! 7 fois 6 égale 42.";
    }
    void verdictAndScoreAfterEachAnswer()
    {
        QFETCH(int, answer);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        Heard game;
        Form1 &f = *game.form;
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        QCoreApplication::processEvents();
        const QString before = game.description();
        if (answer == int(TimeOut)) {
            f.Label6->setWidth(f.Frame2->Width());
            f.Timer1_Timer(); // the bar runs full
            QCoreApplication::processEvents();
        } else {
            game.answer(answer);
        }
        // The verdict and its correction are told as the pause begins; the
        // focus box's description, with the score, once it is over.
        QCOMPARE(game.probe.duringPauses, answer == 42 ? QStringList() : QStringList{before});
        QCOMPARE(game.probe.noticesInPauses, answer == 42 ? QStringList() : QStringList{shown});
        QCOMPARE(game.description(), after);
        QCOMPARE(of(f.dummy)->text(QAccessible::Description), after);
        const bool swapped = f.Text2->Left() < f.Text1->Left();
        const QString next =
            QString("%1 fois %2")
                .arg(swapped ? f.Text2->Text() : f.Text1->Text(), swapped ? f.Text1->Text() : f.Text2->Text());
        QCOMPARE(of(f.dummy)->text(QAccessible::Name), next);
        // The same, and the next question, as a notification that appears.
        QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(game.layers->screenReader().announcer());
        QCOMPARE(notice->role(), QAccessible::Notification);
        const QString score = shown.isEmpty() ? after : after.mid(shown.size() + 1);
        QCOMPARE(notice->text(QAccessible::Name), score + " " + next + ".");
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
            lastCorrection = QString("%1 fois %2 égale %3").arg(f.Text1->Text(), f.Text2->Text()).arg(product(f));
            game.answer(win ? product(f) : (product(f) + 1) % 110);
        }
        // No question after the end; a loss's last correction was told as it was shown.
        const QString told =
            game.description().mid(win ? 0 : QString("C'est pas ça !!! %1. ").arg(lastCorrection).size());
        QCOMPARE(game.layers->screenReader().announcement(), told);
        QCOMPARE(game.description(),
                 win ? QString("Tu as gagné ! 10 bonnes réponses. Pour rejouer, appuie sur Entrée : "
                               "l'image se ferme, puis encore sur Entrée pour recommencer.")
                     : QString("C'est pas ça !!! %1. T'as perdu !!! 0 bonne réponse. 10 mauvaises réponses.")
                           .arg(lastCorrection));
        // The frame that shows it is named by its text, and is no
        // notification of its own: the announcement says it once.
        QAccessibleInterface *message = of(f.FraR);
        QCOMPARE(message->role(), QAccessible::Pane);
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
        auto value = [](Control *c) { return of(c)->text(QAccessible::Value); };
        const std::pair<Control *, QString> bars[] = {
            {f.Picture1, "Bonnes réponses"}, {f.Picture2, "Mauvaises réponses"}, {f.Frame2, "Temps"}};
        for (const auto &[bar, name] : bars) {
            QCOMPARE(of(bar)->role(), QAccessible::ProgressBar);
            QCOMPARE(of(bar)->text(QAccessible::Name), name);
            QCOMPARE(of(bar)->childCount(), 0);
            // Qt's bridge gives a value interface Increase and Decrease: a bar that only shows has none.
            QVERIFY(!of(bar)->valueInterface());
            QVERIFY(!of(bar)->actionInterface() || of(bar)->actionInterface()->actionNames().isEmpty());
        }
        QCOMPARE(value(f.Picture1), QString("0 sur 15"));
        f.R_Click(qint16(product(f)));
        f.R_Click(qint16(product(f)));
        QCOMPARE(value(f.Picture1), QString("2 sur 15"));
        f.R_Click(qint16((product(f) + 1) % 110));
        QCOMPARE(value(f.Picture1), QString("0 sur 15"));
        QCOMPARE(value(f.Picture2), QString("1 sur 15"));
        // The time bar from 0 % at each question: the part of it that is drawn.
        QCOMPARE(value(f.Frame2), QString("0 %"));
        f.Timer1_Timer(); // 100 twips long, still left of the frame
        QCOMPARE(value(f.Frame2), QString("0 %"));
        for (int tick = 0; tick < 11; ++tick)
            f.Timer1_Timer();
        QCOMPARE(value(f.Frame2), QString("%1 %").arg(std::lround(100 * (1200 - 120) / 3435.0)));
    }

    void anInterfaceMadeBeforeTheViewServesOnceItComes()
    {
        GameFixture game;
        game.layers.reset();
        Form1 &f = game.show();
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f);
        QAccessibleInterface *goodAnswers = of(f.Picture1);
        QAccessibleInterface *time = of(f.Frame2);
        QAccessibleInterface *message = of(f.FraR);
        QAccessibleInterface *cell = of(&f.R(42));
        // What they are comes from the design, with or without the view.
        QCOMPARE(goodAnswers->role(), QAccessible::ProgressBar);
        QCOMPARE(time->role(), QAccessible::ProgressBar);
        QCOMPARE(message->role(), QAccessible::Pane);
        QCOMPARE(cell->role(), QAccessible::Button);

        game.layers = std::make_unique<WindowLayers>(f);
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        // The same interfaces, none made again, now tell the game.
        QCOMPARE(of(f.Picture1), goodAnswers);
        QCOMPARE(of(&f.R(42)), cell);
        QCOMPARE(goodAnswers->text(QAccessible::Value), QString("0 sur 10"));
        QCOMPARE(time->text(QAccessible::Value), QString("5 %")); // the first tick's 100 twips
        QCOMPARE(window->child(0)->object(), f.factorsAsDrawn().first->widget());
        cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(f.BR.value(), 1);
        QCOMPARE(goodAnswers->text(QAccessible::Value), QString("1 sur 10"));
        pose(f, 7, 6);
        f.R_Click(41); // wrong: the message frame shows the correction, the time starts again
        QCOMPARE(message->text(QAccessible::Name), QString("7 fois 6 égale 42"));
        QCOMPARE(time->text(QAccessible::Value), QString("0 %"));
    }

    void theTimeBarIsToldAtTheLastQuarterOnly()
    {
        Heard game;
        Form1 &f = *game.form;
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        QCoreApplication::processEvents();
        Notices notices(game.layers->screenReader().announcer());
        for (int tick = 0; tick < 100 && f.MR.value() == 0; ++tick)
            f.Timer1_Timer();
        QCoreApplication::processEvents();
        QCOMPARE(notices.heard.size(), 3);
        QCOMPARE(notices.heard[0], QString("Temps : plus qu'un quart."));
        QCOMPARE(notices.heard[1], QString("Temps écoulé ! C'est pas ça !!! 7 fois 6 égale 42."));
        QVERIFY(notices.heard[2].startsWith("0 bonne réponse. 1 mauvaise réponse."));
    }

    void eachAnswerIsToldOnce_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right") << true;
        QTest::newRow("wrong") << false;
    }
    void eachAnswerIsToldOnce()
    {
        QFETCH(bool, right);
        Heard game;
        Form1 &f = *game.form;
        startPlayingOwnTicks(f);
        Notices notices(game.layers->screenReader().announcer());
        for (int i = 0; i < 3; ++i) {
            pose(f, 7, 6);
            game.answer(right ? 42 : 41);
        }
        // A wrong answer: its correction while it is shown, then the score.
        QCOMPARE(notices.heard.size(), right ? 3 : 6);
        QCOMPARE(notices.heard.join(u' ').count(right ? "Bonne réponse" : "C'est pas ça"), 3);
        QCOMPARE(notices.heard.join(u' ').count(right ? " bonne" : " mauvaise"), 3); // each score once
        for (const QString &notice : notices.heard)
            QVERIFY(!notice.contains(" X "));
    }

    void aVerdictTheFocusBringsIsNotToldAgain()
    {
        // The focus comes to the focus box with the first answer: a screen
        // reader reads its name and description, which hold it all.
        Heard game;
        Form1 &f = *game.form;
        QVERIFY(QTest::qWaitForWindowActive(&f));
        startPlayingOwnTicks(f);
        Notices notices(game.layers->screenReader().announcer());
        f.Command2->widget()->setFocus();
        pose(f, 7, 6);
        QCoreApplication::processEvents();
        game.answer(41);
        QCOMPARE(f.focusWidget(), f.dummy->widget());
        QVERIFY(game.description().startsWith("C'est pas ça !!! 7 fois 6 égale 42."));
        // Told as it was shown; the score with the focus after.
        QCOMPARE(notices.heard, QStringList{"C'est pas ça !!! 7 fois 6 égale 42."});
        notices.heard.clear();
        pose(f, 7, 6);
        QCoreApplication::processEvents();
        game.answer(42);
        QCOMPARE(notices.heard.size(), 1);
        QVERIFY(notices.heard[0].startsWith("Bonne réponse ! 1 bonne réponse."));
    }

    void theCellTheKeysLightIsTold()
    {
        Heard game;
        Form1 &f = *game.form;
        startPlayingOwnTicks(f);
        pose(f, 8, 6);
        f.dummy->SetFocus();
        Notices notices(game.layers->screenReader().cellAnnouncers());
        // Each digit once as it is typed, then the number once the typing stops.
        QTest::keyClicks(f.dummy->widget(), "48");
        QCOMPARE(notices.heard, QStringList({"4", "8"}));
        QTRY_COMPARE(notices.heard, QStringList({"4", "8", "48"}));
        QTest::keyClick(f.dummy->widget(), Qt::Key_Down);
        QCOMPARE(notices.heard, QStringList({"4", "8", "48", "58"}));
        // Each said by a notification of its own, which a screen reader may read late.
        QStringList names;
        for (QWidget *announcer : game.layers->screenReader().cellAnnouncers())
            names << QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name);
        names.sort();
        QCOMPARE(names, QStringList({"48", "58", "8"}));
        QVERIFY(of(&f.R(58))->state().selected);
        QVERIFY(!of(&f.R(48))->state().selected);
        QVERIFY(of(&f.R(48))->state().selectable);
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
            if ((takesInput || !shown.trimmed().isEmpty())
                && of(entry.control)->text(QAccessible::Name).trimmed().isEmpty())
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
