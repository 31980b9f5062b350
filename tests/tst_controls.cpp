// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The control layer's event rules: change events of text boxes, option
// groups, the order of a check box's events, hidden controls, timers with
// interval 0, control arrays and the twip and colour conventions.

#include "window/controls/controls.h"

#include "mouse.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>

using namespace ctl;

namespace {

// Records the region of each paint event of a widget, moved by an offset.
class PaintSpy : public QObject
{
public:
    // Watches the widget through an event filter, so the widget needs no subclass. The offset
    // turns regions given in a child's coordinates into those of its window, which lets paints of
    // both be collected in one list and compared.
    PaintSpy(QWidget *widget, QList<QRegion> *regions, QPoint offset = {}) : m_regions(regions), m_offset(offset)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            *m_regions << static_cast<QPaintEvent *>(event)->region().translated(m_offset);
        // Returning false passes the event on; true would swallow the paint and leave the widget
        // undrawn.
        return false;
    }

private:
    // Not owned. The list has to outlive the spy, so the tests declare it first.
    QList<QRegion> *m_regions;
    QPoint m_offset;
};

// A window with one surface, shown, on which a test places its controls.
struct Board
{
    // Declared before the surface, which takes its address: members are built in this order and
    // destroyed in reverse.
    QWidget window;
    Surface surface{&window};
    Board()
    {
        window.resize(600, 400);
        window.show();
    }
};

} // namespace

// Drives the controls by three routes: setters, as program logic would, mouse helpers aimed at one
// control, and events sent to the window, where Qt picks the receiver. Expected places and sizes
// follow from 15 twips to a pixel, and colours are written 0xBBGGRR. Tests with controls build
// their own Board and place the controls on it, so no state passes from one test to the next.
class TestControls : public QObject
{
    Q_OBJECT
    enum Change { NewCaption, SameCaption, NewBack, SameBack, NewFore, SameFore, Moved, SamePlace, HiddenCaption };
private slots:
    void textChangeIsRaisedAtOnceAndOnlyForADifferentText()
    {
        Board board;
        TextBox box(&board.surface, {.width = 900, .height = 300, .caption = "3"});
        QStringList seen;
        bool nestedDone = false;
        // The handler corrects 15 to 11 from inside the event, the way a form clamps an entry. The
        // list records the order in which the runs begin.
        QObject::connect(&box, &TextBox::Change, [&] {
            seen << box.Text();
            // A change inside the handler runs the handler again, nested.
            if (box.Text() == "15") {
                box.setText("11");
                // True only if the inner run has already added "11" by the time setText returns,
                // so a queued event would fail here.
                nestedDone = seen.contains("11");
            }
        });
        box.setText("3");
        QCOMPARE(seen, QStringList());
        box.setText("15");
        QVERIFY(nestedDone);
        QCOMPARE(seen, (QStringList{"15", "11"}));
        // Writing the text the box already holds is silent. This is what lets a handler that
        // corrects its own box come to an end.
        box.setText("11");
        QCOMPARE(seen.size(), 2);
    }

    void typingRaisesChangePerKeystroke()
    {
        Board board;
        TextBox box(&board.surface, {.width = 900, .height = 300});
        QStringList seen;
        QObject::connect(&box, &TextBox::Change, [&] { seen << box.Text(); });
        box.widget()->setFocus();
        QTest::keyClicks(box.widget(), "15");
        QCOMPARE(seen, (QStringList{"1", "15"}));
    }

