// Form1's handler that draws a question.

#include "window/main_window.h"

#include "services/clock.h"
#include "services/random_source.h"

#include <algorithm>
#include <cmath>

namespace {

// Which tests an attempt must pass, and where the second factor is drawn.
struct Rules
{
    int low = 0, high = 0; // second factor range, inclusive
    bool scaleByLimite = true; // draw r × Limite as designed, or spread over low..high
    bool testOldRep = true;
    bool testAvoid = true;
};

} // namespace

void Form1::NewQuestion()
{
    for (qint16 i = 0; i <= 109; ++i)
        R(i).setForeColor(Black);
    setIntervalFromSpeed();

    // The second factor is never drawn outside 0..11, so every product has a cell.
    const int limite = Limite.value(), limiteB = LimiteB.value();
    Rules rules{0, std::min(limite, 12) - 1};
    const bool avoid = Check1->Value() == 1;
    auto accepted = [&](int first, int second, const Rules &r) {
        if (r.scaleByLimite ? (second > limite || second < limiteB) : (second < r.low || second > r.high))
            return false;
        if (r.testOldRep && first * second == oldRep.value())
            return false;
        if (r.testAvoid && avoid && (first < 2 || second < 2 || second == 10 || first == 10))
            return false;
        return true;
    };
    auto admissible = [&](const Rules &r) {
        for (int second = r.low; second <= r.high; ++second)
            for (int first = 0; first <= 9; ++first)
                if (accepted(first, second, r))
                    return true;
        return false;
    };
    // Settings that leave no question are relaxed step by step rather than
    // drawing forever: the previous product, then the avoid option, then the bounds.
    if (!admissible(rules))
        rules.testOldRep = false;
    if (!admissible(rules))
        rules.testAvoid = false;
    if (!admissible(rules)) {
        const int top = std::clamp(limite - 1, 0, 11), bottom = std::clamp(limiteB, 0, 11);
        rules = {std::min(top, bottom), std::max(top, bottom), false, false, false};
    }

    for (;;) {
        m_services.random->Randomize(m_services.clock->Timer());
        Text1->setText(QString::number(int(std::floor(m_services.random->Rnd() * 10))));
        const float r = m_services.random->Rnd();
        const int second = rules.scaleByLimite ? int(std::floor(r * float(rules.high + 1)))
                                               : rules.low + int(std::floor(r * float(rules.high - rules.low + 1)));
        Text2->setText(QString::number(second));
        if (accepted(int(LeadingNumber(Text1->Text())), int(LeadingNumber(Text2->Text())), rules))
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
}
