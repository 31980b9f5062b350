// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The carnet window and the class view on real carnet files: the fact line
// under the pointer and the keyboard focus, what a screen reader is told of
// each cell, the period, the files' notices, the PDF page and the command line.

#include "carnet_fixture.h"

#include "carnet/carnet_reader.h"
#include "carnet/csv_export.h"
#include "carnet/file_watch.h"
#include "carnet_window/revision_panel.h"
#include "carnet/location.h"
#include "carnet_window/carnet_command.h"
#include "carnet_window/carnet_window.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>

using namespace fixture;

// QFETCH and addColumn carry a column's values through Qt's meta-type system, so a type Qt does
// not know has to be declared before chartDescription can use slots as test data.
Q_DECLARE_METATYPE(std::vector<ChartSlot>)
using Matrix = std::array<std::array<double, 3>, 3>;
// The macro takes one argument, and the preprocessor would split the nested array type at its
// commas. The alias hides them, and lets the colour test fetch a whole vision matrix as a column.
Q_DECLARE_METATYPE(Matrix)

namespace {

// Each window gets this instant as its clock, so that periods and ages do not depend on the day
// the tests run. Seen from here the 18th of December is inside the last 7 days; the 1st is 18 days
// back, outside the week but inside the 30 days.
const QDateTime Now(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);

// The first six answers are common to both children: 7 X 8 missed three times (54 twice, 48 once)
// and 2 X 5 right three times. With knowsSevenEight come three right answers to 7 X 8 on the 18th,
// which make 9 answers and two known facts instead of 6 and one. Most figures expected further
// down are counted from these, so a change here moves them.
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

// A window holds several table views, so the type alone does not find the grid: it is told by an
// accessible name that starts with "Grille", in the child's window as in the class's. Null when no
// view has such a name.
QTableView *gridOf(QWidget &window)
{
    for (QTableView *view : window.findChildren<QTableView *>())
        if (view->accessibleName().startsWith("Grille"))
            return view;
    return nullptr;
}

// Asks the accessibility interface of the view and not its model, so the text is what an assistive
// tool would be given. A view without a table interface, or a cell that is not there, gives an
// empty string. An expected empty text therefore proves something only beside another text of the
// same cell that is not empty.
QString cellText(QTableView *view, int row, int column, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface *cell =
        table && table->tableInterface() ? table->tableInterface()->cellAt(row, column) : nullptr;
    return cell ? cell->text(text) : QString();
}
QString cellName(QTableView *view, int row, int column) { return cellText(view, row, column); }

// Every name and description a screen reader can reach under `root`, headers and cells included.
void spokenTexts(QAccessibleInterface *root, QStringList *texts)
{
    // The recursion hands over whatever child() returns, so a null interface ends that branch here
    // and the callers need no check.
    if (!root)
        return;
    // Empty texts are left out, so the length of the list counts things really said. Tooltips are
    // not asked for, which is why the "7 X …" of the headers may keep its X.
    for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        if (const QString said = root->text(text); !said.isEmpty())
            *texts << said;
    for (int i = 0; i < root->childCount(); ++i)
        spokenTexts(root->child(i), texts);
}


// Colour vision simulated as Machado, Oliveira and Fernandes (2009) do, at
// severity 1, on linear sRGB; the colours then compared in CIELAB (D65) by
// CIE76's ΔE, the plain distance.
const Matrix Protanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Matrix Deuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Matrix Tritanopia{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
// The identity leaves a colour as it is, so normal vision goes through the same code as the
// others. In the three matrices above each row adds up to 1 within rounding, so greys and white
// stay what they are in every vision.
const Matrix Normal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Takes the colour from 8-bit sRGB to linear light, applies the vision there, then goes on to XYZ
// and CIELAB. The order matters: the matrices are meant for linear values, and applied to the
// gamma-coded ones they would give other colours.
std::array<double, 3> seenLab(const QColor &colour, const Matrix &vision)
{
    // Undoes the sRGB coding of one channel. Dark values lie on a straight segment: 10 gives 10 /
    // 255 = 0.039, under the threshold, then 0.039 / 12.92 = 0.003. Above it the power curve
    // applies, and 255 gives exactly 1.
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double in[3] = {linear(colour.red()), linear(colour.green()), linear(colour.blue())};
    double rgb[3];
    // The matrices have negative terms and some above 1, so a simulated channel can leave the
    // displayable range. Pure blue seen with Protanopia has a red of -0.204868, brought to 0, and
    // pure green one of 1.052583, brought to 1.
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(vision[i][0] * in[0] + vision[i][1] * in[1] + vision[i][2] * in[2], 0.0, 1.0);
    // The divisors are the white point: for white the three terms add up to 0.95047 here, to 1 for
    // y and to 1.08883 for z. White thus comes to x = y = z = 1, that is L = 100 with a and b at
    // zero but for rounding.
    const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    // A cube root, replaced by a straight line near zero where the root grows too steeply. For
    // black f(0) is 16 / 116, so the lightness 116 * f(0) - 16 comes to 0.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Both colours go through the same vision before they are compared, so the result says how far
// apart that viewer sees them. Swapping the two colours changes nothing.
double deltaE76(const QColor &one, const QColor &other, const Matrix &vision)
{
    const auto a = seenLab(one, vision), b = seenLab(other, vision);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills a
// table and its namesake then runs once per row. The slots share one temporary folder, so a file
// made by one is still there for the next: a new test needs a file name of its own, or must expect
// the old file. The carnets of m_zoe and m_lucas are read or copied but get no new answers,
// because many tests count them.
class TestCarnetWindow : public QObject
{
    Q_OBJECT
private:
    // The folder and what is in it are removed with the test object, so the slots need no cleaning
    // up of their carnets, exports and copies.
    QTemporaryDir m_dir;
    QString m_zoe, m_lucas;

private slots:
    // Qt Test calls this slot before the others, and runs none of them if a check fails here. The
    // file names count as much as the contents: "zoe" and "lucas" are the names that the windows,
    // tables and PDF pages are later expected to show.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_zoe = m_dir.filePath("zoe.sqlite");
        m_lucas = m_dir.filePath("lucas.sqlite");
        writeChild(m_zoe, true);
        writeChild(m_lucas, false);
    }

    // Row and column are the two factors themselves, counted from 0: starting at 7 X 7, one step
    // right reaches 7 X 8, and one step down from there 8 X 8, which has no answer. The 2,8 s is
    // the median of six times, 2000, 2400, 2600, 3000, 3000 and 3000 ms: the mean of the middle
    // two, 2600 and 3000.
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

        // The current cell is still 8 X 8, so the line has to follow the pointer over the
        // keyboard's choice. The pointer's move may be handled only once the event loop turns,
        // hence the comparison that retries.
        const QRect cell = grid->visualRect(grid->model()->index(2, 5));
        QTest::mouseMove(grid->viewport(), cell.center());
        QTRY_COMPARE(window.factLineText(), QString("2 X 5 : 3 fois, 3 justes, 0,9 s"));
    }

    // A row is read at once by Orca: each cell a short name, its details
    // as the description, "fois" where the screen shows X.
    void everyCellIsNamedForAScreenReader_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("known, with confusions")
            << 7 << 8 << "7 fois 8, connu"
            << "7 fois 8 : 6 fois, 3 justes, 2,8 secondes ; confondu avec 54 (2 fois), 48 (1 fois)";
        QTest::newRow("known") << 2 << 5 << "2 fois 5, connu"
                               << "2 fois 5 : 3 fois, 3 justes, 0,9 secondes";
        // A cell without answers has nothing to add to its name. The name is compared first and is
        // not empty, so the empty description cannot pass merely because the cell was not found.
        QTest::newRow("never asked") << 10 << 0 << "10 fois 0, pas encore demandé"
                                     << "";
    }
    void everyCellIsNamedForAScreenReader()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);
        QFETCH(QString, description);
        CarnetWindow window(m_zoe, [] { return Now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *grid = gridOf(window);
        QCOMPARE(cellText(grid, row, column), name);
        // The details go into the description, apart from the name, with the times in full
        // "secondes" where the fact line writes "s".
        QCOMPARE(cellText(grid, row, column, QAccessible::Description), description);
        // The screen keeps its signs and its "7 X …" tooltips.
        QCOMPARE(grid->model()->index(row, column).data().toString(),
                 masterySign(window.figures().fact(row, column).mastery));
        QCOMPARE(grid->model()->headerData(row, Qt::Vertical, Qt::ToolTipRole).toString(),
                 QStringLiteral("%1 X …").arg(row));
    }

    void nothingSpokenSaysX_data()
    {
        QTest::addColumn<bool>("classView");
        QTest::newRow("child") << false;
        QTest::newRow("class") << true;
    }
    void nothingSpokenSaysX()
    {
        QFETCH(bool, classView);
        // The two windows are held through QWidget, so one body can check both; what follows uses
        // only what a plain widget offers.
        std::unique_ptr<QWidget> window;
        if (classView)
            window = std::make_unique<ClassWindow>(QStringList{m_lucas, m_zoe}, [] { return Now; });
        else
            window = std::make_unique<CarnetWindow>(m_zoe, [] { return Now; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTableView *grid = gridOf(*window);
        // Choosing 7 X 8 fills the line under the grid with a fact, so its spoken form is among
        // the texts collected.
        grid->setCurrentIndex(grid->model()->index(7, 8));
        QStringList texts;
        spokenTexts(QAccessible::queryAccessibleInterface(window.get()), &texts);
        // Rows and columns 0 to 10 make 11 × 11 = 121 cells. Fewer texts would mean that the walk
        // stopped before the cells, and the search for an X below would then pass over nothing.
        QVERIFY(texts.size() > 121); // the cells are reached
        // Catches the written forms: "7 X" and "X 8" by the first two branches, "2,8 s" by the
        // third. The word boundary lets "2,8 secondes" through, since there the s is followed by
        // another letter.
        const QRegularExpression shownFact(QStringLiteral("\\d+ X|X \\d+|\\d s\\b"));
        const QStringList saysX = texts.filter(shownFact);
        QVERIFY2(saysX.isEmpty(), qPrintable(saysX.join('\n')));
        // The search above would also pass if the fact were not spoken at all; this asks for its
        // spoken form in two places.
        QVERIFY(texts.filter("7 fois 8").size() >= 2); // the cell, and the line under the grid
    }

    // Told as the box's description when it takes the focus, and through a
    // notification when the arrows change it: Orca says neither otherwise.
    void periodValueIsTold()
    {
        CarnetWindow window(m_zoe, [] { return Now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The period box is found by its type alone, so a second combo box in the window could
        // make this lookup return the wrong one.
        auto *period = window.findChild<QComboBox *>();
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(period);
        QCOMPARE(box->text(QAccessible::Description), QString("Tout"));
        auto *notice = window.findChild<QWidget *>("periodNotice");
        QVERIFY(notice);
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(notice);
        // The role is what makes a screen reader announce the widget when it appears. It has to be
        // visible to count as shown, which is why it is shrunk to one pixel and not hidden.
        QCOMPARE(told->role(), QAccessible::Notification);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->size(), QSize(1, 1)); // nothing seen

        // Counts the Show events of the widget it is installed on. Returning false lets the event
        // go on to the widget, so watching changes nothing in what is tested. It is declared after
        // the window and so dies first, and Qt drops a filter that is destroyed.
        struct Shows : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Show;
                return false;
            }
        } shows;
        // Installed once the window is up, so the first showing of the notice is not counted and
        // the count starts from 0.
        notice->installEventFilter(&shows);
        QApplication::setActiveWindow(&window);
        // The focus is taken to the grid, and waited for, so that the box surely does not have it
        // when the period is changed from code.
        gridOf(window)->setFocus();
        QTRY_VERIFY(gridOf(window)->hasFocus());
        window.setPeriod(Period::Week); // not by the box: nothing said
        QCOMPARE(box->text(QAccessible::Description), QString("7 derniers jours"));
        QCOMPARE(box->text(QAccessible::Value), QString("7 derniers jours"));
        QCOMPARE(shows.count, 0);

        period->setFocus();
        QTRY_VERIFY(period->hasFocus());
        // Down from "7 derniers jours" goes to the next entry, "30 derniers jours". With the focus
        // in the box the same kind of change must be told, and exactly once: a second Show event
        // would have it announced twice.
        QTest::keyClick(period, Qt::Key_Down);
        QCOMPARE(period->currentText(), QString("30 derniers jours"));
        QCOMPARE(told->text(QAccessible::Name), QString("30 derniers jours"));
        QCOMPARE(shows.count, 1);
    }

    void missedAndChartInShortSentences()
    {
        const QString path = m_dir.filePath("missed.sqlite");
        {
            // The block ends the life of the Carnet before the window opens the file, so the
            // window reads a carnet that no one is still writing.
            Carnet carnet(path);
            // A late answer counts as a mistake: 7 X 8 has 2 of 3, 6 X 7 has 2 of 2 (one wrong,
            // one late) and 9 X 9 has 1 of 1. For the whole day that is 1 right and 5 wrong. The
            // times in order are 1000, 2000, 3000, 3000, 6000 and 6000 ms, whose median is the
            // 3,00 seconds of the chart's description.
            carnet.add(
                {wrong("2026-12-18T16:00:01.000Z", 7, 8, 54, 3000), wrong("2026-12-18T16:00:02.000Z", 7, 8, 54, 3000),
                 right("2026-12-18T16:00:03.000Z", 7, 8, 2000), late("2026-12-18T16:00:04.000Z", 9, 9, 6000),
                 wrong("2026-12-18T16:00:05.000Z", 6, 7, 48, 1000), late("2026-12-18T16:00:06.000Z", 6, 7, 6000)});
        }
        CarnetWindow window(path, [] { return Now; });
        QTableView *missed = nullptr;
        for (QTableView *view : window.findChildren<QTableView *>())
            if (view->accessibleName() == "Les faits les plus manqués")
                missed = view;
        QVERIFY(missed);
        // Joins one row of the table in one role, so a single comparison covers all the columns
        // and their order. The accessible texts are sentences with a full stop, which make pauses
        // when a row is read at once; the display role keeps the short signs.
        auto row = [missed](int r, int role) {
            QStringList cells;
            for (int c = 0; c < missed->model()->columnCount(); ++c)
                cells << missed->model()->index(r, c).data(role).toString();
            return cells.join('|');
        };
        // A time-out beside a product picked, and alone.
        QCOMPARE(row(0, Qt::AccessibleTextRole),
                 QString("7 fois 8.|2 erreurs sur 3.|En cours.|Confondu avec 54 (2 fois)."));
        QCOMPARE(row(1, Qt::AccessibleTextRole),
                 QString("6 fois 7.|2 erreurs sur 2.|En cours.|Confondu avec 48 (1 fois), trop tard (1)."));
        QCOMPARE(row(2, Qt::AccessibleTextRole), QString("9 fois 9.|1 erreur sur 1.|En cours.|Trop tard (1)."));
        QCOMPARE(row(0, Qt::DisplayRole), QString("7 X 8|2 sur 3|en cours|54 (2 fois)"));
        QCOMPARE(row(1, Qt::DisplayRole), QString("6 X 7|2 sur 2|en cours|48 (1 fois), trop tard (1)"));
        QCOMPARE(row(2, Qt::DisplayRole), QString("9 X 9|1 sur 1|en cours|trop tard (1)"));
        // The same text once more, this time through the accessibility interface: the role set in
        // the model must really reach the screen reader.
        QCOMPARE(cellText(missed, 2, 3), QString("Trop tard (1)."));
        QTableView *grid = gridOf(window);
        grid->setCurrentIndex(grid->model()->index(6, 7));
        // 6 X 7 was answered in 1000 ms and then timed out at 6000 ms; the median of two times is
        // their mean, 3,5 s, so the late answer's time is counted too. The time-out comes after
        // the product picked, in the same words as in the table.
        QCOMPARE(window.factLineText(),
                 QString("6 X 7 : 2 fois, 0 juste, 3,5 s ; confondu avec 48 (1 fois), trop tard (1)"));
        // Today, after the last day played, has its slot too.
        QCOMPARE(window.findChild<ProgressChart *>()->accessibleDescription(),
                 QString("Un jour de réponses sur 2. 18 décembre 2026 : 1 bonne réponse, 5 mauvaises, temps médian de "
                         "réponse 3,00 secondes. 19 décembre 2026 : pas joué."));
    }

    // A fact missed then learnt is listed as known; no mistake at all is said so.
    void missedStatesAndNone()
    {
        // Over the whole time 7 X 8 has three mistakes of six answers, so it stays in the list,
        // though its state is "connu" since the three right answers of the 18th.
        CarnetWindow zoe(m_zoe, [] { return Now; });
        QTableView *missed = nullptr;
        for (QTableView *view : zoe.findChildren<QTableView *>())
            if (view->accessibleName() == "Les faits les plus manqués")
                missed = view;
        QVERIFY(missed);
        QCOMPARE(missed->model()->index(0, 2).data().toString(), QString("connu"));
        // The three answers of the week are all right, so the table has no row left and the label
        // takes its place.
        zoe.setPeriod(Period::Week);
        QCOMPARE(missed->model()->rowCount(), 0);
        QLabel *none = nullptr;
        for (QLabel *label : zoe.findChildren<QLabel *>())
            if (label->text() == "Aucune erreur sur la période")
                none = label;
        QVERIFY(none);
        // isHidden() tells whether the widget itself was hidden. The window is not shown in this
        // test, so isVisible() would be false for the label and the table alike and could not tell
        // them apart.
        QVERIFY(!none->isHidden());
        QVERIFY(missed->isHidden());
        // Going back to the whole time must swap the two again, so the exchange is checked both
        // ways.
        zoe.setPeriod(Period::All);
        QVERIFY(none->isHidden());
        QVERIFY(!missed->isHidden());
    }

    void sentenceOnTop_data()
    {
        // The period travels as an int, a type the test tables already know, and is turned back
        // into a Period in the test.
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("sentence");
        // 7 X 8 was missed on 1/12, and is known since: nothing to go over.
        QTest::newRow("all") << int(Period::All) << "Depuis le début : 2 jours joués, 9 réponses, 2 faits connus.";
        // The 18th is the one day played in the week, with three answers to 7 X 8, which make it
        // known. The 7 days before hold no answer and so no known fact, hence +1.
        QTest::newRow("week")
            << int(Period::Week)
            << "Ces 7 derniers jours : 1 jour joué, 3 réponses, 1 fait connu (+1 par rapport aux 7 jours d'avant).";
    }
    void sentenceOnTop()
    {
        QFETCH(int, period);
        QFETCH(QString, sentence);
        CarnetWindow window(m_zoe, [] { return Now; });
        window.setPeriod(Period(period));
        QCOMPARE(window.sentence(), sentence);
    }

    void chartDescription_data()
    {
        QTest::addColumn<std::vector<ChartSlot>>("days");
        QTest::addColumn<QString>("description");
        // Builds a slot of a single day: its first and last dates are the same and the final flag,
        // which marks a week, is false. A day without answers has 0 right, 0 wrong and a time of
        // -1, there being no median to give.
        auto day = [](int d, int good, int bad, int ms) {
            return ChartSlot{QDate(2026, 12, d), QDate(2026, 12, d), good, bad, ms, false};
        };
        QTest::newRow("none") << std::vector<ChartSlot>{} << "Aucune réponse sur cette période.";
        // Slots alone are not answers: with two empty days the text must be the one of an empty
        // list, not two times "pas joué".
        QTest::newRow("days not played only")
            << std::vector<ChartSlot>{day(1, 0, 0, -1), day(2, 0, 0, -1)} << "Aucune réponse sur cette période.";
        // Two of the three days have answers, which gives "2 jours de réponses sur 3", and the
        // empty one is still told in its place. The row also holds the French forms: "1er" for the
        // first of a month, "aucune" for a zero, singular for 1, and 850 ms rounded to 0,9.
        QTest::newRow("first of the month, none bad, a day between")
            << std::vector<ChartSlot>{day(1, 3, 0, 2000), day(2, 0, 0, -1), day(3, 0, 1, 850)}
            << "2 jours de réponses sur 3. 1er décembre 2026 : 3 bonnes réponses, aucune mauvaise, temps médian de "
               "réponse 2,0 secondes. 2 décembre 2026 : pas joué. 3 décembre 2026 : aucune bonne réponse, 1 "
               "mauvaise, temps médian de réponse 0,9 secondes.";
        // A week is named by the first date of its slot, even when that slot is cut short: the
        // first one here begins on a Tuesday, the 1st, and ends on Sunday the 6th. 2999 ms must
        // read 2,99, not be rounded up to 3 seconds.
        QTest::newRow("weeks")
            << std::vector<ChartSlot>{{QDate(2026, 9, 1), QDate(2026, 9, 6), 1, 1, 2999, true},
                                      {QDate(2026, 9, 7), QDate(2026, 9, 13), 0, 0, -1, true}}
            << "Une semaine de réponses sur 2. Semaine du 1er septembre 2026 : 1 bonne réponse, 1 mauvaise, temps "
               "médian de réponse 2,99 secondes. Semaine du 7 septembre 2026 : pas joué.";
    }
    void chartDescription()
    {
        QFETCH(std::vector<ChartSlot>, days);
        QFETCH(QString, description);
        QCOMPARE(describeDays(days), description);
    }

    void periodChangesTheFigures()
    {
        CarnetWindow window(m_zoe, [] { return Now; });
        QCOMPARE(window.figures().answers(), 9);
        QCOMPARE(window.figures().known(), 2);
        auto *period = window.findChild<QComboBox *>();
        // Goes through the box, as a user would, where the end of the test calls setPeriod(): each
        // way must change the figures, and the second must move the box as well.
        period->setCurrentIndex(period->findText("7 derniers jours"));
        QCOMPARE(window.figures().answers(), 3);
        // Only three right answers in the week: known still, its mistakes left out.
        QCOMPARE(window.figures().fact(7, 8).mastery, Mastery::Known);
        // The three mistakes at 7 X 8 date from the 1st and are outside the week, as are the
        // answers to 2 X 5, which is then shown as not asked at all.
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
        // Version 2 is the present schema and 1 the first; neither calls for a word to the user. A
        // carnet of version 3 gets the notice, but its answers are still read.
        QTest::newRow("current") << 2 << QString();
        QTest::newRow("first schema") << 1 << QString();
        QTest::newRow("newer")
            << 3 << "Ce carnet vient d'une version plus récente de Chiffrelune : il est montré en lecture seule.";
    }
    void notices()
    {
        QFETCH(int, version);
        QFETCH(QString, notice);
        // A file per version, so that no row opens a carnet that an earlier row wrote with another
        // schema.
        const QString path = m_dir.filePath(QStringLiteral("v%1.sqlite").arg(version));
        {
            Carnet carnet(path, version);
            carnet.add({right("2026-12-18T16:00:01.000Z", 3, 3, 900)});
        }
        CarnetWindow window(path, [] { return Now; });
        QCOMPARE(window.notice(), notice);
        // Checked for the three versions: the notice about a newer carnet comes beside its figures
        // and does not replace them.
        QCOMPARE(window.figures().fact(3, 3).asked, 1);
    }

    void missingCarnetSaysSo()
    {
        // The expected warning has to be announced before the window is built, as its constructor
        // is what logs it. The test also fails if the message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Ce carnet n'existe pas encore"));
        CarnetWindow window(m_dir.filePath("personne/carnet.sqlite"), [] { return Now; });
        QVERIFY(window.notice().startsWith("Ce carnet n'existe pas encore."));
        // A missing carnet, here with its folder missing too, leaves a window that works and
        // counts nothing.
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
        // The PDF is judged by outside tools and not by the code that wrote it. Where they are not
        // installed the test is skipped, so a machine without them reports no failure.
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        CarnetWindow window(m_zoe, [] { return Now; });
        // Two names, so that the second row cannot pass by reading the file left by the first.
        const QString pdf = m_dir.filePath(printed ? "printed.pdf" : "zoe.pdf");
        if (printed) {
            // A printer with a file for output needs no real device and no dialog, while the page
            // is still drawn through printOn().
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
        // A4 is 210 × 297 mm, that is 595.28 × 841.89 points. The pattern takes the width with or
        // without decimals, and 841 as well as 842 for the height, so rounding does not matter.
        QVERIFY2(out.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
                 qPrintable(out));
        // The title in the PDF's properties holds the child's name taken from the file name, then
        // the period with its real dates: from the day of the first answer to the day of the
        // clock.
        QVERIFY2(out.contains("Carnet de progrès de zoe — tout, du 01/12/2026 au 19/12/2026"), qPrintable(out));
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess text;
        // With "-layout" the tool keeps the columns of a table on one line, and "-" sends the text
        // to the standard output. The runs of blanks this leaves are then reduced to one, so that
        // a row of the table can be searched as a plain sentence.
        text.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const QString &seen :
             {QString("Carnet de progrès de zoe"), QString("Période : tout, du 01/12/2026 au 19/12/2026"),
              QString("Depuis le début : 2 jours joués, 9 réponses, 2 faits connus."),
              QString("Les faits les plus manqués"), QString("3 sur 6 connu 54 (2 fois), 48 (1 fois)"),
              QString("temps médian de réponse")})
            QVERIFY2(page.contains(seen), qPrintable(seen + " not in: " + page));
    }

    // The child by name wherever the window names it; the program's name is never the child's.
    void childByName()
    {
        // Until a name is given, the window uses the one of the carnet's file, here "zoe". After
        // setChildName() both the title bar and the properties of a PDF exported later must have
        // the new one.
        CarnetWindow window(m_zoe, [] { return Now; });
        QCOMPARE(window.windowTitle(), QString("Chiffrelune : carnet de progrès — zoe"));
        window.setChildName("Zoé Martin");
        QCOMPARE(window.windowTitle(), QString("Chiffrelune : carnet de progrès — Zoé Martin"));
        const QString pdf = m_dir.filePath("named.pdf");
        QVERIFY(window.exportPdf(pdf));
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression("Title:\\s+Carnet de progrès de Zoé Martin — tout")), qPrintable(out));
    }

