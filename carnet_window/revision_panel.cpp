// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/revision_panel.h"

#include "carnet_window/figures_models.h"
#include "carnet/parent_code.h"
#include "carnet/revision.h"
#include "carnet_window/parent_gate.h"
#include "services/settings_file.h"
#include "services/settings_store.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Tenths with a decimal comma: "0,5", "12".
QString frenchDays(double days)
{
    // Rounding to whole tenths comes first, so the decimal is dropped whenever it would be zero:
    // 0.5 gives 5 tenths and "0,5", while 11.96 gives 120 tenths and "12".
    const long tenths = std::lround(days * 10);
    return tenths % 10 ? QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10) : QString::number(tenths / 10);
}

QString nameOf(ScreenFact fact, FactWording wording)
{
    return wording == FactWording::Spoken ? spokenFact(fact.left, fact.right) : factName(fact);
}

} // namespace

// Facts are named in the order received. The ellipsis appears only when some are left out: nine
// facts with `shown` at 8 give eight names and " …", eight facts give no ellipsis.
QString dueLine(const std::vector<ScreenFact> &facts, int shown, FactWording wording)
{
    if (facts.empty())
        return QStringLiteral("À revoir maintenant : rien");
    QStringList names;
    for (size_t i = 0; i < facts.size() && int(i) < shown; ++i)
        names << nameOf(facts[i], wording);
    return QStringLiteral("À revoir maintenant : ") + names.join(QStringLiteral(", "))
        + (int(facts.size()) > shown ? QStringLiteral(" …") : QString());
}

QString estimatedState(const RevisionPlanner &planner, ScreenFact fact, qint64 nowMsecs, FactWording wording)
{
    const QString name = nameOf(fact, wording) + QStringLiteral(" : ");
    const std::optional<double> recall = planner.recall(fact, nowMsecs);
    // This return has to precede the lines below, which dereference the recall.
    if (!recall)
        return name + QStringLiteral("jamais répondu, pas d'estimation");
    const double halfLife = planner.state(fact).halfLife;
    // The first arg() fills %1, then the three-string one fills %2 to %4 together. "jour" stays
    // singular below 2, as French wants: 1.5 gives "1,5 jour", 2 gives "2 jours". The due test
    // takes the unrounded recall, the threshold itself included.
    return name
        + QStringLiteral("mémoire estimée %1 % (demi-vie %2 jour%3)%4")
              .arg(std::lround(*recall * 100))
              .arg(frenchDays(halfLife), halfLife >= 2 ? QStringLiteral("s") : QString(),
                   *recall <= planner.rule().dueRecall ? QStringLiteral(", à revoir") : QString());
}

RevisionPanel::RevisionPanel(const std::vector<JudgedAnswer> &answers, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
{
    m_due = new QLabel(this);
    m_due->setWordWrap(true);
    m_due->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fact = new QLabel(this);
    m_fact->setAccessibleDescription(QStringLiteral("Révision du fait choisi"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_due);
    layout->addWidget(m_fact);
    // Both labels must exist by now, since this call writes to them. No fact is chosen yet, so the
    // second stays blank until showFact().
    setAnswers(answers, now);
}

void RevisionPanel::setAnswers(const std::vector<JudgedAnswer> &answers, const QDateTime &now)
{
    // Kept for later showFact() calls: a fact chosen afterwards is estimated at this moment, the
    // same one as the due list, not at the time of the click.
    m_nowMsecs = now.toMSecsSinceEpoch();
    m_planner.replay(answers);
    const std::vector<ScreenFact> due = m_planner.due(m_nowMsecs);
    m_due->setText(dueLine(due));
    m_due->setAccessibleName(dueLine(due, 8, FactWording::Spoken));
    // The text on display was worked out from the previous answers and time, so it is written
    // again.
    if (m_shown)
        showFact(m_shown->left, m_shown->right);
}

void RevisionPanel::showFact(int a, int b)
{
    m_shown = ScreenFact{a, b};
    m_fact->setText(estimatedState(m_planner, {a, b}, m_nowMsecs));
    m_fact->setAccessibleName(estimatedState(m_planner, {a, b}, m_nowMsecs, FactWording::Spoken));
}

// The handler below keeps a reference to `settings`, which must therefore outlive the check box;
// the other arguments are copied.
void RevisionPanel::offerSwitch(IniSettingsStore &settings, const QString &appName, ParentGate::Ask ask,
                                ParentGate::Tell tell)
{
    m_switch = new QCheckBox(QStringLiteral("Faire réviser les faits à revoir"), this);
    // Set before the signal is connected, so that showing the stored choice neither asks for the
    // parent code nor writes anything.
    m_switch->setChecked(revisionWanted(settings, appName));
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    // The first usable file that holds the key supplies the note, even if its value turns the
    // switch off; later files are not read.
    for (const QString &file : settings.systemFilesFor(appName)) {
        const SettingsFile school = SettingsFile::read(file);
        const QVariant value = school.values.value(QStringLiteral("carnet/revision"));
        if (school.state == SettingsFile::State::Usable && value.isValid()) {
            m_note->setText(QStringLiteral("Le fichier de l'école (%1) met revision=%2 ; la case l'emporte "
                                           "pour vous dès qu'elle est changée.")
                                .arg(QDir::toNativeSeparators(file), value.toString()));
            break;
        }
    }
    m_note->setVisible(!m_note->text().isEmpty());
    layout()->addWidget(m_switch);
    layout()->addWidget(m_note);
    connect(m_switch, &QCheckBox::toggled, this, [this, &settings, appName, ask, tell](bool on) {
        ParentCode code(settings, appName);
        // The box has already changed when this runs, so a refusal puts it back. Without the
        // blocker, that would emit toggled again and ask a second time.
        if (!ParentGate(code, ask, tell).allow(this, QStringLiteral("changer la révision"))) {
            const QSignalBlocker unchanged(m_switch);
            m_switch->setChecked(!on);
            return;
        }
        // Unticking writes "0" instead of removing the key, so a refusal of the revision is
        // recorded as a choice too.
        settings.WriteSetting(appName, QStringLiteral("carnet"), QStringLiteral("revision"),
                              on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

QString RevisionPanel::dueText() const { return m_due->text(); }
QString RevisionPanel::factText() const { return m_fact->text(); }
// The note exists only once offerSwitch() has run; before that the answer is an empty string.
QString RevisionPanel::switchNote() const { return m_note ? m_note->text() : QString(); }
