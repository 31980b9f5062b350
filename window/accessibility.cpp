// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1 as a screen reader hears it: accessible roles, names, values and
// actions where Qt's defaults do not serve, and the announcements of the game.

#include "window/accessibility.h"

#include "window/controls/label_accessible.h"
#include "window/main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// The view of the window a widget is in, asked when it is needed: an
// interface may be made before the view, or outlive it.
ScreenReaderView *viewOf(const QWidget *widget)
{
    const QWidget *window = widget->window();
    return window->findChild<ScreenReaderView *>(QString(), Qt::FindDirectChildrenOnly);
}

// Qt's interfaces for labels do not know our cells and bars: these do.
class CellAccessible : public ctl::LabelAccessible
{
public:
    explicit CellAccessible(ctl::Label *cell) : ctl::LabelAccessible(cell, QAccessible::Button) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return ctl::LabelAccessible::interface_cast(t);
    }
    // "Press" for Qt's clients, "click" as other toolkits' push buttons name it.
    QStringList actionNames() const override { return {pressAction(), QStringLiteral("click")}; }
    QString localizedActionDescription(const QString &) const override { return QStringLiteral("Répondre ce nombre"); }
    void doAction(const QString &action) override
    {
        ScreenReaderView *view = viewOf(widget());
        if (view && (action == pressAction() || action == QLatin1String("click"))) {
            // The answer's pause must not hold the caller's reply.
            QPointer<ctl::Label> cell = label();
            QMetaObject::invokeMethod(
                view,
                [view = QPointer(view), cell] {
                    if (view && cell)
                        view->press(cell);
                },
                Qt::QueuedConnection);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    // The red cell is the one Enter would answer.
    QAccessible::State state() const override
    {
        QAccessible::State s = ctl::LabelAccessible::state();
        s.selectable = true;
        s.selected = label()->BackColor() == Red;
        return s;
    }
};

// A bar that only shows: its value is told as text, since Qt's AT-SPI bridge
// gives every value interface Increase and Decrease actions.
class GaugeAccessible : public QAccessibleWidget
{
public:
    explicit GaugeAccessible(QWidget *gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    // The bar inside is the value, not a child of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override { return {}; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description) {
            const ScreenReaderView *view = viewOf(widget());
            return view ? view->valueOf(widget()) : QString();
        }
        return QAccessibleWidget::text(t);
    }
};

// A frame named by what it shows: the one notification that a screen reader
// speaks when it appears, or the message frame, which is told through it.
class MessageAccessible : public QAccessibleWidget
{
public:
    MessageAccessible(QWidget *frame, QAccessible::Role role, std::function<QString()> name)
        : QAccessibleWidget(frame, role), m_name(std::move(name))
    {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_name();
        return QAccessibleWidget::text(t);
    }

private:
    std::function<QString()> m_name;
};

