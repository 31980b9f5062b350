// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the carnet's reading side makes of real SQLite files: the figures of
// each fact and day, the period, the class, the CSV's bytes, and files it
// must read without writing or blocking, or refuse.

#include "carnet_fixture.h"

#include "carnet/carnet_reader.h"
#include "carnet/csv_export.h"
#include "carnet/figures.h"
#include "carnet/schema.h"
#include "carnet_window/figures_models.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <thread>

#include <sys/stat.h>

using namespace fixture;

// Test rows keep their values by metatype, so these two let sentenceWords and classSentences put
// whole lists of answers, and lists of lists, in a column and fetch them back.
Q_DECLARE_METATYPE(std::vector<JudgedAnswer>)
Q_DECLARE_METATYPE(std::vector<std::vector<JudgedAnswer>>)

namespace {

// Two games, on two local days in Paris (the second starts at 23:30 UTC).
void writeSmall(const QString &path)
{
    // The rows below are picked so that several tests can check them by hand: 11 answers on the
    // first day, 8 on the second. Changing one time or one cell moves medians and counts in facts,
    // wholeCarnet, period and gridModelNamesEachCell.
    Carnet carnet(path);
    carnet.game(1, "2026-12-10T09:00:00.000Z");
    carnet.game(2, "2026-12-17T23:30:00.000Z");
    // Seconds are padded to two digits, so at(7) gives 09:00:07; without the padding the text
    // would no longer be an ISO date.
    auto at = [](int second) { return QStringLiteral("2026-12-10T09:00:%1.000Z").arg(second, 2, 10, QChar('0')); };
    auto late2 = [](int minute) { return QStringLiteral("2026-12-17T23:%1:00.000Z").arg(minute); };
    // Two answers that belong to no cell of the grid: 2.5 is not a whole factor, and 12 is past
    // 10. They still count among the day's answers and in its median.
    Row typed{late2(37), 2, 2.5, 4, 10, 1, 1200};
    Row outside{late2(38), 2, 12, 3, 36, 1, 1100};
    // The last argument is the game's number, 1 when left out. 7 X 8 gets three wrong answers,
    // then three right ones across both games, so its mastery depends on answers from two
    // different days.
    carnet.add({wrong(at(1), 7, 8, 54, 3000), wrong(at(2), 7, 8, 54, 3100), late(at(3), 9, 9, 6000),
                wrong(at(4), 7, 8, 48, 2600), right(at(5), 7, 8, 2000), right(at(6), 6, 7, 1000),
                right(at(7), 3, 4, 900), right(at(8), 3, 4, 1000), wrong(at(9), 3, 4, 7, 1500),
                right(at(10), 6, 7, 4000), right(at(11), 6, 7, 5000), right(late2(30), 7, 8, 2500, 2),
                right(late2(31), 7, 8, 2800, 2), late(late2(32), 2, 5, 5000, 2), right(late2(33), 2, 5, 900, 2),
                right(late2(34), 2, 5, 800, 2), right(late2(35), 2, 5, 700, 2), typed, outside});
}

// A file's contents and every answer, read as the CSV export reads them.
std::pair<CarnetContents, std::vector<CarnetAnswer>> readAll(const QString &path)
{
    std::vector<CarnetAnswer> answers;
    // The reader hands over one answer at a time, and the callback copies each into the vector.
    // The returned contents carry the error, if any, so a refused file gives an error and an empty
    // list.
    CarnetContents contents =
        CarnetReader::forEachAnswer(path, [&answers](const CarnetAnswer &answer) { answers.push_back(answer); });
    return {contents, answers};
}

// One fact's answers, oldest first, a second apart from `start`: R900 a
// right answer in 900 ms, W900 a wrong cell, T900 a time-out.
std::vector<JudgedAnswer> answersTo(int a, int b, const QString &script, qint64 start = 0)
{
    std::vector<JudgedAnswer> answers;
    // Skipping empty parts means that an empty script gives no answers and that extra spaces do no
    // harm.
    for (const QString &word : script.split(' ', Qt::SkipEmptyParts)) {
        JudgedAnswer answer;
        // The time comes from the number of answers already stored, so the first is at `start`,
        // the second 1000 ms later, and the list is in time order. Callers that join several lists
        // pass a later start for each one.
        answer.utcMsecs = start + qint64(answers.size()) * 1000;
        answer.a = qint8(a);
        answer.b = qint8(b);
        answer.right = word.startsWith('R');
        // A time-out has cell -1, so it can't be taken for a confusion. A wrong answer picks the
        // cell just after the product: W900 on 7 X 8 gives 57, the number that the class's
        // sentence is expected to name.
        answer.cell = word.startsWith('T') ? qint16(-1) : qint16(answer.right ? a * b : a * b + 1);
        answer.durationMs = word.mid(1).toInt();
        answers.push_back(answer);
    }
    return answers;
}

// A child's carnet over chosen days, gaps between them (16:00 UTC is 17:00 in
// Paris): the week before the last (5/12) knows 7 X 8; the last week plays
// 13/12, 15/12 and 18/12.
void writeSpread(const QString &path)
{
    Carnet carnet(path);
    // A fixed hour, well away from midnight in Paris, keeps each answer on the same date in UTC
    // and in local time, so the expected days can be read straight from the calls below.
    auto at = [](int day, int second) {
        return QStringLiteral("2026-12-%1T16:00:%2.000Z").arg(day, 2, 10, QChar('0')).arg(second, 2, 10, QChar('0'));
    };
    // 14 answers on 4 days. In the last week 7 X 8 is missed three times (54 twice, 48 once) and 6
    // X 9 twice (a time-out, then 56), while 2 X 5 and 3 X 4 get three fast right answers each and
    // become known.
    carnet.add({right(at(5, 1), 7, 8, 1000), right(at(5, 2), 7, 8, 1000), right(at(5, 3), 7, 8, 1000),
                wrong(at(13, 1), 7, 8, 54, 3000), wrong(at(13, 2), 7, 8, 54, 3200), late(at(13, 3), 6, 9, 6000),
                right(at(13, 4), 2, 5, 900), right(at(13, 5), 2, 5, 900), right(at(13, 6), 2, 5, 900),
                right(at(15, 1), 3, 4, 1000), right(at(15, 2), 3, 4, 1000), right(at(15, 3), 3, 4, 1000),
                wrong(at(15, 4), 7, 8, 48, 2500), wrong(at(18, 1), 6, 9, 56, 2000)});
}

// "13/12 3/3 1950" for a day played, "14/12 -" for one not; a week is "first-last".
QStringList slotTexts(const std::vector<ChartSlot> &chartSlots)
{
    QStringList texts;
    for (const ChartSlot &slot : chartSlots) {
        QString date = slot.first.toString("dd/MM");
        // Only a weekly slot shows its last day. The hyphen has no space before it, which lets
        // longPeriodsByWeek count the unplayed slots by looking for " -".
        if (slot.weekly)
            date += "-" + slot.last.toString("dd/MM");
        texts << (slot.played()
                      ? QStringLiteral("%1 %2/%3 %4").arg(date).arg(slot.good).arg(slot.bad).arg(slot.medianMs)
                      : date + " -");
    }
    return texts;
}

// Builds the sentence as a window over `answers` would need it: the figures since the period's
// start, set against those of the period before when there is one.
QString sentenceOf(Period period, const std::vector<JudgedAnswer> &answers, const QDateTime &now)
{
    const CarnetFigures figures(answers, periodStart(period, now));
    const std::optional<CarnetFigures> before = figuresBefore(period, answers, now);
    // The pointer aims into the local optional, which lives until the call returns. Null means
    // that there is nothing to compare with, as for Period::All, and the sentence then has no
    // bracket.
    return periodSentence(period, figures, before ? &*before : nullptr);
}

// A hash of the whole file, taken before and after a read, shows any changed byte, even one that
// no query would bring to light.
QByteArray digest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Each test works on files under one temporary folder. Most write their own; small.sqlite is made
// once for all, while spread.sqlite and zones.sqlite are made by the first row that needs them, so
// a test can also be run alone.
class TestCarnetReading : public QObject
{
    Q_OBJECT
private:
    // The folder and all that the tests put in it are removed when this object is destroyed.
    QTemporaryDir m_dir;
    // Path of the file made by writeSmall. Tests read it or copy it but must not write to it, as
    // the figures expected elsewhere depend on its 19 answers.
    QString m_small;

private slots:
    // Qt Test runs this once before the other tests, and skips them all if it fails, so they can
    // count on the folder and on small.sqlite.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_small = m_dir.filePath("small.sqlite");
        writeSmall(m_small);
    }

