// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// A caret blinks only where it can be seen: in a box placed outside the
// window, or under a frame, it would wake the program twice a second for
// nothing. Qt's one knob for the blink is the application's flash time, so it
// is 0 while no part of the text box with the focus can be seen. Watches the
// focus, and the widgets of the window as they show, hide, move and resize.
class CaretBlink : public QObject
{
public:
    explicit CaretBlink(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QWidget &m_window;
    int m_desktopFlashTime;
};
