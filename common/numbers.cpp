// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

double LeadingNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;

    std::string number;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        number += char(text[i].unicode());
    if (i < n && text[i] == QLatin1Char('.')) {
        number += '.';
        for (++i; i < n && isDigit(text[i]); ++i, ++digits)
            number += char(text[i].unicode());
    }
    if (digits == 0)
        return 0;

    bool negativeExponent = false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
            negativeExponent = text[j] == QLatin1Char('-');
            exponent += char(text[j].unicode());
            ++j;
        }
        const qsizetype first = j;
        for (; j < n && isDigit(text[j]); ++j)
            exponent += char(text[j].unicode());
        if (j > first) // an exponent without digits is not part of the number
            number += exponent;
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : DBL_MAX;
    return negative ? -value : value;
}

std::optional<qint16> ToInt16(double number)
{
    if (std::isnan(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number); // the default rounding: halves to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return qint16(rounded);
}

qint16 saturatedInt16(double number)
{
    if (std::isnan(number))
        return 0;
    if (number <= -32768.0)
        return -32768;
    if (number >= 32767.0)
        return 32767;
    return *ToInt16(number);
}

QString numberText(double number)
{
    if (number == 0)
        return QStringLiteral("0"); // no "-0"
    if (std::trunc(number) == number && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

Int16 Int16::from(double number)
{
    const std::optional<qint16> value = ToInt16(number);
    if (!value)
        throw RuntimeError(RuntimeError::Overflow, "dépassement de capacité : " + std::to_string(number));
    return Int16(*value);
}

Int16 Int16::checked(long long value)
{
    if (value < -32768 || value > 32767)
        throw RuntimeError(RuntimeError::Overflow, "dépassement de capacité : " + std::to_string(value));
    return Int16(qint16(value));
}
