// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/figures.h"

#include "carnet/carnet_reader.h"
#include "carnet/logging.h"
#include "carnet/schema.h"

#include <QDir>
#include <QLoggingCategory>

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace {

// A stored number, whole or not; none for text, a blob or NULL.
std::optional<double> number(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong: return double(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return value.toDouble();
    default: return std::nullopt;
    }
}

// A stored whole number within first..last; none for anything else.
std::optional<qint64> whole(const QVariant &value, qint64 first, qint64 last)
{
    // A floating value is refused here even when it is whole: 1.0 passes number() but gives none
    // from whole().
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 n = value.toLongLong();
        return n >= first && n <= last ? std::optional<qint64>(n) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

// In 64 bits: two long times must not overflow their sum.
int median(std::vector<int> &values)
{
    // -1 cannot be mistaken for a time, since judged() refuses negative durations.
    if (values.empty())
        return -1;
    // For an odd count this is the middle place; for an even one, the upper of the two middle
    // places. nth_element puts the right value there without a full sort, but leaves the caller's
    // vector reordered.
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    const qint64 upper = values[middle];
    if (values.size() % 2)
        return int(upper);
    // After nth_element nothing before the middle is greater than it, so the largest of that part
    // is the lower middle value. With 900, 1200, 2000 and 3000, upper is 2000, lower is 1200 and
    // the median is 1600.
    const qint64 lower = *std::max_element(values.begin(), values.begin() + middle);
    return int((lower + upper) / 2);
}

// The local day of a UTC time. The offset is looked up once an hour of UTC
// time: a per-answer time-zone conversion costs more than the rest of the figures.
class LocalDays
{
public:
    qint64 dayOf(qint64 utcMsecs)
    {
        // Division in C++ rounds towards zero, so times before the epoch need the shifted form to
        // round down: -1 ms gives hour -1, where a plain division would put it in hour 0.
        const qint64 hour = utcMsecs >= 0 ? utcMsecs / HourMs : (utcMsecs - HourMs + 1) / HourMs;
        auto found = m_offsets.constFind(hour);
        if (found == m_offsets.constEnd())
            found = m_offsets.insert(
                hour, m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(hour * HourMs, Qt::UTC)) * 1000LL);
        // The offset is added before the day is cut: 23:30 UTC on day 0, one hour ahead of UTC, is
        // 88 200 000 ms local and so falls on day 1.
        const qint64 local = utcMsecs + *found;
        return local >= 0 ? local / DayMs : (local - DayMs + 1) / DayMs;
    }

private:
    static constexpr qint64 HourMs = 3600 * 1000;
    static constexpr qint64 DayMs = 24 * HourMs;
    QHash<qint64, qint64> m_offsets;
    // Qt's own reading of the zone's rules: the C library's stats the zone file at each call.
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};

} // namespace

// Reads each column strictly by its stored type first, then refuses the whole row if one of them
// fails, so that no half-filled answer reaches the figures.
std::optional<JudgedAnswer> judged(const CarnetAnswer &answer)
{
    JudgedAnswer out;
    out.utcMsecs = storedDateMsecs(answer.date);
    const std::optional<double> a = number(answer.first), b = number(answer.second);
    const std::optional<qint64> right = whole(answer.right, 0, 1), ms = whole(answer.durationMs, 0, MaxDurationMs);
    // NULL is turned into -1 before whole() sees it, as whole() gives none for NULL. The range
    // starts at 0, so a stored -1 is refused and cannot pass for a time-out.
    const std::optional<qint64> cell = answer.cell.isNull() ? std::optional<qint64>(-1) : whole(answer.cell, 0, 109);
    if (out.utcMsecs < 0 || !a || !b || *a < 0 || *a > 109 || *b < 0 || *b > 109 || !right || !ms || !cell)
        return std::nullopt;
    // A typed factor such as 2.5, or one past the tables, is an answer but no fact of the grid.
    if (*a <= 10 && *b <= 10 && *a == std::floor(*a) && *b == std::floor(*b)) {
        // Both factors are set or neither is, which lets the CarnetFigures constructor test `a`
        // alone before it builds a grid index.
        out.a = qint8(*a);
        out.b = qint8(*b);
    }
    // The ranges checked above make these narrowing casts lossless: a cell is at most 109, and a
    // day of 86 400 000 ms fits in 32 bits.
    out.cell = qint16(*cell);
    out.right = *right == 1;
    out.durationMs = qint32(*ms);
    return out;
}

