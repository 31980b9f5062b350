// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Play by keyboard alone, beside the mouse handlers: a typed number or the
// arrow keys highlight a cell as the pointer's hover does, Enter answers it as
// a click on it would, and a focused link of the help panel opens with Space.

#include "game/stale_input.h"

#include <QObject>
#include <QString>

class Form1;
class QKeyEvent;
class QWidget;

class KeyboardPlay : public QObject
{
    Q_OBJECT
public:
    // Gives the help panel's links a keyboard focus, so call it before the tab order is set.
    explicit KeyboardPlay(Form1 &form);

    // Hooks every control that takes the focus, except the four boxes that take typing.
    void install();

    // The digits typed so far (at most three).
    QString typed() const { return m_digits; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(QWidget *target, QKeyEvent *key);
    bool openLink(QWidget *target, QKeyEvent *key);
    void highlightTyped();
    void move(int dRow, int dColumn);
    int highlighted() const;
    bool correctionShown() const;
    // A key pressed before the question or the message frame last changed
    // belongs to what was shown then: it does nothing now.
    bool pressedBeforeTheLastChange(const QKeyEvent *key);
    void markChange();

    Form1 &m_form;
    QString m_digits;
    int m_last = 0; // the cell the arrows move from when none is highlighted
    bool m_judging = false;
    StaleInput::Moment m_changedAt;
};
