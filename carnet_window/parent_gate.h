// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <optional>

class ParentCode;
class QWidget;

// Asks the parent's code before an adult's action. Nothing is asked where no
// code is set; a wrong code, a cancel or the wait after five tries refuse.
class ParentGate
{
public:
    // The code typed, or none when the parent cancels.
    using Ask = std::function<std::optional<QString>(QWidget *parent, const QString &action)>;
    // A refusal, told to the parent.
    using Tell = std::function<void(QWidget *parent, const QString &text)>;

    explicit ParentGate(ParentCode &code, Ask ask = askInDialog, Tell tell = tellInBox);

    // Whether the action (its French name, "retirer Tom") may go on.
    bool allow(QWidget *parent, const QString &action);

    static std::optional<QString> askInDialog(QWidget *parent, const QString &action);
    static void tellInBox(QWidget *parent, const QString &text);

private:
    ParentCode &m_code;
    Ask m_ask;
    Tell m_tell;
};

// A code typed in a dialog that hides it, under `label`; none when cancelled.
std::optional<QString> askCode(QWidget *parent, const QString &label);

// The refusal's words while the wait lasts.
QString waitText(int seconds);

// For an action of the carnet window that changes anything: the parent code
// of the user's settings, asked where one is set. One line at the action:
// if (!parentAllows(this, QStringLiteral("changer la révision"))) return;
bool parentAllows(QWidget *parent, const QString &action, ParentGate::Ask ask = ParentGate::askInDialog,
                  ParentGate::Tell tell = ParentGate::tellInBox);
