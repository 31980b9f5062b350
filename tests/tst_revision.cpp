// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The révision: which fact the planner asks from a child's answers, and the
// game asking it without changing anything else, or asking exactly what it
// always did when nothing is planned.

#include "carnet/parent_code.h"
#include "carnet/planner.h"
#include "carnet/revision.h"
#include "carnet/schema.h"
#include "carnet_fixture.h"
#include "carnet_window/carnet_command.h"
#include "carnet_window/carnet_window.h"
#include "carnet_window/revision_panel.h"
#include "fakes.h"
#include "game/question_rules.h"

#include <QCheckBox>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr qint64 Day = 86400000;
constexpr qint64 Now = 1767200000000; // some afternoon

JudgedAnswer said(int a, int b, bool right, int ms, qint64 at)
{
    JudgedAnswer answer;
    answer.utcMsecs = at;
    answer.a = qint8(a);
    answer.b = qint8(b);
    answer.right = right;
    answer.cell = qint16(right ? a * b : a * b + 1);
    answer.durationMs = ms;
    return answer;
}

// Every fact of tables 2 to 9 with the factors 0, 1 and 10 avoided, as the draw admits them.
RevisionPlanner::Admits tables2to9(int oldRep = -1)
{
    return [oldRep](ScreenFact f) {
        return f.left >= 2 && f.left <= 9 && f.right >= 2 && f.right <= 9 && f.left * f.right != oldRep;
    };
}

QString named(std::optional<ScreenFact> fact) { return fact ? factName(*fact) : QStringLiteral("none"); }

// Stands for the carnet of a game; plans the facts given, then nothing.
class PlanningCarnet : public RecordingCarnet
{
public:
    std::deque<std::pair<int, int>> plans;
    QStringList offered; // for each plan asked: whether 6 X 8 and 8 X 6 were admitted
    std::optional<std::pair<int, int>> plannedFact(const Admits &admits) override
    {
        offered << QStringLiteral("%1%2").arg(admits(6, 8)).arg(admits(8, 6));
        if (plans.empty())
            return std::nullopt;
        const auto plan = plans.front();
        plans.pop_front();
        return plan;
    }
};

QString shown(Form1 &f)
{
    const auto [left, right] = f.factorsAsDrawn();
    return left->Text() + " X " + right->Text();
}

} // namespace

class TestRevision : public QObject
{
    Q_OBJECT
private slots:
    // ---- the planner

    void plannerAsks_data()
    {
        QTest::addColumn<std::vector<JudgedAnswer>>("answers");
        QTest::addColumn<QString>("first");
        // Known: right and fast, spaced over days; due: missed yesterday.
        std::vector<JudgedAnswer> known;
        for (int a = 2; a <= 9; ++a)
            for (int b = 2; b <= 9; ++b)
                for (int day : {9, 6, 3, 1})
                    known.push_back(said(a, b, true, 1500, Now - day * Day));
        std::vector<JudgedAnswer> missed = known;
        missed.push_back(said(7, 8, false, 4000, Now - Day));
        QTest::newRow("a fact missed yesterday before the known ones") << missed << "7 X 8";
        std::vector<JudgedAnswer> slow = known;
        slow.push_back(said(6, 9, true, 6500, Now - Day));
        QTest::newRow("right but slow counts as not recalled") << slow << "6 X 9";
        std::vector<JudgedAnswer> unseen = known;
        unseen.erase(
            std::remove_if(unseen.begin(), unseen.end(), [](const JudgedAnswer &x) { return x.a == 4 && x.b == 7; }),
            unseen.end());
        unseen.push_back(said(7, 8, false, 4000, Now - Day));
        QTest::newRow("a fact never answered comes before a missed one") << unseen << "4 X 7";
        std::vector<JudgedAnswer> other = known;
        other.push_back(said(3, 11, false, 4000, Now - Day)); // off the grid: left out
        other.push_back(said(8, 3, false, 4000, Now - 2 * Day));
        other.push_back(said(8, 3, true, 1200, Now - Day));
        QTest::newRow("the latest answer counts; a fact off the grid is left out") << other << "8 X 3";
    }
    void plannerAsks()
    {
        QFETCH(std::vector<JudgedAnswer>, answers);
        QFETCH(QString, first);
        RevisionPlanner planner;
        planner.replay(answers);
        QCOMPARE(named(planner.next(Now, tables2to9())), first);
    }

