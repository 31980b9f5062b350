// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/carnet_window.h"

#include "carnet/carnet_reader.h"
#include "carnet/csv_export.h"
#include "carnet/file_watch.h"
#include "carnet/logging.h"
#include "carnet_window/class_report.h"
#include "carnet_window/report.h"
#include "carnet_window/revision_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>


namespace {

// A notification out of sight, nothing drawn: a screen reader speaks its
// name as it appears.
class SpokenNotice : public QWidget
{
public:
    using QWidget::QWidget;
    QString text;

    void say(const QString &said)
    {
        text = said;
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        hide();
        show();
    }
};

class SpokenNoticeAccessible : public QAccessibleWidget
{
public:
    explicit SpokenNoticeAccessible(SpokenNotice *notice) : QAccessibleWidget(notice, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<SpokenNotice *>(widget())->text : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *spokenNoticeFactory(const QString &, QObject *object)
{
    auto *notice = dynamic_cast<SpokenNotice *>(object);
    return notice ? new SpokenNoticeAccessible(notice) : nullptr;
}

QComboBox *periodChoice(QWidget *parent)
{
    auto *choice = new QComboBox(parent);
    choice->addItem(QStringLiteral("7 derniers jours"), int(Period::Week));
    choice->addItem(QStringLiteral("30 derniers jours"), int(Period::Month));
    choice->addItem(QStringLiteral("Tout"), int(Period::All));
    choice->setCurrentIndex(2);
    choice->setAccessibleName(QStringLiteral("Période"));
    // Orca takes a combo box's value from a selection Qt 6.4 does not give
    // it, and said only the label and the role: the value is the
    // description too, which it reads on focus.
    choice->setAccessibleDescription(choice->currentText());
    QObject::connect(choice, &QComboBox::currentTextChanged, choice, &QWidget::setAccessibleDescription);
    // Orca drops the change of a combo box's name and cannot read the new
    // description Qt 6.4 sends: the period chosen with the arrows is told
    // through a notification.
    static const bool installed = (QAccessible::installFactory(spokenNoticeFactory), true);
    Q_UNUSED(installed);
    auto *notice = new SpokenNotice(parent);
    notice->setObjectName(QStringLiteral("periodNotice"));
    notice->setGeometry(0, 0, 1, 1);
    QObject::connect(choice, &QComboBox::currentTextChanged, notice, [choice, notice](const QString &text) {
        if (choice->hasFocus())
            notice->say(text);
    });
    return choice;
}

// A table that tells a screen reader its current cell when it takes the
// focus: the table alone was announced, without the cell the arrows start from.
class AnnouncingTableView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QTableView::focusInEvent(event);
        // After the focus event of the table itself, which QWidget sends once
        // this handler has returned and which would hide the cell's.
        QMetaObject::invokeMethod(
            this, [this] { announceCurrent(); }, Qt::QueuedConnection);
    }
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        // QTableView moves a screen reader's focus to the new cell even when
        // the table has not the focus, as when the period is changed: only
        // the focused table moves it.
        if (hasFocus())
            QTableView::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }

private:
    void announceCurrent()
    {
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
        const QModelIndex current = currentIndex();
        if (!hasFocus() || !table || !table->tableInterface() || !current.isValid())
            return;
        QAccessibleInterface *cell = table->tableInterface()->cellAt(current.row(), current.column());
        if (!cell)
            return;
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(table->indexOfChild(cell));
        QAccessible::updateAccessibility(&event);
    }
};

// Calls `work` for 0 to count - 1 on a few threads, and returns when all are done.
void inParallel(size_t count, const std::function<void(size_t)> &work)
{
    const size_t threads = std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < count;)
                work(i);
        });
    for (std::thread &thread : pool)
        thread.join();
}

// What the carnet window and the class view share: the period box with its
// export buttons, the notice, the table beside the grid, the fact line, and
// the choice of a period.

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *pushButton = new QPushButton(text, parent);
    pushButton->setAutoDefault(false);
    return pushButton;
}

