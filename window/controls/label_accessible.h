// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A label as assistive tools see it: static text named by its caption, with
// its place on the screen also while hidden, and actions only where it takes
// the focus.

#include <QAccessibleWidget>
#include <QPointer>

namespace ctl {

class Label;

class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label *label, QAccessible::Role role = QAccessible::StaticText);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

protected:
    Label *label() const { return m_label; }

private:
    QPointer<Label> m_label;
};

} // namespace ctl
