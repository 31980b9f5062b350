// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The caret of the text box with the focus blinks only where it can be seen,
// so that a window where nothing happens runs no timer at all.

#include "fakes.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QStringList>
#include <QTest>

using namespace ctl;

namespace {

// The timers running for any object of the window, as "class interval".
QStringList runningTimers(QObject *root)
{
    QStringList found;
    QList<QObject *> objects = root->findChildren<QObject *>();
    objects << root;
    for (QObject *object : objects)
        for (const QAbstractEventDispatcher::TimerInfo &timer :
             QAbstractEventDispatcher::instance()->registeredTimers(object))
            found
                << QStringLiteral("%1 %2 ms").arg(QLatin1String(object->metaObject()->className())).arg(timer.interval);
    return found;
}

} // namespace

class TestCaret : public QObject
{
    Q_OBJECT
private slots:
    void blinksOnlyWhereSeen_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("blinks");
        QTest::newRow("Text1 under the panel, as the window opens") << "Text1" << true << false << false;
        QTest::newRow("Text1 once the panel is gone") << "Text1" << false << false << true;
        QTest::newRow("Text2 under the help") << "Text2" << false << true << false;
        QTest::newRow("Text3 in the panel") << "Text3" << true << false << true;
        QTest::newRow("Text3 under the help") << "Text3" << true << true << false;
        QTest::newRow("dummy, outside the window") << "dummy" << false << false << false;
        QTest::newRow("dummy with the panel shown") << "dummy" << true << false << false;
    }

    void blinksOnlyWhereSeen()
    {
        QFETCH(QString, focus);
        QFETCH(bool, panel);
        QFETCH(bool, help);
        QFETCH(bool, blinks);
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const std::map<QString, TextBox *> boxes = {
            {"Text1", f.Text1}, {"Text2", f.Text2}, {"Text3", f.Text3}, {"dummy", f.dummy}};
        boxes.at(focus)->SetFocus();
        f.Fraconf->setVisible(panel);
        f.FRAAP->setVisible(help);
        // The help panel takes the focus it covers.
        QCOMPARE(QApplication::focusWidget(), help ? f.Command5->widget() : boxes.at(focus)->widget());
        const QStringList expected = blinks ? QStringList{"QWidgetLineControl 500 ms"} : QStringList{};
        QCOMPARE(runningTimers(&f), expected);
    }

    void stoppedWindowRunsNoTimer()
    {
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Text1->SetFocus(); // under the panel
        QCOMPARE(QApplication::focusWidget(), f.Text1->widget());
        QCOMPARE(runningTimers(&f), QStringList{});
        QCOMPARE(runningTimers(qApp), QStringList{});
    }

    void answeredNoStressGameRunsNoTimer()
    {
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Option2(2).setValue(true);
        f.R_Click(0);   // starts the game
        f.R_Click(109); // judged: the focus goes to dummy
        QVERIFY(!f.Fraconf->Visible());
        QCOMPARE(QApplication::focusWidget(), f.dummy->widget());
        QCOMPARE(runningTimers(&f), QStringList{});
        // The question's box, clicked, shows its caret blinking again.
        QTest::mouseClick(f.Text1->widget(), Qt::LeftButton);
        QCOMPARE(runningTimers(&f), QStringList{"QWidgetLineControl 500 ms"});
    }
};

QTEST_MAIN(TestCaret)
#include "tst_caret.moc"
