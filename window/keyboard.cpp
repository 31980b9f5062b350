// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's keyboard layer: a number typed or the arrows highlight a cell
// (R_MouseMove, ClearHover) and Enter answers it (R_Click); Enter, Space or
// Escape puts the reward picture away (Image2_Click); Escape closes the help
// panel (Command5_Click); Space opens a focused link of the help panel
// (Label13, Label15).

#include "window/keyboard.h"

#include "window/controls/look.h"
#include "window/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegion>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int Cells = 110, Columns = 10;
constexpr qint16 NoCell = 200; // as the frame's background: every cell that is not green turns white

// The X keycodes of the top row's 1 … 9 and 0, whatever the layout puts on them.
constexpr quint32 TopRowOne = 10, TopRowZero = 19;

bool plainKey(const QKeyEvent *key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The digit a key stands for, or -1: the top row gives its digit on every
// layout and level (AZERTY's "&" is 1), the keypad only with NumLock on.
int digitOf(const QKeyEvent *key)
{
    if (!plainKey(key))
        return -1;
    const QString text = key->text();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        return text[0].unicode() - u'0';
    const quint32 code = key->nativeScanCode();
    if (!(key->modifiers() & Qt::KeypadModifier) && code >= TopRowOne && code <= TopRowZero)
        return int(code - TopRowOne + 1) % 10;
    return -1;
}

// The digit an unshifted key of the top row stands for where the layout puts
// a sign there (AZERTY's "&" for 1), or -1: typed into a number box, it is
// that digit, as in the grid. The keypad and a layout's own digits give theirs.
int topRowDigit(const QKeyEvent *key)
{
    if (!plainKey(key) || (key->modifiers() & (Qt::ShiftModifier | Qt::KeypadModifier)))
        return -1;
    const QString text = key->text();
    if (text.size() != 1 || (text[0] >= u'0' && text[0] <= u'9'))
        return -1;
    const quint32 code = key->nativeScanCode();
    return code >= TopRowOne && code <= TopRowZero ? int(code - TopRowOne + 1) % 10 : -1;
}

bool isEnter(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

bool isArrow(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return plainKey(key);
    default: return false;
    }
}

bool isTab(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool takesTab(const QWidget *w, const QWidget *form)
{
    return w->window() == form && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
}

// The grid's focus frame, drawn around it while the box where answers are
// typed has the focus: that box is out of sight, and the grid is what it
// stands for. It lets the pointer through and covers nothing.
class GridFocusFrame : public QWidget
{
public:
    explicit GridFocusFrame(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.state |= QStyle::State_KeyboardFocusChange;
        for (int inset : {0, 1}) {
            option.rect = rect().adjusted(inset, inset, -inset, -inset);
            ctl::drawKeyboardFocusFrame(&option, &painter);
        }
    }
};

} // namespace

KeyboardPlay::KeyboardPlay(Form1 &form) : QObject(&form), m_form(form) {}

void KeyboardPlay::install()
{
    m_form.installEventFilter(this);
    for (const Form1::Entry &entry : m_form.controls()) {
        ctl::Control *c = entry.control;
        if (c->widget() && c->widget()->focusPolicy() != Qt::NoFocus)
            c->widget()->installEventFilter(this);
    }
    for (ctl::Frame *frame : {m_form.FraR, m_form.FRAAP, m_form.Fraconf, m_form.FrPoke})
        frame->widget()->installEventFilter(this);
    setReadingOrder();
    m_gridFrame = new GridFocusFrame(&m_form);
    const QRect grid(m_form.Frame1->widget()->mapTo(&m_form, QPoint()), m_form.Frame1->widget()->size());
    m_gridFrame->setGeometry(grid.adjusted(-3, -3, 3, 3));
    connect(qApp, &QApplication::focusChanged, this, &KeyboardPlay::showGridFrame);
    connect(m_form.Text1, &ctl::TextBox::Change, this, &KeyboardPlay::markChange);
    connect(m_form.Text2, &ctl::TextBox::Change, this, &KeyboardPlay::markChange);
    connect(m_form.Command2, &ctl::Control::Click, this, &KeyboardPlay::forgetTyped);
    // A game started goes on where answers are typed, so that Enter cannot
    // press "Arreter" by surprise; a button that takes the focus when
    // clicked has it then, whether the mouse or a key pressed it.
    connect(m_form.Command2, &ctl::Control::Click, this, [this] {
        if (m_form.Timer1->Enabled() && m_form.focusWidget() == m_form.Command2->widget())
            m_form.dummy->SetFocus();
    });
    // Recommencer hides itself, and the focus it had has gone on to the next stop.
    connect(m_form.Command4, &ctl::Control::Click, this, [this] { m_form.dummy->SetFocus(); });
}

bool KeyboardPlay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: return keyPress(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease: return keyRelease(static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod: return watched == m_form.dummy->widget(); // the focus box takes no text
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == &m_form) {
            // Commencer rather than the first in the order, Quitter, which Enter would press.
            if (event->type() == QEvent::Show)
                focusFirstSeen({m_form.Command2->widget()});
        } else if (watched == m_form.FraR->widget()) {
            markChange();
        } else if (watched == m_form.Fraconf->widget()) {
            forgetTyped(); // a game starts or ends
        } else if (watched == m_form.FRAAP->widget()) {
            const QWidget *focus = m_form.focusWidget();
            if (event->type() == QEvent::Show || !focus || !canBeSeen(focus))
                focusFirstSeen(event->type() == QEvent::Hide
                                   ? std::initializer_list<QWidget *>{m_form.Command3->widget()}
                                   : std::initializer_list<QWidget *>{});
        }
        showGridFrame(); // what covers the grid covers its frame
        return false;
    default: return false;
    }
}