    // The bars, and the median line against each, at least ΔE 20 apart as each vision sees them.
    void chartColoursStayApart_data()
    {
        QTest::addColumn<Matrix>("vision");
        QTest::newRow("normal") << Normal;
        QTest::newRow("deuteranopia") << Deuteranopia;
        QTest::newRow("protanopia") << Protanopia;
        QTest::newRow("tritanopia") << Tritanopia;
    }
    void chartColoursStayApart()
    {
        // Three pairs are compared because the median line is drawn with both bars: a line that
        // stands out from one colour could still be lost against the other.
        QFETCH(Matrix, vision);
        const double bars = deltaE76(goodColour(), badColour(), vision);
        // Writes the three distances to the log even when the test passes, so someone choosing new
        // colours sees how much margin is left above 20.
        qInfo("good/bad %.1f, median/good %.1f, median/bad %.1f", bars, deltaE76(medianColour(), goodColour(), vision),
              deltaE76(medianColour(), badColour(), vision));
        QVERIFY2(bars >= 20, qPrintable(QString::number(bars)));
        QVERIFY(deltaE76(medianColour(), goodColour(), vision) >= 20);
        QVERIFY(deltaE76(medianColour(), badColour(), vision) >= 20);
    }
    // The simulation itself: a green and a red that deuteranopes confuse come out close.
    void simulationSeesTheOldConfusion()
    {
        // Guards the colour test against a simulation that does nothing. With a matrix that left
        // colours alone, this pair would stay more than 100 apart and the second check, under 10,
        // would fail.
        QVERIFY(deltaE76(QColor(0x3C, 0xA0, 0x3C), QColor(0xD0, 0x40, 0x30), Normal) > 100);
        QVERIFY(deltaE76(QColor(0x3C, 0xA0, 0x3C), QColor(0xD0, 0x40, 0x30), Deuteranopia) < 10);
    }

