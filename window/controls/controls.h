// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The control layer: one class a control kind, with positions in twips and
// colours as 0x00BBGGRR, so that the game reads in the units of its design.
// Each kind is one Qt widget. It knows nothing of the game.

#include "common/colours.h"
#include "common/runtime_error.h"

#include <QAccessible>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QEvent;
class QLineEdit;
class QMouseEvent;
class QPainter;
class QRadioButton;
class QToolButton;
class QWidget;

namespace ctl {

using Twips = float;
using ::OleColor;

inline constexpr int TwipsPerPixel = 15;

// Mouse event arguments as the handlers receive them.
enum Button { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum Shift { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

// Colours the toolkit takes from the desktop rather than from the design.
enum class SystemColour { ButtonFace, ButtonText, WindowBackground, WindowText, ActiveBorder };

OleColor systemColour(SystemColour role);
QColor toQColor(OleColor colour);

struct FontSpec
{
    QString family; // empty: the dialog font
    double points = 0;
    bool bold = false;
    bool underline = false;
};

enum class Align { Left, Centre };
enum class Border { None, Flat, Sunken };

// Design-time properties shared by every kind; each kind reads what it uses.
struct Design
{
    Twips left = 0, top = 0, width = 0, height = 0;
    QString caption;
    bool visible = true;
    std::optional<OleColor> back;
    std::optional<OleColor> fore;
    FontSpec font;
    Align align = Align::Left;
    Border border = Border::None;
    bool transparent = false;
    bool readOnly = false;
    bool graphical = false;
    int tabIndex = -1;
    QString toolTip;
    QString picture; // resource path of a button's picture
    QString cursor;  // resource path of a pointer icon
    // What assistive tools are told it is, where its kind does not say; NoRole: its kind's own.
    QAccessible::Role role = QAccessible::NoRole;
};

class Control;
class Label;

// The inner area of a window, frame or picture box: children are placed from
// its top-left corner, clipped to it, and stacked as the design lists them.
class Surface
{
public:
    explicit Surface(QWidget *client) : m_client(client) {}
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    QWidget *client() const { return m_client; }
    void adopt(Control *child);
    // The option buttons of one surface form one group, nested surfaces apart.
    QButtonGroup *optionGroup();
    // Labels and images beneath the other controls, and within each the first listed on top.
    void restack();

private:
    friend class Label;
    friend class Image;
    // A label or image made after the others lies on top of them, beneath the other controls.
    void stackAmongDrawn(Control *lightweight);

    QWidget *m_client;
    std::vector<Control *> m_children;
    QButtonGroup *m_options = nullptr;
};

class Control : public QObject
{
    Q_OBJECT
public:
    Twips Left() const { return m_left; }
    Twips Top() const { return m_top; }
    Twips Width() const { return m_width; }
    Twips Height() const { return m_height; }
    void setLeft(Twips left);
    void setTop(Twips top);
    void setWidth(Twips width);
    void setHeight(Twips height);
    void move(Twips left, Twips top, Twips width, Twips height);

    // The control's own flag; a shown control in a hidden container stays True.
    bool Visible() const;
    void setVisible(bool visible);

    int TabIndex() const { return m_tabIndex; }
    QAccessible::Role accessibleRole() const { return m_design.role; }
    Surface *container() const { return m_container; }
    QWidget *widget() const { return m_widget; }
    // Where it lies in its container's inner area, in pixels.
    QRect geometry() const;
    // Stacked with the container's drawing, beneath its other controls.
    virtual bool isLightweight() const { return false; }

    // Called by the widget after its own handling of a mouse event, with the
    // position in the control's own pixels.
    void deliverMouse(QMouseEvent *event);
    // The border drawn over its window's painting.
    bool hasFlatBorder() const { return m_design.border == Border::Flat; }
    void paintOver(QPainter &painter, const QRect &area) const;
    // The control whose widget this is, if any.
    static Control *of(const QObject *widget);

signals:
    void Click();
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    // Moved or resized, for those who tell of its place.
    void geometryChanged();

protected:
    // widget: its window, or null for a kind that attaches it itself.
    Control(QWidget *widget, Surface *container, const Design &design);
    // Gives the control its window: placed, dressed and shown as designed.
    void attachWidget(QWidget *widget);
    void applyGeometry();
    static QFont makeFont(const FontSpec &font);
    void applyFont(const FontSpec &font);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintColour(int role, OleColor colour);
    // Labels and images make their own click out of press and release.
    virtual bool synthesisesClick() const { return false; }

    QWidget *m_widget;
    Surface *m_container;
    Design m_design;

private:
    void applyCursor();

    Twips m_left, m_top, m_width, m_height;
    int m_tabIndex;
    bool m_visible;
    bool m_armed = false;
};

// A label paints its ground, caption and border on a widget of its own.
class Label : public Control
{
    Q_OBJECT
public:
    Label(Surface *container, const Design &design);

