// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/controls/controls.h"

#include "window/controls/drawn_accessibility.h"
#include "window/controls/look.h"

#include <QAccessible>
#include <QApplication>
#include <QBitmap>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleHints>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

namespace ctl {

namespace {

// Hands the widget's mouse events to its control once the widget has done its
// own part, so that, for instance, a check box has toggled before its mouse-up
// is raised, and draws the control's flat border over it. A hidden widget, or
// one in a hidden container, gets none.
template <class Base>
class Hooked : public Base
{
public:
    Hooked(Control *owner, QWidget *parent) : Base(parent), m_owner(owner) {}

protected:
    void mousePressEvent(QMouseEvent *event) override { hook(event, [&] { Base::mousePressEvent(event); }); }
    void mouseReleaseEvent(QMouseEvent *event) override { hook(event, [&] { Base::mouseReleaseEvent(event); }); }
    void mouseMoveEvent(QMouseEvent *event) override { hook(event, [&] { Base::mouseMoveEvent(event); }); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { hook(event, [&] { Base::mouseDoubleClickEvent(event); }); }
    void paintEvent(QPaintEvent *event) override
    {
        Base::paintEvent(event);
        // A label's window draws nothing: the label is drawn below it.
        if (m_owner->hasFlatBorder() && !m_owner->isLightweight()) {
            QPainter painter(this);
            m_owner->paintOver(painter, this->rect());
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
        m_owner->deliverMouse(event);
    }

    Control *m_owner;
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
        case PM_ExclusiveIndicatorHeight:
            return 13;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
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

// A caret blinks only where it can be seen: in a box placed outside the
// window, or under a frame, it would wake the program twice a second for
// nothing. Qt's one knob for the blink is the application's flash time, so it
// is 0 while no part of the text box with the focus can be seen.
void updateCaretBlink()
{
    static int desktopFlashTime = -1;
    QStyleHints *hints = QGuiApplication::styleHints();
    if (desktopFlashTime < 0)
        desktopFlashTime = hints->cursorFlashTime();
    const auto *edit = qobject_cast<const QLineEdit *>(QApplication::focusWidget());
    const bool unseen = edit && edit->visibleRegion().isEmpty();
    hints->setCursorFlashTime(unseen ? 0 : desktopFlashTime);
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

QHash<const QObject *, Surface *> &surfaces()
{
    static QHash<const QObject *, Surface *> table;
    return table;
}

// The surface's part of its widget's events: drawing its labels, and handing
// them the mouse.
class SurfaceFilter : public QObject
{
public:
    SurfaceFilter(QWidget *client, std::function<bool(QEvent *)> filter) : QObject(client), m_filter(std::move(filter))
    {
        client->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return watched == parent() ? m_filter(event) : false;
    }

private:
    std::function<bool(QEvent *)> m_filter;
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
    case SystemColour::ButtonFace:
        return fromQColor(palette.color(QPalette::Button));
    case SystemColour::ButtonText:
        return fromQColor(palette.color(QPalette::ButtonText));
    case SystemColour::WindowBackground:
        return fromQColor(palette.color(QPalette::Base));
    case SystemColour::WindowText:
        return fromQColor(palette.color(QPalette::Text));
    case SystemColour::ActiveBorder:
        return 0xB4B4B4; // the desktop offers no such role; a light grey like the classic one
    }
    return 0;
}

Surface::Surface(QWidget *client) : m_client(client)
{
    installDrawnAccessibility();
    surfaces().insert(client, this);
}

Surface::~Surface()
{
    surfaces().remove(m_client);
    delete m_filter; // when its widget outlives it
}

Surface *Surface::of(const QObject *client) { return surfaces().value(client); }

void Surface::adopt(Control *child) { m_children.push_back(child); }

void Surface::stack(Control *lightweight)
{
    // A new one lies on top of what is there, as a new window would.
    m_stack.emplace_back(lightweight);
    if (!m_filter && qobject_cast<Label *>(lightweight))
        m_filter = new SurfaceFilter(m_client, [this](QEvent *event) { return filter(event); });
}

void Surface::restack()
{
    std::vector<QPointer<Control>> stack;
    // raise() puts a widget on top of its siblings: raise from the bottom up.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (!(*it)->isLightweight())
            continue;
        stack.emplace_back(*it);
        if ((*it)->widget())
            (*it)->widget()->raise();
    }
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (!(*it)->isLightweight())
            (*it)->widget()->raise();
    m_stack = std::move(stack);
    m_client->update();
}

std::vector<Control *> Surface::lightweights() const
{
    std::vector<Control *> all;
    for (const QPointer<Control> &control : m_stack)
        if (control)
            all.push_back(control);
    return all;
}

std::vector<Label *> Surface::labels() const
{
    std::vector<Label *> all;
    for (const QPointer<Control> &control : m_stack)
        if (auto *label = qobject_cast<Label *>(control))
            all.push_back(label);
    return all;
}

Label *Surface::labelAt(QPoint point) const
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (auto *label = qobject_cast<Label *>(*it); label && label->Visible() && label->geometry().contains(point))
            return label;
    return nullptr;
}

void Surface::paint(QEvent *event)
{
    // What windows cover is not in the region: no text laid out for nothing.
    const QRegion dirty = static_cast<QPaintEvent *>(event)->region();
    QPainter painter(m_client);
    for (const QPointer<Control> &control : m_stack)
        if (auto *label = qobject_cast<Label *>(control); label && label->Visible() && dirty.intersects(label->geometry()))
            label->paint(painter);
}

bool Surface::filter(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // The surface's own painting comes next, and is its border at most.
        paint(event);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    // As a hidden window gets none.
    if (!m_client->isVisible())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && mouse->buttons() == mouse->button()) {
        // The first button down keeps the mouse for what it fell on until every
        // button is up, as a window keeps it.
        m_grabber = labelAt(mouse->position().toPoint());
        m_surfaceGrab = !m_grabber;
    }
    Label *target = m_grabber ? m_grabber.data() : m_surfaceGrab ? nullptr : labelAt(mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
        m_grabber = nullptr;
        m_surfaceGrab = false;
    }
    if (!target)
        return false;
    const QPointF local = mouse->position() - QPointF(target->geometry().topLeft());
    QMouseEvent forLabel(mouse->type(), local, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                         mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    forLabel.setTimestamp(mouse->timestamp());
    target->deliverMouse(&forLabel);
    return true; // a label's event is not the surface's: a cell's move is not the frame's
}

QButtonGroup *Surface::optionGroup()
{
    if (!m_options)
        m_options = new QButtonGroup(m_client);
    return m_options;
}

Control::Control(QWidget *widget, Surface *container, const Design &design)
    : QObject(container->client()), m_widget(nullptr), m_container(container), m_design(design),
      m_left(design.left), m_top(design.top), m_width(design.width), m_height(design.height),
      m_tabIndex(design.tabIndex), m_visible(design.visible)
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
    m_widget->setCursor(QCursor(pointer, hand ? int(10 * scale) : pointer.width() / 2,
                                hand ? int(1 * scale) : pointer.height() / 2));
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

void Control::applyGeometry()
{
    if (m_widget)
        m_widget->setGeometry(geometry());
    updateCaretBlink();
}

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
    if (!wanted.family.isEmpty() && m_widget)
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
    if (geometry() != before) {
        areaChanged(before);
        emit geometryChanged();
    }
}

bool Control::Visible() const { return m_widget ? !m_widget->isHidden() : m_visible; }

void Control::setVisible(bool visible)
{
    if (visible != Visible()) {
        m_visible = visible;
        if (m_widget)
            m_widget->setVisible(visible);
        areaChanged(geometry());
        updateCaretBlink();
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
    case QEvent::MouseMove:
        emit MouseMove(mouseButton(event->buttons()), shift, x, y);
        break;
    default:
        break;
    }
}

// ---- Label

Label::Label(Surface *container, const Design &design)
    : Control(nullptr, container, design), m_caption(design.caption)
{
    m_back = design.back.value_or(systemColour(SystemColour::ButtonFace));
    m_fore = design.fore.value_or(systemColour(SystemColour::ButtonText));
    if (!design.font.family.isEmpty())
        m_font = makeFont(design.font);
    container->stack(this);
    if (!design.cursor.isEmpty() || !design.toolTip.isEmpty())
        ensureWindow();
    areaChanged(geometry());
}

void Label::ensureWindow()
{
    if (m_widget)
        return;
    auto *window = new Hooked<QWidget>(this, m_container->client());
    // It draws nothing: what shows through is the label its container draws.
    window->setAttribute(Qt::WA_NoSystemBackground);
    attachWidget(window);
}

void Label::setFocusPolicy(Qt::FocusPolicy policy)
{
    ensureWindow();
    m_widget->setFocusPolicy(policy);
}

QObject *Label::accessibleObject() { return m_widget ? static_cast<QObject *>(m_widget) : this; }

bool Label::isShowing() const { return Visible() && m_container->client()->isVisible(); }

QFont Label::font() const { return m_font ? *m_font : m_container->client()->font(); }

Qt::Alignment Label::alignment() const
{
    return m_design.align == Align::Centre ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
}

void Label::paint(QPainter &painter) const
{
    const QRect r = geometry();
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    if (!m_design.transparent)
        painter.fillRect(r, toQColor(m_back));
    if (!m_caption.isEmpty()) {
        // As a word-wrapping plain-text QLabel draws its text.
        const QWidget *client = m_container->client();
        QPalette palette = client->palette();
        palette.setColor(QPalette::WindowText, toQColor(m_fore));
        painter.setFont(font());
        client->style()->drawItemText(&painter, r, int(alignment() | Qt::TextWordWrap | Qt::TextForceLeftToRight),
                                      palette, true, m_caption, QPalette::WindowText);
    }
    paintOver(painter, r);
    painter.restore();
}

void Label::areaChanged(const QRect &before)
{
    QWidget *client = m_container->client();
    if (client->isVisible()) {
        client->update(before);
        client->update(geometry());
    }
    if (before != geometry())
        tellAssistiveTools(QAccessible::LocationChanged);
}

void Label::tellAssistiveTools(int event)
{
    // A new name is told also while hidden, as a label widget tells it.
    if (!QAccessible::isActive() || (event != QAccessible::NameChanged && !isShowing()))
        return;
    QAccessibleEvent told(accessibleObject(), QAccessible::Event(event));
    QAccessible::updateAccessibility(&told);
}

void Label::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    if (Visible())
        areaChanged(geometry());
    if (m_accessibleName.isEmpty())
        tellAssistiveTools(QAccessible::NameChanged);
}

void Label::setBackColor(OleColor colour)
{
    if (colour == m_back)
        return; // no repaint for a colour that does not change
    m_back = colour;
    if (Visible() && !m_design.transparent)
        areaChanged(geometry());
}

void Label::setForeColor(OleColor colour)
{
    if (colour == m_fore)
        return;
    m_fore = colour;
    if (Visible() && !m_caption.isEmpty())
        areaChanged(geometry());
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
    element->m_accessibleName = m_accessibleName;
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
    static const QMetaObject::Connection watchFocus =
        connect(qApp, &QApplication::focusChanged, qApp, [] { updateCaretBlink(); });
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
    : Control(new Hooked<QWidget>(this, container->client()), container, design),
      m_client(new QWidget(m_widget)), m_surface(m_client)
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
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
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
    container->stack(this);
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

bool Image::hasPicture() const
{
    return !static_cast<QLabel *>(m_widget)->pixmap().isNull();
}

// ---- Timer

Timer::Timer(QObject *parent, int interval, bool enabled)
    : QObject(parent), m_interval(interval), m_enabled(enabled)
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
