// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up: the window loaded from an empty store, from a store with every
// kind of text, and under another program name.

#include "fakes.h"

#include <QTest>

// Each test makes its own GameFixture, fills its fake store or changes its name first, and only
// then calls load(), which hands back the window with its settings read, its grid built and its
// first question posed. The checks then compare the texts in the controls with the numbers derived
// from them, and look at the store to see that loading wrote nothing. The data-driven test sends
// odd texts through the same path, so the texts shown and the numbers used are checked apart.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void startupWithEmptyStore()
    {
        GameFixture game;
        Form1 &f = game.load();
        QCOMPARE(f.Text3->Text(), QString("10"));
        QCOMPARE(f.Text4->Text(), QString("0"));
        QCOMPARE(f.Check1->Value(), 1);
        QCOMPARE(f.Check2->Value(), 1);
        // Limite is one more than the number in Text3, so the text 10 gives 11; LimiteB is the
        // number in Text4 unchanged.
        QCOMPARE(f.Limite.value(), 11);
        QCOMPARE(f.LimiteB.value(), 0);
        QCOMPARE(f.MAX.value(), 10);
        QVERIFY(f.Option1(0).Value());
        QCOMPARE(f.Command2->Caption(), QString("Commencer"));
        QVERIFY(!f.Timer1->Enabled());
        QVERIFY(f.CharGe);
        QVERIFY(f.Fraconf->Visible());
        QVERIFY(!f.FraR->Visible());
        QVERIFY(!f.Command4->Visible());
        QVERIFY(!f.Text1->Text().isEmpty());
        QVERIFY(product(f) != 0); // oldRep was 0: the first question never has the factor 0
        // oldRep must already hold the product of the question on display, since that is what the
        // next question is compared with.
        QCOMPARE(f.oldRep.value(), product(f));
        QCOMPARE(f.Text1->Left(), 450.0f);
        QCOMPARE(f.Text2->Left(), 2835.0f);
        QCOMPARE(f.Label1->Caption(), QString());
        // A bar whose top equals the height of its box starts at the lower edge and shows nothing:
        // both gauges begin empty.
        QCOMPARE(f.Label2->Top(), f.Picture1->Height());
        QCOMPARE(f.Label3->Top(), f.Picture2->Height());
        // Loading moves both panels into the window; at creation they stand further right, at 6000
        // and 9000 twips.
        QCOMPARE(QPointF(f.FRAAP->Left(), f.FRAAP->Top()), QPointF(15, 30));
        QCOMPARE(QPointF(f.FrPoke->Left(), f.FrPoke->Top()), QPointF(60, 90));
        // The window is created with R(0) alone, so a count of 110 shows that loading built the
        // grid.
        QCOMPARE(f.R.Count(), qint16(110));
        // The defaults are used without being saved: an empty store stays empty.
        QVERIFY(game.store.writes.isEmpty());
        QVERIFY(game.store.values.isEmpty());
        QVERIFY(game.stacker.calls.empty());
    }

    // The first four columns are the texts put in the store, the fifth is the text Text3 must
    // show, and the last four are the numbers and check states expected from them.
    void startupRestoresTheStore_data()
    {
        QTest::addColumn<QString>("limite");
        QTest::addColumn<QString>("limiteb");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<QString>("aide");
        QTest::addColumn<QString>("text3");
        QTest::addColumn<int>("limiteValue");
        QTest::addColumn<int>("limitebValue");
        QTest::addColumn<int>("check1");
        QTest::addColumn<int>("check2");
        QTest::newRow("custom") << "7"
                                << "3"
                                << "0"
                                << "0"
                                << "7" << 8 << 3 << 0 << 0;
        // 2 is the third state of a check box and must come back as 2, not be reduced to checked.
        QTest::newRow("greyed boxes") << "5"
                                      << "2"
                                      << "2"
                                      << "2"
                                      << "5" << 6 << 2 << 2 << 2;
        // Only the leading number counts: "7b" is read as 7 and gives 8, " 3" gives 3, yet both
        // boxes keep the stored text unchanged.
        QTest::newRow("texts as they stand") << "7b"
                                             << " 3"
                                             << "1"
                                             << "1"
                                             << "7b" << 8 << 3 << 1 << 1;
        // Neither text is one of the states 0, 1 and 2, so both boxes stay at 1, the state they
        // have by design.
        QTest::newRow("unconvertible check values") << "9"
                                                    << "2"
                                                    << "yes"
                                                    << "-1"
                                                    << "9" << 10 << 2 << 1 << 1;
        // 3 lies just past the last state and 99999 far past it; both are refused alike and leave
        // 1.
        QTest::newRow("check value out of range") << "9"
                                                  << "2"
                                                  << "3"
                                                  << "99999"
                                                  << "9" << 10 << 2 << 1 << 1;
        // The limits stop at the ends of the 16-bit range instead of wrapping: 99999 + 1 becomes
        // 32767 and -99999 becomes -32768.
        QTest::newRow("huge table saturates") << "99999"
                                              << "-99999"
                                              << "1"
                                              << "1"
                                              << "99999" << 32767 << -32768 << 1 << 1;
        // A text without a number reads as 0, so Limite becomes 0 + 1 = 1 while Text3 still shows
        // "abc".
        QTest::newRow("no number") << "abc"
                                   << ""
                                   << "1"
                                   << "0"
                                   << "abc" << 1 << 0 << 1 << 0;
    }
    void startupRestoresTheStore()
    {
        QFETCH(QString, limite);
        QFETCH(QString, limiteb);
        QFETCH(QString, zero);
        QFETCH(QString, aide);
        GameFixture game;
        game.store.values["chiffrelune/data/limite"] = limite;
        game.store.values["chiffrelune/data/limiteb"] = limiteb;
        game.store.values["chiffrelune/data/zero"] = zero;
        game.store.values["chiffrelune/data/aide"] = aide;
        Form1 &f = game.load(); // must return even when the settings admit no question
        QTEST(f.Text3->Text(), "text3");
        // Text4 has no expected column because it shows the stored text as it is in each row.
        QCOMPARE(f.Text4->Text(), limiteb);
        QTEST(int(f.Limite.value()), "limiteValue");
        QTEST(int(f.LimiteB.value()), "limitebValue");
        QTEST(f.Check1->Value(), "check1");
        QTEST(f.Check2->Value(), "check2");
        QVERIFY(game.store.writes.isEmpty());
        const int second = int(LeadingNumber(f.Text2->Text()));
        // The second factor stays within 0 to 11 whatever the limits are, even in the row where
        // Limite is 32767.
        QVERIFY(second >= 0 && second <= 11);
    }

    // The program name is the first part of each key, so a limit stored under "chiffrelune" is not
    // found under "autre" and Text3 falls back to 10 rather than 5.
    void startupUnderAnotherName()
    {
        GameFixture game;
        game.store.values["chiffrelune/data/limite"] = "5";
        game.name = "autre";
        Form1 &f = game.load();
        QCOMPARE(f.Text3->Text(), QString("10"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