    void ownName_data()
    {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QByteArray>("gecos");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        // The GECOS field of a password entry is a list separated by commas whose first item is
        // the full name. "Salle 3" must not end up in the name, and when that first item is empty
        // the login name is used.
        QTest::newRow("full name and more fields")
            << QByteArray("zoe") << QByteArray("Zoé Martin,Salle 3,,") << true << "Zoé Martin";
        QTest::newRow("full name alone") << QByteArray("zoe") << QByteArray("Zoé") << true << "Zoé";
        QTest::newRow("no full name") << QByteArray("zoe") << QByteArray(",,,") << true << "zoe";
        QTest::newRow("empty GECOS") << QByteArray("zoe") << QByteArray() << true << "zoe";
    }
    void ownName()
    {
        QFETCH(QByteArray, login);
        QFETCH(QByteArray, gecos);
        QFETCH(bool, found);
        QFETCH(QString, name);
        // Replaces the system's password entry by the row's, so the result does not depend on the
        // account that runs the tests. The lambda copies the row's values.
        setPasswordEntryForTests([=]() -> std::optional<PasswordEntry> {
            if (!found)
                return std::nullopt;
            return PasswordEntry{login, gecos};
        });
        const QString got = userFullName();
        // The replacement is taken away before the comparison. QCOMPARE leaves the function when
        // it fails, and the tests that follow would otherwise go on with this false entry.
        setPasswordEntryForTests({});
        QCOMPARE(got, name);
    }