    QString Caption() const;
    void setCaption(const QString &caption);
    OleColor BackColor() const { return m_back; }
    void setBackColor(OleColor colour);
    OleColor ForeColor() const { return m_fore; }
    void setForeColor(OleColor colour);

    // A new element of a control array: every design property of this one, hidden.
    Label *copy() const;

    bool isLightweight() const override { return true; }
    QFont font() const;
    Qt::Alignment alignment() const;
    bool isTransparent() const { return m_design.transparent; }
    void setFocusPolicy(Qt::FocusPolicy policy);
    // What assistive tools call it; its caption unless set.
    QString accessibleName() const;
    void setAccessibleName(const QString &name);
    // Shown, in a shown container.
    bool isShowing() const;

protected:
    bool synthesisesClick() const override { return true; }

private:
    OleColor m_back = 0, m_fore = 0;
};

class TextBox : public Control
{
    Q_OBJECT
public:
    TextBox(Surface *container, const Design &design);

    QString Text() const;
    // A different text raises Change at once, before this returns; the same text nothing.
    void setText(const QString &text);
    void SetFocus();

signals:
    void Change();

private:
    QLineEdit *edit() const;
};

class Frame : public Control
{
    Q_OBJECT
public:
    Frame(Surface *container, const Design &design);
    Surface *surface() { return &m_surface; }

private:
    Surface m_surface;
};

class PictureBox : public Control
{
    Q_OBJECT
public:
    PictureBox(Surface *container, const Design &design);
    Surface *surface() { return &m_surface; }

private:
    QWidget *m_client;
    Surface m_surface;
};

class CommandButton : public Control
{
    Q_OBJECT
public:
    CommandButton(Surface *container, const Design &design);
    QString Caption() const;
    void setCaption(const QString &caption);

private:
    QToolButton *button() const;
};

class CheckBox : public Control
{
    Q_OBJECT
public:
    CheckBox(Surface *container, const Design &design);
    // 0 clear, 1 ticked, 2 greyed. Setting it raises no mouse event.
    int Value() const;
    void setValue(int value);

private:
    QCheckBox *box() const;
};

class OptionButton : public Control
{
    Q_OBJECT
public:
    OptionButton(Surface *container, const Design &design);
    QString Caption() const;
    bool Value() const;
    // True selects it, clears its group and raises Click, as a user's click does.
    void setValue(bool value);

private:
    QRadioButton *radio() const;
};

class Image : public Control
{
    Q_OBJECT
public:
    Image(Surface *container, const Design &design);
    void setPicture(const QPixmap &picture);
    // The picture in a file, read when the control is first shown.
    void setPictureFile(const QString &path);
    bool hasPicture() const;
    bool isLightweight() const override { return true; }

protected:
    bool synthesisesClick() const override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_pendingPicture;
};

class Timer : public QObject
{
    Q_OBJECT
public:
    Timer(QObject *parent, int interval, bool enabled);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int Interval() const { return m_interval; }
    // Interval and Enabled are independent; with Interval 0 nothing ever ticks.
    void setInterval(int milliseconds);
    // Whether ticks are really coming, for the tests.
    bool isTicking() const { return m_timer.isActive(); }

signals:
    void Tick();

private:
    void apply();

    QTimer m_timer;
    int m_interval;
    bool m_enabled;
};

// A family of controls addressed by a 16-bit index.
template <class T>
class ControlArray
{
public:
    explicit ControlArray(const char *name) : m_name(name) {}

    T &operator()(qint16 index) const
    {
        auto it = m_elements.find(index);
        if (it == m_elements.end())
            throw RuntimeError(RuntimeError::NoSuchElement,
                               std::string("élément de groupe de contrôles inexistant : ") + m_name + "("
                                   + std::to_string(index) + ")");
        return *it->second;
    }
    bool exists(qint16 index) const { return m_elements.count(index) != 0; }
    qint16 Count() const { return qint16(m_elements.size()); }

    void add(qint16 index, T *element)
    {
        m_elements[index] = element;
        if (m_wire)
            m_wire(index, *element);
    }
    // A new element made from element 0; hidden until shown.
    T &Load(qint16 index)
    {
        if (exists(index))
            throw RuntimeError(RuntimeError::NoSuchElement,
                               std::string("élément déjà chargé : ") + m_name + "(" + std::to_string(index) + ")");
        T *element = (*this)(0).copy();
        add(index, element);
        return *element;
    }
    // Connects the events of every element, present and to come.
    void wire(std::function<void(qint16, T &)> wire)
    {
        m_wire = std::move(wire);
        for (auto &[index, element] : m_elements)
            m_wire(index, *element);
    }
    template <class F>
    void forEach(F f) const
    {
        for (auto &[index, element] : m_elements)
            f(index, *element);
    }

private:
    const char *m_name;
    std::map<qint16, T *> m_elements;
    std::function<void(qint16, T &)> m_wire;
};

} // namespace ctl