bool KeyboardPlay::keyPress(QWidget *target, QKeyEvent *key)
{
    // Shift, Ctrl or Alt alone is the mouse user's, held for the way out of the lock.
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta: break;
    default: showFocusFrames();
    }
    if (isTab(key))
        return tab(target, key);
    QWidget *const box = m_form.dummy->widget();
    // Keys the boxes leave reach the window: they are still the boxes'.
    QWidget *focus = m_form.focusWidget();
    for (const ctl::TextBox *typing : {m_form.Text1, m_form.Text2, m_form.Text3, m_form.Text4}) {
        if (focus == typing->widget() || target == typing->widget()) {
            const int digit = topRowDigit(key);
            auto *edit = qobject_cast<QLineEdit *>(typing->widget());
            if (digit >= 0 && edit && target == typing->widget() && !edit->isReadOnly()) {
                edit->insert(QString(QChar(u'0' + digit)));
                return true;
            }
            return false;
        }
    }

    const bool enter = isEnter(key) && plainKey(key);
    if (enter && !enterIsNew(key))
        return true; // held down: one press, one answer
    const bool escape = plainKey(key) && key->key() == Qt::Key_Escape;
    const bool space = plainKey(key) && key->key() == Qt::Key_Space;

    // The picture covers the left half: it goes first, as a click on it would.
    if (m_form.FrPoke->Visible() && (enter || escape || space) && !key->isAutoRepeat()) {
        dismissReward();
        return true;
    }
    // The help panel covers the grid: there, only its links and its Fermer are the layer's.
    if (m_form.FRAAP->Visible()) {
        if (escape) {
            emit m_form.Command5->Click();
            return true;
        }
        if (openLink(target, key))
            return true;
        if (enter) {
            if (auto *button = qobject_cast<QToolButton *>(target)) {
                button->click();
                return true;
            }
        }
        return target == box;
    }

    const int digit = digitOf(key);
    const bool edit = plainKey(key) && (key->key() == Qt::Key_Backspace || escape);
    // Arrows choose among the goal and speed options, as before; the keypad's
    // arrows (NumLock off) move only while no number is being typed.
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    const bool arrow = isArrow(key) && !qobject_cast<QRadioButton *>(target) && !(keypad && !m_digits.isEmpty());
    const bool answer = enter && armed() >= 0;
    // During a game Enter only answers: with nothing typed or lit it says so.
    if (enter && !answer && gameUnderWay()) {
        if (!m_judging && !correctionShown() && !pressedBeforeTheLastChange(key))
            emit told(QStringLiteral("Tape ta réponse"));
        return true;
    }
    // With nothing to answer, Enter presses the focused button, as Space does.
    if (enter && !answer) {
        if (auto *button = qobject_cast<QToolButton *>(target)) {
            button->click();
            return true;
        }
    }
    if (digit < 0 && !edit && !arrow && !answer)
        return target == box; // the focus box never takes a key as its text
    if (m_judging || correctionShown() || pressedBeforeTheLastChange(key))
        return true;

    if (digit >= 0) {
        typeDigit(digit);
    } else if (key->key() == Qt::Key_Backspace) {
        m_digits.chop(1);
        highlightTyped();
    } else if (escape) {
        m_digits.clear();
        m_armed = -1;
        m_form.ClearHover(NoCell);
    } else if (arrow) {
        switch (key->key()) {
        case Qt::Key_Left: move(0, -1); break;
        case Qt::Key_Right: move(0, 1); break;
        case Qt::Key_Up: move(-1, 0); break;
        case Qt::Key_Down: move(1, 0); break;
        }
    } else {
        const int cell = armed();
        m_digits.clear();
        m_armed = -1;
        m_last = cell;
        m_judging = true;
        struct Done
        {
            bool &flag;
            ~Done() { flag = false; }
        } done{m_judging};
        m_form.R_Click(qint16(cell));
        markChange();
        // The next question starts with no cell lit: the answered one is put out.
        if (highlighted() == cell)
            m_form.ClearHover(NoCell);
        m_last = 0;
    }
    return true;
}

