// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/carnet.h"
#include "carnet/planner.h"

#include <QDateTime>

#include <functional>
#include <vector>

class SettingsStore;

// The révision over a carnet: the planner rebuilt from the answers the file
// already holds, then told each answer of the game in progress, which the
// carnet it wraps records as before.
class RevisingCarnet : public Carnet
{
public:
    using Now = std::function<QDateTime()>;
    RevisingCarnet(Carnet &record, const std::vector<JudgedAnswer> &answers, Now now = {});

    void gameStarted(const Game &game) override;
    void answerJudged(const Game &game, const Answer &answer) override;
    void gameEnded(Outcome outcome) override;
    std::optional<std::pair<int, int>> plannedFact(const Admits &admits) override;

    const RevisionPlanner &planner() const { return m_planner; }

private:
    qint64 nowMsecs() const;

    Carnet &m_record;
    Now m_now;
    RevisionPlanner m_planner;
    bool m_gameOpen = false;
};

// Whether the settings ask for the révision: [carnet] revision=1.
bool revisionWanted(SettingsStore &settings, const QString &appName);
// The planner of a carnet file as it stands; none when the file exists and
// cannot be read (a carnet not yet written is empty).
std::optional<RevisionPlanner> plannerOf(const QString &file);
// The carnet with the révision when the settings ask for it and its file
// (`file`, else the user's own) can be read; else `record` as it is (null
// stays null).
Carnet *withRevision(Carnet *record, SettingsStore &settings, const QString &appName, const QString &file = {});