// The top row: the period box, whose choice calls `chosen`, then the buttons.
struct PeriodRow
{
    QComboBox *period = nullptr;
    std::vector<QPushButton *> buttons;
    QHBoxLayout *layout = nullptr;
};

PeriodRow periodRow(QWidget *window, const QStringList &buttons, const std::function<void(Period)> &chosen)
{
    PeriodRow row;
    row.period = periodChoice(window);
    auto *label = new QLabel(QStringLiteral("&Période :"), window);
    label->setBuddy(row.period);
    row.layout = new QHBoxLayout;
    row.layout->addWidget(label);
    row.layout->addWidget(row.period);
    row.layout->addStretch();
    for (const QString &text : buttons) {
        row.buttons.push_back(button(text, window));
        row.layout->addWidget(row.buttons.back());
    }
    QComboBox *period = row.period;
    QObject::connect(period, &QComboBox::currentIndexChanged, window,
                     [period, chosen] { chosen(Period(period->currentData().toInt())); });
    return row;
}

Period periodOf(const QComboBox *choice) { return Period(choice->currentData().toInt()); }

// Selects the period, and shows its figures: at once when it was already
// selected, else through the box's signal.
void choosePeriod(QComboBox *choice, Period period, const std::function<void(Period)> &show)
{
    const int index = choice->findData(int(period));
    if (choice->currentIndex() == index)
        show(period);
    else
        choice->setCurrentIndex(index);
}

// What the window says of the file it read, if anything; a failure also goes to standard error.
QString readingNotice(const CarnetContents &contents)
{
    if (!contents.ok()) {
        qCWarning(lcCarnet).noquote() << contents.report();
        return QStringLiteral("%1 (%2)").arg(contents.error, QDir::toNativeSeparators(contents.path));
    }
    if (contents.newerThanProgram)
        return QStringLiteral(
            "Ce carnet vient d'une version plus récente de Chiffrelune : il est montré en lecture seule.");
    if (contents.unusable > 0)
        return unusableText(contents.unusable) + QStringLiteral(", hors des chiffres.");
    return {};
}

QLabel *noticeLabel(QWidget *parent)
{
    auto *notice = new QLabel(parent);
    notice->setWordWrap(true);
    return notice;
}

void tell(QLabel *notice, const QString &text)
{
    notice->setText(text);
    notice->show();
}

QLabel *factLineLabel(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setAccessibleDescription(QStringLiteral("Fait choisi"));
    return line;
}

// A table of rows beside the grid, under its title.
QTableView *rowTable(QAbstractItemModel *model, const QString &name, QLabel *title, QWidget *parent)
{
    auto *view = new AnnouncingTableView(parent);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    title->setBuddy(view);
    return view;
}

