// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's handler that draws a question.

#include "window/main_window.h"

#include "carnet/carnet.h"
#include "game/question_rules.h"
#include "services/clock.h"
#include "services/random_source.h"

void Form1::NewQuestion()
{
    for (qint16 i = 0; i <= 109; ++i)
        R(i).setForeColor(Black);
    setIntervalFromSpeed();

    const QuestionRules rules(Limite.value(), LimiteB.value(), oldRep.value(), Check1->Value() == 1);
    // With the révision, the carnet may name the fact; the boxes trade places
    // below, so Text1 shows on the left unless Text2 is on the right now.
    const bool text1Left = Text2->Left() != 2835;
    const std::optional<std::pair<int, int>> planned = m_services.carnet
        ? m_services.carnet->plannedFact([&rules, text1Left](int left, int right) {
              return text1Left ? rules.drawable(left, right) : rules.drawable(right, left);
          })
        : std::nullopt;
    if (planned) {
        Text1->setText(QString::number(text1Left ? planned->first : planned->second));
        Text2->setText(QString::number(text1Left ? planned->second : planned->first));
    }
    while (!planned) {
        m_services.random->Randomize(m_services.clock->Timer());
        Text1->setText(QString::number(QuestionRules::firstFactor(m_services.random->Rnd())));
        Text2->setText(QString::number(rules.secondFactor(m_services.random->Rnd())));
        if (rules.accepts(int(LeadingNumber(Text1->Text())), int(LeadingNumber(Text2->Text()))))
            break;
    }

    if (Text2->Left() == 2835) {
        Text2->setLeft(450);
        Text1->setLeft(2835);
    } else {
        Text1->setLeft(450);
        Text2->setLeft(2835);
    }
    oldRep = Int16::from(LeadingNumber(Text1->Text()) * LeadingNumber(Text2->Text()));
    noteQuestionShown();
}

// Goes by position on screen: with Text2 at 450 and Text1 at 2835, Text2 comes first.
std::pair<ctl::TextBox *, ctl::TextBox *> Form1::factorsAsDrawn() const
{
    if (Text2->Left() < Text1->Left())
        return {Text2, Text1};
    return {Text1, Text2};
}
