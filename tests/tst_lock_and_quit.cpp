// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window lock and the way out: locking, the gesture on the red gauge
// that releases it, Quitter, and a close refused while locked.

#include "fakes.h"
#include "mouse.h"

#include <QTest>

// Drives the window through locking, unlocking and closing, then checks what is visible and what
// the fakes recorded. Locked means that Fraconf and Command1 are hidden and the stacker is set
// above; unlocking reverses all three. Some tests call the form's methods directly, while others
// send mouse input to a shown window. Each test that uses a form builds its own GameFixture, so
// state passes between fixtures only where a test copies it.
class TestLockAndQuit : public QObject
{
    Q_OBJECT
private slots:
    void lockStates()
    {
        GameFixture game;
        Form1 &f = game.load();
        f.SetLock(true);
        f.SetLock(true);
        QVERIFY(!f.Fraconf->Visible() && !f.Command1->Visible());
        QVERIFY(game.stacker.above);
        f.SetLock(false);
        f.SetLock(false);
        QVERIFY(f.Fraconf->Visible() && f.Command1->Visible());
        QVERIFY(!game.stacker.above);
        // Repeats are recorded too: locking an already locked window still reaches the stacker, so
        // four calls give four entries.
        QCOMPARE(game.stacker.calls, (std::vector<bool>{true, true, false, false}));
    }

    void gestureOnTheRedGauge_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("onBar");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("no modifier") << int(Qt::NoModifier) << true << false;
        QTest::newRow("shift on bar") << int(Qt::ShiftModifier) << true << true;
        QTest::newRow("ctrl on bar") << int(Qt::ControlModifier) << true << true;
        QTest::newRow("alt on box") << int(Qt::AltModifier) << false << true;
        QTest::newRow("shift on box") << int(Qt::ShiftModifier) << false << true;
        QTest::newRow("no modifier on box") << int(Qt::NoModifier) << false << false;
    }
    void gestureOnTheRedGauge()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, onBar);
        QFETCH(bool, unlocks);
        GameFixture game;
        Form1 &f = game.show();
        f.SetLock(true);
        // The cast gives both arms a common base type, without which two different control classes
        // could not share one conditional.
        const ctl::Control &target = onBar ? static_cast<ctl::Control &>(*f.Label3) : *f.Picture2;
        const QPoint where = onBar ? QPoint(10, 20) : QPoint(10, 5); // the bar starts 94 px down
        mouse::press(target, Qt::RightButton, Qt::KeyboardModifiers(modifiers), where);
        QCOMPARE(!f.isLocked(), unlocks);
        QCOMPARE(f.Fraconf->Visible(), unlocks);
        QCOMPARE(f.Command1->Visible(), unlocks);
        QCOMPARE(game.stacker.above, !unlocks);
    }

    void gestureShowsThePanelHiddenByPlay()
    {
        GameFixture game;
        Form1 &f = game.load();
        startPlaying(f);
        // Nothing locked the window here, yet the gesture must still show the panel. The next
        // timer tick hides it again but leaves Command1 visible.
        f.Label3_MouseDown(1, 1, 0, 0);
        QVERIFY(f.Fraconf->Visible());
        QVERIFY(f.Command1->Visible());
        f.Timer1_Timer();
        QVERIFY(!f.Fraconf->Visible());
        QVERIFY(f.Command1->Visible());
    }

    void quitSavesTheHintOption()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.Check2->setValue(0);
        QTest::mouseClick(f.Command1->widget(), Qt::LeftButton);
        // The whole list is compared, so a second write or another key would fail as well.
        QCOMPARE(game.store.writes, QStringList{"aide=0"});
        QCOMPARE(game.endedWith, 0);
        QVERIFY(!f.isVisible());
        // The next start opens with the hint option clear.
        GameFixture next;
        // Carrying the stored values into a fresh fixture stands in for a restart.
        next.store.values = game.store.values;
        QCOMPARE(next.load().Check2->Value(), 0);
    }

    void closeIsRefusedWhileLocked()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.SetLock(true);
        // QWidget::close() returns false when the close event is ignored.
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        f.SetLock(false);
        QVERIFY(f.close());
        QVERIFY(game.store.writes.isEmpty()); // another way out does not save the hint option
    }
};

QTEST_MAIN(TestLockAndQuit)
#include "tst_lock_and_quit.moc"
