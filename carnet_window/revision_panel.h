// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet_window/parent_gate.h"

#include "carnet/figures.h"
#include "carnet/planner.h"

#include <QDateTime>
#include <QWidget>

#include <optional>
#include <vector>

class IniSettingsStore;
class QCheckBox;
class QLabel;

// What the révision makes of a carnet: the facts due now, the estimated
// state of the fact chosen in the grid and, for one's own carnet, the switch.
class RevisionPanel : public QWidget
{
    Q_OBJECT
public:
    RevisionPanel(const std::vector<JudgedAnswer> &answers, const QDateTime &now, QWidget *parent = nullptr);

    // The carnet read again: what is due, and the chosen fact's state, now.
    void setAnswers(const std::vector<JudgedAnswer> &answers, const QDateTime &now);
    void showFact(int a, int b);
    // The check box for one's own carnet: written to the user's file once the
    // parent code of that file allows it, and told when the school's file
    // sets the switch too.
    void offerSwitch(IniSettingsStore &settings, const QString &appName, ParentGate::Ask ask = ParentGate::askInDialog,
                     ParentGate::Tell tell = ParentGate::tellInBox);

    QString dueText() const;
    QString factText() const;
    QCheckBox *switchBox() const { return m_switch; }
    QString switchNote() const;

private:
    RevisionPlanner m_planner;
    qint64 m_nowMsecs = 0;
    std::optional<ScreenFact> m_shown;
    QLabel *m_due = nullptr;
    QLabel *m_fact = nullptr;
    QCheckBox *m_switch = nullptr;
    QLabel *m_note = nullptr;
};

// How a fact is named: as the screen writes it, or as it is spoken ("7 fois 8").
enum class FactWording { Screen, Spoken };
// "À revoir maintenant : 7 X 8, 6 X 9 …", at most `shown` facts named.
QString dueLine(const std::vector<ScreenFact> &facts, int shown = 8, FactWording wording = FactWording::Screen);
// "7 X 8 : mémoire estimée 25 % (demi-vie 0,5 jour), à revoir"
QString estimatedState(const RevisionPlanner &planner, ScreenFact fact, qint64 nowMsecs,
                       FactWording wording = FactWording::Screen);
