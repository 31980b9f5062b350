// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/profiles.h"

#include <QDialog>

#include <vector>

class QToolButton;

// "Qui joue ?": each child's picture and first name as a large button,
// chosen with the mouse, the arrow keys and Enter, or a screen reader (each
// button is named by the child).
class ChildPicker : public QDialog
{
    Q_OBJECT
public:
    explicit ChildPicker(std::vector<ChildProfile> children, QWidget *parent = nullptr);

    // The child chosen, once the dialog is accepted.
    const ChildProfile *chosen() const { return m_chosen; }
    const std::vector<QToolButton *> &buttons() const { return m_buttons; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(size_t index);

    std::vector<ChildProfile> m_children;
    std::vector<QToolButton *> m_buttons;
    const ChildProfile *m_chosen = nullptr;
};

// The picture of a child, drawn from :/assets/enfants/.
QIcon childPicture(const QString &picture);