    // Options on the same container exclude one another, and selecting one by value raises its
    // Click just as the mouse would. The frame's pair is set in between to show that a choice on
    // the window leaves it alone.
    void optionValueSelectsClearsGroupAndRaisesClick()
    {
        Board board;
        Frame frame(&board.surface, {.left = 3000, .width = 3000, .height = 3000});
        OptionButton a(&board.surface, {.width = 900, .height = 300, .caption = "a"});
        OptionButton b(&board.surface, {.top = 400, .width = 900, .height = 300, .caption = "b"});
        OptionButton c(frame.surface(), {.width = 900, .height = 300, .caption = "c"});
        OptionButton d(frame.surface(), {.top = 400, .width = 900, .height = 300, .caption = "d"});
        QVERIFY(!a.Value() && !b.Value());
        QSignalSpy clicksB(&b, &Control::Click);
        // Chosen before a and b, so that a group reaching across containers would clear it again.
        c.setValue(true);
        a.setValue(true);
        b.setValue(true);
        QCOMPARE(clicksB.count(), 1);
        QVERIFY(b.Value());
        QVERIFY(!a.Value());
        // The other container is a group of its own.
        QVERIFY(c.Value());
        d.setValue(true);
        QVERIFY(b.Value() && d.Value() && !c.Value());
        // Clearing the chosen option leaves its group with none chosen. A plain exclusive
        // QRadioButton refuses to be unchecked this way, so the control has to get round that.
        b.setValue(false);
        QVERIFY(!a.Value() && !b.Value() && d.Value());
    }