QString unusableText(int count)
{
    return count > 1 ? QStringLiteral("%1 réponses illisibles").arg(count)
                     : QStringLiteral("%1 réponse illisible").arg(count);
}

QDateTime periodStart(Period period, const QDateTime &now)
{
    switch (period) {
    // addDays() keeps the clock time in the zone of `now`, so a period across a daylight-saving
    // change is an hour longer or shorter than 7 times 24 hours.
    case Period::Week: return now.addDays(-7);
    case Period::Month: return now.addDays(-30);
    case Period::All: break;
    }
    // An invalid date is what inPeriod() takes as no lower bound.
    return {};
}

namespace {

constexpr qint64 UnixEpochJulianDay = 2440588;
// A sentence names a few facts; the list beside the grid has the rest.
constexpr int ReviewedInSentence = 3;

// The Monday of a local day counted from the epoch; Julian day 0 was a Monday.
qint64 mondayOf(qint64 day)
{
    const qint64 julian = UnixEpochJulianDay + day;
    // Worked on day 0, Thursday 1 January 1970: 2440588 % 7 is 3, so the result is -3, Monday 29
    // December 1969. The sum must stay non-negative for the remainder to count from Monday.
    return day - julian % 7;
}

using Gathered = std::map<qint64, std::pair<DayFigures, std::vector<int>>>;

// Turns the sums by day number into the final list. The map is ordered by that number, so the list
// comes out oldest first, which calendarSlots() relies on. The times are reordered by median(), so
// the map is spent afterwards.
std::vector<DayFigures> gathered(Gathered &gathering)
{
    std::vector<DayFigures> out;
    out.reserve(gathering.size());
    for (auto &[day, figures] : gathering) {
        figures.first.day = QDate::fromJulianDay(UnixEpochJulianDay + day);
        figures.first.medianMs = median(figures.second);
        out.push_back(figures.first);
    }
    return out;
}

} // namespace

Mastery masteryOf(std::span<const JudgedAnswer> answers)
{
    if (answers.empty())
        return Mastery::NotAsked;
    // Too few answers can't make a streak, and last(KnownStreak) below requires at least that many
    // elements.
    if (answers.size() < size_t(KnownStreak))
        return Mastery::Learning;
    static_assert(KnownStreak % 2 == 1, "the median of an odd count is one of the times");
    std::array<int, KnownStreak> times{};
    const auto streak = answers.last(KnownStreak);
    for (size_t i = 0; i < streak.size(); ++i) {
        // A single wrong answer among the last three is enough, whatever the times: the fact must
        // be answered right three times in a row again.
        if (!streak[i].right)
            return Mastery::Learning;
        times[i] = streak[i].durationMs;
    }
    std::nth_element(times.begin(), times.begin() + KnownStreak / 2, times.end());
    // Times of 1800, 2500 and 9000 ms have a median of 2500, so one slow answer does not undo a
    // known fact. The comparison is strict: a median of exactly 3000 ms is still learning.
    return times[KnownStreak / 2] < KnownMedianMs ? Mastery::Known : Mastery::Learning;
}

