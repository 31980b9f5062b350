// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/window_layers.h"

#include "window/accessibility.h"
#include "window/keyboard.h"
#include "window/main_window.h"

#include <QWidget>

#include <initializer_list>

WindowLayers::WindowLayers(Form1 &form)
    : m_keyboard(std::make_unique<KeyboardPlay>(form)), m_screenReader(std::make_unique<ScreenReaderView>(form))
{
    m_keyboard->install();
    QObject::connect(m_keyboard.get(), &KeyboardPlay::cellLit, m_screenReader.get(),
                     &ScreenReaderView::cellHighlighted);
    QObject::connect(m_keyboard.get(), &KeyboardPlay::told, m_screenReader.get(), &ScreenReaderView::say);
    // A new game shows and says nothing of the one before: no score, no lit cell, no message.
    auto newGame = [this, &form] {
        form.Label1->setCaption(QString());
        m_keyboard->newGame();
        m_screenReader->newGame();
    };
    QObject::connect(form.Command4, &ctl::Control::Click, m_keyboard.get(), newGame);
    QObject::connect(form.Command2, &ctl::Control::Click, m_keyboard.get(), [&form, newGame] {
        if (form.Timer1->Enabled() && form.BR + form.MR == 0)
            newGame();
    });
    // The help panel's small copies of the controls only illustrate its texts: no Tab stops.
    for (ctl::Control *example :
         std::initializer_list<ctl::Control *>{form.Command6, form.Text5, form.Text6, form.Check4, form.Check3})
        example->widget()->setFocusPolicy(Qt::NoFocus);
}

// unique_ptr can delete the layers only where their types are complete, as here.
WindowLayers::~WindowLayers() = default;
