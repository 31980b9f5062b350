// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Play by keyboard alone, beside the mouse handlers: a typed number or the
// arrow keys highlight a cell as the pointer's hover does, Enter answers it as
// a click on it would, Enter presses a focused button when nothing is to be
// answered, Tab goes only to controls that can be seen, and the reward
// picture and the help panel close from the keyboard.

#include "game/stale_input.h"

#include <QObject>
#include <QString>

#include <initializer_list>

class Form1;
class QKeyEvent;
class QWidget;

class KeyboardPlay : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardPlay(Form1 &form);

    // Hooks every control that takes the focus; the four boxes that take typing keep all but Tab.
    void install();

    // The digits typed so far (at most three), for the question shown.
    QString typed() const { return m_digits; }
    // The cell Enter would answer now, or -1: one typed or moved to for this question.
    int armed() const;

    // Whether a person can see some of the widget: shown, inside the window, not covered.
    static bool canBeSeen(const QWidget *widget);

    // A new game: nothing typed, lit or moved to is left of the one before.
    void newGame();

signals:
    // The keys lit this cell, as the pointer's hover would: the digits typed
    // so far, or none when the arrows moved to it.
    void cellLit(int cell, const QString &typed);
    // Something to tell the child who cannot see the screen.
    void told(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(QWidget *target, QKeyEvent *key);
    bool keyRelease(QKeyEvent *key);
    bool enterIsNew(const QKeyEvent *key);
    bool tab(QWidget *target, QKeyEvent *key);
    bool openLink(QWidget *target, QKeyEvent *key);
    void dismissReward();
    void typeDigit(int digit);
    void highlightTyped();
    void move(int dRow, int dColumn);
    void lightByKeys(int cell);
    int highlighted() const;
    bool correctionShown() const;
    bool gameUnderWay() const;
    void setReadingOrder();
    void showGridFrame();
    void showFocusFrames();
    static bool otherOptionChosen(const QWidget *w);
    void focusFirstSeen(std::initializer_list<QWidget *> preferred = {});
    // A key pressed before the question or the message frame last changed
    // belongs to what was shown then: it does nothing now.
    bool pressedBeforeTheLastChange(const QKeyEvent *key);
    void markChange();
    void forgetTyped();

    Form1 &m_form;
    QWidget *m_gridFrame = nullptr;
    QString m_digits;
    int m_last = 0;   // the cell the arrows move from when none is highlighted
    int m_armed = -1; // the cell the keys lit for the question shown
    bool m_judging = false;
    StaleInput::Moment m_changedAt;
    bool m_enterDown = false;
    ulong m_enterReleasedAt = 0; // window-system time of Enter's last release
};
