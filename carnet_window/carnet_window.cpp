// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/carnet_window.h"

#include "carnet/carnet_reader.h"
#include "carnet/csv_export.h"
#include "carnet/logging.h"
#include "carnet_window/report.h"
#include "carnet_window/revision_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>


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
    // Short sentences, a day each, with its date as it is said.
    const QLocale french(QLocale::French, QLocale::France);
    QStringList sentences;
    sentences << (days.size() > 1 ? QStringLiteral("%1 jours de réponses.").arg(days.size())
                                  : QStringLiteral("Un jour de réponses."));
    for (const DayFigures &day : days) {
        const QString date = day.day.day() == 1 ? french.toString(day.day, QStringLiteral("'1er' MMMM yyyy"))
                                                : french.toString(day.day, QStringLiteral("d MMMM yyyy"));
        const QString good = day.good == 0 ? QStringLiteral("aucune bonne réponse")
            : day.good == 1                ? QStringLiteral("1 bonne réponse")
                                           : QStringLiteral("%1 bonnes réponses").arg(day.good);
        const QString bad = day.bad == 0 ? QStringLiteral("aucune mauvaise")
            : day.bad == 1               ? QStringLiteral("1 mauvaise")
                                         : QStringLiteral("%1 mauvaises").arg(day.bad);
        sentences << QStringLiteral("%1 : %2, %3, temps médian %4.")
                         .arg(date, good, bad,
                              frenchSeconds(day.medianMs).replace(QStringLiteral(" s"), QStringLiteral(" secondes")));
    }
    return sentences.join(QLatin1Char(' '));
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
    else if (contents.unusable > 0)
        m_notice->setText(unusableText(contents.unusable) + QStringLiteral(", hors des chiffres."));
    m_notice->setVisible(!m_notice->text().isEmpty());

    m_summary = new QLabel(this);
    m_gridView = factGrid(&m_grid, QStringLiteral("Grille de maîtrise"), this);
    m_gridView->setAccessibleDescription(QStringLiteral("Ligne : premier facteur, colonne : second facteur"));
    auto *legend = new QLabel(legendText(), this);
    legend->setTextFormat(Qt::RichText);
    legend->setAccessibleName(QStringLiteral("Légende : · pas encore demandé, ○ en cours d'apprentissage, ✓ connu"));
    m_factLine = new QLabel(this);
    m_factLine->setAccessibleDescription(QStringLiteral("Fait choisi"));
    m_factLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_revision = new RevisionPanel(m_answers, m_now(), this);

    auto *missedTitle = new QLabel(QStringLiteral("Les faits les plus &manqués"), this);
    m_missedView = new AnnouncingTableView(this);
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
    left->addWidget(m_revision);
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
    const FactFigures &fact = figures().fact(index.row(), index.column());
    m_factLine->setText(factLine(index.row(), index.column(), fact));
    m_factLine->setAccessibleName(spokenFactLine(index.row(), index.column(), fact));
    m_revision->showFact(index.row(), index.column());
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
    m_gridView = factGrid(&m_grid, QStringLiteral("Grille de la classe"), this);
    m_gridView->setAccessibleDescription(QStringLiteral("Dans chaque case, combien d'enfants connaissent le fait"));
    m_factLine = new QLabel(this);
    m_factLine->setAccessibleDescription(QStringLiteral("Fait choisi"));
    auto *childrenTitle = new QLabel(QStringLiteral("&Enfants (Entrée ouvre le carnet)"), this);
    m_childrenView = new AnnouncingTableView(this);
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
    layout->addLayout(middle, 1);

    connect(m_period, &QComboBox::currentIndexChanged, this,
            [this] { setPeriod(Period(m_period->currentData().toInt())); });
    auto showFact = [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        m_factLine->setText(index.data(ClassGridModel::FactLineRole).toString());
        m_factLine->setAccessibleName(index.data(Qt::AccessibleDescriptionRole).toString());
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
    m_factLine->setText(m_gridView->currentIndex().data(ClassGridModel::FactLineRole).toString());
    m_factLine->setAccessibleName(m_gridView->currentIndex().data(Qt::AccessibleDescriptionRole).toString());
}

bool ClassWindow::exportCsv(const QString &file)
{
    QString error;
    if (saveCsv(m_files, file, &error))
        return true;
    m_factLine->setText(QStringLiteral("L'export CSV a échoué : %1").arg(error));
    m_factLine->setAccessibleName(m_factLine->text());
    return false;
}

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