// The grid's column, then the table's under its title, three fifths to two.
QHBoxLayout *besideTheGrid(QVBoxLayout *left, QLabel *title, QTableView *table)
{
    auto *right = new QVBoxLayout;
    right->addWidget(title);
    right->addWidget(table, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(right, 2);
    return middle;
}

// The window's column: the top row, the notice, then the grid and its table.
QVBoxLayout *windowColumn(QWidget *window, QLayout *top, QLabel *notice, QLayout *middle, int stretch)
{
    auto *layout = new QVBoxLayout(window);
    layout->addLayout(top);
    layout->addWidget(notice);
    layout->addLayout(middle, stretch);
    return layout;
}

// Makes the grid's cell at `cell`'s place current, or its first when `cell` is none.
void setCurrentCell(QTableView *grid, const QModelIndex &cell)
{
    grid->setCurrentIndex(grid->model()->index(cell.isValid() ? cell.row() : 0, cell.isValid() ? cell.column() : 0));
}

// Asks where to save, then saves there; `kind` is CSV or PDF.
void askAndSave(QWidget *window, const QString &kind, const QString &name,
                const std::function<bool(const QString &)> &save)
{
    const QString file = QFileDialog::getSaveFileName(window, QStringLiteral("Exporter en %1").arg(kind), name,
                                                      QStringLiteral("%1 (*.%2)").arg(kind, kind.toLower()));
    if (!file.isEmpty())
        save(file);
}

QTableView *factGrid(QAbstractItemModel *model, const QString &name, QWidget *parent)
{
    auto *view = new AnnouncingTableView(parent);
    view->setModel(model);
    view->setAccessibleName(name);
    // No selection colour over the cells' own: the focus frame shows the current one.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false); // Tab leaves the grid; the arrows move in it
    view->setMouseTracking(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setMinimumSectionSize(24);
    view->verticalHeader()->setMinimumSectionSize(20);
    QFont font = view->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    view->setFont(font);
    view->setMinimumSize(11 * 34 + 30, 11 * 26 + 30);
    view->setCurrentIndex(model->index(0, 0));
    return view;
}

// The legend as rich text: for each mastery, its sign on its colour and then its name. Sign and
// colour come from the functions the printed grid uses too, so the two legends agree.
QString legendText()
{
    QStringList parts;
    for (Mastery mastery : {Mastery::NotAsked, Mastery::Learning, Mastery::Known})
        parts << QStringLiteral("<span style=\"background-color:%1\">&nbsp;%2&nbsp;</span> %3")
                     .arg(masteryColour(mastery).name(), masterySign(mastery), masteryName(mastery));
    return parts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"));
}

bool saveCsv(const QStringList &files, const QDateTime &since, const QString &target, QString *error)
{
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    if (!CsvExport::write(out, files, error, nullptr, {}, since)) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

// Until setDays is called there are no days, and the chart paints its axes with the message for an
// empty period.
ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Progrès par jour"));
    setFocusPolicy(Qt::StrongFocus); // a screen reader's user reaches its description with Tab
    setMinimumSize(360, 170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ProgressChart::setSlots(std::vector<ChartSlot> chartSlots)
{
    m_slots = std::move(chartSlots);
    setAccessibleDescription(describeDays(m_slots));
    update();
}

QSize ProgressChart::sizeHint() const { return {640, 220}; }

void ProgressChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());
    paintProgressChart(painter, QRectF(rect()).adjusted(8, 6, -8, -4), m_slots);
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

QString describeDays(const std::vector<ChartSlot> &chartSlots)
{
    const auto played =
        std::count_if(chartSlots.begin(), chartSlots.end(), [](const ChartSlot &slot) { return slot.played(); });
    if (played == 0)
        return QStringLiteral("Aucune réponse sur cette période.");
    // Short sentences, a slot each, with its date as it is said.
    const QLocale french(QLocale::French, QLocale::France);
    auto said = [&french](const QDate &day) {
        return day.day() == 1 ? french.toString(day, QStringLiteral("'1er' MMMM yyyy"))
                              : french.toString(day, QStringLiteral("d MMMM yyyy"));
    };
    const bool weekly = chartSlots.front().weekly;
    QStringList sentences;
    if (weekly)
        sentences << (played > 1 ? QStringLiteral("%1 semaines de réponses sur %2.").arg(played).arg(chartSlots.size())
                                 : QStringLiteral("Une semaine de réponses sur %1.").arg(chartSlots.size()));
    else
        sentences << (played > 1 ? QStringLiteral("%1 jours de réponses sur %2.").arg(played).arg(chartSlots.size())
                                 : QStringLiteral("Un jour de réponses sur %1.").arg(chartSlots.size()));
    for (const ChartSlot &slot : chartSlots) {
        const QString date = weekly ? QStringLiteral("Semaine du %1").arg(said(slot.first)) : said(slot.first);
        if (!slot.played()) {
            sentences << QStringLiteral("%1 : pas joué.").arg(date);
            continue;
        }
        const QString good = slot.good == 0
            ? QStringLiteral("aucune bonne réponse")
            : counted(slot.good, QStringLiteral("bonne réponse"), QStringLiteral("bonnes réponses"));
        const QString bad = slot.bad == 0 ? QStringLiteral("aucune mauvaise")
                                          : counted(slot.bad, QStringLiteral("mauvaise"), QStringLiteral("mauvaises"));
        sentences << QStringLiteral("%1 : %2, %3, temps médian de réponse %4.")
                         .arg(date, good, bad,
                              frenchSeconds(slot.medianMs).replace(QStringLiteral(" s"), QStringLiteral(" secondes")));
    }
    return sentences.join(QLatin1Char(' '));
}

CarnetWindow::CarnetWindow(const QString &path, Now now, QWidget *parent)
    : QWidget(parent), m_path(path), m_now(std::move(now))
{
    setChildName(CarnetReader::childName(path));

    CarnetContents contents;
    m_answers = readJudged(path, &contents);

    const PeriodRow top = periodRow(
        this, {QStringLiteral("Exporter en &CSV…"), QStringLiteral("Exporter en P&DF…"), QStringLiteral("&Imprimer…")},
        [this](Period period) { setPeriod(period); });
    m_period = top.period;
    m_notice = noticeLabel(this);
    m_notice->setText(readingNotice(contents));
    m_notice->setVisible(!m_notice->text().isEmpty());

    m_sentence = new QLabel(this);
    m_sentence->setWordWrap(true);
    m_sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sentence->setAccessibleDescription(QStringLiteral("Résumé de la période"));
    QFont bigger = m_sentence->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.1);
    m_sentence->setFont(bigger);
    m_summary = new QLabel(this);
    m_gridView = factGrid(&m_grid, QStringLiteral("Grille de maîtrise"), this);
    m_gridView->setAccessibleDescription(QStringLiteral("Ligne : premier facteur, colonne : second facteur"));
    auto *legend = new QLabel(legendText(), this);
    legend->setTextFormat(Qt::RichText);
    legend->setAccessibleName(QStringLiteral("Légende : · pas encore demandé, ○ en cours d'apprentissage, ✓ connu"));
    m_factLine = factLineLabel(this);
    m_factLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_revision = new RevisionPanel(m_answers, m_now(), this);

    auto *missedTitle = new QLabel(QStringLiteral("Les faits les plus &manqués"), this);
    m_missedView = rowTable(&m_missed, QStringLiteral("Les faits les plus manqués"), missedTitle, this);
    m_noMistake = new QLabel(QStringLiteral("Aucune erreur sur la période"), this);
    m_noMistake->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *chartTitle = new QLabel(QStringLiteral("Progrès par jour"), this);
    m_chart = new ProgressChart(this);

    auto *left = new QVBoxLayout;
    left->addWidget(m_summary);
    left->addWidget(m_gridView, 1);
    left->addWidget(legend);
    left->addWidget(m_factLine);
    left->addWidget(m_revision);
    QHBoxLayout *middle = besideTheGrid(left, missedTitle, m_missedView);
    if (auto *right = qobject_cast<QVBoxLayout *>(middle->itemAt(1)->layout()))
        right->insertWidget(1, m_noMistake, 1);
    QVBoxLayout *layout = windowColumn(this, top.layout, m_notice, middle, 3);
    layout->insertWidget(2, m_sentence);
    layout->addWidget(chartTitle);
    layout->addWidget(m_chart, 2);

    connect(m_gridView, &QTableView::entered, this, &CarnetWindow::showFact);
    connect(m_gridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { showFact(current); });
    connect(top.buttons[0], &QPushButton::clicked, this, &CarnetWindow::chooseCsv);
    connect(top.buttons[1], &QPushButton::clicked, this, &CarnetWindow::choosePdf);
    connect(top.buttons[2], &QPushButton::clicked, this, &CarnetWindow::print);
    m_watch = new FileWatch({m_path}, this);
    connect(m_watch, &FileWatch::changed, this, &CarnetWindow::reread);

    showFigures();
    resize(900, 760);
}

void CarnetWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_watch->start();
}

void CarnetWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_watch->stop();
}

