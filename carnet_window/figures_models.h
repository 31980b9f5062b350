// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStandardItemModel>

// The colour of a grid cell, shown always with its sign.
QColor masteryColour(Mastery mastery);

// A fact as a screen reader should say it: "7 fois 8", where the screen
// shows "7 X 8" (espeak-ng reads the X as a letter).
QString spokenFact(int a, int b);
// The fact line as it is spoken: "7 fois 8 : 6 fois, 3 justes, 2,8 secondes…".
QString spokenFactLine(int a, int b, const FactFigures &figures);

// The 11 X 11 facts of one child: row A, column B; each cell's text is its
// sign. A screen reader gets a short name, the fact and how well it is known
// ("7 fois 8, connu"), since it reads a whole row of them at each Down arrow,
// and the fact line as the cell's description.
class FactGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    enum { MasteryRole = Qt::UserRole, FactLineRole }; // FactLineRole: the line shown under the grid

    void setFigures(const CarnetFigures &figures);
    const CarnetFigures &figures() const { return m_figures; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CarnetFigures m_figures;
};

// The facts most often missed, a few rows of texts: the fact, its wrong
// answers out of the times asked, its state, and the products picked for it
// with the answers too late.
class MissedModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int Shown = 10;

    explicit MissedModel(QObject *parent = nullptr);
    void setFigures(const CarnetFigures &figures);
};

// One child of a class, as its carnet sums it up.
struct ChildSummary
{
    QString name;
    QString path;
    QString error; // why the carnet could not be read; empty when it was
    int answers = 0;
    QString lastGame; // UTC text as stored
    int known = 0;
    std::array<bool, CarnetFigures::Side * CarnetFigures::Side> knownFacts{};
};

// The table of the children: name, answers, last game, facts known.
class ChildrenModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    enum Column { Name, Answers, LastGame, Known, Columns };

    void setChildren(std::vector<ChildSummary> children);
    const std::vector<ChildSummary> &children() const { return m_children; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ChildSummary> m_children;
};

// The class's 11 X 11 facts: in each cell, how many children know it; a
// screen reader gets "7 fois 8, 1 enfant sur 2" and the sentence as the
// cell's description.
class ClassGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    enum { FactLineRole = FactGridModel::FactLineRole };

    void setChildren(const std::vector<ChildSummary> &children);
    int knownBy(int a, int b) const { return m_knownBy[a * CarnetFigures::Side + b]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::array<int, CarnetFigures::Side * CarnetFigures::Side> m_knownBy{};
    int m_children = 0;
};

// A stored UTC text as the local "18/12/2026 14:05"; empty stays empty.
QString localDateText(const QString &stored);
