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
    QString error;      // why the carnet could not be read; empty when it was
    bool played = true; // false: the child's folder holds no carnet yet
    int answers = 0;    // in the period
    QString lastGame;   // UTC text as stored
    int known = 0;
    std::array<bool, CarnetFigures::Side * CarnetFigures::Side> knownFacts{};
    std::array<bool, CarnetFigures::Side * CarnetFigures::Side> learningFacts{};
};

// The table of the children: name, answers, last game, facts known. A child
// who has not played, or not in the period, is told so in the answers'
// column. SortRole gives each column's order (numbers, dates, names).
class ChildrenModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    enum Column { Name, Answers, LastGame, Known, Columns };
    enum { SortRole = Qt::UserRole };
    static QString notPlayedText() { return QStringLiteral("pas encore joué"); }
    static QString nothingInPeriodText() { return QStringLiteral("aucune sur la période"); }

    // `now` counts the days since each last game.
    void setChildren(std::vector<ChildSummary> children, const QDateTime &now = QDateTime::currentDateTimeUtc());
    const std::vector<ChildSummary> &children() const { return m_children; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ChildSummary> m_children;
    QDateTime m_now;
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
    int learntBy(int a, int b) const { return m_learntBy[a * CarnetFigures::Side + b]; }
    // Whether each cell shows, beside the children who know it, those learning it: "3+2".
    void setShowLearning(bool shown);
    bool showsLearning() const { return m_showLearning; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::array<int, CarnetFigures::Side * CarnetFigures::Side> m_knownBy{};
    std::array<int, CarnetFigures::Side * CarnetFigures::Side> m_learntBy{};
    int m_children = 0;
    bool m_showLearning = false;
};

// The facts the class misses most, their answers and confusions summed over
// the children: the fact, its wrong answers out of the times asked, how many
// children missed it, and the products picked.
class ClassMissedModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int Shown = 10;

    explicit ClassMissedModel(QObject *parent = nullptr);
    void setFigures(const std::vector<CarnetFigures> &children);
    // The rows as shown, for the page: fact, errors, children, confusions.
    QList<QStringList> rows() const;
};

// "il y a 3 jours", "il y a 1 jour", "aujourd'hui": local calendar days from a stored UTC text to `now`.
QString daysAgoText(const QString &stored, const QDateTime &now);

// A stored UTC text as the local "18/12/2026 14:05"; empty stays empty.
QString localDateText(const QString &stored);
