// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/figures_models.h"

#include "carnet/carnet_reader.h"
#include "carnet/schema.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <span>

// Turns the figures of one child or of a class into what item views draw and what screen readers
// say. The two grids and the table of children work out each cell on request in data(), from state
// that a setter replaces as a whole between beginResetModel and endResetModel. The two lists of
// missed facts instead build their rows of items when set, so they must be set again after the
// figures change. Facts have a written form with X and a spoken one with "fois", carried by the
// same cell under different roles.
QColor masteryColour(Mastery mastery)
{
    switch (mastery) {
    case Mastery::NotAsked: return QColor(0xE4, 0xE4, 0xE4);
    case Mastery::Learning: return QColor(0xFF, 0xCC, 0x66);
    case Mastery::Known: return QColor(0x7C, 0xCF, 0x7C);
    }
    // Reached only by a value outside the three cases, which gets an invalid QColor.
    return {};
}

// Goes through milliseconds since the epoch, from which QDateTime gives local time. A negative
// value is taken as a text that holds no date, and that text comes back unchanged.
QString localDateText(const QString &stored)
{
    const qint64 msecs = storedDateMsecs(stored);
    if (msecs < 0)
        return stored;
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString spokenFact(int a, int b) { return QStringLiteral("%1 fois %2").arg(a).arg(b); }

QString spokenFactLine(int a, int b, const FactFigures &figures)
{
    // Starts from the written line and rewrites parts of it, so the spoken line follows whatever
    // factLine says.
    QString line = factLine(a, b, figures);
    const QString shown = QStringLiteral("%1 X %2").arg(a).arg(b);
    // The fact is replaced by position and so only at the very start; a line that begins otherwise
    // keeps its text.
    if (line.startsWith(shown))
        line.replace(0, shown.size(), spokenFact(a, b));
    // "2,8 s" would be read as the letter.
    static const QRegularExpression seconds(QStringLiteral("(\\d,\\d) s\\b"));
    return line.replace(seconds, QStringLiteral("\\1 secondes"));
}

namespace {

// Serves both grids, whose rows and columns are numbered by the factors themselves. The tooltip
// tells on which side of the X a factor stands: section 7 gives "7 X …" on the vertical header and
// "… X 7" on the horizontal one.
QVariant factHeader(int section, Qt::Orientation orientation, int role)
{
    if (role == Qt::DisplayRole)
        return QString::number(section);
    if (role == Qt::ToolTipRole)
        return orientation == Qt::Vertical ? QStringLiteral("%1 X …").arg(section)
                                           : QStringLiteral("… X %1").arg(section);
    // A screen reader says the bare factor: the cell's own name tells the
    // fact, and "7 X …" was read "7 ixe points de suspension".
    return {};
}

// A row of texts, each with its spoken form, as a table's own cells: read,
// never edited or dragged.
void appendReadOnlyRow(QStandardItemModel &model, std::span<const QString> shown, std::span<const QString> spoken)
{
    QList<QStandardItem *> row;
    // The length of `shown` rules the loop, and `spoken` is read at the same places, so it must
    // hold at least as many texts.
    for (size_t column = 0; column < shown.size(); ++column) {
        auto *item = new QStandardItem(shown[column]);
        item->setData(spoken[column], Qt::AccessibleTextRole);
        // setFlags replaces the whole default set of a QStandardItem, which would let the cell be
        // edited, dragged and dropped on.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
        row << item;
    }
    // The model takes ownership of the items here and deletes them with the row.
    model.appendRow(row);
}

} // namespace

void FactGridModel::setFigures(const CarnetFigures &figures)
{
    // Any cell may differ with new figures, hence a full reset; attached views lose their
    // selection and current cell.
    beginResetModel();
    m_figures = figures;
    endResetModel();
}

// A valid parent is a cell, and cells of a table have no children: answering Side there would make
// the model look like a tree.
int FactGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

int FactGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

QVariant FactGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The row is the first factor and the column the second, so 7 X 8 and 8 X 7 are two cells.
    const FactFigures &fact = m_figures.fact(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return masterySign(fact.mastery);
    case FactLineRole: return factLine(index.row(), index.column(), fact);
    case Qt::AccessibleTextRole:
        return spokenFact(index.row(), index.column()) + QStringLiteral(", ") + masteryName(fact.mastery);
    case Qt::AccessibleDescriptionRole:
        // A fact never asked has nothing more to tell than its name.
        return fact.asked ? spokenFactLine(index.row(), index.column(), fact) : QString();
    case Qt::BackgroundRole: return masteryColour(fact.mastery);
    // Black whatever the desktop's theme, because the backgrounds are fixed light colours on which
    // a dark theme's pale text would be hard to read.
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    // Passed as an int, so whoever reads this role casts it back to Mastery.
    case MasteryRole: return int(fact.mastery);
    default: return {};
    }
}

