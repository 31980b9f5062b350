// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>

// An error the game does not handle: it reaches the application, which reports
// it and ends the program. A few statements trap it on purpose and go on.
class RuntimeError : public std::runtime_error
{
public:
    enum Number { Overflow = 6, TypeMismatch = 13, NoSuchElement = 340 };

    RuntimeError(Number number, const std::string &what) : std::runtime_error(what), m_number(number) {}

    Number number() const { return m_number; }

private:
    Number m_number;
};
