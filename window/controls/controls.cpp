// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/controls/controls.h"

#include "window/controls/look.h"

#include <QAccessible>
#include <QApplication>
#include <QBitmap>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

namespace ctl {

namespace {

// A widget that knows its control, whatever Qt class it is.
class OwnedWidget
{
public:
    explicit OwnedWidget(Control *owner) : m_owner(owner) {}
    Control *owner() const { return m_owner; }

private:
    Control *m_owner;
};

// Hands the widget's mouse events to its control once the widget has done its
// own part, so that, for instance, a check box has toggled before its mouse-up
// is raised, and draws the control's flat border over it. A hidden widget, or
// one in a hidden container, gets none.
template <class Base>
class Hooked : public Base, public OwnedWidget
{
public:
    Hooked(Control *owner, QWidget *parent) : Base(parent), OwnedWidget(owner) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        hook(event, [&] { Base::mousePressEvent(event); });
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        hook(event, [&] { Base::mouseReleaseEvent(event); });
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        hook(event, [&] { Base::mouseMoveEvent(event); });
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        hook(event, [&] { Base::mouseDoubleClickEvent(event); });
    }
    void paintEvent(QPaintEvent *event) override
    {
        Base::paintEvent(event);
        if (owner()->hasFlatBorder()) {
            QPainter painter(this);
            owner()->paintOver(painter, this->rect());
        }
    }

private:
    template <class OwnHandling>
    void hook(QMouseEvent *event, OwnHandling ownHandling)
    {
        if (!this->isVisible())
            return;
        ownHandling();
        event->accept(); // keep it from the container: a cell's move is not the frame's
        owner()->deliverMouse(event);
    }
};

// Check and option boxes are 13 px high by design: their indicators must fit.
class CompactIndicators : public QProxyStyle
{
public:
    // On the program's own style, not the desktop's.
    CompactIndicators() : QProxyStyle(QStyleFactory::create(ClassicStyle)) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: return 13;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameFocusRect || !drawKeyboardFocusFrame(option, painter))
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

QStyle *compactIndicators()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CompactIndicators;
        style->setParent(qApp); // lives as long as the application
    }
    return style;
}


int toPixels(Twips twips) { return int(std::lround(twips / TwipsPerPixel)); }

int mouseButton(Qt::MouseButtons buttons)
{
    int result = 0;
    if (buttons & Qt::LeftButton)
        result |= LeftButton;
    if (buttons & Qt::RightButton)
        result |= RightButton;
    if (buttons & Qt::MiddleButton)
        result |= MiddleButton;
    return result;
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    int result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        result |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        result |= AltMask;
    return result;
}