QVariant FactGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return factHeader(section, orientation, role);
}

MissedModel::MissedModel(QObject *parent) : QStandardItemModel(0, 4, parent)
{
    // These labels fix the order of the four cells that setFigures gives each row.
    setHorizontalHeaderLabels(
        {QStringLiteral("Fait"), QStringLiteral("Erreurs"), QStringLiteral("État"), QStringLiteral("Confondu avec")});
}

void MissedModel::setFigures(const CarnetFigures &figures)
{
    // Deletes the old rows with their items but keeps the header labels, which clear() would
    // remove too.
    setRowCount(0);
    for (const MissedFact &missed : figures.mostMissed(Shown)) {
        // A MissedFact is read for its factors and counts only; the mastery and the products
        // picked come from the full figures.
        const FactFigures &fact = figures.fact(missed.a, missed.b);
        // Never empty: a wrong answer picked a product or was too late.
        const QString picked = confusionsText(fact);
        // Must not be empty, since the spoken form below takes its first letter to make a capital
        // of it.
        const QString state = masteryShortName(fact.mastery);
        const QString shown[] = {QStringLiteral("%1 X %2").arg(missed.a).arg(missed.b),
                                 QStringLiteral("%1 sur %2").arg(missed.wrong).arg(missed.asked), state, picked};
        // Spoken, each cell is a short sentence, as a screen reader reads the row at once.
        const QString spoken[] = {spokenFact(missed.a, missed.b) + QStringLiteral("."),
                                  QStringLiteral("%1 sur %2.")
                                      .arg(counted(missed.wrong, QStringLiteral("erreur"), QStringLiteral("erreurs")))
                                      .arg(missed.asked),
                                  state.at(0).toUpper() + state.mid(1) + QStringLiteral("."),
                                  fact.confusions.empty() ? picked.at(0).toUpper() + picked.mid(1) + QStringLiteral(".")
                                                          : QStringLiteral("Confondu avec %1.").arg(picked)};
        // Both arrays hold four texts in the order of the headers, as appendReadOnlyRow needs.
        appendReadOnlyRow(*this, shown, spoken);
    }
}

// Counts changes of date, not spans of 24 hours: a game at 23:50, looked at twenty minutes later
// at 00:10, was "il y a 1 jour". A text that holds no date gives an empty answer.
QString daysAgoText(const QString &stored, const QDateTime &now)
{
    const qint64 msecs = storedDateMsecs(stored);
    if (msecs < 0)
        return {};
    // Both sides are brought to local time before their dates are taken; otherwise the day would
    // turn at midnight UTC for one of them.
    const qint64 days = QDateTime::fromMSecsSinceEpoch(msecs).date().daysTo(now.toLocalTime().date());
    // A date after `now`, as when a clock was set back, also counts as today.
    if (days <= 0)
        return QStringLiteral("aujourd'hui");
    return days == 1 ? QStringLiteral("il y a 1 jour") : QStringLiteral("il y a %1 jours").arg(days);
}

void ChildrenModel::setChildren(std::vector<ChildSummary> children, const QDateTime &now)
{
    beginResetModel();
    m_children = std::move(children);
    // Kept with the children, so that the days are counted from one moment for every row and do
    // not move until the next call.
    m_now = now;
    endResetModel();
}

int ChildrenModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_children.size()); }

int ChildrenModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant ChildrenModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ChildSummary &child = m_children[size_t(index.row())];
    // Answered before the columns are told apart: the whole row has the carnet's path as its
    // tooltip, followed by the error if there is one.
    if (role == Qt::ToolTipRole)
        return child.error.isEmpty() ? child.path : child.path + QStringLiteral(" : ") + child.error;
    // True for a child without a carnet and for one whose readable carnet has no answer in the
    // period. An unreadable carnet does not count as nothing, even with 0 answers: its error is
    // shown instead.
    const bool nothing = !child.played || (child.error.isEmpty() && child.answers == 0);
    // Numbers and dates go to the right, while the words that stand for a missing count go to the
    // left. The name gets no alignment of its own and keeps the view's default.
    if (role == Qt::TextAlignmentRole && index.column() != Name)
        return int((nothing && index.column() == Answers ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // Who has nothing to show stands out, in the dark red of a warning.
    if (role == Qt::ForegroundRole && nothing && (index.column() == Name || index.column() == Answers))
        return QColor(0xA0, 0x10, 0x10);
    // Sorting needs raw values: the answers' column mixes words with numbers, and a shown date
    // begins with its day, so 02/12 would come before 18/11.
    if (role == SortRole) {
        switch (index.column()) {
        // Lower case, so that capitals do not part the names.
        case Name: return child.name.toLower();
        // Those who have not played come before a child with 0 answers in the period.
        case Answers: return child.played && child.error.isEmpty() ? child.answers : -1;
        // Milliseconds put the games in order of time; a missing or unreadable date is negative
        // and comes before dates from 1970 on.
        case LastGame: return storedDateMsecs(child.lastGame);
        case Known: return child.known;
        }
        return {};
    }
    // What is left is the text, the same on the screen and for a screen reader.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case Name: return child.name;
    case Answers:
        // The order of the tests matters: a child who has not played also has 0 answers by
        // default, and would otherwise be told to have none in the period.
        if (!child.played)
            return notPlayedText();
        if (!child.error.isEmpty())
            return child.error;
        // Both branches are made QVariant because a conditional needs one type; the count stays a
        // number in it.
        return child.answers == 0 ? QVariant(nothingInPeriodText()) : QVariant(child.answers);
    case LastGame:
        // Without this test an empty date would be shown as a lone pair of brackets.
        if (child.lastGame.isEmpty())
            return QString();
        return QStringLiteral("%1 (%2)").arg(localDateText(child.lastGame), daysAgoText(child.lastGame, m_now));
    case Known: return child.known;
    }
    return {};
}

QVariant ChildrenModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows from 1 and answers the other roles.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // In the order of enum Column, since the section is used as the index; a new column needs its
    // name here.
    static const char *const names[] = {"Enfant", "Réponses", "Dernière partie", "Faits connus"};
    return QString::fromUtf8(names[section]);
}

void ClassGridModel::setChildren(const std::vector<ChildSummary> &children)
{
    beginResetModel();
    // The loops below add to these counts, so without the two fills a second call would pile the
    // new class on the old one.
    m_knownBy.fill(0);
    m_learntBy.fill(0);
    m_children = int(children.size());
    for (const ChildSummary &child : children)
        for (size_t i = 0; i < m_knownBy.size(); ++i) {
            // Flags and counts share one layout, the one knownBy() reads: 7 X 8 is at 7 * 11 + 8 =
            // 85. Whoever fills a ChildSummary has to keep to it.
            m_knownBy[i] += child.knownFacts[i] ? 1 : 0;
            m_learntBy[i] += child.learningFacts[i] ? 1 : 0;
        }
    endResetModel();
}

void ClassGridModel::setShowLearning(bool shown)
{
    if (shown == m_showLearning)
        return;
    m_showLearning = shown;
    // The counts and the shape of the grid stay the same and only texts change, so announcing all
    // cells is enough and, unlike a reset, leaves the selection alone.
    emit dataChanged(index(0, 0), index(CarnetFigures::Side - 1, CarnetFigures::Side - 1));
}

int ClassGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

int ClassGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : CarnetFigures::Side; }

QVariant ClassGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // French keeps the singular for 0 and for 1, hence the test `count > 1` for "enfants" below.
    const int count = knownBy(index.row(), index.column());
    const int learning = learntBy(index.row(), index.column());
    // ", en cours pour 2" when the learning are shown too.
    const QString learningText = m_showLearning ? QStringLiteral(", en cours pour %1").arg(learning) : QString();
    // "3 enfants sur 4", as the screen and the screen reader both say it.
    const QString ofAll = QStringLiteral("%1 %2 sur %3%4")
                              .arg(count)
                              .arg(count > 1 ? QStringLiteral("enfants") : QStringLiteral("enfant"))
                              .arg(m_children)
                              .arg(learningText);
    switch (role) {
    case Qt::DisplayRole:
        return m_showLearning ? QStringLiteral("%1+%2").arg(count).arg(learning) : QString::number(count);
    case FactLineRole: return QStringLiteral("%1 X %2 : connu de %3").arg(index.row()).arg(index.column()).arg(ofAll);
    case Qt::AccessibleTextRole: return QStringLiteral("%1, %2").arg(spokenFact(index.row(), index.column()), ofAll);
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("%1 : connu de %2").arg(spokenFact(index.row(), index.column()), ofAll);
    case Qt::BackgroundRole: {
        // From the grey of "nobody" to the green of "everybody".
        const QColor none = masteryColour(Mastery::NotAsked), all = masteryColour(Mastery::Known);
        // An empty class would divide by zero; a share of 0 leaves its cells grey. The count
        // cannot exceed the number of children, so the share stays between 0 and 1.
        const double share = m_children ? double(count) / m_children : 0;
        // Each channel moves from grey to green by the share: with 2 children out of 4, red goes
        // from 228 halfway to 124, and the cell is (176, 217, 176).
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

ClassMissedModel::ClassMissedModel(QObject *parent) : QStandardItemModel(0, 4, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Fait"), QStringLiteral("Erreurs"), QStringLiteral("Enfants"),
                               QStringLiteral("Confondu avec")});
}

