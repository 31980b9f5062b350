// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "carnet/figures.h"
#include "carnet_window/figures_models.h"
#include "carnet_window/report.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <vector>

class FileWatch;
class QCheckBox;
class QComboBox;
class QSortFilterProxyModel;
class RevisionPanel;
class QPagedPaintDevice;
class QPrinter;
class QLabel;
class QPushButton;
class QTableView;

// Per slot of the calendar, good and bad answers and the median answer
// time, painted; told to a screen reader as a description, slot by slot.
class ProgressChart : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressChart(QWidget *parent = nullptr);
    void setSlots(std::vector<ChartSlot> chartSlots);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<ChartSlot> m_slots;
};

// The text a screen reader gets for the chart, the slots not played named too.
QString describeDays(const std::vector<ChartSlot> &chartSlots);

// One child's carnet: the mastery grid, the line of the fact under the
// pointer or the focus, the facts most missed, the progress chart, the
// period, and export to CSV, PDF and the printer. The file is only read.
class CarnetWindow : public QWidget
{
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;
    explicit CarnetWindow(const QString &path, Now now = &QDateTime::currentDateTimeUtc, QWidget *parent = nullptr);

    void setPeriod(Period period);
    // The child's name in the title, the pages and the files proposed; the
    // carnet's own (CarnetReader::childName) unless told.
    void setChildName(const QString &name);
    QString childName() const { return m_child; }
    // The CSV of the period shown; false with the reason shown in the window.
    bool exportCsv(const QString &file);
    // One A4 page of the grid and the chart.
    bool exportPdf(const QString &file);
    // The same page on a printer the print dialog has set up.
    bool printOn(QPrinter &printer);

    const CarnetFigures &figures() const { return m_grid.figures(); }
    QString notice() const;
    QString factLineText() const;
    QString sentence() const;
    RevisionPanel *revisionPanel() const { return m_revision; }
    // While the window is shown, its file is looked at every few seconds and
    // read again when it has changed.
    FileWatch &watch() const { return *m_watch; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void reread();
    void showFact(const QModelIndex &index);
    void showFigures();
    void chooseCsv();
    void choosePdf();
    void print();
    QString reportTitle() const;

    QString m_path;
    ChildReport m_report;
    QString m_child;
    Now m_now;
    std::vector<JudgedAnswer> m_answers;
    FactGridModel m_grid;
    MissedModel m_missed;
    QComboBox *m_period = nullptr;
    QLabel *m_notice = nullptr;
    QTableView *m_gridView = nullptr;
    QLabel *m_factLine = nullptr;
    RevisionPanel *m_revision = nullptr;
    QTableView *m_missedView = nullptr;
    QLabel *m_noMistake = nullptr;
    ProgressChart *m_chart = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_sentence = nullptr;
    FileWatch *m_watch = nullptr;
};

// Several carnets read-only: the class grid (how many children know each
// fact, or know it and learn it), the table of the children, which sorts by
// any column and opens each child's window, and the facts the class misses
// most. The children whose folder holds no carnet yet are listed too.
class ClassWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ClassWindow(const QStringList &files, CarnetWindow::Now now = &QDateTime::currentDateTimeUtc,
                         QWidget *parent = nullptr, const QStringList &withoutCarnet = {});

    void setPeriod(Period period);
    // The CSV of every carnet over the period shown; false with the reason shown in the window.
    bool exportCsv(const QString &file);
    // The class page, then a page per child in the table's order, each with
    // the name and the period's dates: as a PDF, or on a printer the print
    // dialog has set up. False (the PDF's reason shown) when it cannot be written.
    bool exportPdf(const QString &file);
    bool printOn(QPrinter &printer);
    // Opens the window of the child in that row of the table as it is sorted.
    CarnetWindow *openChild(int row);
    void setShowLearning(bool shown);

    const ChildrenModel &children() const { return m_children; }
    // The table as shown, sorted.
    const QSortFilterProxyModel &sortedChildren() const { return *m_sorted; }
    const ClassGridModel &grid() const { return m_grid; }
    const ClassMissedModel &missed() const { return m_missed; }
    QString notice() const;
    // While the window is shown, each child's carnet (or the one a child's
    // empty folder will hold) is looked at every few seconds, and read again
    // when it has changed.
    FileWatch &watch() const { return *m_watch; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void readChildren(const QStringList &files, const QStringList &withoutCarnet);
    void connectExports(const std::vector<QPushButton *> &buttons);
    void read(size_t child);
    void showFigures();
    bool paintPages(QPainter &painter, QPagedPaintDevice &device, const QRectF &page);
    QString periodText() const;

    QStringList m_files;
    CarnetWindow::Now m_now;
    std::vector<std::vector<JudgedAnswer>> m_answers; // per child, none for who has not played
    std::vector<ChildSummary> m_read;                 // each child as read, for all time
    std::vector<CarnetFigures> m_figures;             // per child, over the period
    ChildrenModel m_children;
    QSortFilterProxyModel *m_sorted = nullptr;
    ClassGridModel m_grid;
    ClassMissedModel m_missed;
    QComboBox *m_period = nullptr;
    QLabel *m_notice = nullptr;
    QTableView *m_gridView = nullptr;
    QCheckBox *m_learning = nullptr;
    QLabel *m_factLine = nullptr;
    QTableView *m_childrenView = nullptr;
    QTableView *m_missedView = nullptr;
    FileWatch *m_watch = nullptr;
    bool m_rereadDue = false;
};
