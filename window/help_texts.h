// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The help panel's texts: 0 is the version line as the window is created,
// 1 to 19 the help, in the order of their labels.
QString helpText(int index);