class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(Form1 *form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const std::vector<QObject *> all = children();
        if (index < 0 || index >= int(all.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(all[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const std::vector<QObject *> all = children();
        const auto it = std::find(all.begin(), all.end(), child->object());
        return it == all.end() ? -1 : int(it - all.begin());
    }

private:
    // Qt's order, the lowest first, with the question moved to the front.
    std::vector<QObject *> children() const
    {
        std::vector<QObject *> all;
        for (QObject *o : widget()->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
                all.push_back(w);
        const ScreenReaderView *view = viewOf(widget());
        return view ? view->readingOrder(all) : all;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<Form1 *>(object))
        return new WindowAccessible(form);
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new MessageAccessible(announcer, QAccessible::Notification, [announcer] { return announcer->text(); });
    ctl::Control *control = ctl::Control::of(object);
    if (!control)
        return nullptr;
    auto *label = qobject_cast<ctl::Label *>(control);
    switch (control->accessibleRole()) {
    case QAccessible::Button:
        if (label)
            return new CellAccessible(label);
        break;
    case QAccessible::ProgressBar: return new GaugeAccessible(control->widget());
    case QAccessible::Pane: {
        QWidget *frame = control->widget();
        return new MessageAccessible(frame, QAccessible::Pane, [frame] {
            const ScreenReaderView *view = viewOf(frame);
            return view ? view->nameOf(frame) : QString();
        });
    }
    default: break;
    }
    return label ? new ctl::LabelAccessible(label) : nullptr;
}

} // namespace

void installScreenReaderInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

ScreenReaderView::ScreenReaderView(Form1 &form) : QObject(&form), m_form(form)
{
    Form1 &f = m_form;
    // Screen readers of Qt 6.4's day cannot read its name and description
    // changes (it sends no text with them) but speak a notification that
    // appears: this one, out of sight beside the hidden focus box.
    m_announcer = new Announcer(&f);
    m_announcer->setGeometry(f.dummy->widget()->geometry().translated(0, f.dummy->widget()->height() * 2));
    // The cells the keys light have one of their own: a screen reader reads
    // a notification's name when it gets to it, and a cell told just before
    // a verdict would otherwise say the verdict twice.
    for (int i = 0; i < 3; ++i) {
        auto *cellAnnouncer = new Announcer(&f);
        cellAnnouncer->setGeometry(m_announcer->geometry().translated(0, m_announcer->height() * 2 * (i + 1)));
        m_cellAnnouncers.push_back(cellAnnouncer);
    }
    // The number typed is said whole once the child stops typing.
    m_typingStopped = new QTimer(this);
    m_typingStopped->setSingleShot(true);
    m_typingStopped->setInterval(600);
    connect(m_typingStopped, &QTimer::timeout, this, [this] {
        const int number = m_typed.toInt();
        if (m_lit && m_lit->BackColor() == Red && m_form.R.exists(qint16(number)) && m_lit == &m_form.R(qint16(number)))
            notify(m_cellAnnouncers[m_nextCellAnnouncer++ % m_cellAnnouncers.size()], m_lit->Caption());
    });
    // A focus that comes to the focus box with an answer has its name and
    // description read: the verdict is then not told a second time.
    // The window's own activation moves no focus within it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && now && now == m_form.dummy->widget() && (m_announcing || m_correcting))
            m_focusArrived = true;
    });

    nameControls();
    connect(f.Label6, &ctl::Control::geometryChanged, this, &ScreenReaderView::timeMoved);
    f.FraR->widget()->installEventFilter(this);
    f.Fraconf->widget()->installEventFilter(this);
    connect(f.Text1, &ctl::TextBox::Change, this, &ScreenReaderView::announceSoon);
    connect(f.Text2, &ctl::TextBox::Change, this, &ScreenReaderView::announceSoon);
}

void ScreenReaderView::nameControls()
{
    Form1 &f = m_form;
    const std::pair<ctl::Control *, const char *> names[] = {
        {f.Text1, "Premier facteur"},
        {&f.Label5(0), "fois"},
        {f.Text2, "Second facteur"},
        {&f.Label5(1), "égale"},
        {f.Frame2, "Temps"},
        {f.Picture1, "Bonnes réponses"},
        {f.Picture2, "Mauvaises réponses"},
        {f.Frame1, "Grille des réponses"},
        {f.Fraconf, "Configuration"},
        {f.Frame3, "Vitesse"},
        {f.Text4, "Plus petite table"},
        {f.Text3, "Plus grande table"},
        {f.Text6, "exemple : plus petite table 6"},
        {f.Text5, "exemple : plus grande table 8"},
        {f.Check4, "exemple : Eviter les 1 , 0 et 10"},
        {f.Check3, "exemple : Afficher les valeurs possibles"},
        {f.Command6, "exemple : Commencer"},
        {f.FRAAP, "Aide / A Propos"},
        {f.FrPoke, "Récompense"},
        {f.Image2, "Récompense"},
        {f.Image1, "Chiffrelune"},
    };
    // The title bar's dots are read out as words.
    f.setAccessibleName(QStringLiteral("Chiffrelune"));
    f.dummy->widget()->setAccessibleName(noQuestion());
    f.setAccessibleDescription(QString());
    for (const auto &[control, name] : names) {
        if (auto *label = qobject_cast<ctl::Label *>(control))
            label->setAccessibleName(QString::fromUtf8(name));
        else
            control->widget()->setAccessibleName(QString::fromUtf8(name));
    }
}

QString ScreenReaderView::spoken(const QString &shown)
{
    // A screen reader spells a lone "X" as a letter.
    QString text = shown;
    text.replace(QStringLiteral(" X "), QStringLiteral(" fois "));
    text.replace(QStringLiteral(" = "), QStringLiteral(" égale "));
    return text;
}

QString ScreenReaderView::questionPhrase() const
{
    const auto [left, right] = m_form.factorsAsDrawn();
    if (left->Text().isEmpty() || right->Text().isEmpty())
        return {};
    return left->Text() + QStringLiteral(" fois ") + right->Text();
}

int ScreenReaderView::timeUsed() const
{
    const ctl::Label *bar = m_form.Label6;
    const double shown = std::clamp(double(bar->Left() + bar->Width()), 0.0, double(m_form.Frame2->Width()));
    return int(std::lround(100 * shown / m_form.Frame2->Width()));
}

QString ScreenReaderView::valueOf(const QWidget *bar) const
{
    const Form1 &f = m_form;
    auto outOfGoal = [&f](const Int16 &count) {
        return QStringLiteral("%1 sur %2").arg(std::clamp(count.value(), qint16(0), f.MAX.value())).arg(f.MAX.value());
    };
    if (bar == f.Picture1->widget())
        return outOfGoal(f.BR);
    if (bar == f.Picture2->widget())
        return outOfGoal(f.MR);
    if (bar == f.Frame2->widget())
        return QStringLiteral("%1 %").arg(timeUsed());
    return {};
}

QString ScreenReaderView::nameOf(const QWidget *frame) const
{
    return frame == m_form.FraR->widget() ? spoken(m_form.Label7->Caption()) : QString();
}

std::vector<QObject *> ScreenReaderView::readingOrder(const std::vector<QObject *> &children) const
{
    const auto [left, right] = m_form.factorsAsDrawn();
    const QObject *question[] = {left->widget(), m_form.Label5(0).widget(), right->widget(), m_form.Label5(1).widget()};
    auto rank = [&](const QObject *o) {
        const auto it = std::find(std::begin(question), std::end(question), o);
        return int(it - std::begin(question));
    };
    std::vector<QObject *> ordered = children;
    std::stable_sort(ordered.begin(), ordered.end(), [&](QObject *a, QObject *b) { return rank(a) < rank(b); });
    return ordered;
}

void ScreenReaderView::press(ctl::Label *cell)
{
    m_form.R.forEach([cell](qint16, ctl::Label &label) {
        if (&label == cell)
            emit label.Click();
    });
}

void ScreenReaderView::cellHighlighted(int index, const QString &typed)
{
    if (!m_form.R.exists(qint16(index)))
        return;
    ctl::Label *cell = &m_form.R(qint16(index));
    for (ctl::Label *changed : {m_lit.data(), cell}) {
        if (!changed || !QAccessible::isActive())
            continue;
        QAccessible::State selected;
        selected.selected = true;
        QAccessibleStateChangeEvent event(changed->widget(), selected);
        QAccessible::updateAccessibility(&event);
    }
    m_lit = cell;
    Announcer *next = m_cellAnnouncers[m_nextCellAnnouncer++ % m_cellAnnouncers.size()];
    m_typed = typed;
    m_typingStopped->stop();
    if (typed.size() > 1) {
        notify(next, typed.right(1));
        m_typingStopped->start();
    } else {
        notify(next, cell->Caption());
    }
}

void ScreenReaderView::newGame()
{
    m_verdicts.clear();
    m_verdictsTold = 0;
    m_typingStopped->stop();
    m_lastScore.clear();
    m_lastBR = m_lastMR = 0;
    m_form.dummy->widget()->setAccessibleDescription(QString());
    m_announcer->setText(QString());
    for (Announcer *announcer : m_cellAnnouncers)
        announcer->setText(QString());
}

bool ScreenReaderView::eventFilter(QObject *watched, QEvent *event)
{
    Form1 &f = m_form;
    if (watched == f.FraR->widget() && event->type() == QEvent::Show) {
        f.Label7->setAccessibleName(spoken(f.Label7->Caption()));
        // Its name is what it shows now: screen readers keep names until told.
        QAccessibleEvent renamed(f.FraR->widget(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        // A bad answer was just counted: the frame shows its correction, said
        // now, after the words the frame was designed with, while it is shown;
        // the score and the next question follow once the pause is over.
        const bool correction = f.MR.value() > m_lastMR;
        m_correcting = correction;
        if (correction) {
            const bool timeOut = f.Label6->Width() > f.Frame2->Width();
            const QString verdict = (timeOut ? QStringLiteral("Temps écoulé ! ") : QString())
                + QStringLiteral("C'est pas ça !!! ") + spoken(f.Label7->Caption());
            m_verdicts << verdict;
            m_verdictsTold = m_verdicts.size();
            notify(verdict.trimmed() + u'.');
        } else {
            m_verdicts << spoken(f.Label7->Caption());
            if (f.FrPoke->Visible())
                m_verdicts << QStringLiteral(
                    "Pour rejouer, appuie sur Entrée : l'image se ferme, puis encore sur Entrée pour recommencer.");
            announceSoon();
        }
    } else if (watched == f.FraR->widget() && event->type() == QEvent::Hide) {
        m_correcting = false;
    } else if (watched == f.Fraconf->widget() && event->type() == QEvent::Hide) {
        // The question comes out from under the panel.
        const QString phrase = questionPhrase();
        f.dummy->widget()->setAccessibleName(phrase.isEmpty() ? noQuestion() : phrase);
        f.setAccessibleDescription(phrase);
        notify(phrase);
    }
    return false;
}

void ScreenReaderView::timeMoved()
{
    // Told once when the hint's quarter begins; the time-out is told with its verdict.
    const bool lastQuarter = float(m_form.Frame2->Width() * 0.75) < m_form.Label6->Width();
    const bool crossed = lastQuarter && !m_lastQuarter && m_form.Label6->Width() <= m_form.Frame2->Width();
    m_lastQuarter = lastQuarter;
    if (crossed && !m_form.Fraconf->Visible())
        notify(QStringLiteral("Temps : plus qu'un quart."));
}

void ScreenReaderView::announceSoon()
{
    // A question is drawn in several tries: speak only the one that stays.
    if (m_announcing)
        return;
    m_announcing = true;
    QMetaObject::invokeMethod(this, &ScreenReaderView::announce, Qt::QueuedConnection);
}

void ScreenReaderView::announce()
{
    m_announcing = false;
    const bool focusArrived = std::exchange(m_focusArrived, false);
    Form1 &f = m_form;
    // The yield before the correction's pause runs what was queued: the
    // verdict is said with the score, once the pause is over.
    if (m_correcting) {
        m_focusArrived = focusArrived;
        return;
    }
    QStringList said;
    for (const QString &verdict : std::exchange(m_verdicts, {}))
        said << verdict.trimmed();
    const qsizetype told = std::exchange(m_verdictsTold, 0);
    const int br = f.BR.value(), mr = f.MR.value();
    if (said.isEmpty() && br > m_lastBR && mr == m_lastMR)
        said << rightAnswer();
    m_lastBR = br;
    m_lastMR = mr;
    const QString score = f.Label1->Caption().trimmed();
    if (score != m_lastScore) {
        m_lastScore = score;
        if (!score.isEmpty()) {
            // After the win, the way to play again comes last.
            const qsizetype at = said.size() > 1 && f.FrPoke->Visible() ? said.size() - 1 : said.size();
            said.insert(at, score);
        }
    }
    QWidget *focusBox = f.dummy->widget();
    // One description for the whole answer, its parts spoken as sentences.
    for (qsizetype i = 0; i + 1 < said.size(); ++i)
        if (!said[i].endsWith(u'.') && !said[i].endsWith(u'!') && !said[i].endsWith(u'?'))
            said[i] += u'.';
    if (!said.isEmpty())
        focusBox->setAccessibleDescription(said.join(u' '));
    // Under the panel the question is not yet asked.
    const QString phrase = f.Fraconf->Visible() ? QString() : questionPhrase();
    const bool newQuestion = (phrase.isEmpty() ? noQuestion() : phrase) != focusBox->accessibleName();
    if (newQuestion) {
        focusBox->setAccessibleName(phrase.isEmpty() ? noQuestion() : phrase);
        f.setAccessibleDescription(phrase);
    }
    // What the correction said while it was shown is not said again.
    const QStringList untold = said.mid(std::min(told, said.size()));
    if (!untold.isEmpty() && !focusArrived)
        notify(untold.join(u' ')
               + (newQuestion && !phrase.isEmpty() ? QStringLiteral(" ") + phrase + u'.' : QString()));
}

void ScreenReaderView::notify(const QString &text) { notify(m_announcer, text); }

void ScreenReaderView::notify(Announcer *announcer, const QString &text)
{
    if (text.isEmpty())
        return;
    announcer->setText(text);
    QAccessibleEvent renamed(announcer, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // Appearing is what is spoken.
    announcer->hide();
    announcer->show();
}