    // A known fact waits while facts due are left; then it is asked too, each once a game.
    void knownFactsWaitForTheDueOnes()
    {
        const QList<QString> dueOnes{"6 X 8", "8 X 6", "7 X 9", "3 X 7"};
        std::vector<JudgedAnswer> answers;
        for (int a = 2; a <= 9; ++a) {
            for (int b = 2; b <= 9; ++b) {
                const bool due = dueOnes.contains(factName({a, b}));
                for (int day : {20, 12, 6, 2})
                    answers.push_back(said(a, b, !due, 1300, Now - day * Day));
            }
        }
        RevisionPlanner planner;
        planner.replay(answers);
        QSet<QString> due;
        for (const ScreenFact f : planner.due(Now))
            due << factName(f);
        QCOMPARE(due, QSet<QString>(dueOnes.begin(), dueOnes.end()));
        QSet<QString> asked;
        int oldRep = -1;
        qint64 t = Now;
        for (int n = 0; n < 64; ++n) {
            const std::optional<ScreenFact> fact = planner.next(t, tables2to9(oldRep));
            QVERIFY(fact);
            if (n < dueOnes.size())
                QVERIFY2(dueOnes.contains(factName(*fact)), qPrintable(named(fact)));
            QVERIFY2(!asked.contains(factName(*fact)), qPrintable(named(fact)));
            asked << factName(*fact);
            oldRep = fact->left * fact->right;
            planner.answered(*fact, true, 1500, t += 5000);
        }
        QCOMPARE(named(planner.next(t, tables2to9())), QString("none")); // all asked: the draw's turn
        planner.gameStarted();
        QVERIFY(planner.next(t, tables2to9()));
    }

    // A miss comes back after three other questions, never at once, and once
    // answered again waits no more; the next game does not owe it.
    void aMissComesBackLaterInTheGame_data()
    {
        QTest::addColumn<int>("admittedFrom"); // the question from which the missed fact is admitted again
        QTest::addColumn<int>("back");         // the question that asks it again
        QTest::newRow("after three others") << 0 << 4;
        QTest::newRow("later when not admitted") << 6 << 6;
    }
    void aMissComesBackLaterInTheGame()
    {
        QFETCH(int, admittedFrom);
        QFETCH(int, back);
        RevisionPlanner planner;
        const ScreenFact missed{6, 7};
        planner.answered(missed, false, 2500, Now);
        for (int n = 1; n <= 8; ++n) {
            const auto admits = [&](ScreenFact f) { return tables2to9()(f) && (n >= admittedFrom || !(f == missed)); };
            const std::optional<ScreenFact> fact = planner.next(Now + n * 5000, admits);
            QVERIFY(fact);
            QCOMPARE(*fact == missed, n == back);
            planner.answered(*fact, true, 1500, Now + n * 5000);
        }
        RevisionPlanner again;
        again.answered(missed, false, 2500, Now);
        again.gameStarted();
        for (int n = 1; n <= 70; ++n) {
            const std::optional<ScreenFact> fact = again.next(Now + n * 5000, tables2to9());
            if (!fact)
                break;
            QVERIFY2(!(*fact == missed) || n == 64, "a miss of an earlier game waits behind the 63 never answered");
            again.answered(*fact, true, 1500, Now + n * 5000);
        }
    }

    // An empty carnet: every fact the draw could give, each once, in no set
    // order, then the draw's turn.
    void anEmptyCarnetAsksWhatTheDrawWould()
    {
        QStringList orders[2];
        for (int run : {0, 1}) {
            RevisionPlanner planner;
            QSet<QString> asked;
            int oldRep = -1;
            for (int n = 0; n < 64; ++n) {
                const qint64 t = Now + run * 60000 + n * 4000;
                const std::optional<ScreenFact> fact = planner.next(t, tables2to9(oldRep));
                QVERIFY(fact && tables2to9(oldRep)(*fact));
                asked << factName(*fact);
                orders[run] << factName(*fact);
                oldRep = fact->left * fact->right;
                planner.answered(*fact, true, 1500, t + 2000);
            }
            QCOMPARE(asked.size(), 64);
            QVERIFY(!planner.next(Now + run * 60000 + 64 * 4000, tables2to9()));
        }
        QVERIFY(orders[0] != orders[1]); // a minute later, another order
        QVERIFY(orders[0].mid(0, 8)
                != (QStringList{"2 X 2", "2 X 3", "2 X 4", "2 X 5", "2 X 6", "2 X 7", "2 X 8", "2 X 9"}));
    }

