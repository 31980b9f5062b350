// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1 as a screen reader hears it: accessible roles, names, values and
// actions where Qt's defaults do not serve, and the announcements of the game.

#include "window/accessibility.h"

#include "window/controls/label_accessible.h"
#include "window/main_window.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>

#include <algorithm>

namespace {

enum class Kind { Window, Grid, Gauge, Message };

// What the factory needs to know of a widget of the window.
struct Described
{
    Kind kind;
    QPointer<ScreenReaderView> view;
    std::function<double()> value, maximum; // gauges
    std::function<QString()> name;           // the message frame
};

QHash<const QObject *, Described> &described()
{
    static QHash<const QObject *, Described> table;
    return table;
}

// Qt's interfaces for labels do not know our cells and bars: these do.
class Ours
{
public:
    virtual ~Ours() = default;
};

class CellAccessible : public ctl::LabelAccessible, public Ours
{
public:
    CellAccessible(ctl::Label *cell, ScreenReaderView *view)
        : ctl::LabelAccessible(cell, QAccessible::Button), m_view(view) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return ctl::LabelAccessible::interface_cast(t);
    }
    // "Press" for Qt's clients, "click" as other toolkits' push buttons name it.
    QStringList actionNames() const override { return {pressAction(), QStringLiteral("click")}; }
    QString localizedActionDescription(const QString &) const override
    {
        return QStringLiteral("Répondre ce nombre");
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction() || action == QLatin1String("click")) {
            // The answer's pause must not hold the caller's reply.
            QPointer<ctl::Label> cell = label();
            QMetaObject::invokeMethod(
                m_view, [view = m_view, cell] { if (view && cell) view->press(cell); }, Qt::QueuedConnection);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<ScreenReaderView> m_view;
};

class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public Ours
{
public:
    GaugeAccessible(QWidget *gauge, std::function<double()> value, std::function<double()> maximum)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar), m_value(std::move(value)), m_maximum(std::move(maximum)) {}

    // The bar inside is the value, not a child of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QStringList actionNames() const override { return {}; }

    QVariant currentValue() const override { return std::clamp(m_value(), 0.0, m_maximum()); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return m_maximum(); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    std::function<double()> m_value, m_maximum;
};

// The frame that shows the correction and the end of a game: a notification
// that a screen reader speaks when it appears, named by what it shows.
class MessageAccessible : public QAccessibleWidget, public Ours
{
public:
    MessageAccessible(QWidget *frame, std::function<QString()> name)
        : QAccessibleWidget(frame, QAccessible::Notification), m_name(std::move(name)) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_name();
        return QAccessibleWidget::text(t);
    }

private:
    std::function<QString()> m_name;
};

class WindowAccessible : public QAccessibleWidget, public Ours
{
public:
    WindowAccessible(Form1 *form, ScreenReaderView *view) : QAccessibleWidget(form, QAccessible::Window), m_view(view) {}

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
        return m_view ? m_view->readingOrder(all) : all;
    }

    QPointer<ScreenReaderView> m_view;
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<Form1 *>(object)) {
        const auto it = described().constFind(form);
        return new WindowAccessible(form, it != described().constEnd() ? it->view.data() : nullptr);
    }
    // A cell is any label of the grid, also one made after start-up.
    if (ctl::Label *label = ctl::Label::of(object)) {
        const auto grid = described().constFind(label->container()->client());
        if (grid != described().constEnd() && grid->kind == Kind::Grid)
            return new CellAccessible(label, grid->view);
        return new ctl::LabelAccessible(label);
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const auto it = described().constFind(widget);
    if (it != described().constEnd()) {
        switch (it->kind) {
        case Kind::Gauge:
            return new GaugeAccessible(widget, it->value, it->maximum);
        case Kind::Message:
            return new MessageAccessible(widget, it->name);
        case Kind::Window:
        case Kind::Grid:
            break;
        }
    }
    return nullptr;
}