    // Handlers of Click and MouseUp may read the new value: the box starts at 1 and both must see
    // 0. A handler that saves the option on MouseUp depends on this.
    void checkBoxClickOrderIsDownClickUp()
    {
        Board board;
        CheckBox box(&board.surface, {.width = 3000, .height = 300, .caption = "x"});
        box.setValue(1);
        QStringList order;
        int valueAtClick = -1, valueAtUp = -1;
        QObject::connect(&box, &Control::MouseDown, [&] { order << "down"; });
        QObject::connect(&box, &Control::Click, [&] {
            order << "click";
            valueAtClick = box.Value();
        });
        QObject::connect(&box, &Control::MouseUp, [&] {
            order << "up";
            valueAtUp = box.Value();
        });
        QTest::mouseClick(box.widget(), Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(order, (QStringList{"down", "click", "up"}));
        QCOMPARE(valueAtClick, 0);
        QCOMPARE(valueAtUp, 0);
    }

    // A value set by logic is silent for the mouse events, unlike the value of an option button,
    // which raises Click. The values are 0, 1 and 2 for greyed; 3 is refused with a RuntimeError.
    void checkBoxValueFromLogicRaisesNoMouseEvent()
    {
        Board board;
        CheckBox box(&board.surface, {.width = 3000, .height = 300});
        QSignalSpy down(&box, &Control::MouseDown), up(&box, &Control::MouseUp), click(&box, &Control::Click);
        box.setValue(0);
        box.setValue(1);
        box.setValue(2);
        QCOMPARE(box.Value(), 2);
        QCOMPARE(static_cast<QCheckBox *>(box.widget())->checkState(), Qt::PartiallyChecked);
        QCOMPARE(down.count() + up.count() + click.count(), 0);
        QVERIFY_THROWS_EXCEPTION(RuntimeError, box.setValue(3));
        // A click leaves the greyed state and then toggles.
        QTest::mouseClick(box.widget(), Qt::LeftButton, {}, QPoint(8, 10));
        // Which of 0 and 1 follows the greyed state is left open; the next click is then checked
        // against it as 1 - after.
        QVERIFY(box.Value() != 2);
        const int after = box.Value();
        QTest::mouseClick(box.widget(), Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(box.Value(), 1 - after);
    }

    // A control inside a hidden frame is out of reach of the mouse although its own flag still
    // says visible. Visible() tells the flag, isShowing() takes the containers into account.
    void hiddenControlsRaiseNoMouseEvents()
    {
        Board board;
        Frame frame(&board.surface, {.width = 6000, .height = 3000});
        Label inside(frame.surface(), {.width = 900, .height = 300, .caption = "in"});
        // 4000 twips put the label at about 266 pixels, below the frame's 200, so the frame cannot
        // cover it.
        Label alone(&board.surface, {.top = 4000, .width = 900, .height = 300});
        QSignalSpy insideClicks(&inside, &Control::Click), insideDown(&inside, &Control::MouseDown);
        QSignalSpy aloneClicks(&alone, &Control::Click);

        mouse::click(inside);
        QCOMPARE(insideClicks.count(), 1);
        frame.setVisible(false);
        QVERIFY(inside.Visible()); // its own flag is untouched
        QVERIFY(!inside.isShowing());
        // The pointer where it lies lands on the window, which the frame no longer covers.
        QTest::mouseClick(board.window.windowHandle(), Qt::LeftButton, {}, mouse::inWindow(inside));
        QCOMPARE(insideClicks.count(), 1);
        QCOMPARE(insideDown.count(), 1);
        // The label's flag was left alone, so showing the frame is enough to bring its clicks
        // back.
        frame.setVisible(true);
        mouse::click(inside);
        QCOMPARE(insideClicks.count(), 2);

        mouse::click(alone);
        QCOMPARE(aloneClicks.count(), 1);
        alone.setVisible(false);
        mouse::click(alone);
        QCOMPARE(aloneClicks.count(), 1);
    }

    // Positions arrive in twips relative to the control: pixel (10, 20) becomes 10 * 15 = 150 and
    // 20 * 15 = 300. Modifiers are joined as bits, so Shift with Alt comes as one number.
    void mouseArgumentsCarryButtonShiftAndTwips()
    {
        Board board;
        Label label(&board.surface, {.width = 1500, .height = 1500});
        QList<QList<QVariant>> downs;
        QObject::connect(&label, &Control::MouseDown, [&](int b, int s, float x, float y) {
            downs << QList<QVariant>{b, s, x, y};
        });
        mouse::press(label, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, QPoint(10, 20));
        mouse::press(label, Qt::LeftButton, Qt::ControlModifier, QPoint(1, 2));
        QCOMPARE(downs.size(), 2);
        // QVariant compares by type as well, so the expected values are written as floats like the
        // signal's arguments.
        QCOMPARE(downs[0], (QList<QVariant>{RightButton, ShiftMask | AltMask, 150.0f, 300.0f}));
        QCOMPARE(downs[1], (QList<QVariant>{LeftButton, CtrlMask, 15.0f, 30.0f}));
    }

    void labelClickNeedsPressAndReleaseOnIt()
    {
        Board board;
        Label label(&board.surface, {.width = 900, .height = 300});
        Label other(&board.surface, {.left = 1500, .width = 900, .height = 300});
        QSignalSpy clicks(&label, &Control::Click), ups(&label, &Control::MouseUp), moves(&label, &Control::MouseMove);
        QSignalSpy otherClicks(&other, &Control::Click), otherUps(&other, &Control::MouseUp);
        // The press keeps the pointer for the label: its move and release come to it, wherever they are.
        mouse::press(label, Qt::LeftButton, {}, QPoint(5, 5));
        // The label is 900 / 15 = 60 pixels wide, so x = 500 lies far outside it. The event still
        // reports the place relative to the label, 500 * 15 = 7500 twips, and names the button
        // held.
        mouse::sendMove(label, QPoint(500, 5), Qt::LeftButton);
        mouse::release(label, Qt::LeftButton, {}, QPoint(500, 5)); // released elsewhere
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves[0], (QList<QVariant>{LeftButton, 0, 7500.0f, 75.0f}));
        QCOMPARE(ups.count(), 1);
        QCOMPARE(ups[0], (QList<QVariant>{LeftButton, 0, 7500.0f, 75.0f}));
        // The release came to the label but not over it, which gives a MouseUp without a Click.
        QCOMPARE(clicks.count(), 0);
        // Through the window, as the platform sends them: released over
        // another label, neither is clicked and the other hears nothing, also
        // when a second button goes down and up there meanwhile.
        QWindow *window = board.window.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, mouse::inWindow(label, QPoint(5, 5)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, mouse::inWindow(other, QPoint(5, 5)));
        QCOMPARE(ups.count(), 2);
        QTest::mousePress(window, Qt::LeftButton, {}, mouse::inWindow(label, QPoint(5, 5)));
        QTest::mousePress(window, Qt::RightButton, {}, mouse::inWindow(other, QPoint(5, 5)));
        QTest::mouseRelease(window, Qt::RightButton, {}, mouse::inWindow(other, QPoint(5, 5)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, mouse::inWindow(other, QPoint(5, 5)));
        // Two more than before: the right and the left release both go to the label, because the
        // left button went down on it first.
        QCOMPARE(ups.count(), 4);
        QCOMPARE(otherUps.count(), 0);
        QCOMPARE(clicks.count() + otherClicks.count(), 0);
        // A right click brings the mouse events but no Click.
        mouse::click(label, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.count(), 0);
        mouse::click(label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.count(), 1);
        // Once every button is up, the pointer is free again.
        mouse::click(other, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(otherClicks.count(), 1);
        QCOMPARE(clicks.count(), 1);
    }

    // Mouse moves go to the innermost control under the pointer and are not passed up to its
    // container. Otherwise a frame would see the pointer leave its cells while it is still over
    // one.
    void moveOverAChildIsNotTheContainers()
    {
        Board board;
        Frame frame(&board.surface, {.width = 6000, .height = 3000});
        Label cell(frame.surface(), {.left = 150, .top = 150, .width = 900, .height = 300});
        // Without tracking, Qt reports moves only while a button is held, and these are sent with
        // none.
        frame.widget()->setMouseTracking(true);
        cell.widget()->setMouseTracking(true);
        QSignalSpy frameMoves(&frame, &Control::MouseMove), cellMoves(&cell, &Control::MouseMove);
        mouse::sendMove(cell, QPoint(3, 3));
        QCOMPARE(cellMoves.count(), 1);
        QCOMPARE(cellMoves[0], (QList<QVariant>{0, 0, 45.0f, 45.0f}));
        QCOMPARE(frameMoves.count(), 0);
        // Beside the cell the move is the frame's.
        mouse::sendMove(frame, cell.geometry().topLeft() + QPoint(-3, 3));
        QCOMPARE(cellMoves.count(), 1);
        QCOMPARE(frameMoves.count(), 1);
    }

    // Enabled and the interval are two separate settings, and the timer runs when it is enabled
    // and the interval is above 0. Changing one must leave the other as it was.
    void timerIntervalZeroNeverTicksAndFlagsAreIndependent()
    {
        QObject owner;
        Timer timer(&owner, 500, true);
        QVERIFY(timer.isTicking());
        timer.setInterval(0);
        // Interval 0 stops the ticking but leaves the flag set, so a later interval could start it
        // again without enabling.
        QVERIFY(timer.Enabled());
        QVERIFY(!timer.isTicking());
        QSignalSpy ticks(&timer, &Timer::Tick);
        QTest::qWait(30); // event loop passes: an interval-0 Qt timer would fire here
        QCOMPARE(ticks.count(), 0);
        timer.setEnabled(false);
        // The reverse case: a usable interval on a disabled timer is kept but must not start it.
        // Enabling then ticks at the 20 ms set here.
        timer.setInterval(20);
        QVERIFY(!timer.Enabled());
        QVERIFY(!timer.isTicking());
        timer.setEnabled(true);
        QCOMPARE(timer.Interval(), 20);
        QVERIFY(ticks.wait(1000));
    }

    // An array grows by copying an element that exists. The copy takes the current properties and
    // not those of the design, starts hidden, and is wired like the others.
    void controlArrayIndexAndGrowth()
    {
        Board board;
        ControlArray<Label> cells("R");
        auto *first = new Label(&board.surface,
                                {.left = 30,
                                 .top = 30,
                                 .width = 645,
                                 .height = 405,
                                 .caption = "0",
                                 .back = 0xFFFFFF,
                                 .fore = 0,
                                 .font = {"Liberation Sans", 15.75, true},
                                 .align = Align::Centre,
                                 .border = Border::Flat});
        std::vector<qint16> wired;
        cells.add(0, first);
        // Wiring reaches the element already there and is kept for later ones: index 0 is recorded
        // now and index 1 when Load makes it.
        cells.wire([&](qint16 i, Label &) { wired.push_back(i); });
        QCOMPARE(cells.Count(), qint16(1));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, cells(1));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, cells(-1));
        try {
            cells(7);
        } catch (const RuntimeError &error) {
            QCOMPARE(error.number(), RuntimeError::NoSuchElement);
        }
        // Changed after creation from white to red, so that the copy's colour shows whether the
        // live value or the first one was taken.
        first->setBackColor(0x0000FF);
        first->widget()->setMouseTracking(true);
        Label &copy = cells.Load(1);
        QCOMPARE(cells.Count(), qint16(2));
        QCOMPARE(wired, (std::vector<qint16>{0, 1}));
        // The caller shows the copy once it has been placed; until then it would lie on top of the
        // element it was made from.
        QVERIFY(!copy.Visible());
        QCOMPARE(copy.Width(), 645.0f);
        QCOMPARE(copy.Height(), 405.0f);
        QCOMPARE(copy.BackColor(), OleColor(0x0000FF));
        QCOMPARE(copy.ForeColor(), OleColor(0));
        QVERIFY(first->font().bold());
        // 15.75 points at 96 dots per inch are 15.75 * 96 / 72 = 21 pixels.
        QCOMPARE(first->font().pixelSize(), 21);
        QCOMPARE(copy.font(), first->font());
        QCOMPARE(first->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(copy.alignment(), first->alignment());
        QCOMPARE(copy.container(), first->container());
        QCOMPARE(copy.Caption(), QString("0"));
        // The hover over a copy needs its moves without a button held.
        QVERIFY(copy.widget()->hasMouseTracking());
        // An index in use is refused, so an element cannot be replaced by accident.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, cells.Load(1));
    }

    // The properties keep the twips as given, and only the geometry is turned into whole pixels.
    // Rounding the stored value would make repeated small moves drift.
    void twipsAreHeldExactlyAndDrawnInPixels()
    {
        Board board;
        Label label(&board.surface, {.left = -120, .top = -15, .width = 180, .height = 390, .back = 0x0000FF});
        // -120 / 15 = -8, -15 / 15 = -1, 180 / 15 = 12 and 390 / 15 = 26.
        QCOMPARE(label.geometry(), QRect(-8, -1, 12, 26));
        auto red = [&](int x, int y) { return board.window.grab().toImage().pixelColor(x, y) == QColor(255, 0, 0); };
        // Twelve pixels from -8 end at column 3 and 26 from -1 end at row 24, so (3, 24) is the
        // last red pixel and its neighbours belong to the window.
        QVERIFY(red(0, 0) && red(3, 24));
        QVERIFY(!red(4, 10) && !red(3, 25));
        label.setWidth(label.Width() + 100);
        QCOMPARE(label.Width(), 280.0f);
        // 280 / 15 is 18.67, drawn as 19 pixels, so the last red column is -8 + 19 - 1 = 10.
        QCOMPARE(label.geometry(), QRect(-8, -1, 19, 26));
        QVERIFY(red(10, 10) && !red(11, 10));
        label.setTop(2576.25f);
        QCOMPARE(label.Top(), 2576.25f);
    }

    void coloursAreBgrAndUnchangedWritesDoNothing()
    {
        Board board;
        Label label(
            &board.surface,
            {.width = 900, .height = 300, .caption = "MMM", .back = 0x0000FF, .font = {"Liberation Sans", 12, true}});
        // Counts exact matches in the label's area of 60 by 20 pixels. Blended pixels at the edges
        // of letters do not count, so the checks ask for some match and not for a number.
        auto seen = [&](QColor colour) {
            const QImage shot = board.window.grab().toImage();
            int n = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 60; ++x)
                    n += shot.pixelColor(x, y) == colour;
            return n;
        };
        QCOMPARE(label.BackColor(), OleColor(0x0000FF));
        QVERIFY(seen(QColor(255, 0, 0)) > 0);
        // 65280 is 0x00FF00, pure green in either byte order. The red above is what tells BGR from
        // RGB.
        label.setBackColor(65280);
        QCOMPARE(label.BackColor(), OleColor(65280));
        QVERIFY(seen(QColor(0, 255, 0)) > 0);
        QCOMPARE(seen(QColor(255, 0, 0)), 0);
        QVERIFY(seen(QColor(255, 0, 255)) == 0);
        label.setForeColor(16711935);
        QCOMPARE(label.ForeColor(), OleColor(16711935));
        QVERIFY(seen(QColor(255, 0, 255)) > 0);

        // The same colour again asks no repaint: the next painting, which a
        // change elsewhere brings, leaves the label out.
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        QList<QRegion> painted;
        PaintSpy spy(&board.window, &painted), labelSpy(label.widget(), &painted, label.geometry().topLeft());
        // Makes a change, then asks for a small repaint far from the label and returns all that
        // was painted. Qt gathers pending updates into one painting, so the label's region is in
        // the result just when the change asked for it.
        auto nextPainting = [&](const std::function<void()> &write) {
            painted.clear();
            write();
            board.window.update(QRect(500, 300, 4, 4));
            if (!QTest::qWaitFor([&] { return !painted.isEmpty(); }))
                return QRegion();
            QRegion all;
            for (const QRegion &r : painted)
                all += r;
            return all;
        };
        // 0x00FF01 differs from the present green by one step of red, so even a barely visible
        // change has to repaint.
        QVERIFY(nextPainting([&] { label.setBackColor(0x00FF01); }).intersects(label.geometry()));
        QVERIFY(nextPainting([&] { label.setForeColor(0xFF00FE); }).intersects(label.geometry()));
        QVERIFY(!nextPainting([&] { label.setBackColor(0x00FF01); }).intersects(label.geometry()));
        QVERIFY(!nextPainting([&] { label.setForeColor(0xFF00FE); }).intersects(label.geometry()));

        // Painted: the label's ground where it lies, the window's through a transparent one.
        label.setBackColor(65280);
        Label clear(&board.surface, {.left = 1500, .width = 900, .height = 300, .transparent = true});
        const QImage shot = board.window.grab().toImage();
        // A point near the label's lower right corner, clear of its letters. The other point lies
        // within the transparent label, which covers columns 100 to 159.
        QCOMPARE(shot.pixelColor(58, 18), QColor(0, 255, 0));
        QCOMPARE(shot.pixelColor(130, 10), board.window.palette().color(QPalette::Window));
    }

    // The change is passed as an int, since a column needs a type known to Qt's meta system and
    // the enum is not registered.
    void labelRepaintsWhatChangedAndNothingElse_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("repainted");
        QTest::newRow("new caption") << int(NewCaption) << true;
        QTest::newRow("same caption") << int(SameCaption) << false;
        QTest::newRow("new ground") << int(NewBack) << true;
        QTest::newRow("same ground") << int(SameBack) << false;
        QTest::newRow("new text colour") << int(NewFore) << true;
        QTest::newRow("same text colour") << int(SameFore) << false;
        QTest::newRow("moved") << int(Moved) << true;
        QTest::newRow("same place") << int(SamePlace) << false;
        QTest::newRow("new caption while hidden") << int(HiddenCaption) << false;
    }
    void labelRepaintsWhatChangedAndNothingElse()
    {
        QFETCH(int, change);
        QFETCH(bool, repainted);
        Board board;
        Label label(&board.surface,
                    {.left = 150,
                     .top = 150,
                     .width = 900,
                     .height = 300,
                     .caption = "7",
                     .back = 0xFFFFFF,
                     .fore = 0,
                     .border = Border::Flat});
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        if (change == HiddenCaption)
            label.setVisible(false);
        QList<QRegion> labelPaints, windowPaints;
        const QRect before = label.geometry();
        PaintSpy labelSpy(label.widget(), &labelPaints), windowSpy(&board.window, &windowPaints);
        // The next painting, which a change elsewhere brings, shows what the change asked for.
        auto settle = [&] {
            labelPaints.clear();
            windowPaints.clear();
            board.window.update(QRect(500, 300, 4, 4));
            return QTest::qWaitFor([&] { return !windowPaints.isEmpty(); });
        };
        // Works off paints still pending from showing the window or hiding the label, so that what
        // is recorded next comes from the change alone.
        QVERIFY(settle());
        switch (change) {
        case NewCaption: label.setCaption("42"); break;
        case SameCaption: label.setCaption("7"); break;
        case NewBack: label.setBackColor(0x0000FF); break;
        case SameBack: label.setBackColor(0xFFFFFF); break;
        case NewFore: label.setForeColor(0xFF00FF); break;
        case SameFore: label.setForeColor(0); break;
        case Moved: label.setLeft(1500); break;
        case SamePlace: label.setLeft(150); break;
        case HiddenCaption: label.setCaption("42"); break;
        }
        QVERIFY(settle());
        if (change == Moved) {
            // Qt may move an opaque widget's pixels instead of painting it
            // again: what the screen holds is the proof.
            const QImage screen = board.window.screen()->grabWindow(board.window.winId()).toImage();
            // Three pixels in from the corner is inside the flat border and away from the caption.
            QCOMPARE(screen.pixelColor(label.geometry().bottomRight() - QPoint(3, 3)), QColor(Qt::white));
            QCOMPARE(screen.pixelColor(before.bottomRight() - QPoint(3, 3)),
                     board.window.palette().color(QPalette::Window));
        } else {
            QCOMPARE(!labelPaints.isEmpty(), repainted);
        }
        // Joins the window's own paints. The old place, (10, 10) with 60 by 20 pixels, may be
        // among them only after the move.
        QRegion window;
        for (const QRegion &r : windowPaints)
            window += r;
        // Where it lay: the window shows again what the label no longer covers.
        QCOMPARE(window.intersects(before), change == Moved);
    }

