// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handlers for the configuration panel: the table bounds and the avoid option.

#include "window/main_window.h"

#include "services/settings_store.h"

namespace {

// A table typed that is not a number is taken as its leading number, as a
// school's file is, and told in the same words, on standard error.
void reportTypedTable(const ctl::TextBox &box, const char *key, const char *caption)
{
    const QString text = box.Text().trimmed();
    bool number = false;
    text.toDouble(&number);
    if (text.isEmpty() || number)
        return;
    qCWarning(lcSettings,
              "réglage douteux, pas un nombre entier de 0 à 11 : [data] %s=%s (saisi dans « %s », pris "
              "comme %s)",
              key, qPrintable(box.Text()), caption, qPrintable(numberText(LeadingNumber(box.Text()))));
}

} // namespace

void Form1::Text3_Change()
{
    if (!CharGe)
        return;
    // Numbers beyond the game's integers act as the largest ones it holds.
    reportTypedTable(*Text3, "limite", "et:");
    Limite = saturatedInt16(LeadingNumber(Text3->Text()) + 1);
    if (Limite > 2)
        NewQuestion();
    if (Limite > 11)
        Text3->setText("11");
    m_services.settings->WriteSetting(appName(), "data", "limite", numberText(LeadingNumber(Text3->Text())));
}

void Form1::Text4_Change()
{
    if (!CharGe)
        return;
    reportTypedTable(*Text4, "limiteb", "Entre");
    LimiteB = saturatedInt16(LeadingNumber(Text4->Text()));
    const Int16 highest = saturatedInt16(Limite.value() - 1.0); // -32768 stays -32768
    if (LimiteB > highest)
        Text4->setText(QString::number(highest.value()));
    if (LimiteB > 2)
        NewQuestion();
    if (LimiteB > 11)
        Text4->setText("11");
    m_services.settings->WriteSetting(appName(), "data", "limiteb", numberText(LeadingNumber(Text4->Text())));
}

void Form1::Check1_MouseUp(int, int, float, float)
{
    m_services.settings->WriteSetting(appName(), "data", "zero", QString::number(Check1->Value()));
}