void CarnetWindow::reread()
{
    CarnetContents contents;
    m_answers = readJudged(m_path, &contents);
    m_notice->setText(readingNotice(contents));
    m_notice->setVisible(!m_notice->text().isEmpty());
    m_revision->setAnswers(m_answers, m_now());
    showFigures();
}

void CarnetWindow::showFigures()
{
    const QModelIndex current = m_gridView->currentIndex();
    m_report = childReport(m_child, m_answers, periodOf(m_period), m_now());
    const CarnetFigures &figures = m_report.figures;
    m_grid.setFigures(figures);
    m_missed.setFigures(figures);
    m_missedView->resizeColumnsToContents();
    m_missedView->setVisible(m_missed.rowCount() > 0);
    m_noMistake->setVisible(m_missed.rowCount() == 0);
    m_chart->setSlots(m_report.chartSlots);
    m_sentence->setText(m_report.sentence);
    // "7 X 8" would be read with the letter.
    static const QRegularExpression fact(QStringLiteral("(\\d+) X (\\d+)"));
    m_sentence->setAccessibleName(QString(m_report.sentence).replace(fact, QStringLiteral("\\1 fois \\2")));
    m_summary->setText(
        QStringLiteral("%1, %2 sur 121")
            .arg(counted(figures.answers(), QStringLiteral("réponse"), QStringLiteral("réponses")),
                 counted(figures.known(), QStringLiteral("fait connu"), QStringLiteral("faits connus"))));
    setCurrentCell(m_gridView, current);
    showFact(m_gridView->currentIndex());
}

