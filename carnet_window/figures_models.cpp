// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/figures_models.h"

#include "carnet/carnet_reader.h"

QColor masteryColour(Mastery mastery)
{
    switch (mastery) {
    case Mastery::NotAsked: return QColor(0xE4, 0xE4, 0xE4);
    case Mastery::Learning: return QColor(0xFF, 0xCC, 0x66);
    case Mastery::Known: return QColor(0x7C, 0xCF, 0x7C);
    }
    return {};
}

QString localDateText(const QString &stored)
{
    const qint64 msecs = storedDateMsecs(stored);
    if (msecs < 0)
        return stored;
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

namespace {

QVariant factHeader(int section, Qt::Orientation orientation, int role)
{
    if (role == Qt::DisplayRole)
        return QString::number(section);
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return orientation == Qt::Vertical ? QStringLiteral("%1 X …").arg(section)
                                           : QStringLiteral("… X %1").arg(section);
    return {};
}

} // namespace

void FactGridModel::setFigures(const CarnetFigures &figures)
{
    beginResetModel();
    m_figures = figures;
    endResetModel();
}

int FactGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

int FactGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

QVariant FactGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const FactFigures &fact = m_figures.fact(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return masterySign(fact.mastery);
    case Qt::AccessibleTextRole:
        if (fact.mastery == Mastery::NotAsked)
            return factLine(index.row(), index.column(), fact);
        return factLine(index.row(), index.column(), fact) + QStringLiteral(" — ") + masteryName(fact.mastery);
    case Qt::BackgroundRole: return masteryColour(fact.mastery);
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case MasteryRole: return int(fact.mastery);
    default: return {};
    }
}

QVariant FactGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return factHeader(section, orientation, role);
}

MissedModel::MissedModel(QObject *parent) : QStandardItemModel(0, 3, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Fait"), QStringLiteral("Erreurs"), QStringLiteral("Confondu avec")});
}

void MissedModel::setFigures(const CarnetFigures &figures)
{
    setRowCount(0);
    for (const MissedFact &missed : figures.mostMissed(Shown)) {
        const QString picked = confusionsText(figures.fact(missed.a, missed.b));
        // Wrong without a product picked: every one of them was too late.
        const QString texts[] = {QStringLiteral("%1 X %2").arg(missed.a).arg(missed.b),
                                 QStringLiteral("%1 sur %2").arg(missed.wrong).arg(missed.asked),
                                 picked.isEmpty() ? QStringLiteral("trop tard") : picked};
        QList<QStandardItem *> row;
        for (const QString &text : texts) {
            auto *item = new QStandardItem(text);
            item->setData(text, Qt::AccessibleTextRole);
            // As a table's own cells: read, never edited or dragged.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
            row << item;
        }
        appendRow(row);
    }
}

void ChildrenModel::setChildren(std::vector<ChildSummary> children)
{
    beginResetModel();
    m_children = std::move(children);
    endResetModel();
}

int ChildrenModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_children.size()); }

int ChildrenModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant ChildrenModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ChildSummary &child = m_children[size_t(index.row())];
    if (role == Qt::ToolTipRole)
        return child.error.isEmpty() ? child.path : child.path + QStringLiteral(" : ") + child.error;
    if (role == Qt::TextAlignmentRole && index.column() != Name)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case Name: return child.name;
    case Answers: return child.error.isEmpty() ? QVariant(child.answers) : QVariant(child.error);
    case LastGame: return localDateText(child.lastGame);
    case Known: return child.known;
    }
    return {};
}

QVariant ChildrenModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const names[] = {"Enfant", "Réponses", "Dernière partie", "Faits connus"};
    return QString::fromUtf8(names[section]);
}

void ClassGridModel::setChildren(const std::vector<ChildSummary> &children)
{
    beginResetModel();
    m_knownBy.fill(0);
    m_children = int(children.size());
    for (const ChildSummary &child : children)
        for (size_t i = 0; i < m_knownBy.size(); ++i)
            m_knownBy[i] += child.knownFacts[i] ? 1 : 0;
    endResetModel();
}

int ClassGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

int ClassGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

QVariant ClassGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int count = knownBy(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return QString::number(count);
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1 X %2 : connu de %3 %4 sur %5")
            .arg(index.row())
            .arg(index.column())
            .arg(count)
            .arg(count > 1 ? QStringLiteral("enfants") : QStringLiteral("enfant"))
            .arg(m_children);
    case Qt::BackgroundRole: {
        // From the grey of "nobody" to the green of "everybody".
        const QColor none = masteryColour(Mastery::NotAsked), all = masteryColour(Mastery::Known);
        const double share = m_children ? double(count) / m_children : 0;
        return QColor(int(none.red() + (all.red() - none.red()) * share),
                      int(none.green() + (all.green() - none.green()) * share),
                      int(none.blue() + (all.blue() - none.blue()) * share));
    }
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

QVariant ClassGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return factHeader(section, orientation, role);
}