// An interface Qt made while the window was being built is made again, ours.
void renew(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (iface && !dynamic_cast<Ours *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void describe(QWidget *widget, Described what)
{
    described().insert(widget, std::move(what));
    QObject::connect(widget, &QObject::destroyed, [widget] { described().remove(widget); });
    renew(widget);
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
    installScreenReaderInterfaces();

    Form1 &f = m_form;
    describe(f.Frame1->widget(), {Kind::Grid, this});
    describe(f.Picture1->widget(), {Kind::Gauge, this, [&f] { return double(f.BR.value()); }, [&f] { return double(f.MAX.value()); }});
    describe(f.Picture2->widget(), {Kind::Gauge, this, [&f] { return double(f.MR.value()); }, [&f] { return double(f.MAX.value()); }});
    describe(f.Frame2->widget(), {Kind::Gauge, this, [&f] { return double(f.Label6->Width()); }, [&f] { return double(f.Frame2->Width()); }});
    describe(f.FraR->widget(), {Kind::Message, this, {}, {}, [&f] { return f.Label7->Caption(); }});
    // Screen readers of Qt 6.4's day cannot read its name and description
    // changes (it sends no text with them) but speak a notification that
    // appears: this one, out of sight beside the hidden focus box.
    m_announcer = new QWidget(&f);
    m_announcer->setGeometry(f.dummy->widget()->geometry().translated(0, f.dummy->widget()->height() * 2));
    describe(m_announcer, {Kind::Message, this, {}, {}, [this] { return m_announcement; }});
    f.R.forEach([](qint16, ctl::Label &cell) { renew(cell.widget()); });
    describe(&f, {Kind::Window, this});

    nameControls();
    connect(f.Label2, &ctl::Control::geometryChanged, this, [this] { gaugeMoved(m_form.Picture1->widget()); });
    connect(f.Label3, &ctl::Control::geometryChanged, this, [this] { gaugeMoved(m_form.Picture2->widget()); });
    connect(f.Label6, &ctl::Control::geometryChanged, this, [this] { gaugeMoved(m_form.Frame2->widget()); });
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
        {f.Text6, "Plus petite table"},
        {f.Text5, "Plus grande table"},
        {f.FRAAP, "Aide / A Propos"},
        {f.FrPoke, "Récompense"},
        {f.Image2, "Récompense"},
        {f.Image1, "Chiffrelune"},
    };
    for (const auto &[control, name] : names) {
        if (auto *label = qobject_cast<ctl::Label *>(control))
            label->setAccessibleName(QString::fromUtf8(name));
        else
            control->widget()->setAccessibleName(QString::fromUtf8(name));
    }
}

QString ScreenReaderView::questionPhrase() const
{
    const QString first = m_form.Text1->Text(), second = m_form.Text2->Text();
    if (first.isEmpty() || second.isEmpty())
        return {};
    return first + QStringLiteral(" fois ") + second;
}

std::vector<QObject *> ScreenReaderView::readingOrder(const std::vector<QObject *> &children) const
{
    const QObject *question[] = {m_form.Text1->widget(), m_form.Label5(0).widget(), m_form.Text2->widget(),
                                 m_form.Label5(1).widget()};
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

bool ScreenReaderView::eventFilter(QObject *watched, QEvent *event)
{
    Form1 &f = m_form;
    if (watched == f.FraR->widget() && event->type() == QEvent::Show) {
        // Its name is what it shows now: screen readers keep names until told.
        QAccessibleEvent renamed(f.FraR->widget(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        // A bad answer was just counted: the frame shows its correction, said
        // after the words the frame was designed with, and with the score
        // once the pause is over (nothing reaches a screen reader during it).
        const bool correction = f.MR.value() > m_lastMR;
        if (correction) {
            m_verdicts << QStringLiteral("C'est pas ça !!! ") + f.Label7->Caption();
        } else {
            m_verdicts << f.Label7->Caption();
            announceSoon();
        }
    } else if (watched == f.Fraconf->widget() && event->type() == QEvent::Hide) {
        notify(questionPhrase()); // the question comes out from under the panel
    }
    return false;
}

void ScreenReaderView::gaugeMoved(QWidget *gauge)
{
    if (!QAccessible::isActive())
        return; // no one to tell, and no interface to make for it
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(gauge);
    if (!iface || !iface->valueInterface())
        return;
    const QVariant value = iface->valueInterface()->currentValue();
    if (m_lastValues.value(gauge) == value)
        return; // a bar moved and resized at once changes one value
    m_lastValues.insert(gauge, value);
    QAccessibleValueChangeEvent changed(iface, value);
    QAccessible::updateAccessibility(&changed);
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
    Form1 &f = m_form;
    QStringList said;
    for (const QString &verdict : std::exchange(m_verdicts, {}))
        said << verdict.trimmed();
    const int br = f.BR.value(), mr = f.MR.value();
    if (said.isEmpty() && br > m_lastBR && mr == m_lastMR)
        said << rightAnswer();
    m_lastBR = br;
    m_lastMR = mr;
    const QString score = f.Label1->Caption().trimmed();
    if (score != m_lastScore) {
        m_lastScore = score;
        if (!score.isEmpty())
            said << score;
    }
    QWidget *focusBox = f.dummy->widget();
    // One description for the whole answer, its parts spoken as sentences.
    for (qsizetype i = 0; i + 1 < said.size(); ++i)
        if (!said[i].endsWith(u'.') && !said[i].endsWith(u'!') && !said[i].endsWith(u'?'))
            said[i] += u'.';
    if (!said.isEmpty())
        focusBox->setAccessibleDescription(said.join(u' '));
    const QString phrase = questionPhrase();
    const bool newQuestion = phrase != focusBox->accessibleName();
    if (newQuestion) {
        focusBox->setAccessibleName(phrase);
        f.setAccessibleDescription(phrase);
    }
    if (!said.isEmpty())
        notify(said.join(u' ') + (newQuestion && !phrase.isEmpty() ? QStringLiteral(" ") + phrase + u'.' : QString()));
}

void ScreenReaderView::notify(const QString &text)
{
    if (text.isEmpty())
        return;
    m_announcement = text;
    QAccessibleEvent renamed(m_announcer, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // Appearing is what is spoken.
    m_announcer->hide();
    m_announcer->show();
}
