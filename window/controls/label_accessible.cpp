// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/controls/label_accessible.h"

#include "window/controls/controls.h"

#include <QWidget>

namespace ctl {

LabelAccessible::LabelAccessible(Label *label, QAccessible::Role role)
    : QAccessibleWidget(label->widget(), role), m_label(label)
{}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && m_label)
        return m_label->accessibleName();
    return QAccessibleWidget::text(t);
}

QRect LabelAccessible::rect() const
{
    // Also while hidden: an empty place would hide the component interface
    // from clients that ask once.
    const QWidget *w = widget();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

void *LabelAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // A label that takes no focus has nothing to do.
    if (t == QAccessible::ActionInterface && actionNames().isEmpty())
        return nullptr;
    return QAccessibleWidget::interface_cast(t);
}

} // namespace ctl