// One pass over the answers fills the counts and the scratch tables; a second pass over the facts
// derives medians, sorted confusions and mastery from them. Mastery depends on the order, so the
// answers must come oldest first.
CarnetFigures::CarnetFigures(const std::vector<JudgedAnswer> &answers, const QDateTime &since, const QDateTime &until)
{
    std::array<std::vector<int>, Side * Side> times;
    std::array<std::map<int, int>, Side * Side> confusions;
    std::array<std::array<JudgedAnswer, KnownStreak>, Side * Side> last;
    Gathered days, weeks;
    LocalDays localDays;
    for (const JudgedAnswer &answer : answers) {
        if (!inPeriod(answer.utcMsecs, since, until))
            continue;
        // Counted before the grid test below, so an answer such as 2.5 X 4 is in the total and in
        // its day, though it belongs to no fact.
        ++m_answers;
        if (answer.utcMsecs >= 0) {
            const qint64 dayNumber = localDays.dayOf(answer.utcMsecs);
            // operator[] creates the day at its first answer, so a day without answers has no
            // entry. The date itself is filled in later by gathered().
            auto &[day, dayTimes] = days[dayNumber];
            ++(answer.right ? day.good : day.bad);
            dayTimes.push_back(answer.durationMs);
            // The week gets its own list of times, because a weekly median cannot be worked out
            // from the daily medians.
            auto &[week, weekTimes] = weeks[mondayOf(dayNumber)];
            ++(answer.right ? week.good : week.bad);
            weekTimes.push_back(answer.durationMs);
        }
        if (answer.a < 0)
            continue;
        // Row by row, as fact() reads it: 7 X 8 is at 7 * 11 + 8 = 85, and 8 X 7 is a separate
        // fact at 96.
        const int index = answer.a * Side + answer.b;
        FactFigures &fact = m_facts[index];
        ++fact.asked;
        // Each answer goes to one of three counts: right, a wrong cell, or late when no cell was
        // picked. A right answer is tested first, so its cell is never counted as a confusion.
        if (answer.right)
            ++fact.right;
        else if (answer.cell >= 0)
            ++confusions[index][answer.cell];
        else
            ++fact.late;
        times[index].push_back(answer.durationMs);
        // The last answers, oldest first.
        auto &kept = last[index];
        // `asked` already includes this answer. The first three fill places 0, 1 and 2; from the
        // fourth on, the oldest is shifted out and the new one takes place 2.
        if (fact.asked > KnownStreak)
            std::shift_left(kept.begin(), kept.end(), 1);
        kept[size_t(std::min(fact.asked, KnownStreak) - 1)] = answer;
    }

    for (int index = 0; index < Side * Side; ++index) {
        FactFigures &fact = m_facts[index];
        if (fact.asked == 0)
            continue;
        fact.medianMs = median(times[index]);
        // The map yields products in ascending order and the sort below is stable, so of two
        // products picked equally often the smaller comes first.
        for (const auto &[product, count] : confusions[index])
            fact.confusions.emplace_back(product, count);
        std::stable_sort(fact.confusions.begin(), fact.confusions.end(),
                         [](const auto &x, const auto &y) { return x.second > y.second; });
        // With fewer than three answers the rest of the array holds default values, so the span is
        // cut to those really given.
        fact.mastery = masteryOf(std::span(last[index].data(), std::min(fact.asked, KnownStreak)));
    }

    m_days = gathered(days);
    m_weeks = gathered(weeks);
}

