// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

struct CarnetAnswer;

// An answer reduced to what the figures need, small enough to keep a whole
// class in memory.
struct JudgedAnswer
{
    qint64 utcMsecs = 0;
    qint8 a = -1; // the fact A X B when both factors are whole numbers 0..10, else -1
    qint8 b = -1;
    qint16 cell = -1; // the cell picked, -1 for a time-out
    bool right = false;
    qint32 durationMs = 0;
};

// The longest answer that is still one: a day.
constexpr qint64 MaxDurationMs = 24LL * 3600 * 1000;

// An answer the figures can use, or none: its date is not a stored UTC time,
// a factor is no number from 0 to 109 (a typed 2.5 is one), the cell is
// neither NULL (a time-out) nor a whole number from 0 to 109, `juste` is
// neither 0 nor 1, or the time is no whole number of milliseconds from 0 to a
// day. The CSV still writes such a row as it is.
std::optional<JudgedAnswer> judged(const CarnetAnswer &answer);
// "1 réponse illisible", "3 réponses illisibles".
QString unusableText(int count);

enum class Mastery { NotAsked, Learning, Known };

// A fact is known when its last KnownStreak answers were right and the median
// of their times is under KnownMedianMs; asked but not known, it is being learnt.
constexpr int KnownStreak = 3;
constexpr int KnownMedianMs = 3000;

// The mastery of a fact from its answers, oldest first; only the last
// KnownStreak of them count, so a caller may keep no more.
Mastery masteryOf(std::span<const JudgedAnswer> answers);

struct FactFigures
{
    int asked = 0;
    int right = 0;
    int medianMs = -1;                           // of every answer to it; -1 when never asked
    std::vector<std::pair<int, int>> confusions; // wrong product picked, times; most picked first
    int late = 0;                                // answers too late, which pick no product
    Mastery mastery = Mastery::NotAsked;

    int wrong() const { return asked - right; }
};

struct DayFigures
{
    QDate day; // local
    int good = 0;
    int bad = 0;
    int medianMs = 0;
};

// A slot of the chart: a day, or past MaxDailySlots days a week from Monday
// (the first and last cut to the period); a slot with no answer was not played.
struct ChartSlot
{
    QDate first;
    QDate last;
    int good = 0;
    int bad = 0;
    int medianMs = -1; // -1 when not played
    bool weekly = false;

    bool played() const { return good + bad > 0; }
};

// Beyond this many days, a period's chart is gathered by week.
constexpr int MaxDailySlots = 62;

struct MissedFact
{
    int a = 0;
    int b = 0;
    int wrong = 0;
    int asked = 0;
};

enum class Period { Week, Month, All };

// The first moment a period holds, counted back from now; invalid for All.
QDateTime periodStart(Period period, const QDateTime &now);

// Whether an answer judged at `utcMsecs` lies in the period from `since` (all
// when invalid) to before `until` (no end when invalid): the one filter of a
// period, for the figures and the CSV alike.
inline bool inPeriod(qint64 utcMsecs, const QDateTime &since, const QDateTime &until = {})
{
    return (!since.isValid() || utcMsecs >= since.toMSecsSinceEpoch())
        && (!until.isValid() || utcMsecs < until.toMSecsSinceEpoch());
}

// The figures of one child over a set of answers.
class CarnetFigures
{
public:
    static constexpr int Side = 11; // the factors 0 to 10

    CarnetFigures() = default;
    // The answers in the order they were judged; those before `since` and from
    // `until` on (each when valid) are left out.
    explicit CarnetFigures(const std::vector<JudgedAnswer> &answers, const QDateTime &since = {},
                           const QDateTime &until = {});

    const FactFigures &fact(int a, int b) const { return m_facts[a * Side + b]; }
    int answers() const { return m_answers; }
    int known() const;
    // Per local day, oldest first; days without answers are left out.
    const std::vector<DayFigures> &days() const { return m_days; }
    // The facts with at least one wrong answer, most wrong first (then most asked), at most `count`.
    std::vector<MissedFact> mostMissed(int count) const;
    // One slot per local day from `since`'s (the first day played when
    // invalid) to `now`'s, played or not; by week past MaxDailySlots days.
    std::vector<ChartSlot> calendarSlots(const QDateTime &since, const QDateTime &now) const;

private:
    std::array<FactFigures, Side * Side> m_facts;
    std::vector<DayFigures> m_days;
    std::vector<DayFigures> m_weeks; // by the Monday of each week
    int m_answers = 0;
};

// What a parent reads at the top: days played, answers and facts known over
// the period, against `before` (the period of the same length just before;
// none for All), then the facts to go over again. "Ces 7 derniers jours : 5
// jours joués, 148 réponses, 23 faits connus (+4 par rapport aux 7 jours
// d'avant). À revoir : 7 X 8 (confondu avec 54), 6 X 9."
QString periodSentence(Period period, const CarnetFigures &figures, const CarnetFigures *before);
// The class's: "Ces 7 derniers jours : 3 enfants sur 4 ont joué, 148 réponses.
// À revoir : 7 X 8 (confondu avec 54), 6 X 9.", the facts summed over the
// children, each child's figures over the period.
QString classSentence(Period period, const std::vector<CarnetFigures> &children);
// The figures of the period of the same length just before `period`'s; none for All.
std::optional<CarnetFigures> figuresBefore(Period period, const std::vector<JudgedAnswer> &answers,
                                           const QDateTime &now);

// "1 réponse", "0 réponse", "2 réponses": French puts 0 and 1 in the singular.
QString counted(int count, const QString &one, const QString &many);

// "7 X 8 : 12 fois, 9 justes, 2,4 s ; confondu avec 54 (2 fois), 48 (1 fois), trop tard (1)"
QString factLine(int a, int b, const FactFigures &figures);
// The products picked instead, most picked first, then the answers too late:
// "54 (2 fois), 48 (1 fois), trop tard (1)"; empty when none.
QString confusionsText(const FactFigures &figures);
// "2,4 s": tenths of a second with a decimal comma; within a tenth of the
// known rule's 3 s, hundredths cut down ("2,99 s", "3,00 s"), so that the
// side of the rule can be read.
QString frenchSeconds(int milliseconds);
QString masteryName(Mastery mastery);
// The state told beside a missed fact: "connu", "en cours".
QString masteryShortName(Mastery mastery);
// The sign that stands beside the colour in a grid cell.
QString masterySign(Mastery mastery);

struct CarnetContents;
// The usable answers of a carnet file, reduced; `contents` (when given) gets
// its schema, error, last game and the count of rows left out as unusable,
// which is also one line on the carnet's log.
std::vector<JudgedAnswer> readJudged(const QString &path, CarnetContents *contents = nullptr);