void CarnetWindow::showFact(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const FactFigures &fact = figures().fact(index.row(), index.column());
    m_factLine->setText(factLine(index.row(), index.column(), fact));
    m_factLine->setAccessibleName(spokenFactLine(index.row(), index.column(), fact));
    m_revision->showFact(index.row(), index.column());
}

void CarnetWindow::setPeriod(Period period)
{
    choosePeriod(m_period, period, [this](Period) { showFigures(); });
}

QString CarnetWindow::notice() const { return m_notice->text(); }

QString CarnetWindow::factLineText() const { return m_factLine->text(); }

QString CarnetWindow::sentence() const { return m_sentence->text(); }

QString CarnetWindow::reportTitle() const { return childReportTitle(m_report); }

void CarnetWindow::setChildName(const QString &name)
{
    m_child = name;
    m_report.name = name;
    setWindowTitle(QStringLiteral("Chiffrelune : carnet de progrès — %1").arg(m_child));
}

bool CarnetWindow::exportCsv(const QString &file)
{
    QString error;
    if (saveCsv({m_path}, periodStart(periodOf(m_period), m_now()), file, &error))
        return true;
    tell(m_notice, QStringLiteral("L'export CSV a échoué : %1").arg(error));
    return false;
}

bool CarnetWindow::exportPdf(const QString &file)
{
    QPdfWriter writer(file);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
    writer.setResolution(300);
    writer.setTitle(reportTitle());
    writer.setCreator(QStringLiteral("Chiffrelune"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        tell(m_notice, QStringLiteral("L'export PDF a échoué : %1 ne peut pas être écrit.").arg(file));
        return false;
    }
    paintChildReport(painter,
                     QRectF(writer.pageLayout()
                                .paintRectPixels(writer.resolution())
                                .translated(-writer.pageLayout().paintRectPixels(writer.resolution()).topLeft())),
                     m_report);
    return painter.end();
}

void CarnetWindow::chooseCsv()
{
    askAndSave(this, QStringLiteral("CSV"), m_child + QStringLiteral(".csv"),
               [this](const QString &file) { return exportCsv(file); });
}

void CarnetWindow::choosePdf()
{
    askAndSave(this, QStringLiteral("PDF"), m_child + QStringLiteral(".pdf"),
               [this](const QString &file) { return exportPdf(file); });
}

void CarnetWindow::print()
{
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The print dialog proposes its file from the document's name.
    printer.setDocName(m_child);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

bool CarnetWindow::printOn(QPrinter &printer)
{
    printer.setDocName(reportTitle());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintChildReport(painter, QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()),
                     m_report);
    return painter.end();
}

ClassWindow::ClassWindow(const QStringList &files, CarnetWindow::Now now, QWidget *parent,
                         const QStringList &withoutCarnet)
    : QWidget(parent), m_files(files), m_now(std::move(now))
{
    readChildren(files, withoutCarnet);

    const PeriodRow top = periodRow(
        this, {QStringLiteral("Exporter en &CSV…"), QStringLiteral("Exporter en P&DF…"), QStringLiteral("&Imprimer…")},
        [this](Period period) { setPeriod(period); });
    m_period = top.period;
    m_notice = noticeLabel(this);
    m_notice->hide();
    m_gridView = factGrid(&m_grid, QStringLiteral("Grille de la classe"), this);
    m_gridView->setAccessibleDescription(QStringLiteral("Dans chaque case, combien d'enfants connaissent le fait"));
    m_learning = new QCheckBox(QStringLiteral("Montrer aussi les faits en c&ours (connus+en cours)"), this);
    m_factLine = factLineLabel(this);
    auto *childrenTitle = new QLabel(QStringLiteral("&Enfants (Entrée ouvre le carnet)"), this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(&m_children);
    m_sorted->setSortRole(ChildrenModel::SortRole);
    m_childrenView = rowTable(m_sorted, QStringLiteral("Enfants"), childrenTitle, this);
    m_childrenView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_childrenView->setSortingEnabled(true);
    m_childrenView->sortByColumn(ChildrenModel::Name, Qt::AscendingOrder);
    auto *missedTitle = new QLabel(QStringLiteral("Les faits les plus &manqués de la classe"), this);
    m_missedView = rowTable(&m_missed, QStringLiteral("Les faits les plus manqués de la classe"), missedTitle, this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Combien d'enfants connaissent chaque fait"), this));
    left->addWidget(m_gridView, 1);
    left->addWidget(m_learning);
    left->addWidget(m_factLine);
    QHBoxLayout *middle = besideTheGrid(left, childrenTitle, m_childrenView);
    auto *right = qobject_cast<QVBoxLayout *>(middle->itemAt(1)->layout());
    right->addWidget(missedTitle);
    right->addWidget(m_missedView, 1);
    windowColumn(this, top.layout, m_notice, middle, 1);

    auto showFact = [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        m_factLine->setText(index.data(ClassGridModel::FactLineRole).toString());
        m_factLine->setAccessibleName(index.data(Qt::AccessibleDescriptionRole).toString());
    };
    connect(m_gridView, &QTableView::entered, this, showFact);
    connect(m_gridView->selectionModel(), &QItemSelectionModel::currentChanged, this, showFact);
    connect(m_learning, &QCheckBox::toggled, this, [this, showFact](bool shown) {
        m_grid.setShowLearning(shown);
        showFact(m_gridView->currentIndex());
    });
    connect(m_childrenView, &QTableView::activated, this, [this](const QModelIndex &index) { openChild(index.row()); });
    connectExports(top.buttons);

    showFigures();
    resize(900, 560);
}

// Each child's carnet read, side by side, then the folders without one; the
// watch follows them all, a folder's carnet to come included.
void ClassWindow::readChildren(const QStringList &files, const QStringList &withoutCarnet)
{
    QStringList watched;
    for (const QString &file : files) {
        ChildSummary child;
        child.path = file;
        child.name = CarnetReader::childName(file);
        m_read.push_back(child);
        m_answers.emplace_back();
        watched << file;
    }
    // A school's hundreds of carnets are read side by side, each on its own connection.
    inParallel(m_read.size(), [this](size_t child) { read(child); });
    for (const QString &folder : withoutCarnet) {
        ChildSummary child;
        child.path = folder;
        child.name = QFileInfo(folder).fileName();
        child.played = false;
        m_answers.emplace_back();
        m_read.push_back(child);
        watched << QDir(folder).filePath(QStringLiteral("carnet.sqlite"));
    }
    m_watch = new FileWatch(watched, this);
    // Several carnets changed at one look are shown together.
    connect(m_watch, &FileWatch::changed, this, [this](int child) {
        read(size_t(child));
        if (!std::exchange(m_rereadDue, true))
            QTimer::singleShot(0, this, [this] {
                m_rereadDue = false;
                showFigures();
            });
    });
}

// "Exporter en CSV…", "Exporter en PDF…" and "Imprimer…", in that order.
void ClassWindow::connectExports(const std::vector<QPushButton *> &buttons)
{
    connect(buttons[0], &QPushButton::clicked, this, [this] {
        askAndSave(this, QStringLiteral("CSV"), QStringLiteral("classe.csv"),
                   [this](const QString &file) { return exportCsv(file); });
    });
    connect(buttons[1], &QPushButton::clicked, this, [this] {
        askAndSave(this, QStringLiteral("PDF"), QStringLiteral("classe.pdf"),
                   [this](const QString &file) { return exportPdf(file); });
    });
    connect(buttons[2], &QPushButton::clicked, this, [this] {
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            printOn(printer);
    });
}

void ClassWindow::showFigures()
{
    // A first game in a folder without a carnet makes one more.
    setWindowTitle(QStringLiteral("Chiffrelune : carnets de la classe (%1)").arg(m_files.size()));
    const QDateTime now = m_now();
    const QDateTime since = periodStart(periodOf(m_period), now);
    std::vector<ChildSummary> children = m_read;
    m_figures.assign(children.size(), CarnetFigures());
    inParallel(children.size(), [&](size_t i) { m_figures[i] = CarnetFigures(m_answers[i], since); });
    for (size_t i = 0; i < children.size(); ++i) {
        const CarnetFigures &figures = m_figures[i];
        children[i].answers = figures.answers();
        children[i].known = figures.known();
        for (int a = 0; a < CarnetFigures::Side; ++a)
            for (int b = 0; b < CarnetFigures::Side; ++b) {
                const size_t cell = size_t(a * CarnetFigures::Side + b);
                children[i].knownFacts[cell] = figures.fact(a, b).mastery == Mastery::Known;
                children[i].learningFacts[cell] = figures.fact(a, b).mastery == Mastery::Learning;
            }
    }
    m_grid.setChildren(children);
    m_children.setChildren(std::move(children), now);
    m_missed.setFigures(m_figures);
    m_childrenView->resizeColumnsToContents();
    m_missedView->resizeColumnsToContents();
    // Room for every column, "Faits connus" whole: the table is as wide as its columns.
    const int wide = m_childrenView->horizontalHeader()->length() + 2 * m_childrenView->frameWidth()
        + m_childrenView->verticalScrollBar()->sizeHint().width();
    m_childrenView->setMinimumWidth(wide);
    setCurrentCell(m_gridView, m_gridView->currentIndex());
    m_factLine->setText(m_gridView->currentIndex().data(ClassGridModel::FactLineRole).toString());
    m_factLine->setAccessibleName(m_gridView->currentIndex().data(Qt::AccessibleDescriptionRole).toString());
}

void ClassWindow::setShowLearning(bool shown) { m_learning->setChecked(shown); }

void ClassWindow::read(size_t child)
{
    ChildSummary &summary = m_read[child];
    if (!summary.played) {
        // A first game has made the folder's carnet: the child is one who plays now.
        const QString carnet = QDir(summary.path).filePath(QStringLiteral("carnet.sqlite"));
        if (!QFileInfo::exists(carnet))
            return;
        summary.played = true;
        summary.path = carnet;
        m_files << carnet;
    }
    CarnetContents contents;
    m_answers[child] = readJudged(summary.path, &contents);
    summary.error = contents.error;
    if (!contents.ok())
        qCWarning(lcCarnet).noquote() << contents.report();
    summary.lastGame = contents.lastGame;
}

void ClassWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_watch->start();
}

void ClassWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_watch->stop();
}

QString ClassWindow::periodText() const
{
    const QDateTime now = m_now().toLocalTime();
    const QDateTime since = periodStart(periodOf(m_period), m_now());
    QDate first = since.isValid() ? since.toLocalTime().date() : QDate();
    if (!first.isValid())
        for (const std::vector<JudgedAnswer> &answers : m_answers)
            if (!answers.empty()) {
                const QDate day = QDateTime::fromMSecsSinceEpoch(answers.front().utcMsecs).date();
                first = first.isValid() ? std::min(first, day) : day;
            }
    const QString name = m_period->currentText().toLower();
    const QString format = QStringLiteral("dd/MM/yyyy");
    if (!first.isValid())
        return QStringLiteral("%1 (jusqu'au %2)").arg(name, now.date().toString(format));
    return QStringLiteral("%1 (du %2 au %3)").arg(name, first.toString(format), now.date().toString(format));
}

bool ClassWindow::paintPages(QPainter &painter, QPagedPaintDevice &device, const QRectF &page)
{
    const QString period = periodText();
    ClassPage content;
    content.title = QStringLiteral("Carnets de la classe — période : %1").arg(period);
    content.sentence = classSentence(periodOf(m_period), m_figures);
    content.grid = &m_grid;
    content.gridCaption = m_grid.showsLearning()
        ? QStringLiteral("Dans chaque case : enfants qui connaissent le fait + enfants qui l'apprennent")
        : QStringLiteral("Dans chaque case : combien d'enfants connaissent le fait (sur %1)")
              .arg(m_children.children().size());
    for (int column = 0; column < m_sorted->columnCount(); ++column)
        content.tableHeader << m_sorted->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < m_sorted->columnCount(); ++column)
            cells << m_sorted->index(row, column).data().toString();
        content.tableRows << cells;
    }
    for (int column = 0; column < m_missed.columnCount(); ++column)
        content.missedHeader << m_missed.headerData(column, Qt::Horizontal).toString();
    content.missedRows = m_missed.rows();
    paintClassPage(painter, device, page, content);
    // Then each child, in the table's order.
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        const int child = m_sorted->mapToSource(m_sorted->index(row, 0)).row();
        if (!device.newPage())
            return false;
        const ChildSummary &summary = m_children.children()[size_t(child)];
        // Short enough for the child's page's one-line title.
        const QString title = QStringLiteral("%1 — %2").arg(summary.name, period);
        if (summary.played)
            paintChildReport(painter, page,
                             childReport(summary.name, m_answers[size_t(child)], periodOf(m_period), m_now()));
        else
            paintNotPlayedPage(painter, page, title);
    }
    return true;
}

