// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/caret_blink.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QStyleHints>

// Sets the application's cursor flash time by whether any part of the focused line edit is
// visible. Focus changes and widgets of the window changing place or visibility both lead to
// update(), which works the answer out afresh. The desktop's own time is read once, before
// update() can overwrite it.
CaretBlink::CaretBlink(QWidget &window)
    : QObject(&window), m_window(window), m_desktopFlashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    connect(qApp, &QApplication::focusChanged, this, &CaretBlink::update);
    qApp->installEventFilter(this);
}

bool CaretBlink::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Sent once the change is made, unlike Show.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == &m_window)
            update();
        break;
    default: break;
    }
    // The filter only observes: each event goes on to its receiver.
    return false;
}

void CaretBlink::update()
{
    const auto *edit = qobject_cast<const QLineEdit *>(QApplication::focusWidget());
    // False when no line edit has the focus, which brings the desktop's time back.
    const bool unseen = edit && edit->visibleRegion().isEmpty();
    QGuiApplication::styleHints()->setCursorFlashTime(unseen ? 0 : m_desktopFlashTime);
}
