// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as it is created and after its grid is built: controls, captions,
// geometry, stacking, and the 110 cells.

#include "fakes.h"
#include "mouse.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace ctl;

// Pins down the game window's design as exact values, so that a shifted control, an altered
// caption or a changed stacking order shows up as a failure. Each test builds its own GameFixture,
// so nothing carries over from one to the next, and sampleOfDesign gets a new window for each row
// of its table. Positions and sizes read from controls are in twips, those read from widgets in
// pixels, at 15 twips to the pixel. Tests that depend on focus, on the pointer or on what is drawn
// first show the window, and some wait until it is exposed or active.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void windowFrame()
    {
        GameFixture game;
        QCOMPARE(game->windowTitle(), QString("Chiffrelune..."));
        QCOMPARE(game->size(), QSize(837, 423));
        // Equal limits leave the player no size to drag the window to.
        QCOMPARE(game->minimumSize(), game->maximumSize());
        const Qt::WindowFlags flags = game->windowFlags();
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        QVERIFY(!game->windowIcon().isNull());
        // QIcon hands out a smaller pixmap when it has nothing large enough, so an exact 32 by 32
        // shows that the icon really holds a picture of that size or more.
        QCOMPARE(game->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    }

    // Visible() is read here as the control's own setting, not as being on screen: this test does
    // not show the window, and Text6, which sits in the hidden FRAAP, is not expected in the list.
    void exactlyFourControlsAreHidden()
    {
        GameFixture game;
        QStringList hidden;
        for (const Form1::Entry &entry : game->controls())
            if (!entry.control->Visible())
                hidden << entry.name;
        // The sort frees the test from the order of controls(). It compares character codes,
        // capitals before small letters, which is why FrPoke comes before FraR in the expected
        // list.
        hidden.sort();
        QCOMPARE(hidden, (QStringList{"Command4", "FRAAP", "FrPoke", "FraR"}));
        // dummy is shown, but lies far outside the window.
        QVERIFY(game->dummy->Visible());
        // At 15 twips to the pixel, dummy's corner of 245745, 43050 lies at pixel 16383, 2870,
        // while the window is 837 by 423.
        QVERIFY(!game->rect().intersects(game->dummy->widget()->geometry()));
    }

    void everyNamedControlExists()
    {
        GameFixture game;
        QSet<QString> names;
        // Cutting the name at its bracket turns Label10(0) and Label10(1) both into Label10, and
        // the set then counts a control array as one name.
        for (const Form1::Entry &entry : game->controls())
            names << entry.name.section('(', 0, 0);
        // The timer is put in by hand so that the total of 46 covers it too.
        names << "Timer1";
        QCOMPARE(names.size(), 46);
        // Option1 has a gap: its indexes are 0, 1, 2 and 4. A loop that runs from 0 up to Count()
        // would ask for the missing 3 and leave out 4.
        QCOMPARE(game->Option1.Count(), qint16(4));
        QVERIFY(!game->Option1.exists(3));
        QCOMPARE(game->Option2.Count(), qint16(3));
        QCOMPARE(game->Label10.Count(), qint16(20));
        QCOMPARE(game->Label12.Count(), qint16(3));
        QCOMPARE(game->R.Count(), qint16(1));
    }

    // Rectangles are left, top, width and height in twips, measured inside the control's own
    // container; Label2's top of 300 is 20 pixels down its box. Captions are compared exactly, so
    // trailing blanks such as the one in "10 " count.
    void sampleOfDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRectF>("twips");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Fraconf") << "Fraconf" << QRectF(210, -30, 4785, 1845) << "";
        QTest::newRow("Command2") << "Command2" << QRectF(3795, 1830, 1185, 840) << "Commencer";
        QTest::newRow("Command3") << "Command3" << QRectF(3000, 5280, 1335, 855) << "Aide / A Propos ";
        QTest::newRow("Command1") << "Command1" << QRectF(4320, 5280, 810, 855) << "Quitter";
        QTest::newRow("Option1(0)") << "Option1(0)" << QRectF(1950, 405, 540, 195) << "10 ";
        QTest::newRow("Option1(4)") << "Option1(4)" << QRectF(2595, 405, 540, 195) << "50";
        QTest::newRow("Option2(2)") << "Option2(2)" << QRectF(60, 495, 1065, 195) << "No Stress";
        QTest::newRow("Label4") << "Label4" << QRectF(45, 120, 915, 210) << "Tables: ";
        QTest::newRow("Label8") << "Label8" << QRectF(45, 315, 1785, 240) << "Entre        et:";
        QTest::newRow("Label11") << "Label11" << QRectF(7035, 855, 1785, 240) << "Entre        et:";
        QTest::newRow("Label9") << "Label9" << QRectF(1965, 150, 1935, 240) << "Bonnes réponses requises";
        QTest::newRow("Check1") << "Check1" << QRectF(45, 1545, 1845, 210) << "Eviter les 1 , 0 et 10";
        QTest::newRow("Check2") << "Check2" << QRectF(45, 1155, 3330, 315) << "Afficher les valeurs possibles";
        QTest::newRow("Label7") << "Label7" << QRectF(60, 45, 5910, 900) << "C'est pas ça !!!";
        QTest::newRow("Label6") << "Label6" << QRectF(-120, -15, 180, 390) << "";
        QTest::newRow("Label3") << "Label3" << QRectF(-45, 1410, 1905, 6900) << "";
        QTest::newRow("Label2") << "Label2" << QRectF(-30, 300, 1905, 6495) << "";
        QTest::newRow("Text1") << "Text1" << QRectF(405, 705, 1440, 600) << "";
        QTest::newRow("Text2") << "Text2" << QRectF(2790, 705, 1440, 600) << "";
        QTest::newRow("Text3") << "Text3" << QRectF(750, 510, 450, 285) << "3";
        QTest::newRow("Text4") << "Text4" << QRectF(45, 510, 450, 285) << "3";
        QTest::newRow("Label10(0)") << "Label10(0)" << QRectF(180, 105, 12195, 600) << "Chiffrelune. Version : 1.0";
        QTest::newRow("Label13") << "Label13" << QRectF(8745, 5805, 1995, 270) << "Contacter l'auteur...";
        QTest::newRow("Command5") << "Command5" << QRectF(10890, 5415, 1485, 750) << "Fermer";
        QTest::newRow("Text5") << "Text5" << QRectF(7740, 1050, 450, 285) << "8";
        QTest::newRow("Text6") << "Text6" << QRectF(7035, 1050, 450, 285) << "6";
        QTest::newRow("dummy") << "dummy" << QRectF(245745, 43050, 525, 300) << "";
        QTest::newRow("FRAAP") << "FRAAP" << QRectF(6000, 30, 12495, 6270) << "";
        QTest::newRow("FrPoke") << "FrPoke" << QRectF(9000, 90, 6540, 6075) << "";
        QTest::newRow("Frame1") << "Frame1" << QRectF(5355, 540, 6810, 5130) << "";
        QTest::newRow("R(0)") << "R(0)" << QRectF(30, 30, 645, 405) << "0";
    }
    void sampleOfDesign()
    {
        QFETCH(QString, name);
        QFETCH(QRectF, twips);
        QFETCH(QString, caption);
        GameFixture game;
        Control *control = nullptr;
        for (const Form1::Entry &entry : game->controls())
            if (entry.name == name)
                control = entry.control;
        // Stops the row here when a name in the table matches no control, before the null pointer
        // is used below.
        QVERIFY(control);
        QCOMPARE(QRectF(control->Left(), control->Top(), control->Width(), control->Height()), twips);
        // Stays empty for a kind of control that none of the casts below recognises, such as a
        // frame; those rows expect an empty caption.
        QString text;
        if (auto *label = qobject_cast<Label *>(control))
            text = label->Caption();
        else if (auto *button = qobject_cast<CommandButton *>(control))
            text = button->Caption();
        else if (auto *option = qobject_cast<OptionButton *>(control))
            text = option->Caption();
        else if (auto *box = qobject_cast<TextBox *>(control))
            text = box->Text();
        else if (auto *check = qobject_cast<CheckBox *>(control))
            text = static_cast<QAbstractButton *>(check->widget())->text();
        QCOMPARE(text, caption);
    }

    void designStates()
    {
        GameFixture game;
        Form1 &f = *game.form;
        QVERIFY(f.Option2(0).Value());
        QVERIFY(!f.Option2(1).Value() && !f.Option2(2).Value());
        // Index 3 is left out because Option1 has no such element. No choice is made among these
        // at the start, whereas Option2 begins with its first one set.
        for (qint16 i : {0, 1, 2, 4})
            QVERIFY(!f.Option1(i).Value());
        QCOMPARE(f.Check1->Value(), 1);
        QCOMPARE(f.Check2->Value(), 1);
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.Timer1->Interval(), 500);
        QCOMPARE(f.R(0).BackColor(), White);
        QCOMPARE(f.R(0).ForeColor(), Black);
        QCOMPARE(f.Label6->BackColor(), OleColor(8388608));
        QCOMPARE(f.Label3->BackColor(), Red);
        QCOMPARE(f.Label2->BackColor(), OleColor(49152));
        QCOMPARE(f.Label7->BackColor(), OleColor(33023));
        QCOMPARE(f.Label10(13).ForeColor(), Red);
        QCOMPARE(f.Label10(0).ForeColor(), OleColor(12582912));
        QCOMPARE(f.Label13->ForeColor(), OleColor(16711680));
        QVERIFY(f.Label13->font().underline());
        // A pointer of their own needs a window of their own.
        QVERIFY(f.Label13->widget() && f.Label15->widget());
        QCOMPARE(f.Label15->Caption(), Form1::authorWeb());
        QCOMPARE(f.R(0).font().bold(), true);
        QCOMPARE(f.R(0).font().pixelSize(), 21);
        QCOMPARE(f.Text1->widget()->font().pixelSize(), 32);
        QVERIFY(static_cast<QLineEdit *>(f.Text5->widget())->isReadOnly());
        QVERIFY(!static_cast<QLineEdit *>(f.Text1->widget())->isReadOnly());
        QCOMPARE(f.Text3->widget()->toolTip(), QString("On ne travaillera pas les tables au dessus"));
        QCOMPARE(f.Option1(4).widget()->toolTip(), QString("C'est beaucoup..."));
        QVERIFY(!static_cast<QToolButton *>(f.Command2->widget())->icon().isNull());
        QVERIFY(static_cast<QToolButton *>(f.Command5->widget())->icon().isNull());
        QVERIFY(!f.Image1->hasPicture());
        QVERIFY(f.Image2->hasPicture());
        // FrPoke is still hidden at this point, so this measures the picture that stands in until
        // the frame is shown; it has to have the size of the real one.
        QCOMPARE(static_cast<QLabel *>(f.Image2->widget())->pixmap().size(), QSize(420, 364));
        // Starts at 1 because the caption of Label10(0) is compared word for word in the design
        // table. The message gives the index of the empty one.
        for (qint16 i = 1; i <= 19; ++i)
            QVERIFY2(!f.Label10(i).Caption().isEmpty(), qPrintable(QString::number(i)));
    }

    void rewardPictureIsReadWhenItsFrameShows()
    {
        GameFixture game;
        Form1 &f = game.show();
        const QImage reward(QStringLiteral(":/assets/reward.gif"));
        // Fetches the pixmap anew at each call, since the label's picture is replaced between the
        // two comparisons.
        auto shown = [&] { return static_cast<QLabel *>(f.Image2->widget())->pixmap().toImage(); };
        QCOMPARE(shown().size(), reward.size()); // the same graphic for assistive tools meanwhile
        f.FrPoke->setVisible(true);
        // QImage's equality takes the pixel format into account, and a pixmap may give its image
        // back in another one, so the format is matched before the pixels are compared.
        QCOMPARE(shown().convertToFormat(reward.format()), reward);
    }

    // The links' pointers are read when the help panel first shows, and stay.
    void pointersAreSetWhenTheirControlShows()
    {
        GameFixture game;
        Form1 &f = game.show();
        // Qt sets this attribute when a widget is given a cursor of its own, so its absence shows
        // that the pointer has not been loaded yet.
        for (Label *link : {f.Label13, f.Label15})
            QVERIFY(!link->widget()->testAttribute(Qt::WA_SetCursor));
        f.Command3_Click();
        // BitmapCursor is the shape Qt reports for a cursor made from a picture, as opposed to one
        // of its standard shapes.
        for (Label *link : {f.Label13, f.Label15})
            QCOMPARE(link->widget()->cursor().shape(), Qt::BitmapCursor);
        f.Command5_Click();
        f.Command3_Click();
        QCOMPARE(f.Label13->widget()->cursor().shape(), Qt::BitmapCursor);
    }

    void configurationPanelCoversTheQuestion()
    {
        GameFixture game;
        game->show();
        QVERIFY(QTest::qWaitForWindowExposed(game.form.get()));
        Form1 &f = *game.form;
        for (Control *c : {static_cast<Control *>(f.Text1), static_cast<Control *>(f.Text2),
                           static_cast<Control *>(&f.Label5(0)), static_cast<Control *>(&f.Label5(1))}) {
            // The geometry read next is relative to the control's container. It can be handed to
            // the form's childAt() as it is only because that container is the form itself.
            QCOMPARE(c->container()->client(), &f);
            const QRect r = c->geometry();
            // Two opposite corners and the centre are tried, the corners one pixel inwards so that
            // the points stay inside the control.
            for (const QPoint p : {r.topLeft() + QPoint(1, 1), r.center(), r.bottomRight() - QPoint(1, 1)}) {
                QWidget *hit = f.childAt(p);
                // The hit may be the panel or something lying on it. It is null where no child is
                // found, and that has to fail as well.
                QVERIFY2(hit && (hit == f.Fraconf->widget() || f.Fraconf->widget()->isAncestorOf(hit)),
                         qPrintable(QString("point %1,%2").arg(p.x()).arg(p.y())));
            }
        }
    }

    void helpPanelStacking()
    {
        GameFixture game;
        game->show();
        Form1 &f = *game.form;
        // FRAAP starts hidden, and has to be switched on before its children can be found by
        // position.
        f.FRAAP->setVisible(true);
        // Label11 is drawn over the white box behind it, and takes the pointer there.
        const QPoint inLabel11 = f.Label11->geometry().center();
        QCOMPARE(f.FRAAP->widget()->childAt(inLabel11), f.Label11->widget());
        const QImage shot = f.FRAAP->widget()->grab().toImage();
        // Only the overlap is searched: the box behind is white there, so a dark pixel must come
        // from Label11's caption, which proves that the text is drawn on top.
        const QRect both = f.Label11->geometry().intersected(f.Label12(1).geometry());
        int caption = 0;
        for (int y = both.top(); y <= both.bottom(); ++y)
            for (int x = both.left(); x <= both.right(); ++x)
                caption += shot.pixelColor(x, y).lightness() < 128;
        QVERIFY(caption > 0);
        // The white box is painted, below the caption's last line.
        const QPoint inBoxOnly = f.Label12(1).geometry().bottomLeft() + QPoint(20, -3);
        // Guards the colour check that follows: were the point inside Label11 too, white there
        // would not prove that the box itself is painted.
        QVERIFY(!f.Label11->geometry().contains(inBoxOnly));
        QCOMPARE(shot.pixelColor(inBoxOnly), QColor(Qt::white));
        // Windowed copies lie over the labels.
        QCOMPARE(f.FRAAP->widget()->childAt(f.Text6->widget()->geometry().center()), f.Text6->widget());
    }

    void barsAreClippedToTheirBoxes()
    {
        GameFixture game;
        Form1 &f = *game.form;
        // Each bar is drawn by its box's inner area and so only inside it.
        QCOMPARE(f.Label2->container(), f.Picture1->surface());
        QCOMPARE(f.Label3->container(), f.Picture2->surface());
        QCOMPARE(f.Label6->container(), f.Frame2->surface());
        QWidget *box = f.Picture1->surface()->client();
        const QRect inner = box->rect();
        // Label2 runs from 300 to 6795 twips, or pixels 20 to 453, further down than the whole
        // 423-pixel window. Intersecting it with the box leaves the part that can be seen.
        const QRect visible = f.Label2->geometry().intersected(inner);
        QCOMPARE(visible.top(), 300 / 15);
        QCOMPARE(visible.bottom(), inner.bottom());
        QCOMPARE(visible.width(), inner.width());
        // Label6 starts at -120 twips and is 180 wide, so it ends at 60: of its 12 pixels, 8 fall
        // left of the frame and 4 remain, columns 0 to 3.
        const QRect bar = f.Label6->geometry().intersected(f.Frame2->widget()->rect());
        QCOMPARE(bar.left(), 0);
        QCOMPARE(bar.width(), 60 / 15);
        // Seen: the bars stop at the edges of their boxes, though they reach beyond.
        QVERIFY(f.Label2->geometry().bottom() > inner.bottom()
                && f.Label6->geometry().bottom() > f.Frame2->widget()->height());
        f.show();
        const QImage shot = f.grab().toImage();
        // Takes a point in a widget's own coordinates and translates it to the form's, since the
        // picture is of the whole form.
        auto seen = [&](QWidget *w, QPoint p) { return shot.pixelColor(w->mapTo(&f, p)); };
        const int middle = inner.width() / 2;
        // Rows 20 and 19 lie on either side of the bar's top edge; a bar one pixel too high or too
        // low fails one of the two.
        QCOMPARE(seen(box, {middle, 20}), toQColor(GaugeGreen));
        QCOMPARE(seen(box, {middle, 19}), toQColor(LightGreen));
        QCOMPARE(seen(box, {middle, inner.bottom()}), toQColor(GaugeGreen));
        QCOMPARE(seen(box, {middle, inner.bottom() + 1}), QColor(Qt::black)); // the box's border
        QWidget *frame2 = f.Frame2->widget();
        // Column 3 is the last one of the bar and column 4 the first one beside it.
        QCOMPARE(seen(frame2, {3, 5}), toQColor(Navy));
        QCOMPARE(seen(frame2, {4, 5}), frame2->palette().color(QPalette::Window));
        // A row number equal to the height is the first row below the frame, where the bar would
        // show if it were not clipped.
        QVERIFY(seen(frame2, {2, frame2->height()}) != toQColor(Navy));
    }

    void keyboardOrder()
    {
        GameFixture game;
        Form1 &f = game.show();
        // Without an active window there is no focus widget, and the key clicks below would have
        // no target.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Commencer, not Quitter, which would end the game on an Enter; Tab
        // in reading order, skipping the question's boxes under the panel.
        QCOMPARE(QApplication::focusWidget(), f.Command2->widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.Check1->widget());
        // Begins with Command2 because the step back went to Check1, so the first Tab has to undo
        // it. Keys go to whichever widget has the focus by then, so one wrong stop upsets those
        // after it.
        for (Control *next : std::initializer_list<Control *>{f.Command2, f.Command3, f.Command1, f.Text4}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next->widget());
        }
    }

    void gridIsBuilt()
    {
        GameFixture game;
        Form1 &f = *game.form;
        f.R(0).setForeColor(Black);
        f.BuildGrid();
        // R(0) from the design and 109 copies, indexes 0 to 109.
        QCOMPARE(f.R.Count(), qint16(110));
        for (qint16 i = 0; i <= 109; ++i) {
            QCOMPARE(f.R(i).Caption(), QString::number(i));
            QVERIFY(f.R(i).Visible());
            // A column step of 695 is the cell's width of 645 plus a gap of 50, and the row step
            // of 455 is its height of 405 plus 50. Cell 57 is in column 7, row 5, at 4915 and
            // 2305.
            QCOMPARE(f.R(i).Left(), float(50 + 695 * (i % 10)));
            QCOMPARE(f.R(i).Top(), float(30 + 455 * (i / 10)));
        }
        QCOMPARE(QPointF(f.R(9).Left(), f.R(9).Top()), QPointF(6305, 30));
        QCOMPARE(QPointF(f.R(10).Left(), f.R(10).Top()), QPointF(50, 485));
        QCOMPARE(QPointF(f.R(109).Left(), f.R(109).Top()), QPointF(6305, 4580));
        // Ten cells and eleven gaps make 10 * 645 + 11 * 50 = 7000. The height is the last row's
        // top, 4580, plus a cell of 405 and a gap of 50.
        QCOMPARE(QSizeF(f.Frame1->Width(), f.Frame1->Height()), QSizeF(7000, 5035));
        Label &copy = f.R(57);
        QCOMPARE(QSizeF(copy.Width(), copy.Height()), QSizeF(645, 405));
        QCOMPARE(copy.BackColor(), White);
        QCOMPARE(copy.ForeColor(), Black);
        QCOMPARE(copy.font(), f.R(0).font());
        QCOMPARE(copy.alignment(), f.R(0).alignment());
        QCOMPARE(copy.container(), f.Frame1->surface());
        // The pointer passing over a copy, no button down, moves it as it moves R(0).
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (Label *cell : {&f.R(0), &copy}) {
            // The spy has to be listening before the pointer moves, or the signal would be missed.
            QSignalSpy moves(cell, &Control::MouseMove);
            mouse::move(*cell, QPoint(10, 4));
            QCOMPARE(moves.count(), 1);
            // Button, shift state, then the position in twips: 10 and 4 pixels become 150 and 60.
            QCOMPARE(moves[0], (QList<QVariant>{0, 0, 150.0f, 60.0f}));
        }
    }

    void gridFitTestFollowsCellWidth()
    {
        GameFixture game;
        Form1 &f = *game.form;
        // A cell narrower than the gap fits eleven to a row.
        f.R(0).setWidth(40);
        f.BuildGrid();
        // Cell 10 is still in the first row, where at the design width it begins the second; cell
        // 11 is now the one that returns to the left margin.
        QCOMPARE(f.R(10).Top(), 30.0f);
        QCOMPARE(f.R(11).Left(), 50.0f);
        // The frame's width is still reckoned for ten cells and eleven gaps, 400 + 550 = 950,
        // although eleven cells now share a row.
        QCOMPARE(f.Frame1->Width(), 10 * 40.0f + 11 * 50);
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the slots above. The moc
// output is included after it because a class with Q_OBJECT defined in a source file needs its
// generated code compiled along with it.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
