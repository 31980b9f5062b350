// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/figures.h"

#include "carnet/carnet_reader.h"
#include "carnet/logging.h"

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

int digits(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// In 64 bits: two long times must not overflow their sum.
int median(std::vector<int> &values)
{
    if (values.empty())
        return -1;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    const qint64 upper = values[middle];
    if (values.size() % 2)
        return int(upper);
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
        const qint64 hour = utcMsecs >= 0 ? utcMsecs / HourMs : (utcMsecs - HourMs + 1) / HourMs;
        auto found = m_offsets.constFind(hour);
        if (found == m_offsets.constEnd())
            found = m_offsets.insert(
                hour, m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(hour * HourMs, Qt::UTC)) * 1000LL);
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

qint64 storedDateMsecs(const QString &text)
{
    if (text.size() < 19 || text.at(4) != u'-' || text.at(10) != u'T')
        return -1;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    const int ms = text.size() >= 23 && text.at(19) == u'.' ? digits(text, 20, 3) : 0;
    const QDate date(year, month, day);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || ms < 0)
        return -1;
    constexpr qint64 UnixEpochJulianDay = 2440588;
    return ((date.toJulianDay() - UnixEpochJulianDay) * 86400LL + hour * 3600 + minute * 60 + second) * 1000 + ms;
}

std::optional<JudgedAnswer> judged(const CarnetAnswer &answer)
{
    JudgedAnswer out;
    out.utcMsecs = storedDateMsecs(answer.date);
    const std::optional<double> a = number(answer.first), b = number(answer.second);
    const std::optional<qint64> right = whole(answer.right, 0, 1), ms = whole(answer.durationMs, 0, MaxDurationMs);
    const std::optional<qint64> cell = answer.cell.isNull() ? std::optional<qint64>(-1) : whole(answer.cell, 0, 109);
    if (out.utcMsecs < 0 || !a || !b || *a < 0 || *a > 109 || *b < 0 || *b > 109 || !right || !ms || !cell)
        return std::nullopt;
    // A typed factor such as 2.5, or one past the tables, is an answer but no fact of the grid.
    if (*a <= 10 && *b <= 10 && *a == std::floor(*a) && *b == std::floor(*b)) {
        out.a = qint8(*a);
        out.b = qint8(*b);
    }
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
    case Period::Week: return now.addDays(-7);
    case Period::Month: return now.addDays(-30);
    case Period::All: break;
    }
    return {};
}

CarnetFigures::CarnetFigures(const std::vector<JudgedAnswer> &answers, const QDateTime &since)
{
    const qint64 from = since.isValid() ? since.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    std::array<std::vector<int>, Side * Side> times;
    std::array<std::map<int, int>, Side * Side> confusions;
    std::map<qint64, std::pair<DayFigures, std::vector<int>>> days;
    LocalDays localDays;
    for (const JudgedAnswer &answer : answers) {
        if (answer.utcMsecs < from)
            continue;
        ++m_answers;
        if (answer.utcMsecs >= 0) {
            auto &[day, dayTimes] = days[localDays.dayOf(answer.utcMsecs)];
            ++(answer.right ? day.good : day.bad);
            dayTimes.push_back(answer.durationMs);
        }
        if (answer.a < 0)
            continue;
        const int index = answer.a * Side + answer.b;
        FactFigures &fact = m_facts[index];
        ++fact.asked;
        if (answer.right)
            ++fact.right;
        else if (answer.cell >= 0)
            ++confusions[index][answer.cell];
        times[index].push_back(answer.durationMs);
    }

    // The streak is read from each fact's last answers, so a second pass from the end.
    std::array<int, Side * Side> streak{};
    std::array<std::vector<int>, Side * Side> streakTimes;
    std::array<bool, Side * Side> broken{};
    for (auto answer = answers.rbegin(); answer != answers.rend(); ++answer) {
        if (answer->utcMsecs < from || answer->a < 0)
            continue;
        const int index = answer->a * Side + answer->b;
        if (broken[index] || streak[index] == KnownStreak)
            continue;
        if (!answer->right) {
            broken[index] = true;
            continue;
        }
        ++streak[index];
        streakTimes[index].push_back(answer->durationMs);
    }

    for (int index = 0; index < Side * Side; ++index) {
        FactFigures &fact = m_facts[index];
        if (fact.asked == 0)
            continue;
        fact.medianMs = median(times[index]);
        for (const auto &[product, count] : confusions[index])
            fact.confusions.emplace_back(product, count);
        std::stable_sort(fact.confusions.begin(), fact.confusions.end(),
                         [](const auto &x, const auto &y) { return x.second > y.second; });
        const bool known = streak[index] == KnownStreak && median(streakTimes[index]) < KnownMedianMs;
        fact.mastery = known ? Mastery::Known : Mastery::Learning;
    }

    constexpr qint64 UnixEpochJulianDay = 2440588;
    for (auto &[day, figures] : days) {
        figures.first.day = QDate::fromJulianDay(UnixEpochJulianDay + day);
        figures.first.medianMs = median(figures.second);
        m_days.push_back(figures.first);
    }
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
    std::stable_sort(missed.begin(), missed.end(), [](const MissedFact &x, const MissedFact &y) {
        return x.wrong != y.wrong ? x.wrong > y.wrong : x.asked > y.asked;
    });
    if (int(missed.size()) > count)
        missed.resize(size_t(count));
    return missed;
}

QString frenchSeconds(int milliseconds)
{
    // Rounded in whole tenths: 850 ms reads 0,9 s, not binary 0.8499… as 0,8.
    const int tenths = (milliseconds + 50) / 100;
    return QStringLiteral("%1,%2 s").arg(tenths / 10).arg(tenths % 10);
}

QString factLine(int a, int b, const FactFigures &figures)
{
    QString line = QStringLiteral("%1 X %2 : ").arg(a).arg(b);
    if (figures.asked == 0)
        return line + QStringLiteral("pas encore demandé");
    line += QStringLiteral("%1 fois, %2 %3, %4")
                .arg(figures.asked)
                .arg(figures.right)
                .arg(figures.right > 1 ? QStringLiteral("justes") : QStringLiteral("juste"))
                .arg(frenchSeconds(figures.medianMs));
    if (!figures.confusions.empty())
        line += QStringLiteral(" ; confondu avec ") + confusionsText(figures);
    return line;
}

QString confusionsText(const FactFigures &figures)
{
    QStringList picked;
    for (const auto &[product, count] : figures.confusions)
        picked << QStringLiteral("%1 (%2 fois)").arg(product).arg(count);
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
    if (contents)
        *contents = std::move(read);
    return answers;
}
