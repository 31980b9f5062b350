// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The carnet window and the class view on real carnet files: the fact line
// under the pointer and the keyboard focus, what a screen reader is told of
// each cell, the period, the files' notices, the PDF page and the command line.

#include "carnet_fixture.h"

#include "carnet/csv_export.h"
#include "carnet_window/carnet_command.h"
#include "carnet_window/carnet_window.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace fixture;

namespace {

const QDateTime Now(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);

void writeChild(const QString &path, bool knowsSevenEight)
{
    Carnet carnet(path);
    carnet.game(1, "2026-12-01T16:00:00.000Z");
    carnet.game(2, "2026-12-18T16:00:00.000Z");
    carnet.add({wrong("2026-12-01T16:00:01.000Z", 7, 8, 54, 3000), wrong("2026-12-01T16:00:02.000Z", 7, 8, 54, 3000),
                wrong("2026-12-01T16:00:03.000Z", 7, 8, 48, 3000), right("2026-12-01T16:00:04.000Z", 2, 5, 900),
                right("2026-12-01T16:00:05.000Z", 2, 5, 900), right("2026-12-01T16:00:06.000Z", 2, 5, 900)});
    if (knowsSevenEight)
        carnet.add({right("2026-12-18T16:00:01.000Z", 7, 8, 2000, 2), right("2026-12-18T16:00:02.000Z", 7, 8, 2400, 2),
                    right("2026-12-18T16:00:03.000Z", 7, 8, 2600, 2)});
}

QTableView *gridOf(QWidget &window)
{
    for (QTableView *view : window.findChildren<QTableView *>())
        if (view->accessibleName().startsWith("Grille"))
            return view;
    return nullptr;
}

QString cellName(QTableView *view, int row, int column)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface *cell =
        table && table->tableInterface() ? table->tableInterface()->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}

} // namespace

