// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's keyboard layer: a number typed or the arrows highlight a cell
// (R_MouseMove, ClearHover) and Enter answers it (R_Click); Space opens a
// focused link of the help panel (Label13, Label15).

#include "window/keyboard.h"

#include "window/main_window.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int Cells = 110, Columns = 10;
constexpr qint16 NoCell = 200; // as the frame's background: every cell that is not green turns white

bool plainKey(const QKeyEvent *key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isDigit(const QKeyEvent *key)
{
    const QString text = key->text();
    return plainKey(key) && text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

bool isEnter(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

bool isArrow(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return plainKey(key);
    default:
        return false;
    }
}

} // namespace

KeyboardPlay::KeyboardPlay(Form1 &form) : QObject(&form), m_form(form) {}

void KeyboardPlay::install()
{
    m_form.installEventFilter(this);
    for (const Form1::Entry &entry : m_form.controls()) {
        ctl::Control *c = entry.control;
        const bool takesTyping = c == m_form.Text1 || c == m_form.Text2 || c == m_form.Text3 || c == m_form.Text4;
        if (!takesTyping && c->widget() && c->widget()->focusPolicy() != Qt::NoFocus)
            c->widget()->installEventFilter(this);
    }
    m_form.FraR->widget()->installEventFilter(this);
    connect(m_form.Text1, &ctl::TextBox::Change, this, &KeyboardPlay::markChange);
    connect(m_form.Text2, &ctl::TextBox::Change, this, &KeyboardPlay::markChange);
}

bool KeyboardPlay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_form.FraR->widget())
            markChange();
        return false;
    default:
        return false;
    }
}

bool KeyboardPlay::keyPress(QWidget *target, QKeyEvent *key)
{
    // The help panel covers the grid: there, only its links are the layer's.
    if (m_form.FRAAP->Visible())
        return openLink(target, key);
    // Keys the boxes leave reach the window: they are still the boxes'.
    const QWidget *focus = m_form.focusWidget();
    for (const ctl::TextBox *box : {m_form.Text1, m_form.Text2, m_form.Text3, m_form.Text4})
        if (focus == box->widget())
            return false;
    const bool digit = isDigit(key);
    const bool edit = plainKey(key) && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape);
    // Arrows choose among the goal and speed options, as before.
    const bool arrow = isArrow(key) && !qobject_cast<QRadioButton *>(target);
    const bool enter = isEnter(key) && highlighted() >= 0;
    if (!digit && !edit && !arrow && !enter)
        return false;
    if (m_judging || correctionShown() || pressedBeforeTheLastChange(key))
        return true;

    if (digit) {
        if (m_digits.size() < 3) {
            m_digits += key->text();
            highlightTyped();
        }
    } else if (key->key() == Qt::Key_Backspace) {
        m_digits.chop(1);
        highlightTyped();
    } else if (key->key() == Qt::Key_Escape) {
        m_digits.clear();
        m_form.ClearHover(NoCell);
    } else if (arrow) {
        switch (key->key()) {
        case Qt::Key_Left: move(0, -1); break;
        case Qt::Key_Right: move(0, 1); break;
        case Qt::Key_Up: move(-1, 0); break;
        case Qt::Key_Down: move(1, 0); break;
        }
    } else if (!key->isAutoRepeat()) { // holding Enter down answers once
        const int cell = highlighted();
        m_digits.clear();
        m_last = cell;
        m_judging = true;
        struct Done
        {
            bool &flag;
            ~Done() { flag = false; }
        } done{m_judging};
        m_form.R_Click(qint16(cell));
        markChange();
    }
    return true;
}

bool KeyboardPlay::openLink(QWidget *target, QKeyEvent *key)
{
    const bool press = plainKey(key) && !key->isAutoRepeat() && (key->key() == Qt::Key_Space || isEnter(key));
    for (ctl::Label *link : {m_form.Label13, m_form.Label15}) {
        if (press && target == link->widget()) {
            emit link->Click();
            return true;
        }
    }
    return false;
}

void KeyboardPlay::highlightTyped()
{
    const int number = m_digits.isEmpty() ? -1 : m_digits.toInt();
    if (number < 0 || number >= Cells) {
        m_form.ClearHover(NoCell);
        return;
    }
    m_last = number;
    m_form.R_MouseMove(qint16(number), 0, 0, 0, 0);
}

void KeyboardPlay::move(int dRow, int dColumn)
{
    const int from = highlighted() >= 0 ? highlighted() : m_last;
    const int row = std::clamp(from / Columns + dRow, 0, Cells / Columns - 1);
    const int column = std::clamp(from % Columns + dColumn, 0, Columns - 1);
    m_digits.clear();
    m_last = row * Columns + column;
    m_form.R_MouseMove(qint16(m_last), 0, 0, 0, 0);
}

int KeyboardPlay::highlighted() const
{
    // The cell the hover painted, whether the keys or the pointer put it there.
    for (qint16 i = 0; i < m_form.R.Count(); ++i)
        if (m_form.R(i).BackColor() == Red)
            return i;
    return -1;
}

bool KeyboardPlay::correctionShown() const
{
    if (!m_form.FraR->Visible())
        return false;
    for (qint16 i = 0; i < m_form.R.Count(); ++i)
        if (m_form.R(i).BackColor() == Green)
            return true;
    return false;
}

bool KeyboardPlay::pressedBeforeTheLastChange(const QKeyEvent *key)
{
    return StaleInput::madeBefore(*key, m_changedAt);
}

void KeyboardPlay::markChange() { m_changedAt = m_form.staleInput().now(); }