bool ClassWindow::exportPdf(const QString &file)
{
    QPdfWriter writer(file);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Carnets de la classe — période : %1").arg(periodText()));
    writer.setCreator(QStringLiteral("Chiffrelune"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        tell(m_notice, QStringLiteral("L'export PDF a échoué : %1 ne peut pas être écrit.").arg(file));
        return false;
    }
    const QRect paint = writer.pageLayout().paintRectPixels(writer.resolution());
    const bool painted = paintPages(painter, writer, QRectF(QPointF(0, 0), paint.size()));
    return painter.end() && painted;
}

bool ClassWindow::printOn(QPrinter &printer)
{
    printer.setDocName(QStringLiteral("Carnets de la classe — période : %1").arg(periodText()));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool painted = paintPages(
        painter, printer, QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    return painter.end() && painted;
}

bool ClassWindow::exportCsv(const QString &file)
{
    QString error;
    if (saveCsv(m_files, periodStart(periodOf(m_period), m_now()), file, &error))
        return true;
    tell(m_notice, QStringLiteral("L'export CSV a échoué : %1").arg(error));
    return false;
}

QString ClassWindow::notice() const { return m_notice->text(); }

void ClassWindow::setPeriod(Period period)
{
    choosePeriod(m_period, period, [this](Period) { showFigures(); });
}

CarnetWindow *ClassWindow::openChild(int row)
{
    const QModelIndex child = m_sorted->mapToSource(m_sorted->index(row, 0));
    if (!child.isValid() || !m_children.children()[size_t(child.row())].played)
        return nullptr;
    auto *window = new CarnetWindow(m_children.children()[size_t(child.row())].path, m_now);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPeriod(periodOf(m_period));
    window->show();
    return window;
}