    // Table 11 is asked too, though the carnet's figures leave it out.
    void theElevensAreAskedToo()
    {
        RevisionPlanner planner;
        const auto table11 = [](ScreenFact f) { return f.left <= 9 && f.right == 11; };
        QSet<QString> asked;
        for (int n = 0; n < 10; ++n) {
            const std::optional<ScreenFact> fact = planner.next(Now + n * 4000, table11);
            QVERIFY(fact);
            asked << factName(*fact);
            planner.answered(*fact, true, 1500, Now + n * 4000 + 2000);
        }
        QCOMPARE(asked.size(), 10);
        QVERIFY(planner.recall({7, 11}, Now + 60000));
    }

    void recallFollowsTheHalfLife()
    {
        RevisionPlanner planner;
        QVERIFY(!planner.recall({7, 8}, Now));
        planner.answered({7, 8}, true, 1500, Now); // first answer: half-life 1 day, lengthened to 3
        QCOMPARE(planner.state({7, 8}).halfLife, 3.0);
        QVERIFY(qAbs(*planner.recall({7, 8}, Now + 3 * Day) - 0.5) < 1e-9);
        planner.answered({7, 8}, false, 1500, Now + 3 * Day);
        QCOMPARE(planner.state({7, 8}).halfLife, 1.5);
        for (int i = 0; i < 5; ++i)
            planner.answered({7, 8}, true, 5000, Now + 3 * Day); // slow: halved down to the shortest
        QCOMPARE(planner.state({7, 8}).halfLife, 0.25);
        QVERIFY(planner.due(Now + 3 * Day).empty());
        QCOMPARE(named(planner.due(Now + 4 * Day).front()), QString("7 X 8"));
    }

    // ---- the game

    // Every fact the planner names keeps to the panel's rules, whatever they are.
    void plannedQuestionsKeepToTheRules_data()
    {
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("avoid");
        for (int lowest = 0; lowest <= 11; ++lowest)
            for (int highest = lowest; highest <= 11; ++highest)
                for (int avoid : {0, 1})
                    QTest::addRow("%d-%d avoid %d", lowest, highest, avoid) << lowest << highest << avoid;
    }
    void plannedQuestionsKeepToTheRules()
    {
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(int, avoid);
        // A carnet in which every fact is due, those with 0, 1, 10 and 11 first.
        std::vector<JudgedAnswer> answers;
        for (int a = 0; a <= 10; ++a)
            for (int b = 0; b <= 10; ++b)
                answers.push_back(said(a, b, a > 1 && a < 10 && b > 1 && b < 10, 1500, Now - 2 * Day));
        RecordingCarnet record;
        RevisingCarnet revising(record, answers, [] { return QDateTime::fromMSecsSinceEpoch(Now, Qt::UTC); });
        GameFixture game;
        game.carnet = &revising;
        game.store.values["chiffrelune/data/limite"] = QString::number(highest);
        game.store.values["chiffrelune/data/limiteb"] = QString::number(lowest);
        game.store.values["chiffrelune/data/zero"] = QString::number(avoid);
        game.make(game.services());
        Form1 &f = game.load();
        for (int n = 0; n < 30; ++n) {
            const int previous = f.oldRep.value();
            const float text1Left = f.Text1->Left();
            f.NewQuestion();
            const int first = int(LeadingNumber(f.Text1->Text())), second = int(LeadingNumber(f.Text2->Text()));
            const QuestionRules rules(f.Limite.value(), f.LimiteB.value(), previous, avoid == 1);
            QVERIFY2(rules.drawable(first, second), qPrintable(QString("%1 x %2").arg(first).arg(second)));
            QVERIFY(f.Text1->Left() != text1Left);
            QCOMPARE(f.oldRep.value(), first * second);
            f.R_Click(qint16(first * second));
        }
    }

    // A carnet that plans nothing leaves the draw exactly as it is: the same
    // random numbers give the same questions, with the same calls.
    void withNothingPlannedTheDrawIsUnchanged()
    {
        QStringList questions[2];
        int reseeds[2];
        for (int withCarnet : {0, 1}) {
            PlanningCarnet carnet;
            GameFixture game;
            game.carnet = withCarnet ? &carnet : nullptr;
            game.make(game.services());
            Form1 &f = game.load();
            startPlaying(f);
            for (int n = 0; n < 40; ++n) {
                questions[withCarnet] << shown(f);
                game.clock.sleep(700);
                f.R_Click(qint16(n % 3 ? product(f) : 0));
            }
            reseeds[withCarnet] = game.random.reseeds;
            if (withCarnet)
                QVERIFY(carnet.offered.size() >= 40);
        }
        QCOMPARE(questions[1], questions[0]);
        QCOMPARE(reseeds[1], reseeds[0]);
    }

