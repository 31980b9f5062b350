// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/parent_gate.h"

#include "carnet/parent_code.h"
#include "services/services.h"
#include "services/settings_store.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

// Puts an adult's action behind the parent code. parentAllows builds the code from the user's
// settings and a gate for one question; allow then asks, checks and tells the refusal. Asking and
// telling are functions handed in, by default the two dialogs below. The gate holds only a
// reference to the code, which must outlive it.
ParentGate::ParentGate(ParentCode &code, Ask ask, Tell tell)
    : m_code(code), m_ask(std::move(ask)), m_tell(std::move(tell))
{}

QString waitText(int seconds) { return QStringLiteral("Trop d'essais manqués : réessayez dans %1 s.").arg(seconds); }

bool ParentGate::allow(QWidget *parent, const QString &action)
{
    if (!m_code.isSet())
        return true;
    // Tested before asking, so that nobody types a code during the wait.
    if (const int wait = m_code.secondsToWait(); wait > 0) {
        m_tell(parent, waitText(wait));
        return false;
    }
    const std::optional<QString> typed = m_ask(parent, action);
    // A cancel refuses without a message.
    if (!typed)
        return false;
    switch (m_code.check(*typed)) {
    case ParentCode::Result::Right: return true;
    case ParentCode::Result::Wrong:
        // This wrong try may have started the wait itself, so the time is read again.
        if (const int wait = m_code.secondsToWait(); wait > 0)
            m_tell(parent, waitText(wait));
        else
            m_tell(parent, QStringLiteral("Ce n'est pas le code parent."));
        return false;
    case ParentCode::Result::Waiting: m_tell(parent, waitText(m_code.secondsToWait())); return false;
    }
    return false;
}

std::optional<QString> askCode(QWidget *parent, const QString &label)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Code parent"));
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Qt's own texts would be English: the program loads no translation.
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty text is still an answer, distinct from the cancel above.
    return dialog.textValue();
}

std::optional<QString> ParentGate::askInDialog(QWidget *parent, const QString &action)
{
    return askCode(parent, QStringLiteral("Pour %1, tapez le code parent :").arg(action));
}

void ParentGate::tellInBox(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QStringLiteral("Code parent"), text);
}

bool parentAllows(QWidget *parent, const QString &action, ParentGate::Ask ask, ParentGate::Tell tell)
{
    IniSettingsStore settings;
    // Named after the running program's file, and declared after the settings it refers to, so it
    // is destroyed before them.
    ParentCode code(settings, applicationNameOf(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    return ParentGate(code, std::move(ask), std::move(tell)).allow(parent, action);
}
