// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help and about panel: opening and closing it, the game going on behind
// it, and its two links.

#include "fakes.h"
#include "mouse.h"

#include <QUrlQuery>
#include <QTest>

using namespace ctl;

// Drives the help panel through a shown Form1, partly with simulated clicks and partly by calling
// the button handlers directly, and reads the result from the panel's visibility, the timer, the
// captions and the fixture's records. Each test builds its own GameFixture, so no state passes
// from one to the next. A link click ends up as a URL in game.opener.opened, in click order, which
// is how the link tests see what would have been opened.
class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void helpPanelOpensAndCloses()
    {
        GameFixture game;
        Form1 &f = game.show();
        QTest::mouseClick(f.Command3->widget(), Qt::LeftButton);
        QVERIFY(f.FRAAP->Visible());
        QCOMPARE(f.Label10(0).Caption(), QString("Chiffrelune. Version : 1.0"));
        QVERIFY(f.Image1->hasPicture());
        // Asking for the panel while it is already open leaves it open; the button is not a
        // toggle.
        f.Command3_Click();
        QVERIFY(f.FRAAP->Visible());
        // The panel covers the grid and every other control.
        for (Control *covered : {static_cast<Control *>(f.Frame1), static_cast<Control *>(f.Command1),
                                 static_cast<Control *>(f.Picture2), static_cast<Control *>(f.Fraconf)}) {
            // childAt returns the deepest child at that point, so a label lying inside the panel
            // is a valid hit too, hence the isAncestorOf test.
            QWidget *hit = f.childAt(covered->widget()->geometry().center());
            QVERIFY(hit == f.FRAAP->widget() || f.FRAAP->widget()->isAncestorOf(hit));
        }
        QTest::mouseClick(f.Command5->widget(), Qt::LeftButton);
        QVERIFY(!f.FRAAP->Visible());
        QCOMPARE(f.Label10(0).Caption(), QString("Chiffrelune. Version : 1.0"));
        QVERIFY(f.Image1->hasPicture());
    }

    void copiesInTheHelpPanelDoNothing()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.Command3_Click();
        // The two operands are joined into one string, 7 and 6 giving "76", so a newly drawn
        // question would show as a difference.
        const QString question = f.Text1->Text() + f.Text2->Text();
        QTest::mouseClick(f.Command6->widget(), Qt::LeftButton);
        QTest::mouseClick(f.Check3->widget(), Qt::LeftButton, {}, QPoint(6, 10));
        QTest::mouseClick(f.Check4->widget(), Qt::LeftButton, {}, QPoint(6, 7));
        QTest::keyClicks(f.Text5->widget(), "9");
        // The typed 9 is dropped and the box keeps the 8 it was shown with.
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
        // The bar is widened by hand so that the single direct tick below runs into the time-out
        // and counts one bad answer, without waiting for real ticks.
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

    void links_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("mail");
        QTest::newRow("plain") << "chiffrelune" << QByteArray("mailto:auteur@example.org?subject=chiffrelune%20V1.0.0");
        // The separators & = # become %26 %3D %23 and the space %20. Left bare, the & would end
        // the subject and begin a cc field, and the # would begin a fragment.
        QTest::newRow("hostile name")
            << "a&cc=x@evil.example#b?c d"
            << QByteArray("mailto:auteur@example.org?subject=a%26cc%3Dx@evil.example%23b?c%20d%20V1.0.0");
        // The percent sign itself is escaped to %25, so "%41" travels as "%2541" and does not come
        // out as the letter A.
        QTest::newRow("a name that looks encoded")
            << "100%41+%zz" << QByteArray("mailto:auteur@example.org?subject=100%2541+%25zz%20V1.0.0");
    }
    void links()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, mail);
        GameFixture game;
        game.name = name;
        Form1 &f = game.show();
        f.Command3_Click();
        mouse::click(*f.Label13);
        mouse::click(*f.Label15);
        QCOMPARE(game.opener.opened.size(), 2);
        const QUrl mailUrl = game.opener.opened[0];
        QCOMPARE(mailUrl.toEncoded(), mail);
        QCOMPARE(mailUrl.scheme(), QString("mailto"));
        QCOMPARE(mailUrl.path(), QString("auteur@example.org"));
        // Full decoding has to give the name back unchanged, which shows that it stayed inside the
        // one subject field.
        QCOMPARE(QUrlQuery(mailUrl).queryItemValue("subject", QUrl::FullyDecoded), name + " V1.0.0");
        // The caption has no final slash, while the address opened has one.
        QCOMPARE(game.opener.opened[1], QUrl(f.Label15->Caption() + "/"));
        QCOMPARE(game.opener.opened[1].toString(), QString("https://example.org/"));
    }

    void linksAreOnlyInTheOpenPanel()
    {
        GameFixture game;
        Form1 &f = game.show();
        mouse::click(*f.Label13);
        QVERIFY(game.opener.opened.isEmpty());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
