// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/planner.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Keeps a memory estimate for each fact of a 12 by 12 grid and picks the next question from it.
// Past answers are replayed in order to build the estimates; then each answer of the game updates
// them, along with the list of misses to bring back and the marks of facts already asked. Choosing
// a question changes nothing: the caller must report the answer before the choice moves on. Times
// are passed in by the caller, never read from a clock here.
constexpr double MsPerDay = 86400000.0;

// Scatters the facts that are equally due (those never answered), so that a
// first game neither goes through the tables in order nor asks every child
// the same.
quint64 scatter(quint64 x)
{
    // Each step can be undone (the multipliers are odd), so different inputs never give the same
    // result and two facts never tie.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

RevisionPlanner::RevisionPlanner(Rule rule) : m_rule(rule) {}

bool RevisionPlanner::onGrid(ScreenFact fact)
{
    // Must hold before index() is used: 2 X 12 would give 36, the place of 3 X 0.
    return fact.left >= 0 && fact.left < Side && fact.right >= 0 && fact.right < Side;
}

void RevisionPlanner::replay(const std::vector<JudgedAnswer> &answers)
{
    m_facts = {};
    m_answers = 0;
    for (const JudgedAnswer &answer : answers) {
        if (answer.a < 0 || answer.b < 0 || answer.utcMsecs < 0)
            continue;
        update({answer.a, answer.b}, answer.right && answer.durationMs < m_rule.fluentMs, answer.utcMsecs);
    }
    gameStarted();
}

void RevisionPlanner::gameStarted()
{
    m_returns.clear();
    m_askedInGame = {};
}

void RevisionPlanner::answered(ScreenFact fact, bool right, qint64 durationMs, qint64 utcMsecs)
{
    // The wait grows even when the question was off the grid. This comes before the new miss is
    // added, so that a miss does not count itself.
    for (Return &waiting : m_returns)
        ++waiting.questionsWaited;
    if (!onGrid(fact))
        return;
    const auto same = [fact](const Return &waiting) { return waiting.fact == fact; };
    // A fact has at most one entry; missed again, it goes to the end with its wait at 0.
    m_returns.erase(std::remove_if(m_returns.begin(), m_returns.end(), same), m_returns.end());
    if (!right)
        m_returns.push_back({fact, 0});
    m_askedInGame[index(fact)] = true;
    update(fact, right && durationMs < m_rule.fluentMs, utcMsecs);
}

void RevisionPlanner::update(ScreenFact fact, bool recalled, qint64 utcMsecs)
{
    ++m_answers;
    FactState &state = m_facts[index(fact)];
    if (!state.seen) {
        // Never answered before: as if last seen one half-life ago.
        state.seen = true;
        state.halfLife = m_rule.firstHalfLife;
        // This gives the first answer a full wait: recalled, it takes a half-life of 1 day to 3;
        // missed, to 0.5.
        state.lastMs = utcMsecs - qint64(state.halfLife * MsPerDay);
    }
    if (recalled) {
        const double days = std::max(0.0, double(utcMsecs - state.lastMs) / MsPerDay);
        // The gain follows the wait and stops at three times. With a half-life of 4 days, an
        // answer after 2 days gives 8, after 4 days or more 12, and at once still 4.
        state.halfLife *= 1 + 2 * std::min(days / state.halfLife, 1.0);
    } else {
        state.halfLife = std::max(m_rule.shortestHalfLife, state.halfLife / 2);
    }
    // A clock put back must not make the fact look older than it is.
    state.lastMs = std::max(state.lastMs, utcMsecs);
}

std::optional<double> RevisionPlanner::recall(ScreenFact fact, qint64 nowMsecs) const
{
    if (!onGrid(fact) || !m_facts[index(fact)].seen)
        return std::nullopt;
    const FactState &state = m_facts[index(fact)];
    const double days = std::max(0.0, double(nowMsecs - state.lastMs) / MsPerDay);
    // update() keeps the half-life above zero. At 2 days, a wait of 1 day gives about 0.71.
    return std::exp2(-days / state.halfLife);
}

std::optional<ScreenFact> RevisionPlanner::next(qint64 nowMsecs, const Admits &admits) const
{
    // Misses skip the check on facts already asked, which would otherwise shut them out. One the
    // game does not admit now stays in the list.
    for (const Return &waiting : m_returns) {
        if (waiting.questionsWaited >= m_rule.comeBackAfter && admits(waiting.fact))
            return waiting.fact;
    }
    std::optional<ScreenFact> best;
    std::tuple<double, quint64> bestKey;
    for (int left = 0; left < Side; ++left) {
        for (int right = 0; right < Side; ++right) {
            const ScreenFact fact{left, right};
            if (m_askedInGame[index(fact)] || !admits(fact))
                continue;
            // The lowest recall wins and the scatter settles equals. An unseen fact counts 0.5, so
            // it comes after one at 0.4 and before one at 0.6.
            const std::tuple key{recall(fact, nowMsecs).value_or(m_rule.unseenRecall),
                                 scatter(quint64(nowMsecs) ^ (m_answers << 32) ^ quint64(index(fact)))};
            if (!best || key < bestKey) {
                best = fact;
                bestKey = key;
            }
        }
    }
    return best;
}

std::vector<ScreenFact> RevisionPlanner::due(qint64 nowMsecs) const
{
    std::vector<std::pair<double, ScreenFact>> found;
    for (int left = 0; left < Side; ++left) {
        for (int right = 0; right < Side; ++right) {
            const ScreenFact fact{left, right};
            const std::optional<double> p = recall(fact, nowMsecs);
            if (p && *p <= m_rule.dueRecall)
                found.push_back({*p, fact});
        }
    }
    // Facts of equal recall keep the order of the tables.
    std::stable_sort(found.begin(), found.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<ScreenFact> facts;
    for (const auto &[p, fact] : found)
        facts.push_back(fact);
    return facts;
}

QString factName(ScreenFact fact) { return QStringLiteral("%1 X %2").arg(fact.left).arg(fact.right); }
