// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/controls/drawn_accessibility.h"

#include "window/controls/controls.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace ctl {

namespace {

// Gives Qt the accessible interfaces for drawn labels, for labels with a window and for the
// surfaces that hold them. A surface lists its children as objects; asking for one of them comes
// back through the factory, unless Qt has its interface cached, and a drawn label finds its parent
// through its container's client. The label classes hold their label in a QPointer, so an
// interface that outlives it gives empty or plain widget answers. A label's window is recognised
// by its parent being a surface with a label that has that widget.
Label *labelOfWindow(const QObject *window)
{
    if (const Surface *surface = window->parent() ? Surface::of(window->parent()) : nullptr)
        for (Label *label : surface->labels())
            if (label->widget() == window)
                return label;
    return nullptr;
}

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // A label with a window gets no interface of its own: that window is a widget, answered for
    // below under the label's name.
    if (auto *label = qobject_cast<Label *>(object))
        return label->widget() ? nullptr : new LabelAccessible(label);
    if (!object->isWidgetType())
        return nullptr;
    // Tested before the surface case, so that a label's window which is a surface too is still
    // named by its caption.
    if (Label *label = labelOfWindow(object))
        return new LabelWindowAccessible(static_cast<QWidget *>(object), label);
    if (Surface::of(object))
        return new SurfaceAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installDrawnAccessibility()
{
    // The initialiser of a static runs once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

LabelAccessible::LabelAccessible(Label *label, QAccessible::Role role)
    : QAccessibleObject(label), m_label(label), m_role(role)
{
}

bool LabelAccessible::isValid() const { return QAccessibleObject::isValid() && m_label; }

QAccessibleInterface *LabelAccessible::parent() const
{
    return m_label ? QAccessible::queryAccessibleInterface(m_label->container()->client()) : nullptr;
}

QWindow *LabelAccessible::window() const
{
    // Null until the top-level widget has its native window.
    return m_label ? m_label->container()->client()->window()->windowHandle() : nullptr;
}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (!m_label || t != QAccessible::Name)
        return {};
    return m_label->accessibleName();
}

QRect LabelAccessible::rect() const
{
    // Also while hidden: an empty place would hide the component interface
    // from clients that ask once.
    if (!m_label)
        return {};
    // The geometry counts from the client's corner: with the client at (300, 200) on the screen, a
    // label at (10, 20) sized 80x16 gives (310, 220), still 80x16.
    const QRect r = m_label->geometry();
    return QRect(m_label->container()->client()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State LabelAccessible::state() const
{
    QAccessible::State state;
    if (!m_label)
        return state;
    state.invisible = !m_label->isShowing();
    return state;
}

LabelWindowAccessible::LabelWindowAccessible(QWidget *window, Label *label)
    : QAccessibleWidget(window, QAccessible::StaticText), m_label(label)
{
}

QString LabelWindowAccessible::text(QAccessible::Text t) const
{
    if (!m_label || t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    return m_label->accessibleName();
}

SurfaceAccessible::SurfaceAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

std::vector<QObject *> SurfaceAccessible::children() const
{
    // Drawn controls first, as Qt orders the windows of lightweight controls
    // below the others.
    std::vector<QObject *> all;
    // Widgets the first loop has dealt with, for the second to skip: a drawn label A, a control
    // with widget B and a plain child C give A, B, C, without B twice.
    std::vector<QWidget *> windows;
    if (Surface *surface = Surface::of(widget())) {
        for (Control *control : surface->lightweights()) {
            auto *label = qobject_cast<Label *>(control);
            all.push_back(label ? label->accessibleObject() : control->widget());
            if (control->widget())
                windows.push_back(control->widget());
        }
    }
    for (QObject *o : widget()->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow()
            && std::find(windows.begin(), windows.end(), w) == windows.end())
            all.push_back(w);
    return all;
}

int SurfaceAccessible::childCount() const { return int(children().size()); }

QAccessibleInterface *SurfaceAccessible::child(int index) const
{
    const std::vector<QObject *> all = children();
    if (index < 0 || index >= int(all.size()))
        return nullptr;
    return QAccessible::queryAccessibleInterface(all[size_t(index)]);
}

int SurfaceAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const std::vector<QObject *> all = children();
    // Compares the objects behind the interfaces. The list is built anew at each call, so an index
    // holds only until the children change.
    const auto it = std::find(all.begin(), all.end(), child->object());
    return it == all.end() ? -1 : int(it - all.begin());
}

} // namespace ctl
