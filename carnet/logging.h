// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// The carnet's reports on standard error: "chiffrelune.carnet".
Q_DECLARE_LOGGING_CATEGORY(lcCarnet)