    // Without an entry, the login name the rest of the program uses.
    void ownNameWithoutEntry()
    {
        // The expected name is asked of loginName() itself, not written out, because it depends on
        // the account that runs the tests. As above, the replacement is removed before the
        // comparison can leave the function.
        setPasswordEntryForTests([]() -> std::optional<PasswordEntry> { return std::nullopt; });
        const QString got = userFullName();
        setPasswordEntryForTests({});
        QCOMPARE(got, loginName());
    }

    // The CSV of the window holds the period shown, as its PDF does.
    void csvFollowsThePeriod_data()
    {
        QTest::addColumn<bool>("aClass");
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("dates");
        // The answers' dates serve as their identity: no two in one carnet are the same, so
        // comparing the lists shows which lines were exported, in which order and how often.
        const QStringList week{"2026-12-18T16:00:01.000Z", "2026-12-18T16:00:02.000Z", "2026-12-18T16:00:03.000Z"};
        const QStringList all =
            QStringList{"2026-12-01T16:00:01.000Z", "2026-12-01T16:00:02.000Z", "2026-12-01T16:00:03.000Z",
                        "2026-12-01T16:00:04.000Z", "2026-12-01T16:00:05.000Z", "2026-12-01T16:00:06.000Z"}
            + week;
        QTest::newRow("a child, 7 days") << false << int(Period::Week) << week;
        // The 1st is 18 days before the clock's day, so the 30 days already hold the nine answers,
        // the same as for the whole time.
        QTest::newRow("a child, 30 days") << false << int(Period::Month) << all;
        QTest::newRow("a child, everything") << false << int(Period::All) << all;
        // Lucas has not played the last week: the class's week is Zoé's.
        QTest::newRow("a class, 7 days") << true << int(Period::Week) << week;
    }
    void csvFollowsThePeriod()
    {
        QFETCH(bool, aClass);
        QFETCH(int, period);
        QFETCH(QStringList, dates);
        // The rows export one after the other to this same path, so an export has to replace the
        // file. If it added to it, the dates of the earlier rows would be read again.
        const QString file = m_dir.filePath("period.csv");
        if (aClass) {
            ClassWindow window({m_lucas, m_zoe}, [] { return Now; });
            window.setPeriod(Period(period));
            QVERIFY(window.exportCsv(file));
        } else {
            CarnetWindow window(m_zoe, [] { return Now; });
            window.setPeriod(Period(period));
            QVERIFY(window.exportCsv(file));
        }
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The file ends with a line break, so the split leaves an empty last element, which is
        // checked and taken off. Lines end in CR LF, hence the \r still at the end of the header.
        QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QVERIFY(lines.takeFirst().endsWith(",date_locale\r"));
        QStringList read;
        // The date is the first column of a child's export and the second of a class's. A plain
        // split at commas is enough as long as no value before the date contains one.
        for (const QByteArray &line : lines)
            read << QString::fromUtf8(line.split(',').at(aClass ? 1 : 0));
        QCOMPARE(read, dates);
    }