std::vector<ChartSlot> CarnetFigures::calendarSlots(const QDateTime &since, const QDateTime &now) const
{
    // With neither a played day nor a start there is nothing to begin the chart at, and front()
    // below needs a non-empty list.
    if (m_days.empty() && !since.isValid())
        return {};
    QDate first = since.isValid() ? since.toLocalTime().date() : m_days.front().day;
    QDate last = now.toLocalTime().date();
    // A clock put back leaves answers after today: they keep their slots.
    if (!m_days.empty()) {
        first = std::min(first, m_days.front().day);
        last = std::max(last, m_days.back().day);
    }
    std::vector<ChartSlot> out;
    // Both ends count, hence the + 1: a span of 62 days is drawn by day, one of 63 by week.
    const bool weekly = first.daysTo(last) + 1 > MaxDailySlots;
    const std::vector<DayFigures> &played = weekly ? m_weeks : m_days;
    auto next = played.begin();
    // Steps back to the Monday, the key under which m_weeks is stored; otherwise no slot would
    // match a week. A Wednesday has dayOfWeek 3 and goes back 2 days.
    QDate start = weekly ? first.addDays(1 - first.dayOfWeek()) : first;
    for (; start <= last; start = start.addDays(weekly ? 7 : 1)) {
        ChartSlot slot;
        slot.weekly = weekly;
        // The first weekly slot starts at the period's first day, not at the Monday before it.
        // Matching still uses `start`, so the cut changes the shown dates alone.
        slot.first = std::max(start, first);
        slot.last = weekly ? std::min(start.addDays(6), last) : start;
        // Slots and played days both go forward in time, so one iterator serves the whole loop
        // without searching again for each slot.
        while (next != played.end() && next->day < start)
            ++next;
        if (next != played.end() && next->day == start) {
            slot.good = next->good;
            slot.bad = next->bad;
            slot.medianMs = next->medianMs;
        }
        out.push_back(slot);
    }
    return out;
}

int CarnetFigures::known() const
{
    return int(std::count_if(m_facts.begin(), m_facts.end(),
                             [](const FactFigures &fact) { return fact.mastery == Mastery::Known; }));
}

std::vector<MissedFact> CarnetFigures::mostMissed(int count) const
{
    std::vector<MissedFact> missed;
    for (int a = 0; a < Side; ++a)
        for (int b = 0; b < Side; ++b)
            if (fact(a, b).wrong() > 0)
                missed.push_back({a, b, fact(a, b).wrong(), fact(a, b).asked});
    // More wrong answers first, then more asked. Facts equal in both keep the grid order in which
    // they were collected, so the list is the same at each call.
    std::stable_sort(missed.begin(), missed.end(), [](const MissedFact &x, const MissedFact &y) {
        return x.wrong != y.wrong ? x.wrong > y.wrong : x.asked > y.asked;
    });
    if (int(missed.size()) > count)
        missed.resize(size_t(count));
    return missed;
}

QString frenchSeconds(int milliseconds)
{
    // Cut down, not rounded, near the rule: 2 999 ms must not read as 3 s.
    if (std::abs(milliseconds - KnownMedianMs) < 100) {
        const int hundredths = milliseconds / 10;
        return QStringLiteral("%1,%2 s").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    }
    // Rounded in whole tenths: 850 ms reads 0,9 s, not binary 0.8499… as 0,8.
    const int tenths = (milliseconds + 50) / 100;
    return QStringLiteral("%1,%2 s").arg(tenths / 10).arg(tenths % 10);
}

QString counted(int count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count > 1 ? many : one);
}

std::optional<CarnetFigures> figuresBefore(Period period, const std::vector<JudgedAnswer> &answers,
                                           const QDateTime &now)
{
    if (period == Period::All)
        return std::nullopt;
    const QDateTime since = periodStart(period, now);
    // `until` is exclusive and `since` inclusive, so an answer at the very moment the two periods
    // meet counts in the later one alone.
    return CarnetFigures(answers, periodStart(period, since), since);
}

namespace {

QString periodOpening(Period period)
{
    return period == Period::All ? QStringLiteral("Depuis le début : ")
                                 : QStringLiteral("Ces %1 derniers jours : ").arg(period == Period::Month ? 30 : 7);
}

} // namespace