    // A planned fact is written into Text1 and Text2 so that the screen shows
    // it as planned, the boxes still trading places, and is judged and
    // recorded as any question.
    void aPlannedFactIsShownAndRecordedAsPlanned()
    {
        PlanningCarnet carnet;
        GameFixture game;
        game.carnet = &carnet;
        game.make(game.services());
        Form1 &f = game.load();
        startPlaying(f);
        carnet.calls.clear();
        carnet.offered.clear();
        carnet.plans = {{6, 8}, {3, 9}, {8, 6}, {9, 3}};
        const int reseeds = game.random.reseeds;
        QStringList seen;
        QList<float> sides;
        f.R_Click(qint16(product(f)));
        for (int n = 0; n < 4; ++n) {
            seen << shown(f);
            sides << f.Text1->Left();
            QCOMPARE(game.random.reseeds, reseeds); // a planned question draws nothing
            f.R_Click(qint16(n == 1 ? 0 : product(f)));
        }
        QVERIFY(game.random.reseeds > reseeds); // the question after the plans is drawn
        QCOMPARE(seen, (QStringList{"6 X 8", "3 X 9", "8 X 6", "9 X 3"}));
        QCOMPARE(sides[0] + sides[1], 450.0f + 2835.0f); // the boxes still trade places
        QCOMPARE(sides[2], sides[0]);
        QCOMPARE(sides[3], sides[1]);
        QCOMPARE(carnet.calls.mid(1, 4).join(';').count("6 X 8 = 48 right"), 1);
        QVERIFY(carnet.calls.join(';').contains("3 X 9 = 0 wrong"));
        // The game offers what its rules admit, on either side: not 6 X 8 nor 8 X 6
        // right after 6 X 8 (the product on display), both right after 3 X 9.
        QCOMPARE(carnet.offered.mid(1, 2), (QStringList{"00", "11"}));
    }

