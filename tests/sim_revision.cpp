// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The révision against the plain draw, on simulated children who forget:
// four weeks of one game a day, then how many facts each would recall a
// week later. Run by hand: sim_revision [CHILDREN]

#include "carnet/planner.h"
#include "game/question_rules.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Plays the same seeded children through weekday games twice, once with drawn questions and once
// with the planner asked first, and compares what they retain. main calls play for each scale,
// mode and seed; play picks a question, has Child::answer judge it and change the child's memory,
// then reports the reply to the planner. All of this shares one simulated clock, counted in days
// and turned into milliseconds for the planner. summarise reduces the figures per child to the
// printed row.
constexpr double MsPerDay = 86400000.0;
constexpr int Limite = 10, LimiteB = 2, Goal = 20;
constexpr double TimeOutSeconds = 17.5; // "Lent": 35 ticks of 500 ms fill the bar

// The child, as fixed for this measurement: each fact forgets with a
// half-life that grows with spaced recalls and halves with each failure.
struct Child
{
    struct Fact
    {
        // Half-life in days: h days after the last answer, the chance of recall is one half.
        double h = 1;
        double lastDay = 0;
    };
    // Indexed by left * 11 + right, so the two orders are separate facts: 7 x 6 is entry 83, 6 x 7
    // is entry 73.
    std::array<Fact, 11 * 11> facts{};
    std::mt19937_64 rng;

    // Facts with an easy factor start well known, the others nearly forgotten: at scale 1 the
    // chance of recall on the first day is 2^(-3/10), about 81 %, against 2^(-7/1), under 1 %.
    Child(quint64 seed, double scale, double firstDay) : rng(seed)
    {
        const auto easy = [](int f) { return f == 0 || f == 1 || f == 2 || f == 5 || f == 10; };
        for (int a = 0; a <= 10; ++a) {
            for (int b = 0; b <= 10; ++b) {
                Fact &fact = facts[a * 11 + b];
                const bool e = easy(a) || easy(b);
                fact.h = (e ? 10.0 : 1.0) * scale;
                fact.lastDay = firstDay - (e ? 3 : 7);
            }
        }
    }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

    struct Reply
    {
        bool right;
        bool timeOut;
        double seconds;
    };
    Reply answer(ScreenFact shown, double day)
    {
        Fact &fact = facts[shown.left * 11 + shown.right];
        const double delta = std::max(0.0, day - fact.lastDay);
        const double p = std::exp2(-delta / fact.h);
        Reply reply{};
        if (uniform(0, 1) < p) {
            // The longer the wait, the greater the gain, up to three times: with h = 2, a recall
            // after 1 day gives 4, after 2 days or more 6, and an immediate repeat leaves 2.
            fact.h *= 1 + 2 * std::min(delta / fact.h, 1.0);
            reply = {true, false, 1.2 + 2 * (1 - p)};
        } else {
            // A forgotten fact loses half its half-life even when the reply below turns out right;
            // the floor is a quarter of a day.
            fact.h = std::max(0.25, fact.h / 2);
            // Once forgotten, half the replies are right but slow, 40 % are wrong and 10 % run out
            // of time.
            const double u = uniform(0, 1);
            if (u < 0.5)
                reply = {true, false, uniform(5, 8)};
            else if (u < 0.9)
                reply = {false, false, uniform(2, 6)};
            else
                reply = {false, true, TimeOutSeconds};
        }
        // Any reply restarts the forgetting, a failed one too.
        fact.lastDay = day;
        return reply;
    }
    // The expected number of facts recalled: it adds up probabilities instead of drawing, so the
    // check adds no chance of its own and leaves the child unchanged.
    double recalledAt(double day, const std::vector<ScreenFact> &asked) const
    {
        double sum = 0;
        for (const ScreenFact f : asked) {
            const Fact &fact = facts[f.left * 11 + f.right];
            sum += std::exp2(-(day - fact.lastDay) / fact.h);
        }
        return sum;
    }
};

struct Outcome
{
    double factsAtCheck = 0;
    int questions = 0;
    std::vector<double> shareRight; // one per game
};