QString periodSentence(Period period, const CarnetFigures &figures, const CarnetFigures *before)
{
    const int days = period == Period::Month ? 30 : 7;
    QString sentence = periodOpening(period);
    sentence += counted(int(figures.days().size()), QStringLiteral("jour joué"), QStringLiteral("jours joués"))
        + QStringLiteral(", ") + counted(figures.answers(), QStringLiteral("réponse"), QStringLiteral("réponses"))
        + QStringLiteral(", ") + counted(figures.known(), QStringLiteral("fait connu"), QStringLiteral("faits connus"));
    if (period != Period::All && before) {
        const int change = figures.known() - before->known();
        sentence += QStringLiteral(" (%1%2 par rapport aux %3 jours d'avant)")
                        .arg(change < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                        .arg(std::abs(change))
                        .arg(days);
    }
    sentence += QLatin1Char('.');
    // The facts missed and not known since, most missed first.
    QStringList again;
    // The full list is asked for, not just three: known facts are skipped below, and would
    // otherwise use up places in the sentence.
    for (const MissedFact &missed : figures.mostMissed(CarnetFigures::Side * CarnetFigures::Side)) {
        const FactFigures &fact = figures.fact(missed.a, missed.b);
        if (fact.mastery == Mastery::Known)
            continue;
        QString name = QStringLiteral("%1 X %2").arg(missed.a).arg(missed.b);
        // `confusions` is empty when the wrong answers were all too late; the front is the product
        // picked most.
        if (!fact.confusions.empty())
            name += QStringLiteral(" (confondu avec %1)").arg(fact.confusions.front().first);
        again << name;
        if (again.size() == ReviewedInSentence)
            break;
    }
    if (!again.isEmpty())
        sentence += QStringLiteral(" À revoir : ") + again.join(QStringLiteral(", ")) + QLatin1Char('.');
    return sentence;
}

QString classSentence(Period period, const std::vector<CarnetFigures> &children)
{
    int played = 0, answers = 0;
    struct Summed
    {
        int wrong = 0, asked = 0;
        bool knownByAll = true;
        std::map<int, int> picked;
    };
    std::array<Summed, CarnetFigures::Side * CarnetFigures::Side> facts;
    for (const CarnetFigures &child : children) {
        // The comparison adds 1 for a child with at least one answer in the period and 0
        // otherwise.
        played += child.answers() > 0;
        answers += child.answers();
        for (int index = 0; index < CarnetFigures::Side * CarnetFigures::Side; ++index) {
            const FactFigures &fact = child.fact(index / CarnetFigures::Side, index % CarnetFigures::Side);
            // A child never asked this fact says nothing about it; without this, their NotAsked
            // state would clear knownByAll.
            if (fact.asked == 0)
                continue;
            Summed &summed = facts[size_t(index)];
            summed.wrong += fact.wrong();
            summed.asked += fact.asked;
            summed.knownByAll = summed.knownByAll && fact.mastery == Mastery::Known;
            // The picks are summed over the class before the most frequent is chosen: 54 picked
            // once by each of three children outweighs 48 picked twice by one.
            for (const auto &[product, times] : fact.confusions)
                summed.picked[product] += times;
        }
    }
    QString sentence = periodOpening(period)
        + QStringLiteral("%1 sur %2 %3, ")
              .arg(counted(played, QStringLiteral("enfant"), QStringLiteral("enfants")))
              .arg(children.size())
              .arg(played > 1 ? QStringLiteral("ont joué") : QStringLiteral("a joué"))
        + counted(answers, QStringLiteral("réponse"), QStringLiteral("réponses")) + QLatin1Char('.');
    // The facts the class missed most, but for those every child asked now knows.
    std::vector<int> missed;
    for (int index = 0; index < CarnetFigures::Side * CarnetFigures::Side; ++index)
        if (facts[size_t(index)].wrong > 0 && !facts[size_t(index)].knownByAll)
            missed.push_back(index);
    // Sorts indexes rather than the sums, so the factors can be worked out again from the place:
    // 85 / 11 is 7 and 85 % 11 is 8.
    std::stable_sort(missed.begin(), missed.end(), [&facts](int left, int right) {
        const Summed &l = facts[size_t(left)], &r = facts[size_t(right)];
        return l.wrong != r.wrong ? l.wrong > r.wrong : l.asked > r.asked;
    });
    QStringList again;
    for (int index : missed) {
        if (again.size() == ReviewedInSentence)
            break;
        QString name = QStringLiteral("%1 X %2").arg(index / CarnetFigures::Side).arg(index % CarnetFigures::Side);
        const std::map<int, int> &picked = facts[size_t(index)].picked;
        // max_element returns the first of equal counts, here the smaller product, the same choice
        // as in a single child's figures.
        const auto most = std::max_element(picked.begin(), picked.end(),
                                           [](const auto &l, const auto &r) { return l.second < r.second; });
        if (most != picked.end())
            name += QStringLiteral(" (confondu avec %1)").arg(most->first);
        again << name;
    }
    if (!again.isEmpty())
        sentence += QStringLiteral(" À revoir : ") + again.join(QStringLiteral(", ")) + QLatin1Char('.');
    return sentence;
}

QString factLine(int a, int b, const FactFigures &figures)
{
    QString line = QStringLiteral("%1 X %2 : ").arg(a).arg(b);
    // Stops before the time is written, since the median is -1 for a fact never asked.
    if (figures.asked == 0)
        return line + QStringLiteral("pas encore demandé");
    line += QStringLiteral("%1 fois, %2, %3")
                .arg(figures.asked)
                .arg(counted(figures.right, QStringLiteral("juste"), QStringLiteral("justes")))
                .arg(frenchSeconds(figures.medianMs));
    if (!figures.confusions.empty())
        line += QStringLiteral(" ; confondu avec ") + confusionsText(figures);
    else if (figures.late > 0)
        line += QStringLiteral(" ; ") + confusionsText(figures);
    return line;
}

QString confusionsText(const FactFigures &figures)
{
    QStringList picked;
    for (const auto &[product, count] : figures.confusions)
        picked << QStringLiteral("%1 (%2 fois)").arg(product).arg(count);
    if (figures.late > 0)
        picked << QStringLiteral("trop tard (%1)").arg(figures.late);
    return picked.join(QStringLiteral(", "));
}

QString masteryName(Mastery mastery)
{
    switch (mastery) {
    case Mastery::NotAsked: return QStringLiteral("pas encore demandé");
    case Mastery::Learning: return QStringLiteral("en cours d'apprentissage");
    case Mastery::Known: return QStringLiteral("connu");
    }
    return {};
}

QString masteryShortName(Mastery mastery)
{
    // NotAsked would read "en cours" too; a missed fact has been asked, so that case does not
    // arise there.
    return mastery == Mastery::Known ? QStringLiteral("connu") : QStringLiteral("en cours");
}

QString masterySign(Mastery mastery)
{
    switch (mastery) {
    case Mastery::NotAsked: return QStringLiteral("·");
    case Mastery::Learning: return QStringLiteral("○");
    case Mastery::Known: return QStringLiteral("✓");
    }
    return {};
}

std::vector<JudgedAnswer> readJudged(const QString &path, CarnetContents *contents)
{
    std::vector<JudgedAnswer> answers;
    int unusable = 0;
    // The answers are reduced one by one as the reader hands them over, so the full rows are not
    // kept, and they stay in the reader's order, on which mastery depends.
    CarnetContents read = CarnetReader::forEachAnswer(
        path,
        [&](const CarnetAnswer &answer) {
            if (const std::optional<JudgedAnswer> usable = judged(answer))
                answers.push_back(*usable);
            else
                ++unusable;
        },
        CarnetReader::Columns::Figures);
    read.unusable = unusable;
    if (unusable > 0)
        qCWarning(lcCarnet).noquote() << QDir::toNativeSeparators(path) + QStringLiteral(" : ")
                + unusableText(unusable);
    // Moved out last, once the count is set and logged. The returned list alone does not tell a
    // carnet without answers from one that failed to open; the error is in `contents`.
    if (contents)
        *contents = std::move(read);
    return answers;
}
