// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// A fact as the screen shows it: left X right.
struct ScreenFact
{
    int left = 0;
    int right = 0;
    friend bool operator==(const ScreenFact &, const ScreenFact &) = default;
};

// Which fact the révision asks next, from the child's answers and the time,
// with no widget and no file. Each fact's recall is estimated as
// 2^(-days since last seen / half-life); a fluent answer (right within the
// rule's fluentMs) lengthens its half-life, the more so the longer it had waited,
// and a miss or a slow answer halves it. A game asks first the facts most
// likely forgotten, each once, a fact never answered counting as half
// forgotten; a fact missed in the game comes back after a few other questions. Once every
// fact the game allows has been asked, the game draws as it always has.
class RevisionPlanner
{
public:
    // The factors 0 to 11, as the game may ask them; the carnet's figures
    // reduce only 0 to 10, so a fact with 11 is known from the game in progress.
    static constexpr int Side = 12;

    struct Rule
    {
        double dueRecall = 0.7;         // a fact is to be reviewed once its estimated recall is this low
        double firstHalfLife = 1;       // days, before a fact's first answer
        double shortestHalfLife = 0.25; // days
        int fluentMs = KnownMedianMs;   // a right answer faster than this counts as recalled
        int comeBackAfter = 3;          // other questions between a miss and its return in the same game
        double unseenRecall = 0.5;      // what a fact never answered counts as: half forgotten
    };

    struct FactState
    {
        bool seen = false;
        double halfLife = 0; // days
        qint64 lastMs = 0;   // UTC milliseconds
    };

    // Which facts the game's rules admit for the next question.
    using Admits = std::function<bool(ScreenFact)>;

    explicit RevisionPlanner(Rule rule);
    RevisionPlanner() : RevisionPlanner(Rule{}) {}

    // The carnet's answers, in the order they were judged; replaces the state.
    void replay(const std::vector<JudgedAnswer> &answers);
    // A game begins: what an earlier one asked or missed no longer counts in it.
    void gameStarted();
    // One answer of the game in progress.
    void answered(ScreenFact fact, bool right, qint64 durationMs, qint64 utcMsecs);

    // The fact to ask now among those `admits` accepts, or none: then the
    // game draws its question as it does without révision.
    std::optional<ScreenFact> next(qint64 nowMsecs, const Admits &admits) const;
    // The facts answered before whose estimated recall is at or below the
    // rule's dueRecall now, most likely forgotten first.
    std::vector<ScreenFact> due(qint64 nowMsecs) const;

    // The estimated recall of a fact now, none when it was never answered.
    std::optional<double> recall(ScreenFact fact, qint64 nowMsecs) const;
    const FactState &state(ScreenFact fact) const { return m_facts[index(fact)]; }
    const Rule &rule() const { return m_rule; }

private:
    static int index(ScreenFact fact) { return fact.left * Side + fact.right; }
    static bool onGrid(ScreenFact fact);
    void update(ScreenFact fact, bool recalled, qint64 utcMsecs);

    struct Return
    {
        ScreenFact fact;
        int questionsWaited = 0;
    };

    Rule m_rule;
    std::array<FactState, Side * Side> m_facts{};
    quint64 m_answers = 0;         // every answer seen: with the time, it varies the order of facts equally due
    std::vector<Return> m_returns; // misses of the game in progress, oldest first
    std::array<bool, Side * Side> m_askedInGame{};
};

// "7 X 8"
QString factName(ScreenFact fact);
