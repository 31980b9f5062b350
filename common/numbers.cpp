// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/numbers.h"

#include <cfloat>
#include <charconv>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

// Gathers the ASCII characters that may belong to a number, then lets from_chars read the longest
// valid beginning: " -12abc" gives -12, and "1-2" is gathered whole but reads as 1.
double LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // from_chars skips no blank, takes no '+', and reads "inf" and "nan": those rules are ours.
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string ascii;
    for (; i < text.size() && text[i].unicode() < 128; ++i) {
        const char c = char(text[i].unicode());
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            break;
        ascii += c;
    }
    // A second sign ends the reading here, because from_chars would accept the minus left over
    // from "+-5".
    if (ascii.empty() || !(std::isdigit(static_cast<unsigned char>(ascii[0])) || ascii[0] == '.'))
        return 0;
    double value = 0;
    const char *first = ascii.data();
    const auto [end, error] = std::from_chars(first, first + ascii.size(), value, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return 0;
    // from_chars leaves value untouched in this case, so the exponent's sign tells the two ends
    // apart: "1e-999" gives 0 and "1e999" gives DBL_MAX.
    if (error == std::errc::result_out_of_range) {
        const std::string_view number(first, size_t(end - first));
        const size_t exponent = number.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        value = tiny ? 0.0 : DBL_MAX;
    }
    return negative ? -value : value;
}

std::optional<qint16> ToInt16(double number)
{
    // NaN compares false with both bounds, so it would pass the range test and reach the cast.
    if (std::isnan(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number); // the default rounding: halves to even
    // Tested after rounding: 32767.4 becomes 32767 and fits, while 32767.5 becomes 32768 and has
    // no result.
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
    // Strictly between the two ends, rounding reaches an end at most, so ToInt16 has a value here.
    return *ToInt16(number);
}

QString numberText(double number)
{
    if (number == 0)
        return QStringLiteral("0"); // no "-0"
    // Such a number fits a qint64 and keeps its plain digits, where to_chars would shorten 100000
    // to "1e+05".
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

// The operators compute in long long, so the exact result arrives here: 300 * 300 comes as 90000
// and throws.
Int16 Int16::checked(long long value)
{
    if (value < -32768 || value > 32767)
        throw RuntimeError(RuntimeError::Overflow, "dépassement de capacité : " + std::to_string(value));
    return Int16(qint16(value));
}
