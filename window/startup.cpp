// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's start-up: Form_Load and the answer grid.

#include "window/main_window.h"

#include "services/settings_store.h"

namespace {

// A stored check-box value: the number the text holds, if it is 0, 1 or 2.
int checkValue(const QString &stored, int fallback)
{
    bool ok = false;
    const double number = stored.trimmed().toDouble(&ok);
    const std::optional<qint16> value = ok ? ToInt16(number) : std::nullopt;
    return value && *value >= 0 && *value <= 2 ? *value : fallback;
}

} // namespace

void Form1::Form_Load()
{
    SettingsStore &store = *m_services.settings;
    FRAAP->setLeft(15);
    FRAAP->setTop(30);
    FrPoke->setLeft(60);
    Text3->setText(store.ReadSetting(appName(), "data", "limite", "10"));
    Text4->setText(store.ReadSetting(appName(), "data", "limiteb", "0"));
    Check1->setValue(checkValue(store.ReadSetting(appName(), "data", "zero", "1"), 1));
    Check2->setValue(checkValue(store.ReadSetting(appName(), "data", "aide", "1"), 1));
    // A stored number out of range acts as the nearest one the game can hold.
    Limite = saturatedInt16(LeadingNumber(Text3->Text()) + 1);
    LimiteB = saturatedInt16(LeadingNumber(Text4->Text()));
    Option1(0).setValue(true);
    BuildGrid();
    UpdateScore();
    Command2_Click();
    CharGe = true;
    NewQuestion();
}

void Form1::BuildGrid()
{
    const ctl::Twips W = R(0).Width();
    const ctl::Twips H = R(0).Height();
    const ctl::Twips X = 10 * W + 11 * 50;
    R(0).setLeft(50);
    for (qint16 i = 1; i <= 109; ++i) {
        const ctl::Label &p = R(i - 1);
        ctl::Label &cell = R.Load(i);
        cell.setVisible(true);
        if (p.Left() + 2 * W < X)
            cell.move(p.Left() + W + 50, p.Top(), cell.Width(), cell.Height());
        else
            cell.move(R(0).Left(), p.Top() + H + 50, cell.Width(), cell.Height());
        cell.setCaption(QString::number(i));
    }
    Frame1->setWidth(X);
    Frame1->setHeight(R(109).Height() + R(109).Top() + 50);
}
