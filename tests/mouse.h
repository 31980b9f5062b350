// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The pointer's gestures at a point of a control, as a user makes them: a
// real pointer lands on the control's own window if it has one, and
// otherwise on its container's inner area, which draws it. As with QTest, a
// null point is the control's centre, and a gesture goes to that widget even
// where something covers it or it is hidden: to have Qt pick what lies under
// the pointer, send it to the window at inWindow().

#include "window/controls/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace mouse {

// The widget under the pointer at `point` of the control, and where in it.
struct Target
{
    QWidget *widget;
    QPoint at;
};

inline Target target(const ctl::Control &control, QPoint point = {})
{
    if (point.isNull())
        point = QRect(QPoint(), control.geometry().size()).center();
    if (control.widget())
        return {control.widget(), point};
    return {control.container()->client(), control.geometry().topLeft() + point};
}

// The point in the control's top-level window: for gestures sent to the
// window, or to look at in a picture of it.
inline QPoint inWindow(const ctl::Control &control, QPoint point = {})
{
    const Target t = target(control, point);
    return t.widget->mapTo(t.widget->window(), t.at);
}

// Where the control lies in its top-level window.
inline QRect rectInWindow(const ctl::Control &control)
{
    const QWidget *client = control.container()->client();
    return QRect(client->mapTo(client->window(), control.geometry().topLeft()), control.geometry().size());
}

// QTest's gesture on a widget, made at that point of the control.
using Gesture = void (*)(QWidget *, Qt::MouseButton, Qt::KeyboardModifiers, QPoint, int);
inline void make(Gesture gesture, const ctl::Control &control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 QPoint point)
{
    const Target t = target(control, point);
    gesture(t.widget, button, modifiers, t.at, -1);
}

inline void press(const ctl::Control &control, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {}, QPoint point = {})
{
    make(QTest::mousePress, control, button, modifiers, point);
}

inline void release(const ctl::Control &control, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = {}, QPoint point = {})
{
    make(QTest::mouseRelease, control, button, modifiers, point);
}

inline void click(const ctl::Control &control, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {}, QPoint point = {})
{
    make(QTest::mouseClick, control, button, modifiers, point);
}

// Press, release, press, release, to the window as the platform delivers them:
// Qt makes the second press a double click from their times and places.
inline void doubleClick(const ctl::Control &control, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = {}, QPoint point = {})
{
    const Target t = target(control, point);
    QTest::mouseDClick(t.widget->window()->windowHandle(), button, modifiers, inWindow(control, point));
}

// A left click, press and release, queued as the window system queues what
// it reads while the program is busy: handled when the event loop next runs.
// `stamp` is the time the window system gave it.
inline void queueClick(const ctl::Control &control, ulong stamp, QPoint point = {})
{
    const Target t = target(control, point);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        auto *event = new QMouseEvent(type, QPointF(t.at), t.widget->mapToGlobal(QPointF(t.at)), Qt::LeftButton, held,
                                      Qt::NoModifier);
        event->setTimestamp(stamp);
        QCoreApplication::postEvent(t.widget, event);
    }
}

// The pointer moved there with no button down, through the window as the
// platform moves it: what it passes over gets the move if it tracks the mouse.
inline void move(const ctl::Control &control, QPoint point = {})
{
    const Target t = target(control, point);
    QTest::mouseMove(t.widget, t.at);
}

// A move event handed straight to the widget under that point, with these
// buttons held.
inline void sendMove(const ctl::Control &control, QPoint point = {}, Qt::MouseButtons buttons = Qt::NoButton)
{
    const Target t = target(control, point);
    QMouseEvent event(QEvent::MouseMove, QPointF(t.at), t.widget->mapToGlobal(QPointF(t.at)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(t.widget, &event);
}

} // namespace mouse
