// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SettingsStore;

// The carnets of the brothers and sisters of this account, for --carnet:
// the one named, or all of them (one or more); none when the account has no
// profiles, or they are turned off, and no child was named.
std::optional<QStringList> familyCarnets(SettingsStore &settings, const QString &appName, const QString &child);
// Why CHILD names no profile here; empty when it does, or is empty.
QString unknownChild(SettingsStore &settings, const QString &appName, const QString &child);

#include <QDialog>

#include <utility>

class ParentCode;
class ParentGate;
class ProfileStore;
class QCheckBox;
class QListWidget;

// "Enfants de cet ordinateur": a parent adds, renames and removes a child,
// sets the parent code and whether it guards opening the carnet; each of
// these asks the code first, where one is set.
class FamilyPanel : public QDialog
{
    Q_OBJECT
public:
    // The questions the panel asks, in dialogs unless a test answers them.
    struct Questions
    {
        // A first name and a picture, or none when cancelled.
        std::function<std::optional<std::pair<QString, QString>>(QWidget *, const QString &title, const QString &name,
                                                                 const QString &picture)>
            editChild;
        std::function<bool(QWidget *, const QString &question)> confirm;
        // A new code typed twice alike; empty for none; nothing when cancelled.
        std::function<std::optional<QString>(QWidget *)> newCode;
        std::function<void(QWidget *, const QString &text)> tell;

        static Questions dialogs();
    };

    FamilyPanel(ProfileStore &store, ParentCode &code, ParentGate &gate, Questions questions = Questions::dialogs(),
                QWidget *parent = nullptr);

    bool addChild();
    bool renameChild(int row);
    // Asks twice, then moves the child's folder aside and says where.
    bool removeChild(int row);
    bool changeCode();
    bool guardCarnet(bool guards);

    QListWidget *list() const { return m_list; }
    QCheckBox *guardBox() const { return m_guard; }

signals:
    void childrenChanged();

private:
    void refresh();

    ProfileStore &m_store;
    ParentCode &m_code;
    ParentGate &m_gate;
    Questions m_questions;
    QListWidget *m_list = nullptr;
    QCheckBox *m_guard = nullptr;
};

// --carnet without paths: the user's own carnet with no profile, a child's
// with one or --enfant, else the family's view, the profiles as a small
// class; each with the button "Enfants de cet ordinateur…".
int runFamilyCarnet(const QString &appName, const QString &child, Period period = Period::All);
// Whether the carnet may open: where the parent ticked it, the code is asked.
bool carnetMayOpen(const QString &appName);
// The same for --csv, the code read from standard input.
bool csvMayBeWritten(const QString &appName);