void KeyboardPlay::setReadingOrder()
{
    // Tab goes as one reads the window: the question, the panel from the top
    // as it reads, Commencer, the grid (where answers are typed), the two
    // buttons below; then the help panel's. Only what can be seen is a stop.
    Form1 &f = m_form;
    std::vector<QWidget *> order = {f.Text1->widget(), f.Text2->widget(), f.Text4->widget(), f.Text3->widget()};
    for (qint16 i : {0, 1, 2, 4})
        order.push_back(f.Option1(i).widget());
    order.push_back(f.Check2->widget());
    for (qint16 i : {0, 1, 2})
        order.push_back(f.Option2(i).widget());
    for (ctl::Control *c : std::initializer_list<ctl::Control *>{f.Command4, f.Check1, f.Command2, f.dummy, f.Command3,
                                                                 f.Command1, f.Command5, f.Label15, f.Label13})
        order.push_back(c->widget());
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool KeyboardPlay::gameUnderWay() const { return m_form.Timer1->Enabled() || m_form.BR + m_form.MR > 0; }

void KeyboardPlay::showFocusFrames()
{
    // Once a key is pressed, the focus frame shows wherever the focus goes.
    if (m_form.testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    m_form.setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget *focus = m_form.focusWidget())
        focus->update();
    showGridFrame();
}

void KeyboardPlay::showGridFrame()
{
    const bool shown = m_form.testAttribute(Qt::WA_KeyboardFocusChange)
        && m_form.focusWidget() == m_form.dummy->widget() && !m_form.FRAAP->Visible() && !m_form.FrPoke->Visible();
    if (shown)
        m_gridFrame->raise();
    m_gridFrame->setVisible(shown);
}

void KeyboardPlay::newGame()
{
    m_digits.clear();
    m_armed = -1;
    m_last = 0;
    if (highlighted() >= 0)
        m_form.ClearHover(NoCell);
}

bool KeyboardPlay::enterIsNew(const QKeyEvent *key)
{
    // X11 sends a held key's repeats as a release and a press, both at the
    // time of the repeat; Qt flags them only when the press is already queued.
    const bool repeat =
        key->isAutoRepeat() || m_enterDown || (key->timestamp() != 0 && key->timestamp() == m_enterReleasedAt);
    m_enterDown = true;
    return !repeat;
}

bool KeyboardPlay::keyRelease(QKeyEvent *key)
{
    if (isEnter(key) && !key->isAutoRepeat()) {
        m_enterDown = false;
        m_enterReleasedAt = key->timestamp();
    }
    return false;
}

bool KeyboardPlay::tab(QWidget *target, QKeyEvent *key)
{
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    QWidget *from = m_form.focusWidget() ? m_form.focusWidget() : target;
    for (QWidget *w = from;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return true;                                                 // nothing else to go to: the focus stays
        const bool grid = w == m_form.dummy->widget() && gameUnderWay(); // the box stands for the grid
        if (takesTab(w, &m_form) && (canBeSeen(w) || grid) && !otherOptionChosen(w)) {
            m_form.setAttribute(Qt::WA_KeyboardFocusChange); // as Qt's own Tab: the focus frames show
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

bool KeyboardPlay::otherOptionChosen(const QWidget *w)
{
    // A group of options is one stop, at the option chosen, as in any dialog.
    const auto *option = qobject_cast<const QRadioButton *>(w);
    const QButtonGroup *group = option ? option->group() : nullptr;
    return group && group->checkedButton() && group->checkedButton() != option;
}

bool KeyboardPlay::canBeSeen(const QWidget *widget)
{
    const QWidget *window = widget->window();
    QRegion seen(QRect(widget->mapTo(window, QPoint()), widget->size()));
    for (const QWidget *w = widget; w != window; w = w->parentWidget()) {
        if (!w->isVisible()) // also a container being hidden, whose children still say they are shown
            return false;
        const QWidget *parent = w->parentWidget();
        seen &= QRect(parent == window ? QPoint() : parent->mapTo(window, QPoint()), parent->size());
        // What its container draws after it lies over it; a window that draws nothing hides nothing.
        const QObjectList &siblings = parent->children();
        for (auto it = std::find(siblings.begin(), siblings.end(), w) + 1; it < siblings.end(); ++it) {
            const auto *above = qobject_cast<const QWidget *>(*it);
            if (above && !above->isWindow() && above->isVisible() && !above->testAttribute(Qt::WA_NoSystemBackground))
                seen -= QRect(above->mapTo(window, QPoint()), above->size());
        }
    }
    return !seen.isEmpty();
}

void KeyboardPlay::focusFirstSeen(std::initializer_list<QWidget *> preferred)
{
    for (QWidget *w : preferred) {
        if (takesTab(w, &m_form) && canBeSeen(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QWidget *focus = m_form.focusWidget();
    if (focus && canBeSeen(focus))
        return;
    // The focus chain runs in the keyboard order; the window itself closes it.
    for (QWidget *w = m_form.nextInFocusChain(); w && w != &m_form; w = w->nextInFocusChain()) {
        if (takesTab(w, &m_form) && canBeSeen(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void KeyboardPlay::dismissReward()
{
    emit m_form.Image2->Click();
    // Recommencer, or Commencer when no panel shows it.
    focusFirstSeen({m_form.Command4->widget(), m_form.Command2->widget()});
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

void KeyboardPlay::typeDigit(int digit)
{
    if (m_digits.size() >= 3)
        return;
    m_digits += QChar(u'0' + digit);
    highlightTyped();
}

void KeyboardPlay::highlightTyped()
{
    const int number = m_digits.isEmpty() ? -1 : m_digits.toInt();
    if (number < 0 || number >= Cells) {
        m_armed = -1;
        m_form.ClearHover(NoCell);
        return;
    }
    lightByKeys(number);
}

void KeyboardPlay::move(int dRow, int dColumn)
{
    const int from = highlighted() >= 0 ? highlighted() : m_last;
    const int row = std::clamp(from / Columns + dRow, 0, Cells / Columns - 1);
    const int column = std::clamp(from % Columns + dColumn, 0, Columns - 1);
    m_digits.clear();
    lightByKeys(row * Columns + column);
}

void KeyboardPlay::lightByKeys(int cell)
{
    m_last = cell;
    m_armed = cell;
    m_form.R_MouseMove(qint16(cell), 0, 0, 0, 0);
    emit cellLit(cell, m_digits);
}

int KeyboardPlay::armed() const
{
    // The pointer may have moved the highlight since: Enter answers what is lit.
    return m_armed >= 0 && highlighted() == m_armed ? m_armed : -1;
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

void KeyboardPlay::markChange()
{
    m_changedAt = m_form.staleInput().now();
    forgetTyped();
}

void KeyboardPlay::forgetTyped()
{
    // The number typed belonged to the question that was shown.
    const bool litByKeys = armed() >= 0;
    m_digits.clear();
    m_armed = -1;
    if (litByKeys && !m_judging)
        m_form.ClearHover(NoCell);
}
