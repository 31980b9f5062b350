#pragma once

class QWidget;

// Keeps a window above all ordinary windows, or returns it to ordinary
// stacking, without moving, resizing or activating it.
class WindowStacker
{
public:
    virtual ~WindowStacker() = default;
    virtual void setAbove(QWidget *window, bool above) = 0;
};

// The window manager's "above" state on X11; elsewhere the toolkit's stay-on-top flag.
class DesktopWindowStacker : public WindowStacker
{
public:
    void setAbove(QWidget *window, bool above) override;
};

namespace Module1 {
// Every error on the way is ignored: a failed stacking change leaves the window as it was.
void SetTopMost(WindowStacker &stacker, QWidget *window, bool onTop);
} // namespace Module1
