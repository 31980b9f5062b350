// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The colours the game and its window are designed in, as 0x00BBGGRR values
// (red in the low byte), in one table for every room.

#include <QtGlobal>

using OleColor = quint32;

// Colours with a meaning in the game.
inline constexpr OleColor Black = 0;
inline constexpr OleColor Red = 255;
inline constexpr OleColor Green = 65280;
inline constexpr OleColor White = 16777215;
inline constexpr OleColor Magenta = 16711935;

// Colours of the window's design.
inline constexpr OleColor DarkOrange = 16576;
inline constexpr OleColor Orange = 33023;
inline constexpr OleColor Navy = 8388608;
inline constexpr OleColor LightRed = 8421631;
inline constexpr OleColor LightGreen = 8454016;
inline constexpr OleColor GaugeGreen = 49152;
inline constexpr OleColor DarkBlue = 12582912;
inline constexpr OleColor Blue = 16711680;
