// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Stand-ins for the platform: time that passes only when the game sleeps,
// draws chosen by the test, a store in memory, and recorders for the window
// stacking and the links.

#include "carnet/carnet.h"
#include "services/clock.h"
#include "services/links.h"
#include "services/random_source.h"
#include "services/services.h"
#include "services/settings_store.h"
#include "services/window_lock.h"
#include "window/accessibility.h"
#include "window/main_window.h"
#include "window/window_layers.h"

#include <QMap>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FakeClock : public Clock
{
public:
    double now = 12 * 3600.0; // seconds since midnight
    double monotonic = 0;     // moves with now, except when a test sets the time of day
    int sleeps = 0;
    int lastSleepMs = 0;
    std::function<void()> afterSleep; // a test's look, or change of time, during a pause
    float Timer() override { return float(now); }
    double monotonicSeconds() override { return monotonic; }
    void sleep(int milliseconds) override
    {
        ++sleeps;
        lastSleepMs = milliseconds;
        now += milliseconds / 1000.0;
        if (now >= 86400.0)
            now -= 86400.0;
        monotonic += milliseconds / 1000.0;
        QTest::lastMouseTimestamp += milliseconds;
        if (afterSleep)
            afterSleep();
    }
    // The window system's clock is QTest's, which stamps its gestures and
    // moves on with each of them, and with the pauses.
    std::optional<quint64> inputTime() override { return quint64(QTest::lastMouseTimestamp); }
};

// Plays the given draws first, then a real generator's.
class ScriptedRandom : public RandomSource
{
public:
    std::deque<float> script;
    MixingRandom fallback{12345};
    int reseeds = 0;
    void Randomize(double seed) override
    {
        ++reseeds;
        fallback.Randomize(seed);
    }
    float Rnd() override
    {
        if (script.empty())
            return fallback.Rnd();
        const float r = script.front();
        script.pop_front();
        return r;
    }
    // The two draws that give first × second with tables up to `limite` - 1.
    void queueQuestion(int first, int second, int limite)
    {
        script.push_back((first + 0.5f) / 10.0f);
        script.push_back((second + 0.5f) / float(limite));
    }
};

class MemoryStore : public SettingsStore
{
public:
    QMap<QString, QString> values; // "app/section/key"
    QStringList writes;            // "key=text", in order
    QString ReadSetting(const QString &app, const QString &section, const QString &key, const QString &def) override
    {
        return values.value(app + '/' + section + '/' + key, def);
    }
    void WriteSetting(const QString &app, const QString &section, const QString &key, const QString &text) override
    {
        values[app + '/' + section + '/' + key] = text;
        writes << key + '=' + text;
    }
};

class RecordingStacker : public WindowStacker
{
public:
    std::vector<bool> calls;
    bool above = false;
    void setAbove(QWidget *, bool onTop) override
    {
        calls.push_back(onTop);
        above = onTop;
    }
};

class RecordingOpener : public LinkOpener
{
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// Puts first × second on display, as a question drawn by the game would be.
inline void pose(Form1 &f, int first, int second)
{
    f.Text1->setText(QString::number(first));
    f.Text2->setText(QString::number(second));
    f.oldRep = Int16::checked(first * second);
}

// Leaves the configuration panel behind: the game runs and answers are judged.
inline void startPlaying(Form1 &f)
{
    f.Command2_Click();
    f.Timer1_Timer();
    QVERIFY(!f.Fraconf->Visible());
}

// The same, with the timer started afresh after the tick, so that no real tick comes soon after it.
inline void startPlayingOwnTicks(Form1 &f)
{
    f.Command2_Click();
    f.Timer1->setEnabled(false);
    f.Timer1_Timer();
    f.Timer1->setEnabled(true);
    QVERIFY(!f.Fraconf->Visible());
}

inline int product(Form1 &f) { return int(LeadingNumber(f.Text1->Text()) * LeadingNumber(f.Text2->Text())); }

// A window on stand-in services; Form_Load has not run unless load() is called.
struct GameFixture
{
    FakeClock clock;
    ScriptedRandom random;
    MemoryStore store;
    RecordingStacker stacker;
    RecordingOpener opener;
    Carnet *carnet = nullptr;
    QString name = QStringLiteral("chiffrelune");
    int endedWith = -1;
    std::unique_ptr<Form1> form;
    std::unique_ptr<WindowLayers> layers; // ends before its window

    GameFixture() { make(services()); }
    // A new window on these services, with its keyboard and screen-reader layers.
    void make(const Services &services)
    {
        layers.reset();
        installScreenReaderInterfaces();
        form = std::make_unique<Form1>(services);
        layers = std::make_unique<WindowLayers>(*form);
    }
    // The stand-ins, for a window of the test's own.
    Services services()
    {
        Services services;
        services.clock = &clock;
        services.random = &random;
        services.settings = &store;
        services.stacker = &stacker;
        services.links = &opener;
        services.carnet = carnet;
        services.appName = [this] { return name; };
        services.endProgram = [this](int status) { endedWith = status; };
        return services;
    }
    Form1 &load()
    {
        form->Form_Load();
        return *form;
    }
    Form1 &show()
    {
        load();
        form->show();
        return *form;
    }
    Form1 *operator->() { return form.get(); }
};

// Every call the game makes to its carnet, as text.
class RecordingCarnet : public Carnet
{
public:
    QStringList calls;
    static QString text(const Game &g)
    {
        return QStringLiteral("%1 %2-%3%4").arg(g.goal).arg(g.tableMin).arg(g.tableMax).arg(g.avoid ? " eviter" : "");
    }
    void gameStarted(const Game &game) override { calls << "start " + text(game); }
    void answerJudged(const Game &game, const Answer &a) override
    {
        calls << QStringLiteral("answer %1 X %2 = %3 %4 %5ms %6 (%7)")
                     .arg(a.first)
                     .arg(a.second)
                     .arg(a.cell ? QString::number(*a.cell) : QStringLiteral("-"))
                     .arg(a.right ? "right" : "wrong")
                     .arg(a.durationMs)
                     .arg(a.speed, text(game));
    }
    void gameEnded(Outcome outcome) override { calls << QStringLiteral("end %1").arg(int(outcome)); }
};
