// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/window_layers.h"

#include "window/accessibility.h"
#include "window/keyboard.h"
#include "window/main_window.h"

// Builds both layers on one form, then connects them so a cell the keyboard lights reaches the
// screen reader view.
WindowLayers::WindowLayers(Form1 &form)
    : m_keyboard(std::make_unique<KeyboardPlay>(form)), m_screenReader(std::make_unique<ScreenReaderView>(form))
{
    m_keyboard->install();
    QObject::connect(m_keyboard.get(), &KeyboardPlay::cellLit, m_screenReader.get(),
                     &ScreenReaderView::cellHighlighted);
}

// unique_ptr can delete the layers only where their types are complete, as here.
WindowLayers::~WindowLayers() = default;