    void dueNowOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("dueNow");
        QTest::addColumn<bool>("error");
        QTest::newRow("own carnet") << QStringList{"--carnet", "--a-revoir"} << true << false;
        QTest::newRow("a file") << QStringList{"--carnet", "--a-revoir", "zoe.sqlite"} << true << false;
        QTest::newRow("without it") << QStringList{"--carnet"} << false << false;
        QTest::newRow("without --carnet") << QStringList{"--a-revoir"} << true << true;
        QTest::newRow("with --csv") << QStringList{"--carnet", "--a-revoir", "--csv", "-"} << true << true;
    }
    void dueNowOnTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, dueNow);
        QFETCH(bool, error);
        const CarnetCommand command = parseCarnetCommand(arguments);
        QCOMPARE(command.dueNow, dueNow);
        QCOMPARE(!command.error.isEmpty(), error);
    }

    // ---- what the adult sees

    void dueLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0 << "À revoir maintenant : rien";
        QTest::newRow("two") << 2 << "À revoir maintenant : 2 X 2, 2 X 3";
        QTest::newRow("more than shown")
            << 10 << "À revoir maintenant : 2 X 2, 2 X 3, 2 X 4, 2 X 5, 2 X 6, 2 X 7, 2 X 8, 2 X 9 …";
    }
    void dueLines()
    {
        QFETCH(int, count);
        QFETCH(QString, line);
        std::vector<ScreenFact> facts;
        for (int i = 0; i < count; ++i)
            facts.push_back({2 + i / 8, 2 + i % 8});
        QCOMPARE(dueLine(facts), line);
    }

    // The carnet window of a child who missed 6 X 8 yesterday and knows 2 X 5.
    void theWindowShowsWhatIsDue()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("zoe.sqlite");
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(Now, Qt::UTC);
        const auto at = [&now](qint64 ago) { return storedDate(now.addMSecs(-ago)); };
        {
            fixture::Carnet carnet(file);
            carnet.game(1, at(Day));
            carnet.add({fixture::wrong(at(Day), 6, 8, 42, 3000), fixture::right(at(Day - 5000), 2, 5, 900)});
        }
        CarnetWindow window(file, [now] { return now; });
        RevisionPanel *panel = window.revisionPanel();
        QCOMPARE(panel->dueText(), QString("À revoir maintenant : 6 X 8"));
        panel->showFact(6, 8);
        QCOMPARE(panel->factText(), QString("6 X 8 : mémoire estimée 25 % (demi-vie 0,5 jour), à revoir"));
        panel->showFact(2, 5);
        QCOMPARE(panel->factText(), QString("2 X 5 : mémoire estimée 79 % (demi-vie 3 jours)"));
        panel->showFact(9, 9);
        QCOMPARE(panel->factText(), QString("9 X 9 : jamais répondu, pas d'estimation"));
        QVERIFY(!panel->switchBox()); // only one's own carnet has the switch
    }

    // The check box writes the user's file, and says when the school's sets the switch.
    void theWindowsSwitch_data()
    {
        QTest::addColumn<QByteArray>("school");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("noted");
        QTest::newRow("no school file") << QByteArray() << false << false;
        QTest::newRow("the school turns it on") << QByteArray("[carnet]\nrevision=1\n") << true << true;
        QTest::newRow("the school's file without it") << QByteArray("[data]\nlimite=9\n") << false << false;
    }
    void theWindowsSwitch()
    {
        QFETCH(QByteArray, school);
        QFETCH(bool, checked);
        QFETCH(bool, noted);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("user") && QDir(dir.path()).mkpath("school"));
        if (!school.isEmpty()) {
            QFile file(dir.filePath("school/chiffrelune.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(school);
        }
        IniSettingsStore settings(dir.filePath("user"), {dir.filePath("school")});
        RevisionPanel panel({}, QDateTime::fromMSecsSinceEpoch(Now, Qt::UTC));
        panel.offerSwitch(settings, "chiffrelune");
        QVERIFY(panel.switchBox());
        QCOMPARE(panel.switchBox()->text(), QString("Faire réviser les faits à revoir"));
        QCOMPARE(panel.switchBox()->isChecked(), checked);
        QCOMPARE(panel.switchNote().contains(dir.filePath("school/chiffrelune.ini")), noted);
        panel.switchBox()->click();
        QCOMPARE(revisionWanted(settings, "chiffrelune"), !checked);
        QFile user(dir.filePath("user/chiffrelune.ini"));
        QVERIFY(user.open(QIODevice::ReadOnly));
        QVERIFY(user.readAll().contains(checked ? "revision=0" : "revision=1"));
    }

    // With a parent code, the box changes nothing until the code is typed.
    void theWindowsSwitchAsksTheParentCode()
    {
        QTemporaryDir dir;
        IniSettingsStore settings(dir.filePath("user"), {});
        QVERIFY(ParentCode(settings, "chiffrelune").change("2468"));
        QString typed = "0000";
        QStringList told;
        RevisionPanel panel({}, QDateTime::fromMSecsSinceEpoch(Now, Qt::UTC));
        panel.offerSwitch(
            settings, "chiffrelune", [&](QWidget *, const QString &) { return std::optional(typed); },
            [&](QWidget *, const QString &text) { told << text; });
        panel.switchBox()->click();
        QVERIFY(!panel.switchBox()->isChecked());
        QVERIFY(!revisionWanted(settings, "chiffrelune"));
        QCOMPARE(told, QStringList({"Ce n'est pas le code parent."}));
        typed = "2468";
        panel.switchBox()->click();
        QVERIFY(panel.switchBox()->isChecked());
        QVERIFY(revisionWanted(settings, "chiffrelune"));
    }

    void theSwitch()
    {
        MemoryStore store;
        RecordingCarnet record;
        QCOMPARE(withRevision(nullptr, store, "chiffrelune"), nullptr);
        QCOMPARE(withRevision(&record, store, "chiffrelune"), &record); // off by default
        store.values["chiffrelune/carnet/revision"] = "0";
        QVERIFY(!revisionWanted(store, "chiffrelune"));
        store.values["chiffrelune/carnet/revision"] = "1";
        QVERIFY(revisionWanted(store, "chiffrelune"));
    }

    // The revising carnet records what it is told, as the carnet it wraps.
    void revisingPassesEverythingOn()
    {
        RecordingCarnet record;
        qint64 now = Now;
        RevisingCarnet revising(record, {}, [&now] { return QDateTime::fromMSecsSinceEpoch(now, Qt::UTC); });
        const Carnet::Game game{.goal = 10, .tableMin = 2, .tableMax = 9, .avoid = true};
        revising.gameStarted(game);
        Carnet::Answer answer;
        answer.first = 4;
        answer.second = 7;
        answer.cell = 27;
        answer.durationMs = 2000;
        answer.speed = "Lent";
        revising.answerJudged(game, answer);
        revising.gameEnded(Carnet::Outcome::Won);
        QCOMPARE(record.calls,
                 (QStringList{"start 10 2-9 eviter", "answer 4 X 7 = 27 wrong 2000ms Lent (10 2-9 eviter)", "end 0"}));
        QCOMPARE(revising.planner().state({4, 7}).halfLife, 0.5);
    }
};

QTEST_MAIN(TestRevision)
#include "tst_revision.moc"
