// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/revision.h"

#include "carnet/carnet_reader.h"
#include "carnet/location.h"
#include "carnet/logging.h"
#include "services/settings_store.h"

#include <QFileInfo>

#include <cmath>

// Wraps a carnet so that a planner, rebuilt from past answers, can choose the next fact to ask.
// Game starts and answers go first to the wrapped carnet, then to the planner; plannedFact() asks
// the planner with the current time. withRevision() reads the settings and the file, then returns
// either the wrapper or the carnet it was given. The wrapper keeps only a reference to that
// carnet, which must outlive it.
RevisingCarnet::RevisingCarnet(Carnet &record, const std::vector<JudgedAnswer> &answers, Now now)
    : m_record(record), m_now(now ? std::move(now) : Now(&QDateTime::currentDateTimeUtc))
{
    m_planner.replay(answers);
}

qint64 RevisingCarnet::nowMsecs() const { return m_now().toMSecsSinceEpoch(); }

void RevisingCarnet::gameStarted(const Game &game)
{
    m_record.gameStarted(game);
    m_planner.gameStarted();
    m_gameOpen = true;
}

void RevisingCarnet::answerJudged(const Game &game, const Answer &answer)
{
    m_record.answerJudged(game, answer);
    // An answer that comes with no game open starts one for the planner first.
    if (!m_gameOpen)
        m_planner.gameStarted();
    m_gameOpen = true;
    const auto whole = [](double factor) {
        // 7.0 becomes 7; 2.5, a negative factor or Side itself becomes -1.
        return factor == std::floor(factor) && factor >= 0 && factor < RevisionPlanner::Side ? int(factor) : -1;
    };
    m_planner.answered({whole(answer.first), whole(answer.second)}, answer.right, answer.durationMs, nowMsecs());
}

void RevisingCarnet::gameEnded(Outcome outcome)
{
    m_record.gameEnded(outcome);
    m_gameOpen = false;
}

std::optional<std::pair<int, int>> RevisingCarnet::plannedFact(const Admits &admits)
{
    const std::optional<ScreenFact> fact =
        m_planner.next(nowMsecs(), [&admits](ScreenFact f) { return admits(f.left, f.right); });
    if (!fact)
        return std::nullopt;
    return std::pair{fact->left, fact->right};
}

bool revisionWanted(SettingsStore &settings, const QString &appName)
{
    return settings.ReadSetting(appName, QStringLiteral("carnet"), QStringLiteral("revision"), QStringLiteral("0"))
        == QLatin1String("1");
}

namespace {

// The answers of a carnet file, none when it exists and cannot be read.
std::optional<std::vector<JudgedAnswer>> readableAnswers(const QString &file)
{
    // A missing file gives an empty list, not nullopt, so planning can start from nothing.
    if (!QFileInfo::exists(file))
        return std::vector<JudgedAnswer>{};
    CarnetContents contents;
    std::vector<JudgedAnswer> answers = readJudged(file, &contents);
    // Answers read before an error are dropped, so no planner is built on part of a carnet.
    if (!contents.ok()) {
        qCWarning(lcCarnet, "révision impossible : %s", qPrintable(contents.report()));
        return std::nullopt;
    }
    return answers;
}

} // namespace

std::optional<RevisionPlanner> plannerOf(const QString &file)
{
    const std::optional<std::vector<JudgedAnswer>> answers = readableAnswers(file);
    if (!answers)
        return std::nullopt;
    RevisionPlanner planner;
    planner.replay(*answers);
    return planner;
}

Carnet *withRevision(Carnet *record, SettingsStore &settings, const QString &appName, const QString &file)
{
    if (!record || !revisionWanted(settings, appName))
        return record;
    const std::optional<std::vector<JudgedAnswer>> answers =
        readableAnswers(file.isEmpty() ? CarnetLocation::from(settings, appName).file : file);
    if (!answers)
        return record;
    // Built on the first call to get here and kept until the program ends; later calls return this
    // same object, with its first record and answers.
    static RevisingCarnet revising(*record, *answers);
    return &revising;
}
