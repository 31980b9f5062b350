// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The child's record of play, as the game tells it what happens. Whatever
// befalls the record, the game goes on as if there were none.
class Carnet
{
public:
    enum class Outcome { Won, Lost, Stopped, Quit };

    // The settings a game is played with.
    struct Game
    {
        int goal = 0;       // good answers needed to win
        int tableMin = 0;   // lowest table practised
        int tableMax = 0;   // highest table practised
        bool avoid = false; // factors 0, 1 and 10 avoided
    };

    // The answer speeds, as the game's options give them.
    enum class Speed { Slow, Fast, NoStress };
    // The name the carnet stores for a speed: the caption of its option.
    static QString speedName(Speed speed)
    {
        switch (speed) {
        case Speed::Fast: return QStringLiteral("Rapide");
        case Speed::NoStress: return QStringLiteral("No Stress");
        case Speed::Slow: break;
        }
        return QStringLiteral("Lent");
    }

    struct Answer
    {
        double first = 0;        // left factor on screen, as judged
        double second = 0;       // right factor on screen
        std::optional<int> cell; // none for a time-out
        bool right = false;
        qint64 durationMs = 0; // from the question being shown
        QString speed;         // speedName() of the speed played
    };

    virtual ~Carnet() = default;
    // A game begins; one still open ends as stopped.
    virtual void gameStarted(const Game &game) = 0;
    // An answer was judged; with no game open it opens one with these settings.
    virtual void answerJudged(const Game &game, const Answer &answer) = 0;
    // The open game ends; nothing happens when none is open.
    virtual void gameEnded(Outcome outcome) = 0;

    // The fact to ask next, left and right as the screen will show them, among
    // those `admits` accepts; none lets the game draw its question as always.
    // Only the révision plans anything.
    using Admits = std::function<bool(int left, int right)>;
    virtual std::optional<std::pair<int, int>> plannedFact(const Admits &admits)
    {
        (void)admits;
        return std::nullopt;
    }
};
