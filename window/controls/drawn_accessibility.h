// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The labels a surface draws, as assistive tools see them: each an object of
// its own, a child of the widget that draws it, with its caption for a name
// and its place on the screen, as a label widget would be.

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace ctl {

class Label;

class LabelAccessible : public QAccessibleObject
{
public:
    explicit LabelAccessible(Label *label, QAccessible::Role role = QAccessible::StaticText);

    bool isValid() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QWindow *window() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override;

protected:
    Label *label() const { return m_label; }

private:
    QPointer<Label> m_label;
    QAccessible::Role m_role;
};

// A label that has a window of its own: that window, named by the label.
class LabelWindowAccessible : public QAccessibleWidget
{
public:
    LabelWindowAccessible(QWidget *window, Label *label);
    QString text(QAccessible::Text t) const override;

private:
    QPointer<Label> m_label;
};

// A widget that draws labels: its children are those labels, the lowest
// first, then its child widgets.
class SurfaceAccessible : public QAccessibleWidget
{
public:
    explicit SurfaceAccessible(QWidget *widget, QAccessible::Role role = QAccessible::Client);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    // The objects that stand for its children, in order.
    virtual std::vector<QObject *> children() const;
};

// Makes the interfaces above for the labels and for the widgets that draw
// them; once, before any interface of the window is made.
void installDrawnAccessibility();

} // namespace ctl
