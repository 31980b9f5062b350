// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The question rules without a window: the pairs each setting admits, the rule
// that gives way when a setting admits none, and the factors a number draws.

#include "game/question_rules.h"

#include <QTest>

#include <set>
#include <utility>

// Compares the pairs that QuestionRules accepts with pairs listed by hand, then checks the tests
// it applies to one pair and the factors it makes from a random number. The constructor takes
// Limite, one above the highest table, then the lowest table, the previous product and the avoid
// option; relaxed() tells which rule, if any, gave way to leave a question possible. admitted()
// walks through all the pairs a draw can give, and describe() turns them into text for comparison.
// The declaration on this line lets the enum travel through the test table, which stores its
// values as QVariant.
Q_DECLARE_METATYPE(QuestionRules::Relaxed)

namespace {

using Pairs = std::set<std::pair<int, int>>;

// Every pair the draw can give that the rules accept.
Pairs admitted(const QuestionRules &rules)
{
    // First factors run from 0 to 9 whatever the settings; only the range of the second depends on
    // the rules. The set keeps the pairs sorted, so the order in which they are found does not
    // matter.
    Pairs pairs;
    for (int first = 0; first <= 9; ++first)
        for (int second = rules.lowestDrawn(); second <= rules.highestDrawn(); ++second)
            if (rules.accepts(first, second))
                pairs.insert({first, second});
    return pairs;
}

// Both ends are included, so range(2, 9) has eight values; the list is empty when from is above
// to.
QList<int> range(int from, int to)
{
    QList<int> values;
    for (int v = from; v <= to; ++v)
        values << v;
    return values;
}

// Comparing texts lets a failed test print the pairs themselves. Equal sets give equal texts
// because a set is walked in sorted order.
QString describe(const Pairs &pairs)
{
    QStringList items;
    for (auto [first, second] : pairs)
        items << QStringLiteral("%1x%2").arg(first).arg(second);
    return items.join(' ');
}

} // namespace

