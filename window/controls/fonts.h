// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The faces that stand in for the design's fonts, in one place. Liberation
// Sans has Arial's metrics; DejaVu Sans is the clean sans for MS Sans Serif.

#include "window/controls/controls.h"

inline const QString ArialFace = QStringLiteral("Liberation Sans");
inline const QString SansSerifFace = QStringLiteral("DejaVu Sans");
inline const QString DialogFace = QStringLiteral("Liberation Sans");
inline constexpr int DialogPixels = 10;

inline ctl::FontSpec arial(double points, bool bold = false, bool underline = false)
{
    return {ArialFace, points, bold, underline};
}

inline ctl::FontSpec sansSerif(double points) { return {SansSerifFace, points, false, false}; }