    void facts_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("mastery");
        QTest::addColumn<QString>("line");
        // Last three right, their median 2.5 s: known, whatever came before.
        QTest::newRow("known after mistakes")
            << 7 << 8 << int(Mastery::Known)
            << "7 X 8 : 6 fois, 3 justes, 2,7 s ; confondu avec 54 (2 fois), 48 (1 fois)";
        // The median of 1000, 4000 and 5000 ms is 4000: three right answers in a row, but over the
        // 3 s of the rule.
        QTest::newRow("right but slow") << 6 << 7 << int(Mastery::Learning) << "6 X 7 : 3 fois, 3 justes, 4,0 s";
        // The wrong answer's 1500 ms counts in the time shown: 900, 1000 and 1500 have 1000 as
        // their median. The 7 is the cell that was picked.
        QTest::newRow("last answer wrong")
            << 3 << 4 << int(Mastery::Learning) << "3 X 4 : 3 fois, 2 justes, 1,0 s ; confondu avec 7 (1 fois)";
        QTest::newRow("a time-out is no confusion, but counted")
            << 9 << 9 << int(Mastery::Learning) << "9 X 9 : 1 fois, 0 juste, 6,0 s ; trop tard (1)";
        // The time shown takes in the time-out: 700, 800, 900 and 5000 ms give (800 + 900) / 2 =
        // 850, written 0,9 s. Mastery looks only at the last three, whose median is 800.
        QTest::newRow("known after a time-out")
            << 2 << 5 << int(Mastery::Known) << "2 X 5 : 4 fois, 3 justes, 0,9 s ; trop tard (1)";
        // Facts are kept by ordered pair: the six answers to 7 X 8 add nothing to 8 X 7.
        QTest::newRow("the other order is another fact")
            << 8 << 7 << int(Mastery::NotAsked) << "8 X 7 : pas encore demandé";
    }
    void facts()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, mastery);
        QFETCH(QString, line);
        CarnetContents contents;
        const CarnetFigures figures(readJudged(m_small, &contents));
        // Checked before the figures, so that a file that can't be read shows its own error rather
        // than a puzzling difference in counts.
        QVERIFY2(contents.ok(), qPrintable(contents.error));
        QCOMPARE(int(figures.fact(a, b).mastery), mastery);
        QCOMPARE(factLine(a, b, figures.fact(a, b)), line);
    }

    // Known: the last three answers right, the median of their times under 3 s.
    void masteryEdges_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("mastery");
        const int known = int(Mastery::Known), learning = int(Mastery::Learning);
        QTest::newRow("three right, fast") << "R1000 R1000 R1000" << known;
        QTest::newRow("two right are not three") << "R1000 R1000" << learning;
        // The last three are W R R: the three right answers before the mistake don't make up for
        // it.
        QTest::newRow("a wrong answer in the last three") << "R1000 R1000 R1000 W1000 R1000 R1000" << learning;
        QTest::newRow("a time-out in the last three") << "R1000 R1000 R1000 R1000 T6000 R1000" << learning;
        QTest::newRow("an old wrong answer before the three") << "W1000 W1000 R1000 R1000 R1000" << known;
        QTest::newRow("median 2 999 ms") << "R2999 R2999 R2999" << known;
        // Sorted, the middle one of 2000, 3000 and 3000 is 3000. The limit itself is not under 3
        // s, so the fact stays in learning.
        QTest::newRow("median 3 000 ms") << "R2000 R3000 R3000" << learning;
        // The mean would be 3333 ms and fail the rule; the median is 1000 ms and passes.
        QTest::newRow("median, not mean, of the three") << "R1000 R1000 R8000" << known;
        // Over all seven answers the median would be 9000 ms, so this row fails if the rule takes
        // in more than the last three.
        QTest::newRow("old slow answers outside the last three")
            << "R9000 R9000 R9000 R9000 R1000 R1000 R1000" << known;
        QTest::newRow("old fast answers, the last three slow") << "R500 R500 R500 R500 R3000 R4000 R5000" << learning;
    }
    void masteryEdges()
    {
        QFETCH(QString, answers);
        QFETCH(int, mastery);
        const std::vector<JudgedAnswer> judged = answersTo(7, 8, answers);
        // The rule is checked twice on the same answers: on the full list here, then through the
        // figures, so that the two ways can't drift apart.
        QCOMPARE(int(masteryOf(judged)), mastery);
        // The figures keep only a fact's last answers for the rule.
        const CarnetFigures figures(judged);
        QCOMPARE(int(figures.fact(7, 8).mastery), mastery);
        // Only one fact was asked, so the count of known facts is 1 or 0 and must agree with its
        // mastery.
        QCOMPARE(figures.known(), mastery == int(Mastery::Known) ? 1 : 0);
    }

    // Each period starts that many days of 24 hours before now, to the millisecond.
    void periodEdges_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("week") << int(Period::Week) << QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC);
        // Thirty days before 19 December is 19 November, since November has 30 days; a calendar
        // month would give the same date here.
        QTest::newRow("month: 30 days") << int(Period::Month) << QDateTime(QDate(2026, 11, 19), QTime(12, 0), Qt::UTC);
    }
    void periodEdges()
    {
        QFETCH(int, period);
        QFETCH(QDateTime, start);
        const QDateTime now(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);
        // The start is compared first, since the two answers below are placed around the expected
        // one.
        QCOMPARE(periodStart(Period(period), now), start);
        // One answer a millisecond before the start, one at it: only the second is in the period.
        std::vector<JudgedAnswer> answers = answersTo(2, 5, "W1000", start.toMSecsSinceEpoch() - 1);
        // The two answers are for different facts, so the counts below tell which of them was kept
        // as well as how many.
        const std::vector<JudgedAnswer> inside = answersTo(3, 4, "R1000", start.toMSecsSinceEpoch());
        answers.insert(answers.end(), inside.begin(), inside.end());
        const CarnetFigures figures(answers, periodStart(Period(period), now));
        QCOMPARE(figures.answers(), 1);
        QCOMPARE(figures.fact(2, 5).asked, 0);
        QCOMPARE(figures.fact(3, 4).asked, 1);
    }

    // Only facts missed at least once, however many are asked for.
    void mostMissedListsOnlyMissedFacts()
    {
        // 6 X 7 is never missed and must not appear. The later starts, 10 s and 20 s, keep the
        // joined list in time order.
        std::vector<JudgedAnswer> answers = answersTo(6, 7, "R1000 R1000 R1000");
        for (const auto &other : {answersTo(7, 8, "W1000 R1000 W1000", 10'000), answersTo(9, 9, "T6000", 20'000)})
            answers.insert(answers.end(), other.begin(), other.end());
        const CarnetFigures figures(answers);
        QStringList missed;
        // 121 is the whole 11 by 11 grid, so the limit can't be what shortens the list.
        for (const MissedFact &fact : figures.mostMissed(121))
            missed << QStringLiteral("%1x%2:%3/%4").arg(fact.a).arg(fact.b).arg(fact.wrong).arg(fact.asked);
        // 7 X 8 comes first with two mistakes out of three, ahead of 9 X 9 with one out of one:
        // the number of mistakes counts before the share of them.
        QCOMPARE(missed, QStringList({"7x8:2/3", "9x9:1/1"}));
    }

    // The sentence over a carnet spread over chosen days, against the period before.
    void periodSentences_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("sentence");
        // The week starts on 12/12 at noon and holds 6 + 4 + 1 = 11 answers. 2 X 5 and 3 X 4 are
        // known in it, against 7 X 8 alone in the seven days before: 2 - 1 gives +1. Of the two
        // cells picked for 7 X 8, 54 is named because it came up twice.
        QTest::newRow("week: 7 X 8 known the week before, not since")
            << int(Period::Week)
            << "Ces 7 derniers jours : 3 jours joués, 11 réponses, 2 faits connus (+1 par rapport aux 7 jours "
               "d'avant). À revoir : 7 X 8 (confondu avec 54), 6 X 9 (confondu avec 56).";
        // The month takes in 5/12 as well, hence 4 days and 14 answers. 7 X 8 is no longer known,
        // as its last three answers are wrong, and the period before is empty: 2 - 0 gives +2.
        QTest::newRow("month: nothing in the 30 days before")
            << int(Period::Month)
            << "Ces 30 derniers jours : 4 jours joués, 14 réponses, 2 faits connus (+2 par rapport aux 30 jours "
               "d'avant). À revoir : 7 X 8 (confondu avec 54), 6 X 9 (confondu avec 56).";
        QTest::newRow("all: no comparison")
            << int(Period::All)
            << "Depuis le début : 4 jours joués, 14 réponses, 2 faits connus. À revoir : 7 X 8 (confondu avec 54), "
               "6 X 9 (confondu avec 56).";
    }
    void periodSentences()
    {
        QFETCH(int, period);
        QFETCH(QString, sentence);
        const QString path = m_dir.filePath("spread.sqlite");
        // Written once, then shared by the other rows and by calendarSlots, whichever runs first.
        // The reading tests leave it as it is.
        if (!QFile::exists(path))
            writeSpread(path);
        const QDateTime now(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);
        QCOMPARE(sentenceOf(Period(period), readJudged(path), now), sentence);
    }

    // Singulars, a fall, a known fact left out of "À revoir", a time-out alone.
    void sentenceWords_data()
    {
        QTest::addColumn<std::vector<JudgedAnswer>>("answers");
        QTest::addColumn<QString>("sentence");
        // The same moment as the one passed in sentenceWords; the two must change together, or the
        // answers placed by days before it slip into another period.
        const qint64 now = QDateTime(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 day = 24 * 3600 * 1000;
        // One right answer is not enough to be known, so 0 is set against 0. An empty period
        // before still gives a comparison, written +0, and French keeps the singular after 0.
        QTest::newRow("one of each, nothing before")
            << answersTo(7, 8, "R1000", now - day)
            << "Ces 7 derniers jours : 1 jour joué, 1 réponse, 0 fait connu (+0 par rapport aux 7 jours d'avant).";
        // Nine days back falls in the period before, which runs from 14 to 7 days before now. Both
        // facts known there go unasked in the week, so the difference is 0 - 2.
        std::vector<JudgedAnswer> fall = answersTo(2, 5, "R900 R900 R900", now - 9 * day);
        for (const auto &more :
             {answersTo(3, 4, "R900 R900 R900", now - 9 * day + 10'000), answersTo(9, 9, "T6000 T6000", now - day)})
            fall.insert(fall.end(), more.begin(), more.end());
        // 9 X 9 has no bracket after it, since a time-out leaves no cell to name.
        QTest::newRow("two known before, none since; time-outs only")
            << fall
            << "Ces 7 derniers jours : 1 jour joué, 2 réponses, 0 fait connu (-2 par rapport aux 7 jours d'avant). "
               "À revoir : 9 X 9.";
        // The fact has one mistake, but its last three answers make it known, and that takes it
        // off the list: the "À revoir" part then goes altogether.
        QTest::newRow("missed, then known: nothing to go over")
            << answersTo(6, 7, "W1000 R1000 R1000 R1000", now - day)
            << "Ces 7 derniers jours : 1 jour joué, 4 réponses, 1 fait connu (+1 par rapport aux 7 jours d'avant).";
    }
    void sentenceWords()
    {
        QFETCH(std::vector<JudgedAnswer>, answers);
        QFETCH(QString, sentence);
        QCOMPARE(sentenceOf(Period::Week, answers, QDateTime(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC)), sentence);
    }

    // The class's sentence: who played, the answers, the facts the class missed summed over the children.
    void classSentences_data()
    {
        QTest::addColumn<std::vector<std::vector<JudgedAnswer>>>("children");
        QTest::addColumn<QString>("sentence");
        // Two mistakes, then a right answer: the fact is missed but not known, so it stays on the
        // list. Both wrong answers picked 57.
        std::vector<JudgedAnswer> first = answersTo(7, 8, "W900 W900 R900");
        const std::vector<JudgedAnswer> late = answersTo(6, 9, "T6000", 10'000);
        first.insert(first.end(), late.begin(), late.end());
        // 4 + 1 + 0 answers make 5, and the third child, with none, counts in the "sur 3" but not
        // among those who played. 7 X 8 leads with 2 + 1 mistakes, ahead of the single time-out on
        // 6 X 9.
        QTest::newRow("two of three played")
            << std::vector<std::vector<JudgedAnswer>>{first, answersTo(7, 8, "W900"), {}}
            << "Ces 7 derniers jours : 2 enfants sur 3 ont joué, 5 réponses. À revoir : 7 X 8 (confondu avec 57), "
               "6 X 9.";
        QTest::newRow("missed, then known by every child asked")
            << std::vector<std::vector<JudgedAnswer>>{answersTo(2, 5, "W900 R900 R900 R900")}
            << "Ces 7 derniers jours : 1 enfant sur 1 a joué, 4 réponses.";
    }
    void classSentences()
    {
        QFETCH(std::vector<std::vector<JudgedAnswer>>, children);
        QFETCH(QString, sentence);
        std::vector<CarnetFigures> figures;
        // No start is given, so every answer counts, though answersTo dates them from 1970. The
        // period passed to classSentence therefore sets only the words "Ces 7 derniers jours";
        // choosing the answers is up to the caller.
        for (const std::vector<JudgedAnswer> &answers : children)
            figures.emplace_back(answers);
        QCOMPARE(classSentence(Period::Week, figures), sentence);
    }

    // Every day of the period has its slot, played or not; past 62 days, weeks from Monday.
    void calendarSlots_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("expected");
        // Seven times 24 hours from noon to noon touch eight dates, so both 12/12 and 19/12 have a
        // slot. For 13/12 the times 900, 900, 900, 3000, 3200 and 6000 give (900 + 3000) / 2 =
        // 1950.
        QTest::newRow("week: eight local days, from the start's to today's")
            << int(Period::Week) << QStringList{"12/12 -", "13/12 3/3 1950", "14/12 -",        "15/12 3/1 1000",
                                                "16/12 -", "17/12 -",        "18/12 0/1 2000", "19/12 -"};
        // With no start to the period, the slots begin at the first answer's day, 5/12, and run to
        // today: 15 days, few enough to stay daily.
        QStringList all{"05/12 3/0 1000", "06/12 -", "07/12 -", "08/12 -",        "09/12 -",
                        "10/12 -",        "11/12 -", "12/12 -", "13/12 3/3 1950", "14/12 -",
                        "15/12 3/1 1000", "16/12 -", "17/12 -", "18/12 0/1 2000", "19/12 -"};
        QTest::newRow("all: from the first day played") << int(Period::All) << all;
    }
    void calendarSlots()
    {
        QFETCH(int, period);
        QFETCH(QStringList, expected);
        const QString path = m_dir.filePath("spread.sqlite");
        if (!QFile::exists(path))
            writeSpread(path);
        const QDateTime now(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);
        // The same start goes to the figures and to the slots, so the days counted and the days
        // laid out match. For Period::All it is an invalid date, which means no lower limit.
        const QDateTime since = periodStart(Period(period), now);
        QCOMPARE(slotTexts(CarnetFigures(readJudged(path), since).calendarSlots(since, now)), expected);
    }

    // From 1/9 to 19/12 there are 110 days, past the limit of 62, so the slots become weeks.
    void longPeriodsByWeek()
    {
        const QDateTime now(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);
        // Tuesday 1/9 and Sunday 6/9 are the two ends of the same week, and 14/12 is the Monday of
        // the last one: answers on the edges show a week cut in the wrong place.
        std::vector<JudgedAnswer> answers =
            answersTo(7, 8, "W1000", QDateTime(QDate(2026, 9, 1), QTime(16, 0), Qt::UTC).toMSecsSinceEpoch());
        for (const auto &more :
             {answersTo(7, 8, "R1000 R3000", QDateTime(QDate(2026, 9, 6), QTime(16, 0), Qt::UTC).toMSecsSinceEpoch()),
              answersTo(7, 8, "R2000", QDateTime(QDate(2026, 12, 14), QTime(16, 0), Qt::UTC).toMSecsSinceEpoch())})
            answers.insert(answers.end(), more.begin(), more.end());
        const QStringList texts = slotTexts(CarnetFigures(answers).calendarSlots({}, now));
        // 1/9 was a Tuesday: its week from Monday 31/8, cut to the first day; 16 weeks to Saturday 19/12.
        QCOMPARE(texts.size(), 16);
        // The week adds up 1/9 and 6/9: two right, one wrong, and 1000 as the median of 1000, 1000
        // and 3000.
        QCOMPARE(texts.first(), QString("01/09-06/09 2/1 1000"));
        QCOMPARE(texts[1], QString("07/09-13/09 -"));
        // The last week stops at today, Saturday, not at the Sunday to come.
        QCOMPARE(texts.last(), QString("14/12-19/12 1/0 2000"));
        // Two of the 16 weeks were played; the others still have their slot.
        QCOMPARE(texts.filter(" -").size(), 14);
        // Sixty-two days are still days.
        QCOMPARE(
            CarnetFigures(answersTo(2, 5, "R900", now.addDays(-61).toMSecsSinceEpoch())).calendarSlots({}, now).size(),
            size_t(62));
    }

    // Within a tenth of the rule's 3 s, hundredths cut down; tenths rounded elsewhere.
    void secondsAroundTheRule_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        // Rounded, this would read 3,00 s, or 3,0 s in tenths, and a known fact would seem to
        // break the rule. Cutting down keeps the text on the same side of 3 s as the mastery.
        QTest::newRow("known at 2 999 ms") << 2999 << "2,99 s";
        QTest::newRow("not known at 3 000 ms") << 3000 << "3,00 s";
        QTest::newRow("2 901 ms") << 2901 << "2,90 s";
        // Cut down, not rounded to 3,10.
        QTest::newRow("3 099 ms") << 3099 << "3,09 s";
        // Exactly 100 ms from the limit is already outside the band, so one decimal is enough.
        QTest::newRow("2 900 ms is a tenth away") << 2900 << "2,9 s";
        QTest::newRow("3 100 ms is a tenth away") << 3100 << "3,1 s";
        // 850 ms is 8.5 tenths; the half goes up.
        QTest::newRow("850 ms rounds up") << 850 << "0,9 s";
        QTest::newRow("12 340 ms") << 12340 << "12,3 s";
    }
    void secondsAroundTheRule()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(frenchSeconds(ms), text);
    }

    // Checks the totals of the file from writeSmall, where facts checks it one fact at a time.
    void wholeCarnet()
    {
        CarnetContents contents;
        const CarnetFigures figures(readJudged(m_small, &contents));
        QCOMPARE(contents.schemaVersion, 2);
        QVERIFY(!contents.newerThanProgram);
        // The start of the last game, in the text form in which it was stored.
        QCOMPARE(contents.lastGame, QString("2026-12-17T23:30:00.000Z"));
        // Typed factors outside the grid count as answers, not as facts.
        QCOMPARE(figures.answers(), 19);
        // 7 X 8 and 2 X 5. The other facts asked fall short: 6 X 7 is too slow, and 3 X 4 and 9 X
        // 9 end on a mistake.
        QCOMPARE(figures.known(), 2);

        QCOMPARE(int(figures.days().size()), 2);
        const DayFigures first = figures.days()[0], second = figures.days()[1];
        QCOMPARE(first.day, QDate(2026, 12, 10));
        // Eleven answers, so the median is the sixth when sorted: 900, 1000, 1000, 1500, 2000,
        // then 2600. Wrong answers and time-outs count in it, and time-outs count as bad.
        QCOMPARE(std::tuple(first.good, first.bad, first.medianMs), std::tuple(6, 5, 2600));
        // 23:30 UTC is the next day in Paris.
        QCOMPARE(second.day, QDate(2026, 12, 18));
        // Eight answers, so the median is halfway between the fourth and the fifth: (1100 + 1200)
        // / 2 = 1150. The two answers outside the grid are among the seven good ones.
        QCOMPARE(std::tuple(second.good, second.bad, second.medianMs), std::tuple(7, 1, 1150));

        QStringList missed;
        // Four facts were missed and three are asked for, so 9 X 9 stays out.
        for (const MissedFact &fact : figures.mostMissed(3))
            missed << QStringLiteral("%1x%2:%3/%4").arg(fact.a).arg(fact.b).arg(fact.wrong).arg(fact.asked);
        QCOMPARE(missed, QStringList({"7x8:3/6", "2x5:1/4", "3x4:1/3"}));
    }

    // The same file seen through each period: the week holds the second game alone, the month
    // holds both.
    void period()
    {
        const QDateTime now(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);
        const std::vector<JudgedAnswer> answers = readJudged(m_small);
        const CarnetFigures week(answers, periodStart(Period::Week, now));
        QCOMPARE(week.answers(), 8);
        // Two right answers in the week are not yet three.
        QCOMPARE(week.fact(7, 8).mastery, Mastery::Learning);
        // 6 X 7 was asked on 10/12 only, before the week starts: inside the period it is as if it
        // had never been asked.
        QCOMPARE(week.fact(6, 7).mastery, Mastery::NotAsked);
        QCOMPARE(week.known(), 1);
        QCOMPARE(int(week.days().size()), 1);
        const CarnetFigures month(answers, periodStart(Period::Month, now));
        QCOMPARE(month.answers(), 19);
        // No limit is told by an invalid date, so code that uses the start has to allow for it.
        QVERIFY(!periodStart(Period::All, now).isValid());
    }

    void csvBytes()
    {
        const QString path = m_dir.filePath("csv.sqlite");
        {
            Carnet carnet(path);
            carnet.game(1, "2026-12-10T09:00:00.000Z");
            // A typed factor such as 2.5 must come out with a point, whatever the language, and a
            // speed with a space in it needs no quotes.
            Row typed{"2026-12-10T09:00:04.004Z", 1, 2.5, 4, 10, 1, 1200, "No Stress"};
            carnet.add({right("2026-12-10T09:00:01.250Z", 7, 8, 2400),
                        wrong("2026-12-10T09:00:02.000Z", 6, 8, 54, 3100), late("2026-12-10T09:00:03.000Z", 9, 9, 6000),
                        typed});
        }
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY2(CsvExport::write(out, {path}, &error), qPrintable(error));
        // One file given by its path has no "eleve" column. A time-out leaves "reponse" empty
        // between its commas, lines end in CR LF, and the local date is an hour ahead of UTC with
        // its milliseconds dropped: 09:00:04.004 becomes 10:00:04.
        QCOMPARE(out.data(),
                 QByteArray("date,partie,premier,second,reponse,juste,duree_ms,vitesse,date_locale\r\n"
                            "2026-12-10T09:00:01.250Z,1,7,8,56,1,2400,Lent,2026-12-10 10:00:01\r\n"
                            "2026-12-10T09:00:02.000Z,1,6,8,54,0,3100,Lent,2026-12-10 10:00:02\r\n"
                            "2026-12-10T09:00:03.000Z,1,9,9,,0,6000,Lent,2026-12-10 10:00:03\r\n"
                            "2026-12-10T09:00:04.004Z,1,2.5,4,10,1,1200,No Stress,2026-12-10 10:00:04\r\n"));
    }

    // Each row changes only the child or the speed, so any difference in the line comes from how
    // that text is written.
    void csvQuoting_data()
    {
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("vitesse");
        QTest::addColumn<QByteArray>("line");
        // With no child there is no first column. The line ends on an empty field because "d" is
        // not a date and so has no local time.
        QTest::newRow("plain") << QString() << "Rapide" << QByteArray("d,3,7,8,56,1,900,Rapide,\r\n");
        QTest::newRow("comma") << QString() << "a,b" << QByteArray("d,3,7,8,56,1,900,\"a,b\",\r\n");
        QTest::newRow("quote doubled") << QString() << "a\"b" << QByteArray("d,3,7,8,56,1,900,\"a\"\"b\",\r\n");
        QTest::newRow("line end") << QString() << "a\nb" << QByteArray("d,3,7,8,56,1,900,\"a\nb\",\r\n");
        QTest::newRow("lone carriage return") << QString() << "a\rb" << QByteArray("d,3,7,8,56,1,900,\"a\rb\",\r\n");
        // The child comes first and is quoted for its comma; é takes the two bytes C3 A9.
        QTest::newRow("child, UTF-8") << "Zoé, CM1"
                                      << "Lent" << QByteArray("\"Zo\xc3\xa9, CM1\",d,3,7,8,56,1,900,Lent,\r\n");
        // What a spreadsheet would run gets a leading ' (and is then quoted as any field).
        QTest::newRow("formula") << QString() << "=1+1" << QByteArray("d,3,7,8,56,1,900,'=1+1,\r\n");
        // Guarded but not quoted: it holds no comma, double quote or line end, and single quotes
        // don't call for quoting.
        QTest::newRow("plus") << QString() << "+cmd|' /C calc'!A0"
                              << QByteArray("d,3,7,8,56,1,900,'+cmd|' /C calc'!A0,\r\n");
        QTest::newRow("minus") << QString() << "-2+3" << QByteArray("d,3,7,8,56,1,900,'-2+3,\r\n");
        QTest::newRow("at") << QString() << "@SUM(A1)" << QByteArray("d,3,7,8,56,1,900,'@SUM(A1),\r\n");
        QTest::newRow("tab") << QString() << "\t=1" << QByteArray("d,3,7,8,56,1,900,'\t=1,\r\n");
        // Both rules apply, the guard first: the ' goes inside the quotes that the carriage return
        // calls for.
        QTest::newRow("carriage return") << QString() << "\r=1" << QByteArray("d,3,7,8,56,1,900,\"'\r=1\",\r\n");
        // Only the first character decides on the guard.
        QTest::newRow("inside is harmless") << QString() << "a=1" << QByteArray("d,3,7,8,56,1,900,a=1,\r\n");
        QTest::newRow("child's folder")
            << "=HYPERLINK(\"http://x\",\"y\")"
            << "Lent" << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",d,3,7,8,56,1,900,Lent,\r\n");
    }
    void csvQuoting()
    {
        QFETCH(QString, child);
        QFETCH(QString, vitesse);
        QFETCH(QByteArray, line);
        // The bool comes out as 1, the same as a number read from the file.
        CarnetAnswer answer{"d", 3, 7, 8, 56, true, 900, vitesse};
        QCOMPARE(CsvExport::line(answer, child), line);
    }

    // Numbers stay numbers, negative ones too; a text stored in a number's
    // column is text, and guarded.
    void csvNumbersAndTexts()
    {
        // -1, -2.5 and -40 are numbers and stay bare, while the text "-3" gets the ' although it
        // looks like one. The empty QVariant stands for NULL and gives an empty field.
        CarnetAnswer answer{"d", qlonglong(-1), -2.5, QString("-3"), QVariant(), qlonglong(0), qlonglong(-40), "Lent"};
        QCOMPARE(CsvExport::line(answer), QByteArray("d,-1,-2.5,'-3,,0,-40,Lent,\r\n"));
    }

    // A period's CSV holds its answers alone, and each local date is the
    // UTC one moved by the zone's offset of that day, summer time included.
    void csvOfAPeriodInTwoZones_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QByteArrayList>("lines");
        const QByteArray header = "date,partie,premier,second,reponse,juste,duree_ms,vitesse,date_locale";
        // The three dates take three steps: +1 hour just before the change to summer time at 01:00
        // UTC, +2 just after it, then +1 again in winter, where the last answer passes into 2027.
        QTest::newRow("Paris, everything")
            << QByteArray("Europe/Paris") << QString()
            << QByteArrayList{header, "2026-03-28T23:30:00.000Z,1,7,8,56,1,900,Lent,2026-03-29 00:30:00",
                              "2026-03-29T01:30:00.000Z,1,7,8,54,0,900,Lent,2026-03-29 03:30:00",
                              "2026-12-31T23:59:59.999Z,2,6,7,42,1,900,Lent,2027-01-01 00:59:59"};
        // The limit falls between the first two answers, so the 23:30 one goes and the 01:30 one
        // stays.
        QTest::newRow("Paris, from the summer time on")
            << QByteArray("Europe/Paris") << QString("2026-03-29T01:00:00.000Z")
            << QByteArrayList{header, "2026-03-29T01:30:00.000Z,1,7,8,54,0,900,Lent,2026-03-29 03:30:00",
                              "2026-12-31T23:59:59.999Z,2,6,7,42,1,900,Lent,2027-01-01 00:59:59"};
        // New York is already on summer time in late March, 4 hours behind UTC, and 5 hours behind
        // in December, so all three answers stay on the UTC date or the day before.
        QTest::newRow("New York, everything")
            << QByteArray("America/New_York") << QString()
            << QByteArrayList{header, "2026-03-28T23:30:00.000Z,1,7,8,56,1,900,Lent,2026-03-28 19:30:00",
                              "2026-03-29T01:30:00.000Z,1,7,8,54,0,900,Lent,2026-03-28 21:30:00",
                              "2026-12-31T23:59:59.999Z,2,6,7,42,1,900,Lent,2026-12-31 18:59:59"};
        QTest::newRow("New York, the last day") << QByteArray("America/New_York") << QString("2026-12-31T00:00:00.000Z")
                                                << QByteArrayList{header,
                                                                  "2026-12-31T23:59:59.999Z,2,6,7,42,1,900,Lent,"
                                                                  "2026-12-31 18:59:59"};
    }
    void csvOfAPeriodInTwoZones()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, since);
        QFETCH(QByteArrayList, lines);
        const QString path = m_dir.filePath("zones.sqlite");
        // The stored dates are in UTC and don't depend on the zone, so one file serves all four
        // rows.
        if (!QFile::exists(path)) {
            Carnet carnet(path);
            carnet.game(1, "2026-03-28T23:00:00.000Z");
            carnet.game(2, "2026-12-31T23:59:00.000Z");
            carnet.add({right("2026-03-28T23:30:00.000Z", 7, 8, 900), wrong("2026-03-29T01:30:00.000Z", 7, 8, 54, 900),
                        right("2026-12-31T23:59:59.999Z", 6, 7, 900, 2)});
        }
        // The zone belongs to the whole process, so it is kept here to be put back for the tests
        // that follow.
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        // The C library reads TZ again on this call; changing the variable alone may leave the
        // former zone in use.
        tzset();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // An empty text becomes an invalid date, that is, no limit. The result is kept rather than
        // checked on the spot: a failed check leaves the function at once, and the next tests
        // would run in the wrong zone.
        const bool written =
            CsvExport::write(out, {path}, nullptr, nullptr, {},
                             since.isEmpty() ? QDateTime() : QDateTime::fromString(since, Qt::ISODateWithMs));
        qputenv("TZ", before);
        tzset();
        QVERIFY(written);
        QCOMPARE(out.data(), lines.join("\r\n") + "\r\n");
    }

    // Sorts stored values into three outcomes: a fact of the grid, an answer that only counts, and
    // one that can't be used. Each row departs from a plain answer in one value, except the
    // time-out, which needs two.
    void usableAnswers_data()
    {
        QTest::addColumn<QVariant>("premier");
        QTest::addColumn<QVariant>("reponse");
        QTest::addColumn<QVariant>("juste");
        QTest::addColumn<QVariant>("dureeMs");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("fact"); // a * 11 + b; -1 for an answer that is no fact; -2 for unusable
        const QString day = "2026-12-10T09:00:01.000Z";
        const QVariant ok = qlonglong(1), ms = qlonglong(900), cell = qlonglong(56);
        // 7 * 11 + 8 = 85. As b goes from 0 to 10, each pair has its own number, so one column
        // checks both factors.
        QTest::newRow("plain") << QVariant(qlonglong(7)) << cell << ok << ms << day << 7 * 11 + 8;
        QTest::newRow("typed 2.5") << QVariant(2.5) << cell << ok << ms << day << -1;
        QTest::newRow("past the tables") << QVariant(qlonglong(12)) << cell << ok << ms << day << -1;
        // 109 is the last whole factor accepted and 110 the first refused. In between, past 10,
        // the answer is kept without a fact.
        QTest::newRow("factor 109") << QVariant(qlonglong(109)) << cell << ok << ms << day << -1;
        QTest::newRow("factor 110") << QVariant(qlonglong(110)) << cell << ok << ms << day << -2;
        QTest::newRow("factor -1") << QVariant(qlonglong(-1)) << cell << ok << ms << day << -2;
        QTest::newRow("text factor") << QVariant(QString("abc")) << cell << ok << ms << day << -2;
        QTest::newRow("NULL factor") << QVariant() << cell << ok << ms << day << -2;
        // A NULL cell is a time-out, not a damaged row, so the answer still counts for its fact.
        QTest::newRow("time-out") << QVariant(qlonglong(7)) << QVariant() << QVariant(qlonglong(0)) << ms << day
                                  << 7 * 11 + 8;
        QTest::newRow("cell 110") << QVariant(qlonglong(7)) << QVariant(qlonglong(110)) << ok << ms << day << -2;
        // Cut to 16 bits, this value would become -1, the cell of a time-out; the range must be
        // checked before the number is narrowed.
        QTest::newRow("cell 2^63-1") << QVariant(qlonglong(7)) << QVariant(std::numeric_limits<qlonglong>::max()) << ok
                                     << ms << day << -2;
        QTest::newRow("juste 2") << QVariant(qlonglong(7)) << cell << QVariant(qlonglong(2)) << ms << day << -2;
        // 24 hours is 86,400,000 ms, and the limit itself is accepted; one millisecond more is
        // not.
        QTest::newRow("a day") << QVariant(qlonglong(7)) << cell << ok << QVariant(qlonglong(86400000)) << day
                               << 7 * 11 + 8;
        QTest::newRow("over a day") << QVariant(qlonglong(7)) << cell << ok << QVariant(qlonglong(86400001)) << day
                                    << -2;
        QTest::newRow("negative time") << QVariant(qlonglong(7)) << cell << ok << QVariant(qlonglong(-1)) << day << -2;
        QTest::newRow("text time") << QVariant(qlonglong(7)) << cell << ok << QVariant(QString("lent")) << day << -2;
        QTest::newRow("NULL date") << QVariant(qlonglong(7)) << cell << ok << ms << QString() << -2;
        // A text that isn't a date is refused like a missing one: without a time, the answer can't
        // be put in a day or a period.
        QTest::newRow("no date") << QVariant(qlonglong(7)) << cell << ok << ms << "hier" << -2;
    }
    void usableAnswers()
    {
        QFETCH(QVariant, premier);
        QFETCH(QVariant, reponse);
        QFETCH(QVariant, juste);
        QFETCH(QVariant, dureeMs);
        QFETCH(QString, date);
        QFETCH(int, fact);
        // The second factor is always 8 and in range, so `premier` alone decides whether the
        // answer is a fact.
        const std::optional<JudgedAnswer> usable =
            judged(CarnetAnswer{date, qlonglong(1), premier, qlonglong(8), reponse, juste, dureeMs, "Lent"});
        QCOMPARE(usable.has_value(), fact != -2);
        if (usable)
            QCOMPARE(usable->a < 0 ? -1 : usable->a * 11 + usable->b, fact);
    }

    // Both the noun and the adjective take their plural.
    void unusableTexts()
    {
        QCOMPARE(unusableText(1), QString("1 réponse illisible"));
        QCOMPARE(unusableText(3), QString("3 réponses illisibles"));
    }

    // Two answers of 2^31 - 1 ms: their median is that, not an overflow.
    void longTimesInSixtyFourBits()
    {
        // Two answers, because an even count makes the median a mean of the two middle ones. Their
        // sum is 4,294,967,294, twice what a qint32 can hold.
        std::vector<JudgedAnswer> answers(2);
        for (JudgedAnswer &answer : answers) {
            answer.utcMsecs = storedDateMsecs("2026-12-10T09:00:01.000Z");
            answer.a = 7;
            answer.b = 8;
            answer.cell = 56;
            answer.right = true;
            answer.durationMs = std::numeric_limits<qint32>::max();
        }
        const CarnetFigures figures(answers);
        QCOMPARE(figures.fact(7, 8).medianMs, std::numeric_limits<qint32>::max());
        // The day's median is checked apart from the fact's, as both have to hold the sum.
        QCOMPARE(figures.days().at(0).medianMs, std::numeric_limits<qint32>::max());
    }

    // The two ways a child's carnet can lie in a class folder: a file that bears the child's name,
    // or a folder that does, with carnet.sqlite in it. Each line must begin with the right name.
    void csvOfAClassNamesEachChild()
    {
        const QString folder = m_dir.filePath("csvclass");
        QDir().mkpath(folder + "/zoe");
        {
            Carnet alice(folder + "/alice.sqlite");
            alice.add({right("2026-12-10T09:00:01.000Z", 2, 3, 700)});
            Carnet zoe(folder + "/zoe/carnet.sqlite");
            zoe.add({late("2026-12-11T09:00:01.000Z", 4, 3, 6000)});
        }
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // The files come from the same listing as the class view's, and the lines follow its
        // order: alice, then zoe, though the two answers have their own dates.
        QVERIFY(CsvExport::write(out, CarnetReader::carnetFiles({folder}), nullptr));
        QCOMPARE(out.data(),
                 QByteArray("eleve,date,partie,premier,second,reponse,juste,duree_ms,vitesse,date_locale\r\n"
                            "alice,2026-12-10T09:00:01.000Z,1,2,3,6,1,700,Lent,2026-12-10 10:00:01\r\n"
                            "zoe,2026-12-11T09:00:01.000Z,1,4,3,,0,6000,Lent,2026-12-11 10:00:01\r\n"));
    }

    // Version 1 has no speed for its answers. The reader must do without it and leave the file in
    // its old form.
    void firstSchemaReadWithoutSpeed()
    {
        const QString path = m_dir.filePath("v1.sqlite");
        {
            // In rollback journal mode the finished data is all in the main file, with no -wal
            // beside it, so the digest covers the whole carnet.
            Carnet carnet(path, 1, "DELETE");
            carnet.add(
                {right("2026-12-10T09:00:01.000Z", 7, 8, 2000), wrong("2026-12-10T09:00:02.000Z", 7, 8, 54, 2000)});
        }
        // Taken once the block above has closed the carnet, so no late write of the fixture can
        // change it.
        const QByteArray before = digest(path);
        const auto [contents, answers] = readAll(path);
        QVERIFY2(contents.ok(), qPrintable(contents.error));
        QCOMPARE(contents.schemaVersion, 1);
        QCOMPARE(int(answers.size()), 2);
        QCOMPARE(answers[1].speed, QString());
        QCOMPARE(answers[1].cell, QVariant(qlonglong(54)));
        // The speed leaves an empty field between 2000 and the local date, so the columns stay in
        // line with those of version 2.
        QCOMPARE(CsvExport::line(answers[1]),
                 QByteArray("2026-12-10T09:00:02.000Z,1,7,8,54,0,2000,,2026-12-10 10:00:02\r\n"));
        // Read, not migrated.
        QCOMPARE(digest(path), before);
    }

    // A higher version is no error: the answers are still given, and newerThanProgram lets the
    // caller say so.
    void newerFileIsReadAndSaidSo()
    {
        const QString path = m_dir.filePath("v3.sqlite");
        {
            Carnet carnet(path, 3);
            carnet.add({right("2026-12-10T09:00:01.000Z", 7, 8, 2000)});
        }
        const auto [contents, answers] = readAll(path);
        QVERIFY2(contents.ok(), qPrintable(contents.error));
        QVERIFY(contents.newerThanProgram);
        QCOMPARE(int(answers.size()), 1);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "missing.sqlite"
                                 << "Ce carnet n'existe pas encore.";
        // Opening a fifo to read can wait for a writer that never comes, so the kind of file has
        // to be settled first; otherwise this row would hang instead of failing.
        QTest::newRow("fifo") << "fifo.sqlite"
                              << "Ce chemin n'est pas un fichier ordinaire.";
        QTest::newRow("folder") << "folder.sqlite"
                                << "Ce chemin n'est pas un fichier ordinaire.";
        QTest::newRow("not a database") << "text.sqlite"
                                        << "Ce fichier n'est pas un carnet lisible.";
        // A sound SQLite database with a table of its own, but its user_version is still 0, so it
        // isn't taken for a carnet.
        QTest::newRow("empty database") << "empty.sqlite"
                                        << "Ce fichier n'est pas un carnet de Chiffrelune.";
        // The version says carnet, but the table of answers is missing: the failure shows up later
        // than for the row above, and with another message.
        QTest::newRow("no answer table") << "bare.sqlite"
                                         << "Ce carnet ne peut pas être lu.";
    }
    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        // A folder apart, so these odd files don't mix with those of the other tests.
        const QString path = m_dir.filePath("refused/" + name);
        QDir().mkpath(m_dir.filePath("refused"));
        if (name == "fifo.sqlite")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (name == "folder.sqlite")
            QDir().mkpath(path);
        if (name == "text.sqlite") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        if (name == "empty.sqlite" || name == "bare.sqlite") {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refused");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // SQLite writes nothing to a new file until something is created in it; the table
            // makes it a real database rather than a file of zero bytes.
            db.exec("CREATE TABLE notes (x)");
            if (name == "bare.sqlite")
                db.exec("PRAGMA user_version=2");
            db.close();
            // The handle must let go of the connection before it is removed, or Qt warns that it
            // is still in use.
            db = {};
            QSqlDatabase::removeDatabase("refused");
        }
        const auto [contents, answers] = readAll(path);
        QCOMPARE(contents.error, error);
        QVERIFY(answers.empty());
        // Reading must not create the file: SQLite, opened in its usual mode, would leave an empty
        // one at the missing path.
        QCOMPARE(QFileInfo(path).exists(), name != "missing.sqlite");
    }

    // Lists a folder that mixes both layouts with things to pass over: an empty subfolder and a
    // file with another suffix.
    void classFolder()
    {
        const QString folder = m_dir.filePath("classe");
        QDir().mkpath(folder + "/zoe");
        QDir().mkpath(folder + "/vide");
        QFile::copy(m_small, folder + "/zoe/carnet.sqlite");
        {
            Carnet bob(folder + "/bob.sqlite");
            bob.add({right("2026-12-10T09:00:01.000Z", 7, 8, 900), right("2026-12-10T09:00:02.000Z", 7, 8, 900),
                     right("2026-12-10T09:00:03.000Z", 7, 8, 900)});
        }
        QFile notes(folder + "/notes.txt");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        const QStringList files = CarnetReader::carnetFiles({folder});
        // The order is part of what is checked, since the views and the CSV name the children in
        // it.
        QCOMPARE(files, QStringList({folder + "/bob.sqlite", folder + "/zoe/carnet.sqlite"}));
        QCOMPARE(CarnetReader::childName(files[1]), QString("zoe"));
    }

    void gridModelNamesEachCell()
    {
        FactGridModel model;
        model.setFigures(CarnetFigures(readJudged(m_small)));
        // Factors go from 0 to 10, so there are 11 of each.
        QCOMPARE(model.rowCount(), 11);
        QCOMPARE(model.columnCount(), 11);
        // The row is the first factor and the column the second; swapped, this would be 8 X 7,
        // which was never asked.
        const QModelIndex cell = model.index(7, 8);
        QCOMPARE(cell.data().toString(), masterySign(Mastery::Known));
        QCOMPARE(cell.data(FactGridModel::FactLineRole).toString(),
                 QString("7 X 8 : 6 fois, 3 justes, 2,7 s ; confondu avec 54 (2 fois), 48 (1 fois)"));
        QCOMPARE(model.index(0, 0).data(FactGridModel::FactLineRole).toString(), QString("0 X 0 : pas encore demandé"));
        // Each state has its own sign and its own colour.
        const QSet<QString> signs{masterySign(Mastery::NotAsked), masterySign(Mastery::Learning),
                                  masterySign(Mastery::Known)};
        const QSet<QRgb> colours{masteryColour(Mastery::NotAsked).rgb(), masteryColour(Mastery::Learning).rgb(),
                                 masteryColour(Mastery::Known).rgb()};
        // A set drops duplicates, so a size of 3 means that the three values all differ.
        QCOMPARE(std::pair(signs.size(), colours.size()), std::pair(qsizetype(3), qsizetype(3)));
    }

    // A game writes while a teacher's class view reads: the game's writes
    // never wait out their busy timeout, in WAL and in rollback journal mode,
    // however slowly the reader takes each row (here 1 ms every 100 rows, a
    // third of a second for the file: a read holding its lock throughout
    // would make the game's writes fail).
    void readingNeverBlocksTheGame_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("wal") << "WAL";
        QTest::newRow("rollback journal") << "DELETE";
    }
    void readingNeverBlocksTheGame()
    {
        QFETCH(QString, journal);
        const QString path = m_dir.filePath("shared-" + journal + ".sqlite");
        // 30,000 rows at 1 ms every 100 make at least 300 ms a read, twice the game's 150 ms of
        // patience. Fewer rows could let a lock held for the whole read go unnoticed.
        constexpr int Existing = 30000, Written = 100;
        {
            Carnet carnet(path, 2, journal);
            std::vector<Row> rows;
            // The factors run through the 121 facts in turn, with dates spread by dateOf.
            for (int i = 0; i < Existing; ++i)
                rows.push_back(right(dateOf(i, Existing), i % 11, i / 11 % 11, 1000));
            carnet.add(rows);
        }
        // Shared by the two threads, hence atomic: the game sets `writing`, `busy` and `written`,
        // and the reader sets `reads`.
        std::atomic<bool> writing{true};
        std::atomic<int> busy{0}, written{0}, reads{0};
        // A Qt database connection may be used only in the thread that made it, so the game's is
        // opened, used and removed in here.
        std::thread game([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "game");
                db.setDatabaseName(path);
                // Shorter than one slow read, so a write that has to wait for a whole read gives
                // up and is counted.
                db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=150");
                if (db.open()) {
                    QSqlQuery q(db);
                    // Disk flushes on a loaded machine are not what this measures.
                    q.exec("PRAGMA synchronous=OFF");
                    // At least Written answers, and until the reader has read twice meanwhile.
                    for (int i = 0; i < Written || reads < 2; ++i) {
                        // Each answer is its own transaction, so the write lock is asked for again
                        // every time, the commit included.
                        const bool ok = db.transaction()
                            && q.exec(QStringLiteral(
                                "INSERT INTO reponse (partie, date, premier, second, reponse, juste,"
                                " duree_ms, vitesse) VALUES (1, '2026-12-18T18:00:00.000Z', 7, 8, 56, 1, 900, 'Lent')"))
                            && db.commit();
                        if (!ok) {
                            ++busy;
                            // Ends the failed transaction, so that the next turn can begin a new
                            // one.
                            db.rollback();
                        } else {
                            ++written;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(3));
                    }
                }
                db.close();
            }
            // Comes after the block, once the query and the handle are gone, as Qt asks.
            QSqlDatabase::removeDatabase("game");
            // Set last and on every path, even when the database didn't open; otherwise the
            // reader's loop would never end.
            writing = false;
        });
        QString readError;
        while (writing) {
            int rows = 0;
            const CarnetContents contents = CarnetReader::forEachAnswer(path, [&rows](const CarnetAnswer &) {
                if (++rows % 100 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            // Answers are only added, so a read that returns fewer than those there at the start
            // has lost some. The error is kept for later, as leaving now would destroy a running
            // thread.
            if (!contents.ok() || rows < Existing)
                readError = contents.report() + QStringLiteral(" (%1 answers)").arg(rows);
            // Counted even after a failed read, since the game goes on until it sees two.
            ++reads;
        }
        // The thread must be joined before any check: a failed one returns at once, and destroying
        // a std::thread that hasn't been joined ends the program.
        game.join();
        QVERIFY2(readError.isEmpty(), qPrintable(readError));
        QCOMPARE(busy.load(), 0);
        // Without this, a game that never managed to open the file would pass with no failed
        // write.
        QVERIFY(written >= Written);
        // One last read, with no writer left, finds each committed answer exactly once.
        QCOMPARE(int(readAll(path).second.size()), Existing + written);
    }

    // SQLite may leave its -shm and -wal beside a WAL file; the carnet itself is untouched.
    void readerLeavesTheCarnetUnchanged()
    {
        // A copy in its own folder, so whatever SQLite leaves beside it stays away from
        // small.sqlite.
        const QString folder = m_dir.filePath("untouched");
        QDir().mkpath(folder);
        QFile::copy(m_small, folder + "/carnet.sqlite");
        const QByteArray before = digest(folder + "/carnet.sqlite");
        QVERIFY(readAll(folder + "/carnet.sqlite").first.ok());
        QCOMPARE(digest(folder + "/carnet.sqlite"), before);
    }

    // The name comes from the path's text alone; none of these files has to exist.
    void childNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // carnet.sqlite says nothing about the child, so the folder's name is used.
        QTest::newRow("login folder") << "/srv/classe/cm1/zoe/carnet.sqlite"
                                      << "zoe";
        QTest::newRow("file name") << "/tmp/lucas.sqlite"
                                   << "lucas";
        // Only the .sqlite suffix is taken off.
        QTest::newRow("other suffix") << "/tmp/lucas.db"
                                      << "lucas.db";
    }
    void childNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(CarnetReader::childName(path), name);
    }
};

// Runs under a QCoreApplication, with no display needed; the grid model's signs and colours are
// read as plain data.
QTEST_GUILESS_MAIN(TestCarnetReading)
#include "tst_carnet_reading.moc"
