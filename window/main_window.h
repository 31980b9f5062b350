// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Form1, the game's one window: its controls as designed, and the handlers
// through which the game acts on them. The handlers are defined in the rooms
// of their subsystems (game/ and window/), each file saying so in its first line.

#include "carnet/carnet.h"
#include "common/version.h"
#include "game/game_state.h"
#include "services/services.h"
#include "window/controls/controls.h"

#include <QWidget>

#include <utility>

class StaleInput;

class Form1 : public QWidget, public GameState
{
    Q_OBJECT
public:
    // The window with every control as designed; Form_Load has not run.
    explicit Form1(const Services &services, QWidget *parent = nullptr);

    // The program's version, shown in the help panel and the mail subject.
    static constexpr qint16 Major = CHIFFRELUNE_VERSION_MAJOR, Minor = CHIFFRELUNE_VERSION_MINOR,
                            Revision = CHIFFRELUNE_VERSION_PATCH;

    // Start-up (window/startup.cpp).
    void Form_Load();
    void BuildGrid();

    // Goal and start/stop (game/start_stop.cpp).
    void Option1_Click(qint16 Index);
    void Command2_Click();
    void Command4_Click();
    // Questions (game/questions.cpp).
    void NewQuestion();
    // The question's boxes, left then right: they trade places from one question to the next.
    std::pair<ctl::TextBox *, ctl::TextBox *> factorsAsDrawn() const;
    // Answers (game/answers.cpp).
    void R_Click(qint16 Index);
    // The answer given with the cell Index (TimeOut for none), judged: the one
    // judgement that the score and the carnet both take.
    Carnet::Answer judgeAnswer(qint16 Index) const;
    void Wait(double Pause);
    // Score and end of game (game/score.cpp).
    void UpdateScore();
    void Image2_Click();
    // Answer timer and hint (game/timer_hint.cpp).
    void Timer1_Timer();
    void ShowPossibleValues();
    // Configuration panel (game/config_panel.cpp).
    void Text3_Change();
    void Text4_Change();
    void Check1_MouseUp(int Button, int Shift, float X, float Y);

    // Window lock and quit (game/lock_and_quit.cpp).
    void SetLock(bool locked);
    void Label3_MouseDown(int Button, int Shift, float X, float Y);
    void Picture2_MouseDown(int Button, int Shift, float X, float Y);
    void Command1_Click();
    bool isLocked() const { return m_locked; }

    // Hover highlight (window/hover.cpp).
    void ClearHover(Int16 p);
    void R_MouseMove(qint16 Index, int Button, int Shift, float X, float Y);
    void Frame1_MouseMove(int Button, int Shift, float X, float Y);

    // Help, about and links (window/help.cpp).
    void Command3_Click();
    void Command5_Click();
    void Label13_Click();
    void Label15_Click();
    static QString authorMail();
    static QString authorWeb();

    // Every named control, for the tests and the tools: name and kind.
    struct Entry
    {
        QString name;
        ctl::Control *control;
    };
    std::vector<Entry> controls() const;

    // Input made during a correction, which is no answer (game/stale_input.cpp).
    StaleInput &staleInput() const { return *m_staleInput; }

    // On the window, in stacking order.
    ctl::Frame *FRAAP, *FraR, *FrPoke;
    ctl::TextBox *dummy;
    ctl::Frame *Fraconf;
    ctl::CommandButton *Command2;
    ctl::Frame *Frame2;
    ctl::Timer *Timer1;
    ctl::CommandButton *Command1;
    ctl::PictureBox *Picture2, *Picture1;
    ctl::TextBox *Text2, *Text1;
    ctl::CommandButton *Command3;
    ctl::Frame *Frame1;
    ctl::ControlArray<ctl::Label> Label5{"Label5"};
    ctl::Label *Label1;
    // Inside the other containers.
    ctl::Label *Label7;
    ctl::Image *Image2;
    ctl::Label *Label6, *Label3, *Label2;
    ctl::ControlArray<ctl::Label> R{"R"};
    // The configuration panel.
    ctl::Frame *Frame3;
    ctl::ControlArray<ctl::OptionButton> Option2{"Option2"};
    ctl::ControlArray<ctl::OptionButton> Option1{"Option1"};
    ctl::CommandButton *Command4;
    ctl::CheckBox *Check2;
    ctl::TextBox *Text3, *Text4;
    ctl::CheckBox *Check1;
    ctl::Label *Label9, *Label8, *Label4;
    // The help and about panel.
    ctl::CommandButton *Command6;
    ctl::TextBox *Text5, *Text6;
    ctl::CheckBox *Check4, *Check3;
    ctl::CommandButton *Command5;
    ctl::ControlArray<ctl::Label> Label10{"Label10"};
    ctl::Image *Image1;
    ctl::Label *Label13, *Label15;
    ctl::ControlArray<ctl::Label> Label12{"Label12"};
    ctl::Label *Label11;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildConfigurationPanel();
    void buildHelpPanel();
    void connectHandlers();
    void setTabOrder();
    // The speed option's interval: tested in the order Rapide, Lent, No Stress (game/start_stop.cpp).
    void setIntervalFromSpeed();
    // The speed option selected (game/start_stop.cpp).
    Carnet::Speed speedChosen() const;
    // Reports to the carnet, each a step of a handler.
    Carnet::Game carnetGame();
    void noteQuestionShown();
    void recordStartOrStop();
    void recordGameStart();
    void recordAnswer(const Carnet::Answer &answer);
    void recordGameEnd(Carnet::Outcome outcome);
    QString appName() const { return m_services.appName(); }

    Services m_services;
    ctl::Surface m_surface;
    bool m_locked = false;
    double m_questionShownAt = 0; // monotonic seconds
    StaleInput *m_staleInput = nullptr;
};
