// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/carnet_window.h"

#include "carnet/carnet_reader.h"
#include "carnet/csv_export.h"
#include "carnet/logging.h"
#include "carnet_window/report.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>


namespace {

QComboBox *periodChoice(QWidget *parent)
{
    auto *choice = new QComboBox(parent);
    choice->addItem(QStringLiteral("7 derniers jours"), int(Period::Week));
    choice->addItem(QStringLiteral("30 derniers jours"), int(Period::Month));
    choice->addItem(QStringLiteral("Tout"), int(Period::All));
    choice->setCurrentIndex(2);
    choice->setAccessibleName(QStringLiteral("Période"));
    return choice;
}

QTableView *factGrid(QAbstractItemModel *model, const QString &name, QWidget *parent)
{
    auto *view = new QTableView(parent);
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

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *pushButton = new QPushButton(text, parent);
    pushButton->setAutoDefault(false);
    return pushButton;
}

QString legendText()
{
    QStringList parts;
    for (Mastery mastery : {Mastery::NotAsked, Mastery::Learning, Mastery::Known})
        parts << QStringLiteral("<span style=\"background-color:%1\">&nbsp;%2&nbsp;</span> %3")
                     .arg(masteryColour(mastery).name(), masterySign(mastery), masteryName(mastery));
    return parts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"));
}

bool saveCsv(const QStringList &files, const QString &target, QString *error)
{
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    if (!CsvExport::write(out, files, error)) {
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

ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Progrès par jour"));
    setFocusPolicy(Qt::StrongFocus); // a screen reader's user reaches its description with Tab
    setMinimumSize(360, 170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ProgressChart::setDays(std::vector<DayFigures> days)
{
    m_days = std::move(days);
    setAccessibleDescription(describeDays(m_days));
    update();
}

QSize ProgressChart::sizeHint() const { return {640, 220}; }

void ProgressChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());
    paintProgressChart(painter, QRectF(rect()).adjusted(8, 6, -8, -4), m_days);
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

QString describeDays(const std::vector<DayFigures> &days)
{
    if (days.empty())
        return QStringLiteral("Aucune réponse sur cette période.");
    QStringList parts;
    for (const DayFigures &day : days)
        parts << QStringLiteral("%1 : %2 bonnes, %3 mauvaises, %4")
                     .arg(day.day.toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(day.good)
                     .arg(day.bad)
                     .arg(frenchSeconds(day.medianMs));
    return parts.join(QStringLiteral(" ; ")) + QStringLiteral(".");
}

CarnetWindow::CarnetWindow(const QString &path, Now now, QWidget *parent)
    : QWidget(parent), m_path(path), m_child(CarnetReader::childName(path)), m_now(std::move(now))
{
    setWindowTitle(QStringLiteral("Chiffrelune : carnet de progrès — %1").arg(m_child));

    CarnetContents contents;
    m_answers = readJudged(path, &contents);

    m_period = periodChoice(this);
    auto *periodLabel = new QLabel(QStringLiteral("&Période :"), this);
    periodLabel->setBuddy(m_period);
    auto *csv = button(QStringLiteral("Exporter en &CSV…"), this);
    auto *pdf = button(QStringLiteral("Exporter en P&DF…"), this);
    auto *printButton = button(QStringLiteral("&Imprimer…"), this);

    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    if (!contents.ok()) {
        qCWarning(lcCarnet).noquote() << contents.report();
        m_notice->setText(QStringLiteral("%1 (%2)").arg(contents.error, QDir::toNativeSeparators(path)));
    } else if (contents.newerThanProgram)
        m_notice->setText(QStringLiteral(
            "Ce carnet vient d'une version plus récente de Chiffrelune : il est montré en lecture seule."));
    m_notice->setVisible(!m_notice->text().isEmpty());

    m_summary = new QLabel(this);
    m_gridView = factGrid(&m_grid, QStringLiteral("Grille de maîtrise"), this);
    m_gridView->setAccessibleDescription(QStringLiteral("Ligne : premier facteur, colonne : second facteur"));
    auto *legend = new QLabel(legendText(), this);
    legend->setTextFormat(Qt::RichText);
    legend->setAccessibleName(QStringLiteral("Légende : · pas encore demandé, ○ en cours d'apprentissage, ✓ connu"));
    m_factLine = new QLabel(this);
    m_factLine->setAccessibleName(QStringLiteral("Fait choisi"));
    m_factLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *missedTitle = new QLabel(QStringLiteral("Les faits les plus &manqués"), this);
    m_missedView = new QTableView(this);
    m_missedView->setModel(&m_missed);
    m_missedView->setAccessibleName(QStringLiteral("Les faits les plus manqués"));
    m_missedView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_missedView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_missedView->setTabKeyNavigation(false);
    m_missedView->verticalHeader()->hide();
    m_missedView->horizontalHeader()->setStretchLastSection(true);
    missedTitle->setBuddy(m_missedView);

    auto *chartTitle = new QLabel(QStringLiteral("Progrès par jour"), this);
    m_chart = new ProgressChart(this);

    auto *top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(m_period);
    top->addStretch();
    top->addWidget(csv);
    top->addWidget(pdf);
    top->addWidget(printButton);
    auto *left = new QVBoxLayout;
    left->addWidget(m_summary);
    left->addWidget(m_gridView, 1);
    left->addWidget(legend);
    left->addWidget(m_factLine);
    auto *right = new QVBoxLayout;
    right->addWidget(missedTitle);
    right->addWidget(m_missedView, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_notice);
    layout->addLayout(middle, 3);
    layout->addWidget(chartTitle);
    layout->addWidget(m_chart, 2);

    connect(m_period, &QComboBox::currentIndexChanged, this,
            [this] { setPeriod(Period(m_period->currentData().toInt())); });
    connect(m_gridView, &QTableView::entered, this, &CarnetWindow::showFact);
    connect(m_gridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { showFact(current); });
    connect(csv, &QPushButton::clicked, this, &CarnetWindow::chooseCsv);
    connect(pdf, &QPushButton::clicked, this, &CarnetWindow::choosePdf);
    connect(printButton, &QPushButton::clicked, this, &CarnetWindow::print);

    showFigures();
    resize(900, 760);
}

void CarnetWindow::setPeriod(Period period)
{
    const int index = m_period->findData(int(period));
    if (m_period->currentIndex() != index) {
        m_period->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    showFigures();
}

void CarnetWindow::showFigures()
{
    const QModelIndex current = m_gridView->currentIndex();
    const CarnetFigures figures(m_answers, periodStart(Period(m_period->currentData().toInt()), m_now()));
    m_grid.setFigures(figures);
    m_missed.setFigures(figures);
    m_missedView->resizeColumnsToContents();
    m_chart->setDays(figures.days());
    m_summary->setText(
        QStringLiteral("%1 réponses, %2 faits connus sur 121").arg(figures.answers()).arg(figures.known()));
    m_gridView->setCurrentIndex(
        m_grid.index(current.isValid() ? current.row() : 0, current.isValid() ? current.column() : 0));
    showFact(m_gridView->currentIndex());
}

void CarnetWindow::showFact(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_factLine->setText(factLine(index.row(), index.column(), figures().fact(index.row(), index.column())));
}

QString CarnetWindow::notice() const { return m_notice->text(); }

QString CarnetWindow::factLineText() const { return m_factLine->text(); }

QString CarnetWindow::reportTitle() const
{
    return QStringLiteral("Carnet de progrès de %1 — période : %2").arg(m_child, m_period->currentText().toLower());
}

bool CarnetWindow::exportCsv(const QString &file)
{
    QString error;
    if (saveCsv({m_path}, file, &error))
        return true;
    m_notice->setText(QStringLiteral("L'export CSV a échoué : %1").arg(error));
    m_notice->show();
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
        m_notice->setText(QStringLiteral("L'export PDF a échoué : %1 ne peut pas être écrit.").arg(file));
        m_notice->show();
        return false;
    }
    paintReport(painter,
                QRectF(writer.pageLayout()
                           .paintRectPixels(writer.resolution())
                           .translated(-writer.pageLayout().paintRectPixels(writer.resolution()).topLeft())),
                reportTitle(), figures());
    return painter.end();
}

void CarnetWindow::chooseCsv()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter en CSV"),
                                                      m_child + QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
    if (!file.isEmpty())
        exportCsv(file);
}

void CarnetWindow::choosePdf()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter en PDF"),
                                                      m_child + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        exportPdf(file);
}

void CarnetWindow::print()
{
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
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
    paintReport(painter, QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()),
                reportTitle(), figures());
    return painter.end();
}

ClassWindow::ClassWindow(const QStringList &files, CarnetWindow::Now now, QWidget *parent)
    : QWidget(parent), m_files(files), m_now(std::move(now))
{
    setWindowTitle(QStringLiteral("Chiffrelune : carnets de la classe (%1)").arg(files.size()));
    for (const QString &file : files) {
        CarnetContents contents;
        m_answers.push_back(readJudged(file, &contents));
        ChildSummary child;
        child.path = file;
        child.name = CarnetReader::childName(file);
        child.error = contents.error;
        if (!contents.ok())
            qCWarning(lcCarnet).noquote() << contents.report();
        child.lastGame = contents.lastGame;
        m_read.push_back(child);
    }

    m_period = periodChoice(this);
    auto *periodLabel = new QLabel(QStringLiteral("&Période :"), this);
    periodLabel->setBuddy(m_period);
    auto *csv = button(QStringLiteral("Exporter en &CSV…"), this);
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->hide();
    m_gridView = factGrid(&m_grid, QStringLiteral("Grille de la classe"), this);
    m_gridView->setAccessibleDescription(QStringLiteral("Dans chaque case, combien d'enfants connaissent le fait"));
    m_factLine = new QLabel(this);
    m_factLine->setAccessibleName(QStringLiteral("Fait choisi"));
    auto *childrenTitle = new QLabel(QStringLiteral("&Enfants (Entrée ouvre le carnet)"), this);
    m_childrenView = new QTableView(this);
    m_childrenView->setModel(&m_children);
    m_childrenView->setAccessibleName(QStringLiteral("Enfants"));
    m_childrenView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_childrenView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_childrenView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_childrenView->setTabKeyNavigation(false);
    m_childrenView->verticalHeader()->hide();
    m_childrenView->horizontalHeader()->setStretchLastSection(true);
    childrenTitle->setBuddy(m_childrenView);

    auto *top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(m_period);
    top->addStretch();
    top->addWidget(csv);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Combien d'enfants connaissent chaque fait"), this));
    left->addWidget(m_gridView, 1);
    left->addWidget(m_factLine);
    auto *right = new QVBoxLayout;
    right->addWidget(childrenTitle);
    right->addWidget(m_childrenView, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_notice);
    layout->addLayout(middle, 1);

    connect(m_period, &QComboBox::currentIndexChanged, this,
            [this] { setPeriod(Period(m_period->currentData().toInt())); });
    auto showFact = [this](const QModelIndex &index) {
        if (index.isValid())
            m_factLine->setText(index.data(Qt::AccessibleTextRole).toString());
    };
    connect(m_gridView, &QTableView::entered, this, showFact);
    connect(m_gridView->selectionModel(), &QItemSelectionModel::currentChanged, this, showFact);
    connect(m_childrenView, &QTableView::activated, this, [this](const QModelIndex &index) { openChild(index.row()); });
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter en CSV"),
                                                          QStringLiteral("classe.csv"), QStringLiteral("CSV (*.csv)"));
        if (!file.isEmpty())
            exportCsv(file);
    });

    showFigures();
    resize(900, 560);
}

