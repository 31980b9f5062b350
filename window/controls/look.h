// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the window looks whatever the desktop: its own light colours and style,
// and pictures that stay sharp on screens of any density. Part of the control
// layer; it knows nothing of the game.

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

class QPainter;
class QStyleOption;
class QWidget;

namespace ctl {

// The light colours the window is designed in: those Qt shows with no desktop
// theme (the system colours of the design are read from it).
QPalette classicPalette();

// The style the program draws with: Fusion paints every control from the
// palette alone, and is what Qt picks with no desktop theme.
inline const QString ClassicStyle = QStringLiteral("Fusion");

// Paints the program in classicPalette() and one style, whatever the desktop's
// theme; call it before the window's controls are made.
void useClassicLook(QWidget *window);
// The window's font as the program's, so that no control lays its text out in
// the desktop's first, as a text box does when it is made; tips and message
// boxes keep the desktop's.
void useDialogFont(QWidget *window, const QFont &dialog);

// The frame round a check or option box that the keys gave the focus, drawn
// plain and dark enough to be seen on the panel; false where the style's own
// is to be drawn (a focus a click gave, which shows none).
bool drawKeyboardFocusFrame(const QStyleOption *option, QPainter *painter);

// A picture of the program's resources, by the path of its designed pixels
// (":/assets/clock.ico", ":/assets/reward.gif"): those pixels at one device
// pixel a pixel, and on denser screens its drawing (":/assets/src/clock.svg",
// and "clock-16.svg" for the small sizes where there is one) rendered at the
// screen's density or, where it has no drawing, its pixels made at twice the
// density (":/assets/reward@2x.gif").
QIcon picture(const QString &pixels);

} // namespace ctl