Qt::Alignment alignment(Align align)
{
    return (align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// A label's widget: the label paints it whole.
class LabelWidget : public Hooked<QLabel>
{
public:
    using Hooked<QLabel>::Hooked;
    Label *label() const { return static_cast<Label *>(owner()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Its own ground rather than autoFillBackground: Qt would cut every
        // opaque sibling out of the region left to paint, a region of ever
        // more rectangles across the grid's 110 cells.
        QPainter painter(this);
        if (!label()->isTransparent())
            painter.fillRect(rect(), palette().color(QPalette::Window));
        if (!text().isEmpty())
            // As a word-wrapping plain-text QLabel draws its text.
            style()->drawItemText(&painter, rect(),
                                  int(label()->alignment() | Qt::TextWordWrap | Qt::TextForceLeftToRight), palette(),
                                  true, text(), QPalette::WindowText);
        label()->paintOver(painter, rect());
    }
};

} // namespace

QColor toQColor(OleColor colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

static OleColor fromQColor(const QColor &colour)
{
    return OleColor(colour.red()) | OleColor(colour.green()) << 8 | OleColor(colour.blue()) << 16;
}

OleColor systemColour(SystemColour role)
{
    const QPalette palette = QApplication::palette();
    switch (role) {
    case SystemColour::ButtonFace: return fromQColor(palette.color(QPalette::Button));
    case SystemColour::ButtonText: return fromQColor(palette.color(QPalette::ButtonText));
    case SystemColour::WindowBackground: return fromQColor(palette.color(QPalette::Base));
    case SystemColour::WindowText: return fromQColor(palette.color(QPalette::Text));
    case SystemColour::ActiveBorder:
        return 0xB4B4B4; // the desktop offers no such role; a light grey like the classic one
    }
    return 0;
}

void Surface::adopt(Control *child) { m_children.push_back(child); }

void Surface::stackAmongDrawn(Control *lightweight)
{
    // Beneath the lowest of the other controls, as a drawn control lies.
    for (QObject *object : m_client->children())
        for (Control *child : m_children)
            if (!child->isLightweight() && child->widget() == object) {
                lightweight->widget()->stackUnder(child->widget());
                return;
            }
}

void Surface::restack()
{
    // raise() puts a widget on top of its siblings: raise from the bottom up.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->isLightweight())
            (*it)->widget()->raise();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (!(*it)->isLightweight())
            (*it)->widget()->raise();
}

QButtonGroup *Surface::optionGroup()
{
    if (!m_options)
        m_options = new QButtonGroup(m_client);
    return m_options;
}

Control *Control::of(const QObject *widget)
{
    auto *owned = dynamic_cast<const OwnedWidget *>(widget);
    return owned ? owned->owner() : nullptr;
}

Control::Control(QWidget *widget, Surface *container, const Design &design)
    : QObject(container->client()), m_widget(nullptr), m_container(container), m_design(design), m_left(design.left),
      m_top(design.top), m_width(design.width), m_height(design.height), m_tabIndex(design.tabIndex),
      m_visible(design.visible)
{
    container->adopt(this);
    if (widget)
        attachWidget(widget);
}

void Control::attachWidget(QWidget *widget)
{
    m_widget = widget;
    applyGeometry();
    applyFont(m_design.font);
    if (!m_design.toolTip.isEmpty())
        m_widget->setToolTip(m_design.toolTip);
    if (!m_design.cursor.isEmpty()) {
        // Read when first shown: a pointer that is never seen costs no start-up.
        if (m_visible && m_container->client()->isVisible())
            applyCursor();
        else
            m_widget->installEventFilter(this);
    }
    // Also shows a control made after its window was shown.
    m_widget->setVisible(m_visible);
}

void Control::applyCursor()
{
    const QPixmap pointer = picture(m_design.cursor).pixmap(QSize(32, 32));
    // The pictures put a pointing hand's fingertip at (10, 1); others point from their centre.
    // The platform takes the hotspot in the pixmap's own pixels.
    const bool hand = m_design.cursor.contains(QLatin1String("hand"));
    const qreal scale = pointer.devicePixelRatio();
    m_widget->setCursor(
        QCursor(pointer, hand ? int(10 * scale) : pointer.width() / 2, hand ? int(1 * scale) : pointer.height() / 2));
}

bool Control::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::Show && !m_design.cursor.isEmpty()
        && !m_widget->testAttribute(Qt::WA_SetCursor)) {
        applyCursor();
        m_widget->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

QRect Control::geometry() const
{
    const int x0 = toPixels(m_left), y0 = toPixels(m_top);
    const int x1 = toPixels(m_left + m_width), y1 = toPixels(m_top + m_height);
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Control::applyGeometry() { m_widget->setGeometry(geometry()); }

QFont Control::makeFont(const FontSpec &wanted)
{
    QFont font(wanted.family);
    // Sizes are for 96 dots per inch, the scale of the twips.
    font.setPixelSize(int(std::lround(wanted.points * 96.0 / 72.0)));
    font.setBold(wanted.bold);
    font.setUnderline(wanted.underline);
    return font;
}

void Control::applyFont(const FontSpec &wanted)
{
    if (!wanted.family.isEmpty())
        m_widget->setFont(makeFont(wanted));
}

void Control::paintColour(int role, OleColor colour)
{
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::ColorRole(role), toQColor(colour));
    m_widget->setPalette(palette);
}

void Control::paintOver(QPainter &painter, const QRect &r) const
{
    if (m_design.border != Border::Flat)
        return;
    // Four strips one pixel wide along the inside of the edge: a pen's line,
    // centred on the edge, would lose half its width on a denser screen.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::black);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::black);
}

void Control::setLeft(Twips left) { move(left, m_top, m_width, m_height); }
void Control::setTop(Twips top) { move(m_left, top, m_width, m_height); }
void Control::setWidth(Twips width) { move(m_left, m_top, width, m_height); }
void Control::setHeight(Twips height) { move(m_left, m_top, m_width, height); }

void Control::move(Twips left, Twips top, Twips width, Twips height)
{
    const QRect before = geometry();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    applyGeometry();
    if (geometry() != before)
        emit geometryChanged();
}

bool Control::Visible() const { return !m_widget->isHidden(); }

void Control::setVisible(bool visible)
{
    if (visible != Visible()) {
        m_visible = visible;
        m_widget->setVisible(visible);
    }
}

void Control::deliverMouse(QMouseEvent *event)
{
    const float x = float(event->position().x() * TwipsPerPixel);
    const float y = float(event->position().y() * TwipsPerPixel);
    const int shift = shiftState(event->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_armed = event->button() == Qt::LeftButton;
        emit MouseDown(mouseButton(event->button()), shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click makes no click.
        m_armed = false;
        emit MouseDown(mouseButton(event->button()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        const bool click = m_armed && event->button() == Qt::LeftButton
            && QRect(QPoint(), geometry().size()).contains(event->position().toPoint());
        m_armed = false;
        emit MouseUp(mouseButton(event->button()), shift, x, y);
        if (click && synthesisesClick())
            emit Click();
        break;
    }
    case QEvent::MouseMove: emit MouseMove(mouseButton(event->buttons()), shift, x, y); break;
    default: break;
    }
}

// ---- Label

Label::Label(Surface *container, const Design &design) : Control(nullptr, container, design)
{
    auto *widget = new LabelWidget(this, container->client());
    widget->setTextFormat(Qt::PlainText);
    widget->setText(design.caption);
    m_back = design.back.value_or(systemColour(SystemColour::ButtonFace));
    m_fore = design.fore.value_or(systemColour(SystemColour::ButtonText));
    // One palette for both: each setPalette is resolved and sent to the widget.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(m_back));
    palette.setColor(QPalette::WindowText, toQColor(m_fore));
    widget->setPalette(palette);
    // What lies under an opaque one need not be painted first.
    widget->setAttribute(Qt::WA_OpaquePaintEvent, !design.transparent);
    attachWidget(widget);
    container->stackAmongDrawn(this);
}

static QLabel *asQLabel(QWidget *widget) { return static_cast<QLabel *>(widget); }

void Label::setFocusPolicy(Qt::FocusPolicy policy) { m_widget->setFocusPolicy(policy); }

QString Label::accessibleName() const
{
    const QString given = m_widget->accessibleName();
    return given.isEmpty() ? Caption() : given;
}

void Label::setAccessibleName(const QString &name) { m_widget->setAccessibleName(name); }

bool Label::isShowing() const { return m_widget->isVisible(); }

QFont Label::font() const { return m_widget->font(); }

Qt::Alignment Label::alignment() const
{
    return m_design.align == Align::Centre ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
}

QString Label::Caption() const { return asQLabel(m_widget)->text(); }

void Label::setCaption(const QString &caption)
{
    // QLabel tells assistive tools of the new name, also while hidden.
    if (caption != Caption())
        asQLabel(m_widget)->setText(caption);
}

void Label::setBackColor(OleColor colour)
{
    if (colour == m_back)
        return; // no repaint for a colour that does not change
    m_back = colour;
    paintColour(QPalette::Window, colour);
}

void Label::setForeColor(OleColor colour)
{
    if (colour == m_fore)
        return;
    m_fore = colour;
    paintColour(QPalette::WindowText, colour);
}

Label *Label::copy() const
{
    Design design = m_design;
    design.left = Left();
    design.top = Top();
    design.width = Width();
    design.height = Height();
    design.caption = Caption();
    design.back = m_back;
    design.fore = m_fore;
    design.visible = false;
    auto *element = new Label(m_container, design);
    element->m_widget->setMouseTracking(m_widget->hasMouseTracking());
    element->m_widget->setAccessibleName(m_widget->accessibleName());
    return element;
}

// ---- TextBox

TextBox::TextBox(Surface *container, const Design &design)
    : Control(new Hooked<QLineEdit>(this, container->client()), container, design)
{
    QLineEdit *e = edit();
    e->setText(design.caption);
    e->setAlignment(alignment(design.align));
    e->setFrame(design.border == Border::Sunken);
    e->setReadOnly(design.readOnly);
    if (design.fore || design.back) {
        QPalette palette = e->palette();
        if (design.fore)
            palette.setColor(QPalette::Text, toQColor(*design.fore));
        if (design.back)
            palette.setColor(QPalette::Base, toQColor(*design.back));
        e->setPalette(palette);
    }
    // Qt raises it at once and only for a different text, from typing and
    // from the program alike.
    connect(e, &QLineEdit::textChanged, this, &TextBox::Change);
}

QLineEdit *TextBox::edit() const { return static_cast<QLineEdit *>(m_widget); }

QString TextBox::Text() const { return edit()->text(); }

void TextBox::setText(const QString &text) { edit()->setText(text); }

void TextBox::SetFocus() { m_widget->setFocus(Qt::OtherFocusReason); }

// ---- Frame

Frame::Frame(Surface *container, const Design &design)
    : Control(new Hooked<QWidget>(this, container->client()), container, design), m_surface(m_widget)
{
    m_widget->setAutoFillBackground(true);
    paintColour(QPalette::Window, design.back.value_or(systemColour(SystemColour::ButtonFace)));
}

// ---- PictureBox

PictureBox::PictureBox(Surface *container, const Design &design)
    : Control(new Hooked<QWidget>(this, container->client()), container, design), m_client(new QWidget(m_widget)),
      m_surface(m_client)
{
    // The border is outside the inner area: children are placed and clipped inside it.
    m_widget->setAutoFillBackground(true);
    m_client->setAutoFillBackground(true);
    const int border = design.border == Border::Flat ? 1 : 0;
    m_client->setGeometry(m_widget->rect().adjusted(border, border, -border, -border));
    paintColour(QPalette::Window, design.back.value_or(systemColour(SystemColour::ButtonFace)));
    // Presses on the inner area reach the picture box: a plain widget passes them up.
    m_client->setPalette(m_widget->palette());
}

// ---- CommandButton

CommandButton::CommandButton(Surface *container, const Design &design)
    : Control(new Hooked<QToolButton>(this, container->client()), container, design)
{
    QToolButton *b = button();
    b->setText(design.caption);
    b->setFocusPolicy(Qt::StrongFocus);
    if (design.graphical && !design.picture.isEmpty()) {
        b->setIcon(picture(design.picture));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    connect(b, &QToolButton::clicked, this, &Control::Click);
}

QToolButton *CommandButton::button() const { return static_cast<QToolButton *>(m_widget); }
QString CommandButton::Caption() const { return button()->text(); }
void CommandButton::setCaption(const QString &caption)
{
    if (caption != button()->text())
        button()->setText(caption);
}

// ---- CheckBox

CheckBox::CheckBox(Surface *container, const Design &design)
    : Control(new Hooked<QCheckBox>(this, container->client()), container, design)
{
    QCheckBox *b = box();
    b->setStyle(compactIndicators());
    b->setText(design.caption);
    b->setFocusPolicy(Qt::StrongFocus);
    if (design.fore) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::WindowText, toQColor(*design.fore));
        b->setPalette(palette);
    }
    // A click leaves the greyed state for good: from then on it toggles clear and ticked.
    connect(b, &QCheckBox::clicked, this, [this] {
        if (box()->isTristate() && Value() != 2)
            box()->setTristate(false);
        emit Click();
    });
}

QCheckBox *CheckBox::box() const { return static_cast<QCheckBox *>(m_widget); }

int CheckBox::Value() const
{
    switch (box()->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

void CheckBox::setValue(int value)
{
    if (value < 0 || value > 2)
        throw RuntimeError(RuntimeError::TypeMismatch, "valeur de case à cocher incorrecte : " + std::to_string(value));
    box()->setTristate(value == 2);
    box()->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

// ---- OptionButton

OptionButton::OptionButton(Surface *container, const Design &design)
    : Control(new Hooked<QRadioButton>(this, container->client()), container, design)
{
    radio()->setStyle(compactIndicators());
    radio()->setText(design.caption);
    radio()->setFocusPolicy(Qt::StrongFocus);
    // Qt's own exclusivity would join the options of nested containers.
    container->optionGroup()->addButton(radio());
    connect(radio(), &QRadioButton::clicked, this, &Control::Click);
}

QRadioButton *OptionButton::radio() const { return static_cast<QRadioButton *>(m_widget); }
QString OptionButton::Caption() const { return radio()->text(); }
bool OptionButton::Value() const { return radio()->isChecked(); }

void OptionButton::setValue(bool value)
{
    if (!value) {
        // An exclusive group does not let its checked button clear itself.
        QButtonGroup *group = m_container->optionGroup();
        group->setExclusive(false);
        radio()->setChecked(false);
        group->setExclusive(true);
        return;
    }
    radio()->setChecked(true);
    emit Click();
}

// ---- Image

Image::Image(Surface *container, const Design &design)
    : Control(new Hooked<QLabel>(this, container->client()), container, design)
{
    container->stackAmongDrawn(this);
    static_cast<QLabel *>(m_widget)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::setPicture(const QPixmap &picture)
{
    // Drawn at its own pixel size, whatever the control's size.
    static_cast<QLabel *>(m_widget)->setPixmap(picture);
}

void Image::setPictureFile(const QString &path)
{
    if (m_widget->isVisible()) {
        setPicture(picture(path).pixmap(QImageReader(path).size()));
        return;
    }
    // Reading costs start-up time for a picture that may never be seen. Until
    // it is, a blank bitmap of the control's size stands in: a graphic to
    // assistive tools, and almost no memory.
    setPicture(QBitmap(geometry().size()));
    m_pendingPicture = path;
    m_widget->installEventFilter(this);
}

bool Image::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::Show && !m_pendingPicture.isEmpty()) {
        m_widget->removeEventFilter(this);
        const QString path = std::exchange(m_pendingPicture, QString());
        setPicture(picture(path).pixmap(QImageReader(path).size()));
    }
    return Control::eventFilter(watched, event);
}

bool Image::hasPicture() const { return !static_cast<QLabel *>(m_widget)->pixmap().isNull(); }

// ---- Timer

Timer::Timer(QObject *parent, int interval, bool enabled) : QObject(parent), m_interval(interval), m_enabled(enabled)
{
    connect(&m_timer, &QTimer::timeout, this, &Timer::Tick);
    apply();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    apply();
}

void Timer::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    apply();
}

void Timer::apply()
{
    // A Qt timer with interval 0 fires on every pass of the event loop: never start one.
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

} // namespace ctl