// One child's four weeks, with or without the révision.
Outcome play(quint64 seed, double scale, bool revision, RevisionPlanner::Rule rule)
{
    // The questions have a generator apart from the child's, so drawing one does not use up the
    // child's random numbers.
    std::mt19937_64 draws(seed ^ 0xD1B54A32D192ED03ull);
    // The top 24 bits fit a float exactly, so the result stays below 1 and is not rounded up to
    // it.
    const auto rnd = [&draws] { return float(draws() >> 40) * (1.0f / 16777216.0f); };
    const double firstDay = 17.0 / 24; // a Monday, 17:00
    Child child(seed, scale, firstDay);
    RevisionPlanner planner(rule);
    Outcome outcome;
    int oldRep = 0;
    bool text1Left = false; // where the next question puts Text1: the boxes trade places
    double lastGameDay = firstDay;
    for (int day = 0; day < 28; ++day) {
        // No game on days 5 and 6 of each week: 28 days give 20 games, the last on day 25.
        if (day % 7 >= 5)
            continue;
        double now = day + firstDay;
        lastGameDay = now;
        planner.gameStarted();
        int good = 0, bad = 0, right = 0, asked = 0;
        // A wrong answer lowers good but nothing lowers bad, so the game must end.
        while (good < Goal && bad < Goal) {
            text1Left = !text1Left;
            const QuestionRules rules(Limite, LimiteB, oldRep, true);
            int first = 0, second = 0;
            std::optional<ScreenFact> planned;
            if (revision) {
                // The planner speaks of left and right, the rules of first and second factor. With
                // Text1 on the right, 7 x 6 is tested as a = 6, b = 7, and shown below as 7 x 6
                // again.
                const auto admits = [&](ScreenFact f) {
                    const int a = text1Left ? f.left : f.right, b = text1Left ? f.right : f.left;
                    return a >= 0 && a <= 9 && b >= rules.lowestDrawn() && b <= rules.highestDrawn()
                        && rules.accepts(a, b);
                };
                planned = planner.next(qint64(now * MsPerDay), admits);
            }
            if (planned) {
                first = text1Left ? planned->left : planned->right;
                second = text1Left ? planned->right : planned->left;
            } else {
                // Reached without the révision, or when the planner has nothing to offer: draws
                // until the rules accept the pair.
                do {
                    first = QuestionRules::firstFactor(rnd());
                    second = rules.secondFactor(rnd());
                } while (!rules.accepts(first, second));
            }
            // Kept from one game to the next, as the rules for each question are built with the
            // previous product.
            oldRep = first * second;
            const ScreenFact shown = text1Left ? ScreenFact{first, second} : ScreenFact{second, first};
            const Child::Reply reply = child.answer(shown, now);
            // The child was judged at the moment the question appeared; the planner is told the
            // moment the reply came.
            now += reply.seconds / 86400;
            planner.answered(shown, reply.right, qint64(reply.seconds * 1000), qint64(now * MsPerDay));
            ++asked;
            if (reply.right) {
                ++good;
                ++right;
            } else {
                ++bad;
                // A wrong answer costs ten good ones, never below zero: 14 becomes 4, 6 becomes 0.
                good = std::max(0, good - 10);
                now += 3.0 / 86400; // the correction
            }
            now += 1.0 / 86400;
        }
        outcome.questions += asked;
        // At least Goal questions were asked by now, so the division is sound.
        outcome.shareRight.push_back(double(right) / asked);
    }
    std::vector<ScreenFact> all;
    // Only factors 2 to 9 count, both orders apart: 64 facts.
    for (int a = 2; a <= 9; ++a)
        for (int b = 2; b <= 9; ++b)
            all.push_back({a, b});
    outcome.factsAtCheck = child.recalledAt(lastGameDay + 7, all);
    return outcome;
}

struct Summary
{
    double mean, low, high;       // the mean and its 95 % confidence interval
    double spreadLow, spreadHigh; // 2.5 % and 97.5 % of the children
};

// Takes its own copy because it sorts. It needs two values or more, since the variance is divided
// by n - 1.
Summary summarise(std::vector<double> values)
{
    const double n = double(values.size());
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= n;
    double var = 0;
    for (double v : values)
        var += (v - mean) * (v - mean);
    const double se = std::sqrt(var / (n - 1) / n);
    std::sort(values.begin(), values.end());
    // Nearest rank, without interpolation: of 1000 sorted values, 0.025 picks index 25 and 0.975
    // index 974.
    const auto at = [&values](double q) { return values[size_t(std::lround(q * double(values.size() - 1)))]; };
    return {mean, mean - 1.96 * se, mean + 1.96 * se, at(0.025), at(0.975)};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int children = args.size() > 1 ? args[1].toInt() : 1000;
    const RevisionPlanner::Rule rule;
    std::printf("%d children; mean [its 95 %% interval] (2.5 %% to 97.5 %% of the children)\n", children);
    std::printf("%-22s %-34s %-34s %-34s\n", "", "facts at the check (of 64)", "questions in 4 weeks",
                "share right per game");
    for (const double scale : {1.0, 0.5, 2.0}) {
        double uniformFacts = 0;
        // The plain draw must come first: its mean is the divisor of the ratio printed on the
        // révision's row.
        for (const bool revision : {false, true}) {
            std::vector<double> facts, questions, shares;
            for (int seed = 1; seed <= children; ++seed) {
                const Outcome o = play(quint64(seed), scale, revision, rule);
                facts.push_back(o.factsAtCheck);
                questions.push_back(o.questions);
                double share = 0;
                for (double s : o.shareRight)
                    share += s;
                // Each game weighs the same in a child's share, however many questions it took.
                shares.push_back(share / double(o.shareRight.size()));
            }
            const Summary f = summarise(facts), q = summarise(questions), s = summarise(shares);
            if (!revision)
                uniformFacts = f.mean;
            const QString name = QStringLiteral("%1, half-lives x%2").arg(revision ? "revision" : "uniform").arg(scale);
            std::printf("%-22s %5.1f [%5.1f-%5.1f] (%4.1f-%4.1f)   %5.0f [%5.0f-%5.0f] (%4.0f-%4.0f)   "
                        "%4.1f%% [%4.1f-%4.1f] (%4.1f-%4.1f)",
                        qPrintable(name), f.mean, f.low, f.high, f.spreadLow, f.spreadHigh, q.mean, q.low, q.high,
                        q.spreadLow, q.spreadHigh, 100 * s.mean, 100 * s.low, 100 * s.high, 100 * s.spreadLow,
                        100 * s.spreadHigh);
            if (revision)
                std::printf("  %.2fx", f.mean / uniformFacts);
            std::printf("\n");
        }
    }
    return 0;
}
