// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/child_picker.h"

#include "window/controls/fonts.h"
#include "window/controls/look.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Shows the children as picture buttons, four to a row, and keeps the one picked. Buttons and
// profiles are filled in the same order, so one index serves both lists. A mouse click and the
// Enter key both end in choose(), which notes the child and accepts the dialog. The arrow keys
// pass through an event filter that only moves the focus. Closing the dialog any other way leaves
// no child chosen.
constexpr int PictureSize = 96;
constexpr int Columns = 4; // beyond four children, a second row
} // namespace

QIcon childPicture(const QString &picture) { return QIcon(QStringLiteral(":/assets/enfants/%1.svg").arg(picture)); }

ChildPicker::ChildPicker(std::vector<ChildProfile> children, QWidget *parent)
    : QDialog(parent), m_children(std::move(children))
{
    ctl::useClassicLook(this);
    setWindowTitle(QStringLiteral("Qui joue ?"));
    setWindowIcon(ctl::picture(QStringLiteral(":/assets/icon.ico")));

    // The grid's own signs: white ground, red under the pointer; the
    // keyboard's choice stands out in yellow behind a thick frame.
    setStyleSheet(QStringLiteral("QToolButton { background: white; border: 2px solid #808080; border-radius: 6px;"
                                 " padding: 6px; }"
                                 "QToolButton:hover { border-color: red; }"
                                 "QToolButton:focus { background: #ffffa0; border: 4px solid #0000c0; }"));
    auto *question = new QLabel(QStringLiteral("Qui joue ?"), this);
    question->setFont(QFont(ArialFace, 20, QFont::Bold));
    question->setAlignment(Qt::AlignCenter);

    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    QFont nameFont(ArialFace, 16, QFont::Bold);
    for (size_t i = 0; i < m_children.size(); ++i) {
        const ChildProfile &child = m_children[i];
        auto *button = new QToolButton(this);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(childPicture(child.picture));
        button->setIconSize(QSize(PictureSize, PictureSize));
        button->setText(child.name);
        button->setFont(nameFont);
        button->setMinimumSize(PictureSize + 48, PictureSize + 56);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(child.name);
        button->setAccessibleDescription(pictureName(child.picture));
        button->installEventFilter(this);
        // The index is captured by value, as the loop's variable is gone by the time of a click.
        connect(button, &QToolButton::clicked, this, [this, i] { choose(i); });
        // Filled row by row: child 5, counted from 0, goes to row 1, column 1.
        grid->addWidget(button, int(i) / Columns, int(i) % Columns);
        m_buttons.push_back(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(question);
    layout->addLayout(grid);
    // The dialog keeps the size its buttons need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // One button has the focus from the start, so the keys work at once. The check matters:
    // front() on an empty list is undefined.
    if (!m_buttons.empty())
        m_buttons.front()->setFocus();
}

void ChildPicker::choose(size_t index)
{
    // Points into the dialog's own list, so it lasts no longer than the dialog: a caller copies
    // the child before that. Set before accept(), so that it is ready when exec() returns.
    m_chosen = &m_children[index];
    accept();
}

// On the buttons themselves, which would take the arrows and Enter for their own.
bool ChildPicker::eventFilter(QObject *watched, QEvent *event)
{
    const auto focused = std::find(m_buttons.begin(), m_buttons.end(), watched);
    if (event->type() != QEvent::KeyPress || focused == m_buttons.end())
        return QDialog::eventFilter(watched, event);
    const int count = int(m_buttons.size());
    const int at = int(focused - m_buttons.begin());
    int next = at;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    // Left and Right run through all the children and wrap round. Adding count keeps the remainder
    // from going negative: with 5 children, Left from 0 gives (0 + 4) % 5 = 4.
    case Qt::Key_Left: next = (at + count - 1) % count; break;
    case Qt::Key_Right: next = (at + 1) % count; break;
    case Qt::Key_Up: next = at >= Columns ? at - Columns : at; break;
    // Up and Down do not wrap. With 6 children, Down from 1 goes to 5, but from 2 it would reach
    // 6, past the end, and stays.
    case Qt::Key_Down: next = at + Columns < count ? at + Columns : at; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(size_t(at)); return true;
    default: return QDialog::eventFilter(watched, event);
    }
    m_buttons[size_t(next)]->setFocus(Qt::TabFocusReason);
    return true;
}