    // Frames and text boxes lie above labels whatever the order of creation, and within either
    // kind the one made first is on top. That is the reverse of Qt's default, so restack() has to
    // be called once the controls exist.
    void stackingPutsWindowedControlsAboveDrawnOnes()
    {
        Board board;
        // In pixels the frame and the box cover 200 by 200, the first label 400 by 200 and the
        // lower one 400 by 400, all from the same corner. So (10, 10) lies in all four, (300, 100)
        // in both labels and (300, 300) in the lower label alone.
        auto *topFrame = new Frame(&board.surface, {.width = 3000, .height = 3000});
        auto *lowerBox = new TextBox(&board.surface, {.width = 3000, .height = 3000});
        auto *label = new Label(&board.surface, {.width = 6000, .height = 3000, .back = 0x0000FF});
        auto *lowerLabel = new Label(&board.surface, {.width = 6000, .height = 6000, .back = 0xFF0000});
        // Made last, the lower label lies on top of the labels until the design's order is applied.
        QCOMPARE(board.window.childAt(300, 100), lowerLabel->widget());
        board.surface.restack();
        // Taken after restacking, as this is a copy of the list and would not follow a later
        // change.
        const QObjectList children = board.window.children();
        auto z = [&](Control *c) { return children.indexOf(c->widget()); }; // later child is drawn on top
        QVERIFY(z(topFrame) > z(lowerBox));
        QVERIFY(z(lowerBox) > z(label));
        QVERIFY(z(label) > z(lowerLabel));
        QCOMPARE(board.window.childAt(10, 10), topFrame->widget());
        QCOMPARE(board.window.childAt(300, 100), label->widget());
        QCOMPARE(board.window.childAt(300, 300), lowerLabel->widget());
        // Seen: the windows above both labels, the first label above the second.
        const QImage shot = board.window.grab().toImage();
        QCOMPARE(shot.pixelColor(10, 10), topFrame->widget()->palette().color(QPalette::Window));
        // 0x0000FF is red and 0xFF0000 blue in BGR, which tells the two labels apart in the
        // picture.
        QCOMPARE(shot.pixelColor(300, 100), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(300, 300), QColor(0, 0, 255));
        // And a click where they overlap is the first label's.
        QSignalSpy upperClicks(label, &Control::Click), lowerClicks(lowerLabel, &Control::Click);
        QTest::mouseClick(board.window.windowHandle(), Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(upperClicks.count(), 1);
        QCOMPARE(lowerClicks.count(), 0);
    }
};

// Runs the private slots in the order of their declaration; a slot ending in _data supplies the
// rows of the test it is named after.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