    void exportFailureIsShown()
    {
        CarnetWindow window(m_zoe, [] { return Now; });
        // The folder does not exist, so the file cannot be created. The export has to return false
        // and also tell the user why nothing was written.
        QVERIFY(!window.exportCsv(m_dir.filePath("no/such/folder/zoe.csv")));
        QVERIFY(window.notice().startsWith("L'export CSV a échoué"));
        // QPainter itself warns when the PDF cannot be opened. The message is announced
        // beforehand, with its exact text, and its absence would fail the test.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!window.exportPdf(m_dir.filePath("no/such/folder/zoe.pdf")));
        QVERIFY(window.notice().startsWith("L'export PDF a échoué"));

        ClassWindow classWindow({m_lucas, m_zoe}, [] { return Now; });
        QLabel *factLine = nullptr;
        for (QLabel *label : classWindow.findChildren<QLabel *>())
            if (label->accessibleDescription() == "Fait choisi")
                factLine = label;
        QVERIFY(factLine);
        // In the class window the failure belongs in the notice; the fact line is a separate
        // label, and its text is kept here to check that the message does not overwrite it.
        const QString fact = factLine->text();
        QCOMPARE(classWindow.notice(), QString());
        QVERIFY(!classWindow.exportCsv(m_dir.filePath("no/such/folder/classe.csv")));
        QVERIFY(classWindow.notice().startsWith("L'export CSV a échoué"));
        QCOMPARE(factLine->text(), fact);
    }