class TestQuestionRules : public QObject
{
    Q_OBJECT
private slots:
    void admittedPairs_data()
    {
        using R = QuestionRules::Relaxed;
        // Expected pairs are all combinations of firsts and seconds, less those whose product is
        // oldRep. With 3, 2 and 4, for instance, only table 2 is open, and 2 x 2 drops out because
        // it makes 4.
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("limiteB");
        QTest::addColumn<int>("oldRep");
        QTest::addColumn<bool>("avoid");
        QTest::addColumn<QuestionRules::Relaxed>("relaxed");
        QTest::addColumn<QList<int>>("firsts");
        QTest::addColumn<QList<int>>("seconds");
        // Unless the previous product gave way, no pair repeats it.
        QTest::newRow("first question, avoiding") << 11 << 0 << 0 << true << R::Nothing << range(2, 9) << range(2, 9);
        // A previous product of 0 rules out every pair with a 0 in it, although the lists name 0
        // on both sides.
        QTest::newRow("first question: no factor 0")
            << 11 << 0 << 0 << false << R::Nothing << range(0, 9) << range(0, 10);
        QTest::newRow("3 x 4 shown") << 11 << 0 << 12 << false << R::Nothing << range(0, 9) << range(0, 10);
        QTest::newRow("table 11") << 12 << 3 << 12 << false << R::Nothing << range(0, 9) << range(3, 11);
        QTest::newRow("highest 99 at once: up to 11")
            << 100 << 0 << 5 << false << R::Nothing << range(0, 9) << range(0, 11);
        QTest::newRow("one table") << 8 << 7 << 14 << true << R::Nothing << range(2, 9) << QList<int>{7};
        QTest::newRow("tables 2 to 2, avoiding, 2 x 2 shown")
            << 3 << 2 << 4 << true << R::Nothing << range(2, 9) << QList<int>{2};
        // Table 0 gives only the product 0, which is also the previous one. Refusing it would
        // leave no question at all, so that rule gives way and all ten pairs are admitted.
        QTest::newRow("tables 0 to 0: only the product 0")
            << 1 << 0 << 0 << false << R::PreviousProduct << range(0, 9) << QList<int>{0};
        // The option forbids 1, the only table, so nothing is left. When the bounds give way the
        // option is dropped for both factors, and the first runs from 0 to 9 again.
        QTest::newRow("tables 1 to 1, avoiding") << 2 << 1 << 0 << true << R::Bounds << range(0, 9) << QList<int>{1};
        QTest::newRow("highest 1, avoiding") << 2 << 0 << 3 << true << R::Bounds << range(0, 9) << QList<int>{0, 1};
        QTest::newRow("tables 10 to 10, avoiding")
            << 11 << 10 << 30 << true << R::Bounds << range(0, 9) << QList<int>{10};
        // The highest table is 5 and the lowest 8, so the range is taken from the smaller to the
        // larger. The rows below also keep it within 0 to 11: 4 and 32767 become 4 to 11.
        QTest::newRow("lowest above highest") << 6 << 8 << 0 << true << R::Bounds << range(0, 9) << range(5, 8);
        QTest::newRow("no table: highest -1") << 0 << 0 << 0 << false << R::Bounds << range(0, 9) << QList<int>{0};
        QTest::newRow("negative tables") << -2 << -5 << 0 << false << R::Bounds << range(0, 9) << QList<int>{0};
        QTest::newRow("huge lowest") << 5 << 32767 << 0 << true << R::Bounds << range(0, 9) << range(4, 11);
        QTest::newRow("huge negative highest") << -32768 << 3 << 0 << false << R::Bounds << range(0, 9) << range(0, 3);
    }
    void admittedPairs()
    {
        QFETCH(int, limite);
        QFETCH(int, limiteB);
        QFETCH(int, oldRep);
        QFETCH(bool, avoid);
        QFETCH(QuestionRules::Relaxed, relaxed);
        QFETCH(QList<int>, firsts);
        QFETCH(QList<int>, seconds);
        const QuestionRules rules(limite, limiteB, oldRep, avoid);
        QCOMPARE(rules.relaxed(), relaxed);
        Pairs expected;
        for (int first : firsts)
            for (int second : seconds)
                if (relaxed != QuestionRules::Relaxed::Nothing || first * second != oldRep)
                    expected.insert({first, second});
        QCOMPARE(describe(admitted(rules)), describe(expected));
    }

