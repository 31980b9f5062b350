// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The layers the application puts on the window beside its mouse handlers:
// play by keyboard and what a screen reader hears. Made once the window
// exists, they go before it.

#include <memory>

class Form1;
class KeyboardPlay;
class ScreenReaderView;

class WindowLayers
{
public:
    explicit WindowLayers(Form1 &form);
    ~WindowLayers();
    WindowLayers(const WindowLayers &) = delete;
    WindowLayers &operator=(const WindowLayers &) = delete;

    KeyboardPlay &keyboard() const { return *m_keyboard; }
    ScreenReaderView &screenReader() const { return *m_screenReader; }

private:
    // They watch the controls, which tell of their end as they go: they end first.
    std::unique_ptr<KeyboardPlay> m_keyboard;
    std::unique_ptr<ScreenReaderView> m_screenReader;
};