void ClassWindow::setPeriod(Period period)
{
    const int index = m_period->findData(int(period));
    if (m_period->currentIndex() != index) {
        m_period->setCurrentIndex(index);
        return;
    }
    showFigures();
}

void ClassWindow::showFigures()
{
    const QDateTime since = periodStart(Period(m_period->currentData().toInt()), m_now());
    std::vector<ChildSummary> children = m_read;
    for (size_t i = 0; i < children.size(); ++i) {
        const CarnetFigures figures(m_answers[i], since);
        children[i].answers = figures.answers();
        children[i].known = figures.known();
        for (int a = 0; a < CarnetFigures::Side; ++a)
            for (int b = 0; b < CarnetFigures::Side; ++b)
                children[i].knownFacts[size_t(a * CarnetFigures::Side + b)] =
                    figures.fact(a, b).mastery == Mastery::Known;
    }
    m_grid.setChildren(children);
    m_children.setChildren(std::move(children));
    m_childrenView->resizeColumnsToContents();
    const QModelIndex current = m_gridView->currentIndex();
    m_gridView->setCurrentIndex(
        m_grid.index(current.isValid() ? current.row() : 0, current.isValid() ? current.column() : 0));
    m_factLine->setText(m_gridView->currentIndex().data(Qt::AccessibleTextRole).toString());
}

bool ClassWindow::exportCsv(const QString &file)
{
    QString error;
    if (saveCsv(m_files, file, &error))
        return true;
    m_notice->setText(QStringLiteral("L'export CSV a échoué : %1").arg(error));
    m_notice->show();
    return false;
}

QString ClassWindow::notice() const { return m_notice->text(); }

CarnetWindow *ClassWindow::openChild(int row)
{
    if (row < 0 || row >= int(m_files.size()))
        return nullptr;
    auto *window = new CarnetWindow(m_files[row], m_now);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPeriod(Period(m_period->currentData().toInt()));
    window->show();
    return window;
}