    void classViewCountsAndOpensEachChild()
    {
        // The order of the files gives the order of the rows: lucas is row 0 and zoe row 1. Both
        // know 2 X 5, but zoe alone knows 7 X 8, so the grid counts 2 and 1.
        ClassWindow window({m_lucas, m_zoe}, [] { return Now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.grid().knownBy(7, 8), 1);
        QCOMPARE(window.grid().knownBy(2, 5), 2);
        QTableView *grid = gridOf(window);
        QCOMPARE(cellName(grid, 2, 5), QString("2 fois 5, 2 enfants sur 2"));
        QCOMPARE(cellText(grid, 7, 8, QAccessible::Description), QString("7 fois 8 : connu de 1 enfant sur 2"));
        // The line under the grid, as the screen shows it.
        grid->setCurrentIndex(grid->model()->index(7, 8));
        QStringList lines;
        for (QLabel *label : window.findChildren<QLabel *>())
            lines << label->text();
        QVERIFY2(lines.contains("7 X 8 : connu de 1 enfant sur 2"), qPrintable(lines.join('\n')));
        // A reference to the window's own model: the same name reads the new figures after the
        // period is changed below.
        const ChildrenModel &children = window.children();
        QCOMPARE(children.index(1, ChildrenModel::Name).data().toString(), QString("zoe"));
        QCOMPARE(children.index(1, ChildrenModel::Known).data().toInt(), 2);
        QCOMPARE(children.index(1, ChildrenModel::Answers).data().toInt(), 9);
        // Paris: the last game was at 17:00 on the 18th, now is the 19th at 13:00.
        QCOMPARE(children.index(1, ChildrenModel::LastGame).data().toString(),
                 QString("18/12/2026 17:00 (il y a 1 jour)"));

        window.setPeriod(Period::Week);
        // The answers to 2 X 5 are all from the 1st, so in the week no child knows it. Lucas has
        // no answer left there, which is told in words and not as a 0.
        QCOMPARE(window.grid().knownBy(2, 5), 0);
        QCOMPARE(children.index(0, ChildrenModel::Answers).data().toString(), QString("aucune sur la période"));
        QCOMPARE(children.index(1, ChildrenModel::Answers).data().toInt(), 3);

        // Enter on a row opens that child's window, on the same period.
        QTableView *table = nullptr;
        for (QTableView *view : window.findChildren<QTableView *>())
            if (view->accessibleName() == "Enfants")
                table = view;
        QVERIFY(table);
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 0)); // sorted by name: zoe after lucas
        QTest::keyClick(table, Qt::Key_Return);
        CarnetWindow *opened = nullptr;
        // The key press returns no window, so the new one is looked for among the top-level
        // widgets. Only a visible one counts, to pass over a child's window that exists but is not
        // shown.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *child = qobject_cast<CarnetWindow *>(top); child && child->isVisible())
                opened = child;
        QVERIFY(opened);
        QVERIFY(opened->windowTitle().endsWith("zoe"));
        // Three answers and not nine: the child's window was opened on the week chosen in the
        // class window.
        QCOMPARE(opened->figures().answers(), 3);
        opened->close();
    }

    // A class folder: two carnets, one child's folder without any, a file
    // that is no carnet. The table sorts by each column, both ways; who has
    // not played is listed so and opens nothing.
    void classTableSorts_data()
    {
        // The names are the expected rows from top to bottom. Anna has not played, lucas has 4
        // answers and one known fact, zoe 9 and two, and zoe played last, so the figures order
        // them as their names do, and a wrong order shows at once.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name") << int(ChildrenModel::Name) << int(Qt::AscendingOrder)
                              << QStringList{"anna", "lucas", "zoe"};
        QTest::newRow("name, down") << int(ChildrenModel::Name) << int(Qt::DescendingOrder)
                                    << QStringList{"zoe", "lucas", "anna"};
        QTest::newRow("answers") << int(ChildrenModel::Answers) << int(Qt::AscendingOrder)
                                 << QStringList{"anna", "lucas", "zoe"};
        QTest::newRow("answers, down") << int(ChildrenModel::Answers) << int(Qt::DescendingOrder)
                                       << QStringList{"zoe", "lucas", "anna"};
        QTest::newRow("last game, down") << int(ChildrenModel::LastGame) << int(Qt::DescendingOrder)
                                         << QStringList{"zoe", "lucas", "anna"};
        QTest::newRow("known") << int(ChildrenModel::Known) << int(Qt::AscendingOrder)
                               << QStringList{"anna", "lucas", "zoe"};
    }
    void classTableSorts()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        const QString folder = m_dir.filePath("sorted");
        QDir().mkpath(folder + "/anna");
        QDir().mkpath(folder + "/lucas");
        // The folder is shared by the rows of this test and filled by the first. zoe.sqlite is
        // copied last, so its presence means that lucas's carnet is written too. Without the check
        // each further row would add lucas's answers again.
        if (!QFile::exists(folder + "/zoe.sqlite")) {
            Carnet lucas(folder + "/lucas/carnet.sqlite");
            lucas.game(1, "2026-12-01T16:00:00.000Z");
            lucas.add({wrong("2026-12-01T16:00:01.000Z", 7, 8, 54, 3000), right("2026-12-01T16:00:04.000Z", 2, 5, 900),
                       right("2026-12-01T16:00:05.000Z", 2, 5, 900), right("2026-12-01T16:00:06.000Z", 2, 5, 900)});
            QFile::copy(m_zoe, folder + "/zoe.sqlite");
        }
        QStringList withoutCarnet;
        // Gives the carnets found under the folder and, apart from them, the children's folders
        // that hold none. The window needs both lists: the second is what puts anna in the table.
        const QStringList files = CarnetReader::carnetFiles({folder}, nullptr, &withoutCarnet);
        QCOMPARE(withoutCarnet, QStringList{folder + "/anna"});
        QCOMPARE(files.size(), 2);
        ClassWindow window(
            files, [] { return Now; }, nullptr, withoutCarnet);
        QTableView *table = nullptr;
        for (QTableView *view : window.findChildren<QTableView *>())
            if (view->accessibleName() == "Enfants")
                table = view;
        QVERIFY(table);
        table->sortByColumn(column, Qt::SortOrder(order));
        QStringList shown;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            shown << table->model()->index(row, ChildrenModel::Name).data().toString();
        QCOMPARE(shown, names);
        // Sorting moves the rows, so each child's row is looked up in the expected order, which
        // the comparison just above has shown to be the real one.
        const int anna = int(names.indexOf("anna"));
        QCOMPARE(table->model()->index(anna, ChildrenModel::Answers).data().toString(), QString("pas encore joué"));
        QCOMPARE(table->model()->index(anna, ChildrenModel::LastGame).data().toString(), QString());
        // 16:00 UTC is 17:00 in Paris in winter, and from the 1st to the 19th there are 18 days.
        QCOMPARE(table->model()->index(int(names.indexOf("lucas")), ChildrenModel::LastGame).data().toString(),
                 QString("01/12/2026 17:00 (il y a 18 jours)"));
        // The row is the one the user sees, after sorting. Anna's opens nothing and gives null;
        // for zoe the title is checked, since a row not brought back to the unsorted order would
        // open another child.
        QVERIFY(!window.openChild(anna));
        CarnetWindow *zoe = window.openChild(int(names.indexOf("zoe")));
        QVERIFY(zoe);
        QVERIFY(zoe->windowTitle().endsWith("zoe"));
        zoe->close();
        // Anna counts in the class: a fact known by Zoé alone is known by 1 child of 3.
        QCOMPARE(window.grid().index(7, 8).data(ClassGridModel::FactLineRole).toString(),
                 QString("7 X 8 : connu de 1 enfant sur 3"));
    }

    // The grid shows the known facts, or the known and the learnt; the
    // missed facts are summed over the children, their confusions too.
    void classGridAndMissedFacts()
    {
        const QString third = m_dir.filePath("leo.sqlite");
        {
            Carnet carnet(third);
            carnet.game(1, "2026-12-18T10:00:00.000Z");
            // The third child gives each kind of mistake: 7 X 8 missed once and then right, 6 X 8
            // missed with 42, and a time-out at 9 X 9 with no product picked.
            carnet.add(
                {wrong("2026-12-18T10:00:01.000Z", 7, 8, 54, 2000), right("2026-12-18T10:00:02.000Z", 7, 8, 2000),
                 wrong("2026-12-18T10:00:03.000Z", 6, 8, 42, 2000), late("2026-12-18T10:00:04.000Z", 9, 9, 6000)});
        }
        ClassWindow window({m_lucas, m_zoe, third}, [] { return Now; });
        // The index is kept while the display is switched to and fro, so the three comparisons
        // read the same cell.
        const QModelIndex sevenEight = window.grid().index(7, 8);
        QCOMPARE(sevenEight.data().toString(), QString("1"));
        window.setShowLearning(true);
        // Zoé knows it; Lucas and Léo learn it.
        QCOMPARE(sevenEight.data().toString(), QString("1+2"));
        QCOMPARE(sevenEight.data(ClassGridModel::FactLineRole).toString(),
                 QString("7 X 8 : connu de 1 enfant sur 3, en cours pour 2"));
        window.setShowLearning(false);
        QCOMPARE(sevenEight.data().toString(), QString("1"));

        // Lucas and Zoé: 54, 54, 48 each, of 3 and 6; Léo 54 once, of 2.
        QList<QStringList> rows = window.missed().rows();
        // The list is checked for its length before rows[0] is read, so a short list fails the
        // test and does not crash it.
        QVERIFY(rows.size() >= 3);
        // Lucas missed 3 of 3, zoe 3 of 6 and léo 1 of 2: 7 of 11 together, by 3 children. The
        // confusions are added up in the same way, 2 + 2 + 1 = 5 for 54 and 1 + 1 = 2 for 48.
        QCOMPARE(rows[0], (QStringList{"7 X 8", "7 sur 11", "3", "54 (5 fois), 48 (2 fois)"}));
        QVERIFY2(rows.contains(QStringList({"6 X 8", "1 sur 1", "1", "42 (1 fois)"})),
                 qPrintable(rows.last().join('|')));
        QVERIFY(rows.contains(QStringList({"9 X 9", "1 sur 1", "1", "trop tard"})));

        // The last week: Lucas has no answer; Zoé's are right, Léo's stay.
        window.setPeriod(Period::Week);
        rows = window.missed().rows();
        // Five answers are left in the week, zoe's three right ones and léo's two, with léo's
        // single mistake, so one child and one confusion.
        QCOMPARE(rows[0], (QStringList{"7 X 8", "1 sur 5", "1", "54 (1 fois)"}));
    }

    // At its default size the class window cuts no column of the children's table.
    void classTableFitsItsColumns()
    {
        // The window gets no size here: what is measured is the one it takes by itself, so a
        // longer heading or a new column may call for a wider default.
        ClassWindow window({m_lucas, m_zoe}, [] { return Now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *table = nullptr;
        for (QTableView *view : window.findChildren<QTableView *>())
            if (view->accessibleName() == "Enfants")
                table = view;
        QVERIFY(table);
        QHeaderView *header = table->horizontalHeader();
        QCOMPARE(header->model()->headerData(ChildrenModel::Known, Qt::Horizontal).toString(), QString("Faits connus"));
        // A section narrower than its hint would cut its heading or contents. The check on the
        // whole length that follows is needed as well: columns wide enough could still go past the
        // view and bring up a horizontal scroll bar.
        for (int column = 0; column < header->count(); ++column)
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(QString("column %1: %2 < %3")
                                    .arg(column)
                                    .arg(header->sectionSize(column))
                                    .arg(header->sectionSizeHint(column))));
        QVERIFY2(header->length() <= table->viewport()->width(),
                 qPrintable(QString("%1 > %2").arg(header->length()).arg(table->viewport()->width())));
    }

    // The class on paper: the class page, then one page per child in the
    // table's order, each with the name and the period's dates.
    void classPdf_data()
    {
        // The last column lists the pages expected after the first, in order. The text after the
        // dash marks a child without a carnet, and the test uses it to know which kind of page to
        // look for.
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("everything, by name")
            << int(Period::All) << int(ChildrenModel::Name) << "tout (du 01/12/2026 au 19/12/2026)"
            << QStringList{"anna — pas encore joué", "lucas", "zoe"};
        // In the week zoe has three answers and lucas none. Lucas still comes before anna, who has
        // no carnet, so having no answers in the period is not the same as not having played yet.
        QTest::newRow("a week, most answers first")
            << int(Period::Week) << int(ChildrenModel::Answers) << "7 derniers jours (du 12/12/2026 au 19/12/2026)"
            << QStringList{"zoe", "lucas", "anna — pas encore joué"};
    }
    void classPdf()
    {
        QFETCH(int, period);
        QFETCH(int, sortColumn);
        QFETCH(QString, dates);
        QFETCH(QStringList, children);
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdfinfo.isEmpty() || pdftotext.isEmpty())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        const QString folder = m_dir.filePath("paper");
        QDir().mkpath(folder + "/anna");
        // The second row finds these copies already made. QFile::copy() does not overwrite and
        // returns false then, which does no harm since the contents would be the same.
        QFile::copy(m_lucas, folder + "/lucas.sqlite");
        QFile::copy(m_zoe, folder + "/zoe.sqlite");
        QStringList withoutCarnet;
        const QStringList files = CarnetReader::carnetFiles({folder}, nullptr, &withoutCarnet);
        ClassWindow window(
            files, [] { return Now; }, nullptr, withoutCarnet);
        window.setPeriod(Period(period));
        // The order of the pages is the one on the screen, so it is set by sorting the table and
        // not by an argument to the export.
        for (QTableView *view : window.findChildren<QTableView *>())
            if (view->accessibleName() == "Enfants")
                view->sortByColumn(sortColumn,
                                   sortColumn == ChildrenModel::Name ? Qt::AscendingOrder : Qt::DescendingOrder);
        const QString pdf = m_dir.filePath("classe.pdf");
        QVERIFY(window.exportPdf(pdf));

        // The exit code is not looked at: a tool that fails gives an empty or different text, and
        // the searches below then fail and print it.
        auto run = [](const QString &program, const QStringList &arguments) {
            QProcess process;
            process.start(program, arguments);
            process.waitForFinished();
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        const QString info = run(pdfinfo, {pdf});
        QVERIFY2(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(children.size() + 1))),
                 qPrintable(info));
        QVERIFY2(info.contains("Carnets de la classe — période : " + dates), qPrintable(info));
        // pdftotext breaks a long title where it was drawn: its blanks are compared alone.
        auto page = [&](int number) {
            // The same number as first and last page gives the text of that page alone. This is
            // what lets the test say on which page a child stands, and not merely that the name is
            // somewhere in the file.
            return run(pdftotext, {"-f", QString::number(number), "-l", QString::number(number), pdf, "-"})
                .simplified();
        };
        const QString first = page(1);
        QVERIFY2(first.contains("Carnets de la classe — période : " + dates), qPrintable(first));
        QVERIFY2(first.contains("Les faits les plus manqués de la classe"), qPrintable(first));
        QVERIFY2(first.contains(QRegularExpression("\\d enfants? sur 3 (a|ont) joué")), qPrintable(first));
        QVERIFY2(first.contains("pas encore joué"), qPrintable(first));
        // Pages are counted from 1 and the first is the class's, so child 0 is on page 2.
        for (int child = 0; child < children.size(); ++child) {
            const QString text = page(child + 2);
            // The first word of the entry is the name: "anna — pas encore joué" gives "anna".
            const QString name = children[child].section(' ', 0, 0);
            const bool played = !children[child].contains("pas encore joué");
            // A child who played has the child's own page, which writes the period "tout, du … au …".
            const QString childDates = QString(dates).replace(" (du ", ", du ").remove(')');
            // The child's own page writes the dates without brackets: "tout (du 01/12/2026 au
            // 19/12/2026)" becomes "tout, du 01/12/2026 au 19/12/2026". The page made for a child
            // who has not played keeps them as they are in the class's title. startsWith also
            // makes sure that no other child's text comes first on the page.
            QVERIFY2(played ? text.startsWith("Carnet de progrès de " + name + " Période : " + childDates)
                            : text.startsWith(name + " — " + dates),
                     qPrintable(text));
            QCOMPARE(text.contains("Pas encore joué"), !played);
        }
    }

    // A carnet played while its window is shown: the new answers appear
    // without the window being opened again, in the child's window and in
    // the class's, a first game in an empty folder too.
    void shownWindowsFollowTheirFiles()
    {
        const QString folder = m_dir.filePath("followed");
        QDir().mkpath(folder + "/anna");
        const QString zoe = folder + "/zoe.sqlite";
        // The game's journal: a rollback journal, the carnet itself written at each commit.
        Carnet played(zoe, 2, "TRUNCATE");
        // This carnet stays open for the whole test, so the windows have to read the file while
        // another connection still holds it, as during a game.
        played.game(1, "2026-12-18T16:00:00.000Z");
        played.add({right("2026-12-18T16:00:01.000Z", 7, 8, 2000)});

        CarnetWindow child(zoe, [] { return Now; });
        // The files are looked at every 20 ms here and not at the usual pace, so the changes come
        // well before the waits below run out.
        child.watch().setInterval(20);
        QStringList withoutCarnet;
        const QStringList files = CarnetReader::carnetFiles({folder}, nullptr, &withoutCarnet);
        ClassWindow aClass(
            files, [] { return Now; }, nullptr, withoutCarnet);
        aClass.watch().setInterval(20);
        child.show();
        aClass.show();
        QVERIFY(QTest::qWaitForWindowExposed(&child));
        QCOMPARE(child.figures().answers(), 1);
        // 7 X 8 has one right answer so far and is not due. Without this check, finding it in the
        // line later would not show that the new mistake put it there.
        QVERIFY2(!child.revisionPanel()->dueText().contains("7 X 8"), qPrintable(child.revisionPanel()->dueText()));

        played.add({wrong("2026-12-18T16:00:02.000Z", 7, 8, 54, 2000), right("2026-12-18T16:00:03.000Z", 2, 5, 900)});
        // The wait keeps the event loop running, which the window needs to notice the file and
        // read it again. The checks after it rely on that reading being done.
        QTRY_COMPARE_WITH_TIMEOUT(child.figures().answers(), 3, 2000);
        QCOMPARE(child.figures().fact(7, 8).wrong(), 1);
        // The révision's line is the new answers' too: 7 X 8, missed, is due.
        QVERIFY2(child.revisionPanel()->dueText().contains("7 X 8"), qPrintable(child.revisionPanel()->dueText()));
        const ChildrenModel &children = aClass.children();
        // Looks the child up by name at each call, because a row may change place when the model
        // is read again. The text is returned, so that a count and "pas encore joué" can be
        // compared alike; an unknown name gives an empty string.
        auto answersOf = [&children](const QString &name) {
            for (int row = 0; row < children.rowCount(); ++row)
                if (children.index(row, ChildrenModel::Name).data().toString() == name)
                    return children.index(row, ChildrenModel::Answers).data().toString();
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(answersOf("zoe"), QString("3"), 2000);

        // Anna's first game makes her carnet.
        QCOMPARE(answersOf("anna"), QString("pas encore joué"));
        // The number in the title counts the carnets and not the children: anna is in the table
        // but not yet in the count, which goes to 2 once she has played.
        QCOMPARE(aClass.windowTitle(), QString("Chiffrelune : carnets de la classe (1)"));
        {
            Carnet first(folder + "/anna/carnet.sqlite", 2, "TRUNCATE");
            first.game(1, "2026-12-19T09:00:00.000Z");
            first.add({right("2026-12-19T09:00:01.000Z", 3, 3, 1000)});
        }
        QTRY_COMPARE_WITH_TIMEOUT(answersOf("anna"), QString("1"), 2000);
        QCOMPARE(aClass.windowTitle(), QString("Chiffrelune : carnets de la classe (2)"));

        // Hidden, a window looks at nothing; shown again, it catches up at once.
        child.hide();
        played.add({right("2026-12-18T16:00:04.000Z", 2, 5, 900)});
        // Five times the interval: a window that still looked at its file while hidden would have
        // read the fourth answer by then.
        QTest::qWait(100);
        QCOMPARE(child.figures().answers(), 3);
        child.show();
        QTRY_COMPARE_WITH_TIMEOUT(child.figures().answers(), 4, 1000);
    }

    // The watch tells a change of size, of time to the nanosecond or of
    // inode (a file replaced), and nothing of a file left alone.
    void watchTellsChangesOnly()
    {
        // check() is called by hand, so the test does not wait for a timer and knows which look
        // found which change.
        const QString path = m_dir.filePath("watched.txt");
        // The file is closed when the lambda returns, so the bytes and the time are settled before
        // the next look. Opening it this way empties it first: "abd" replaces "abc".
        auto write = [&path](const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("abc");
        // Built after the first write, so the file as it stands is the starting point. The second
        // path does not exist yet, which is allowed: its creation is a change to be told later.
        FileWatch watch({path, m_dir.filePath("none.sqlite")});
        QSignalSpy changed(&watch, &FileWatch::changed);
        watch.check();
        watch.check();
        QCOMPARE(changed.count(), 0);
        write("abd"); // the same size, a moment later
        watch.check();
        QCOMPARE(changed.count(), 1);
        // The signal carries the position of the file in the list given to the watch. Taking it
        // out empties the spy, so the counts that follow start again from 0.
        QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
        QVERIFY(QFile::remove(path));
        // A file that disappears is a change too, told once.
        watch.check();
        QCOMPARE(changed.count(), 1);
        QFile none(m_dir.filePath("none.sqlite"));
        QVERIFY(none.open(QIODevice::WriteOnly));
        none.close();
        watch.check();
        QCOMPARE(changed.count(), 2);
        // The file created is empty, so its being there is enough to be told, and the index is now
        // 1, the second path.
        QCOMPARE(changed.last().at(0).toInt(), 1);
        watch.check();
        QCOMPARE(changed.count(), 2);
    }

    // A share notifies nothing and is looked at less often.
    void watchIntervalFollowsThePlace()
    {
        // The interval is chosen when the watch is built, from the file system that holds the
        // files. This line needs the temporary folder to be on one that is not taken for a share.
        QCOMPARE(FileWatch({m_zoe}).interval(), FileWatch::LocalMs);
        setFileSystemTypeForTests([](const QString &) { return std::optional<quint32>(0x6969); }); // NFS
        // The interval is kept aside so that the replacement is removed before the comparison,
        // which would leave the function on failure and let later watches believe they are on a
        // share.
        const int shared = FileWatch({m_zoe}).interval();
        setFileSystemTypeForTests({});
        QCOMPARE(shared, FileWatch::ShareMs);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<bool>("error");
        // Without "--carnet" the window is not wanted and there is no error: the program goes on
        // to the game.
        QTest::newRow("game") << QStringList() << false << QStringList() << QString() << false;
        QTest::newRow("own carnet") << QStringList{"--carnet"} << true << QStringList() << QString() << false;
        QTest::newRow("class") << QStringList{"--carnet", "a.sqlite", "classe/"} << true
                               << QStringList{"a.sqlite", "classe/"} << QString() << false;
        // The "-" is passed on as the value of the option, not refused as an option itself nor
        // taken for a path.
        QTest::newRow("csv to stdout") << QStringList{"--carnet", "--csv", "-"} << true << QStringList() << "-"
                                       << false;
        QTest::newRow("csv after paths") << QStringList{"--carnet", "a.sqlite", "--csv", "out.csv"} << true
                                         << QStringList{"a.sqlite"} << "out.csv" << false;
        QTest::newRow("csv joined") << QStringList{"--carnet", "--csv=out.csv"} << true << QStringList() << "out.csv"
                                    << false;
        QTest::newRow("csv without file")
            << QStringList{"--carnet", "--csv"} << true << QStringList() << QString() << true;
        // An option that needs "--carnet" does not ask for the window by itself: wanted stays
        // false and the error says why.
        QTest::newRow("csv without carnet") << QStringList{"--csv", "-"} << false << QStringList() << "-" << true;
        QTest::newRow("unknown option") << QStringList{"--carnet", "--pdf"} << true << QStringList() << QString()
                                        << true;
    }
    void periodOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("error");
        QTest::newRow("none is everything") << QStringList{"--carnet"} << int(Period::All) << false;
        QTest::newRow("7") << QStringList{"--carnet", "--periode", "7", "--csv", "-"} << int(Period::Week) << false;
        QTest::newRow("30 joined") << QStringList{"--carnet", "--periode=30"} << int(Period::Month) << false;
        QTest::newRow("tout") << QStringList{"--carnet", "a.sqlite", "--periode", "tout"} << int(Period::All) << false;
        // The periods are a fixed choice, not a number of days. A value outside it, or none, is an
        // error and leaves the period at everything.
        QTest::newRow("another number") << QStringList{"--carnet", "--periode", "14"} << int(Period::All) << true;
        QTest::newRow("no value") << QStringList{"--carnet", "--periode"} << int(Period::All) << true;
    }
    void periodOnTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, period);
        QFETCH(bool, error);
        const CarnetCommand command = parseCarnetCommand(arguments);
        QCOMPARE(!command.error.isEmpty(), error);
        // Compared on the rows with an error too, so the period after a refused value is part of
        // what is promised.
        QCOMPARE(int(command.period), period);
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
        // After an error the paths and the CSV file are not looked at, so what the error rows
        // above give for them is not checked.
        if (error)
            return;
        QCOMPARE(command.paths, paths);
        QCOMPARE(command.csv, csv);
    }
};

// Makes the main() that creates the QApplication the windows need and runs the slots. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestCarnetWindow)
#include "tst_carnet_window.moc"
