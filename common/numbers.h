// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Number rules shared by the whole game: how a text is read as a number, how
// a number becomes a 16-bit game integer, and that integer's checked arithmetic.

#include "common/runtime_error.h"

#include <QString>

#include <compare>
#include <optional>

// The value of the number a text begins with: blanks, an optional sign, digits,
// a point, an exponent. 0 when the text begins with no number. Never locale-,
// hexadecimal-, infinity- or NaN-aware.
double LeadingNumber(const QString &text);

// Nearest integer, halves to even; no result outside -32768..32767.
std::optional<qint16> ToInt16(double number);

// Like ToInt16, but a number out of range is pinned to the nearer end.
qint16 saturatedInt16(double number);

// A number as the game writes it: "7", "-3", and for a fraction "2.5".
QString numberText(double number);

// The signed 16-bit integer of the game's variables: a result out of range is
// an overflow error, never a silent wrap.
class Int16
{
public:
    constexpr Int16() = default;
    constexpr Int16(qint16 value) : m_value(value) {}

    // Converts a number the way the game's assignments do: ToInt16 or overflow.
    static Int16 from(double number);
    static Int16 checked(long long value);

    constexpr qint16 value() const { return m_value; }

    friend Int16 operator+(Int16 a, Int16 b) { return checked(static_cast<long long>(a.m_value) + b.m_value); }
    friend Int16 operator-(Int16 a, Int16 b) { return checked(static_cast<long long>(a.m_value) - b.m_value); }
    friend Int16 operator*(Int16 a, Int16 b) { return checked(static_cast<long long>(a.m_value) * b.m_value); }
    friend constexpr bool operator==(Int16 a, Int16 b) = default;
    friend constexpr auto operator<=>(Int16 a, Int16 b) { return a.m_value <=> b.m_value; }

private:
    qint16 m_value = 0;
};