// Sums each fact over all the children, keeps the facts missed at least once, sorts and cuts them,
// then words the rows like those of MissedModel, with the number of children added.
void ClassMissedModel::setFigures(const std::vector<CarnetFigures> &children)
{
    struct Summed
    {
        int a = 0, b = 0, wrong = 0, asked = 0, children = 0;
        // Product picked to times picked; as a map it merges the same wrong product from several
        // children.
        std::map<int, int> picked;
    };
    std::vector<Summed> facts;
    for (int a = 0; a < CarnetFigures::Side; ++a)
        for (int b = 0; b < CarnetFigures::Side; ++b) {
            Summed sum{a, b, 0, 0, 0, {}};
            for (const CarnetFigures &child : children) {
                const FactFigures &fact = child.fact(a, b);
                sum.wrong += fact.wrong();
                sum.asked += fact.asked;
                // Counts children, not errors: one child with five errors on this fact adds 1.
                sum.children += fact.wrong() > 0 ? 1 : 0;
                for (const auto &[product, times] : fact.confusions)
                    sum.picked[product] += times;
            }
            if (sum.wrong > 0)
                facts.push_back(std::move(sum));
        }
    // As a child's list: most wrong first, then most asked.
    std::stable_sort(facts.begin(), facts.end(), [](const Summed &x, const Summed &y) {
        // With equal errors, 4 out of 9 comes before 4 out of 6. Facts equal in both keep the
        // order of the loops, by `a` and then `b`, because the sort is stable.
        return x.wrong != y.wrong ? x.wrong > y.wrong : x.asked > y.asked;
    });
    // The test is needed because resize would also lengthen a shorter list, adding blank facts up
    // to Shown.
    if (facts.size() > size_t(Shown))
        facts.resize(Shown);
    setRowCount(0);
    for (const Summed &fact : facts) {
        // A carrier for the summed confusions alone, so that confusionsText words them as it does
        // for one child; its other fields keep their defaults.
        FactFigures summed;
        summed.confusions.assign(fact.picked.begin(), fact.picked.end());
        // The map hands the products over in rising order, and the stable sort keeps that order
        // among equals: 48 once, 54 three times and 63 once become 54, 48, 63.
        std::stable_sort(summed.confusions.begin(), summed.confusions.end(),
                         [](const auto &x, const auto &y) { return x.second > y.second; });
        const QString picked = confusionsText(summed);
        const QString shown[] = {QStringLiteral("%1 X %2").arg(fact.a).arg(fact.b),
                                 QStringLiteral("%1 sur %2").arg(fact.wrong).arg(fact.asked),
                                 QString::number(fact.children),
                                 picked.isEmpty() ? QStringLiteral("trop tard") : picked};
        const QString spoken[] = {spokenFact(fact.a, fact.b) + QStringLiteral("."),
                                  QStringLiteral("%1 %2 sur %3.")
                                      .arg(fact.wrong)
                                      .arg(fact.wrong > 1 ? QStringLiteral("erreurs") : QStringLiteral("erreur"))
                                      .arg(fact.asked),
                                  QStringLiteral("%1 %2.")
                                      .arg(fact.children)
                                      .arg(fact.children > 1 ? QStringLiteral("enfants") : QStringLiteral("enfant")),
                                  picked.isEmpty() ? QStringLiteral("Trop tard.")
                                                   : QStringLiteral("Confondu avec %1.").arg(picked)};
        appendReadOnlyRow(*this, shown, spoken);
    }
}

QList<QStringList> ClassMissedModel::rows() const
{
    QList<QStringList> rows;
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        // item() would be null for a cell never set, but setFigures gives each row an item in all
        // four columns.
        for (int column = 0; column < columnCount(); ++column)
            cells << item(row, column)->text();
        rows << cells;
    }
    return rows;
}