class TestCarnetWindow : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_zoe, m_lucas;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_zoe = m_dir.filePath("zoe.sqlite");
        m_lucas = m_dir.filePath("lucas.sqlite");
        writeChild(m_zoe, true);
        writeChild(m_lucas, false);
    }

    void factLineFollowsFocusAndPointer()
    {
        CarnetWindow window(m_zoe, [] { return Now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *grid = gridOf(window);
        QVERIFY(grid);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(7, 7));
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(window.factLineText(),
                 QString("7 X 8 : 6 fois, 3 justes, 2,8 s ; confondu avec 54 (2 fois), 48 (1 fois)"));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(window.factLineText(), QString("8 X 8 : pas encore demandé"));

        const QRect cell = grid->visualRect(grid->model()->index(2, 5));
        QTest::mouseMove(grid->viewport(), cell.center());
        QTRY_COMPARE(window.factLineText(), QString("2 X 5 : 3 fois, 3 justes, 0,9 s"));
    }

    void everyCellIsNamedForAScreenReader()
    {
        CarnetWindow window(m_zoe, [] { return Now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *grid = gridOf(window);
        QCOMPARE(cellName(grid, 7, 8),
                 QString("7 X 8 : 6 fois, 3 justes, 2,8 s ; confondu avec 54 (2 fois), 48 (1 fois) — connu"));
        QCOMPARE(cellName(grid, 2, 5), QString("2 X 5 : 3 fois, 3 justes, 0,9 s — connu"));
        QCOMPARE(cellName(grid, 10, 0), QString("10 X 0 : pas encore demandé"));
        auto *chart = window.findChild<ProgressChart *>();
        QCOMPARE(chart->accessibleDescription(),
                 QString("01/12/2026 : 3 bonnes, 3 mauvaises, 2,0 s ; 18/12/2026 : 3 bonnes, 0 mauvaises, 2,4 s."));
    }

    void periodChangesTheFigures()
    {
        CarnetWindow window(m_zoe, [] { return Now; });
        QCOMPARE(window.figures().answers(), 9);
        QCOMPARE(window.figures().known(), 2);
        auto *period = window.findChild<QComboBox *>();
        period->setCurrentIndex(period->findText("7 derniers jours"));
        QCOMPARE(window.figures().answers(), 3);
        // Only three right answers in the week: known still, its mistakes left out.
        QCOMPARE(window.figures().fact(7, 8).mastery, Mastery::Known);
        QCOMPARE(window.figures().fact(7, 8).wrong(), 0);
        QCOMPARE(window.figures().fact(2, 5).mastery, Mastery::NotAsked);
        window.setPeriod(Period::All);
        QCOMPARE(period->currentText(), QString("Tout"));
        QCOMPARE(window.figures().answers(), 9);
    }

    void notices_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("notice");
        QTest::newRow("current") << 2 << QString();
        QTest::newRow("first schema") << 1 << QString();
        QTest::newRow("newer")
            << 3 << "Ce carnet vient d'une version plus récente de Chiffrelune : il est montré en lecture seule.";
    }
    void notices()
    {
        QFETCH(int, version);
        QFETCH(QString, notice);
        const QString path = m_dir.filePath(QStringLiteral("v%1.sqlite").arg(version));
        {
            Carnet carnet(path, version);
            carnet.add({right("2026-12-18T16:00:01.000Z", 3, 3, 900)});
        }
        CarnetWindow window(path, [] { return Now; });
        QCOMPARE(window.notice(), notice);
        QCOMPARE(window.figures().fact(3, 3).asked, 1);
    }

    void missingCarnetSaysSo()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Ce carnet n'existe pas encore"));
        CarnetWindow window(m_dir.filePath("personne/carnet.sqlite"), [] { return Now; });
        QVERIFY(window.notice().startsWith("Ce carnet n'existe pas encore."));
        QCOMPARE(window.figures().answers(), 0);
    }

    // Exported, and printed to a file as the print dialog's "print to file" does.
    void pdfIsOneA4Page_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::newRow("export") << false;
        QTest::newRow("printer") << true;
    }
    void pdfIsOneA4Page()
    {
        QFETCH(bool, printed);
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        CarnetWindow window(m_zoe, [] { return Now; });
        const QString pdf = m_dir.filePath(printed ? "printed.pdf" : "zoe.pdf");
        if (printed) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            QVERIFY(window.printOn(printer));
        } else {
            QVERIFY(window.exportPdf(pdf));
        }
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QCOMPARE(info.exitCode(), 0);
        QVERIFY2(out.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
                 qPrintable(out));
        QVERIFY2(out.contains("Carnet de progrès de zoe"), qPrintable(out));
    }

    void exportFailureIsShown()
    {
        CarnetWindow window(m_zoe, [] { return Now; });
        QVERIFY(!window.exportCsv(m_dir.filePath("no/such/folder/zoe.csv")));
        QVERIFY(window.notice().startsWith("L'export CSV a échoué"));
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!window.exportPdf(m_dir.filePath("no/such/folder/zoe.pdf")));
        QVERIFY(window.notice().startsWith("L'export PDF a échoué"));

        ClassWindow classWindow({m_lucas, m_zoe}, [] { return Now; });
        QLabel *factLine = nullptr;
        for (QLabel *label : classWindow.findChildren<QLabel *>())
            if (label->accessibleName() == "Fait choisi")
                factLine = label;
        QVERIFY(factLine);
        const QString fact = factLine->text();
        QCOMPARE(classWindow.notice(), QString());
        QVERIFY(!classWindow.exportCsv(m_dir.filePath("no/such/folder/classe.csv")));
        QVERIFY(classWindow.notice().startsWith("L'export CSV a échoué"));
        QCOMPARE(factLine->text(), fact);
    }

    void classViewCountsAndOpensEachChild()
    {
        ClassWindow window({m_lucas, m_zoe}, [] { return Now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.grid().knownBy(7, 8), 1);
        QCOMPARE(window.grid().knownBy(2, 5), 2);
        QCOMPARE(cellName(gridOf(window), 2, 5), QString("2 X 5 : connu de 2 enfants sur 2"));
        const ChildrenModel &children = window.children();
        QCOMPARE(children.index(1, ChildrenModel::Name).data().toString(), QString("zoe"));
        QCOMPARE(children.index(1, ChildrenModel::Known).data().toInt(), 2);
        QCOMPARE(children.index(1, ChildrenModel::Answers).data().toInt(), 9);
        QCOMPARE(children.index(1, ChildrenModel::LastGame).data().toString(),
                 QDateTime(QDate(2026, 12, 18), QTime(16, 0), Qt::UTC).toLocalTime().toString("dd/MM/yyyy HH:mm"));

        window.setPeriod(Period::Week);
        QCOMPARE(window.grid().knownBy(2, 5), 0);
        QCOMPARE(children.index(0, ChildrenModel::Answers).data().toInt(), 0);

        // Enter on a row opens that child's window, on the same period.
        QTableView *table = nullptr;
        for (QTableView *view : window.findChildren<QTableView *>())
            if (view->accessibleName() == "Enfants")
                table = view;
        QVERIFY(table);
        table->setFocus();
        table->setCurrentIndex(children.index(1, 0));
        QTest::keyClick(table, Qt::Key_Return);
        CarnetWindow *opened = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *child = qobject_cast<CarnetWindow *>(top); child && child->isVisible())
                opened = child;
        QVERIFY(opened);
        QVERIFY(opened->windowTitle().endsWith("zoe"));
        QCOMPARE(opened->figures().answers(), 3);
        opened->close();
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<bool>("error");
        QTest::newRow("game") << QStringList() << false << QStringList() << QString() << false;
        QTest::newRow("own carnet") << QStringList{"--carnet"} << true << QStringList() << QString() << false;
        QTest::newRow("class") << QStringList{"--carnet", "a.sqlite", "classe/"} << true
                               << QStringList{"a.sqlite", "classe/"} << QString() << false;
        QTest::newRow("csv to stdout") << QStringList{"--carnet", "--csv", "-"} << true << QStringList() << "-"
                                       << false;
        QTest::newRow("csv after paths") << QStringList{"--carnet", "a.sqlite", "--csv", "out.csv"} << true
                                         << QStringList{"a.sqlite"} << "out.csv" << false;
        QTest::newRow("csv joined") << QStringList{"--carnet", "--csv=out.csv"} << true << QStringList() << "out.csv"
                                    << false;
        QTest::newRow("csv without file")
            << QStringList{"--carnet", "--csv"} << true << QStringList() << QString() << true;
        QTest::newRow("csv without carnet") << QStringList{"--csv", "-"} << false << QStringList() << "-" << true;
        QTest::newRow("unknown option") << QStringList{"--carnet", "--pdf"} << true << QStringList() << QString()
                                        << true;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, wanted);
        QFETCH(QStringList, paths);
        QFETCH(QString, csv);
        QFETCH(bool, error);
        const CarnetCommand command = parseCarnetCommand(arguments);
        QCOMPARE(command.wanted, wanted);
        QCOMPARE(!command.error.isEmpty(), error);
        if (error)
            return;
        QCOMPARE(command.paths, paths);
        QCOMPARE(command.csv, csv);
    }
};

QTEST_MAIN(TestCarnetWindow)
#include "tst_carnet_window.moc"