    // Each test rejects a pair on its own: out of the tables, the product on
    // display, and 0, 1 and 10 with the avoid option.
    void eachTestRejectsOnItsOwn_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("limiteB");
        QTest::addColumn<bool>("avoid");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("accepted");
        // 4 x 6 = 24 on display in every row.
        QTest::newRow("tables 2 to 7: inside") << 8 << 2 << false << 3 << 5 << true;
        QTest::newRow("tables 2 to 7: the lowest table") << 8 << 2 << false << 3 << 2 << true;
        QTest::newRow("tables 2 to 7: below it") << 8 << 2 << false << 3 << 1 << false;
        QTest::newRow("the product on display") << 8 << 2 << false << 4 << 6 << false;
        // The product is compared, not the factors, so 6 x 4 is refused after 4 x 6.
        QTest::newRow("the same product, other factors") << 8 << 2 << false << 6 << 4 << false;
        QTest::newRow("first 0") << 12 << 0 << false << 0 << 5 << true;
        QTest::newRow("first 0, avoiding") << 12 << 0 << true << 0 << 5 << false;
        QTest::newRow("first 1, avoiding") << 12 << 0 << true << 1 << 5 << false;
        QTest::newRow("first 2, avoiding") << 12 << 0 << true << 2 << 5 << true;
        QTest::newRow("second 0, avoiding") << 12 << 0 << true << 3 << 0 << false;
        QTest::newRow("second 1, avoiding") << 12 << 0 << true << 3 << 1 << false;
        QTest::newRow("second 2, avoiding") << 12 << 0 << true << 3 << 2 << true;
        QTest::newRow("second 10") << 12 << 0 << false << 3 << 10 << true;
        QTest::newRow("second 10, avoiding") << 12 << 0 << true << 3 << 10 << false;
        // The option bans 0, 1 and 10 as second factors but not 11.
        QTest::newRow("second 11, avoiding") << 12 << 0 << true << 3 << 11 << true;
        QTest::newRow("9 x 9, avoiding") << 12 << 0 << true << 9 << 9 << true;
    }
    void eachTestRejectsOnItsOwn()
    {
        QFETCH(int, limite);
        QFETCH(int, limiteB);
        QFETCH(bool, avoid);
        QFETCH(int, first);
        QFETCH(int, second);
        const QuestionRules rules(limite, limiteB, 24, avoid);
        // With a rule relaxed, accepts() would let more pairs through and the rows would no longer
        // show what each test rejects.
        QCOMPARE(rules.relaxed(), QuestionRules::Relaxed::Nothing);
        QTEST(rules.accepts(first, second), "accepted");
    }

    void draw_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("limiteB");
        QTest::addColumn<bool>("avoid");
        QTest::addColumn<float>("r");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // The largest float below 1. Multiplied and rounded down it must stay under the limit: 9
        // for the first factor, 10 for the second with Limite at 11.
        const float justBelow1 = 0.99999994f;
        QTest::newRow("r 0") << 11 << 0 << false << 0.0f << 0 << 0;
        QTest::newRow("r just below 1") << 11 << 0 << false << justBelow1 << 9 << 10;
        QTest::newRow("r x Limite rounded down") << 11 << 0 << false << 0.5f << 5 << 5;
        // 0.25 x 11 is 2.75, so 2 is drawn although the lowest table is 6. The draw does not shift
        // the number into the range; refusing it is left to accepts().
        QTest::newRow("below the lowest table: drawn, then rejected") << 11 << 6 << false << 0.25f << 2 << 2;
        // Limite is 100, but the scale stops at 12, so 0.5 gives 6 and the second factor cannot
        // exceed 11.
        QTest::newRow("highest above 11 scales by 12") << 100 << 0 << false << 0.5f << 5 << 6;
        QTest::newRow("highest above 11, r just below 1") << 100 << 0 << false << justBelow1 << 9 << 11;
        QTest::newRow("tables 10 to 10, avoiding: only 10 drawn") << 11 << 10 << true << 0.5f << 5 << 10;
        // With the bounds relaxed the draw covers just the tables in the range: 5 to 8 are four
        // values, and 5 + 0.5 x 4 gives 7. In the last row 4 to 11 are eight values, and 4 + 0.5 x
        // 8 gives 8.
        QTest::newRow("bounds relaxed: spread over 5 to 8") << 6 << 8 << false << 0.5f << 5 << 7;
        QTest::newRow("bounds relaxed, r 0") << 6 << 8 << false << 0.0f << 0 << 5;
        QTest::newRow("bounds relaxed, r just below 1") << 6 << 8 << false << justBelow1 << 9 << 8;
        QTest::newRow("huge lowest: spread over 4 to 11") << 5 << 32767 << true << 0.5f << 5 << 8;
    }
    void draw()
    {
        QFETCH(int, limite);
        QFETCH(int, limiteB);
        QFETCH(bool, avoid);
        QFETCH(float, r);
        const QuestionRules rules(limite, limiteB, 0, avoid);
        // The first factor is r x 10 rounded down, whatever the settings, so it is called without
        // an object. A drawn pair need not be acceptable: r 0 gives 0 x 0, which repeats the
        // previous product 0 passed above.
        QTEST(QuestionRules::firstFactor(r), "first");
        QTEST(rules.secondFactor(r), "second");
    }
};

QTEST_APPLESS_MAIN(TestQuestionRules)
#include "tst_question_rules.moc"
