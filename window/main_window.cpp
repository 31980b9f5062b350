// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Form1's design: every control as created, the handlers' wiring and the keyboard order.

#include "window/main_window.h"

#include "window/controls/fonts.h"
#include "window/help_texts.h"
#include "window/controls/look.h"
#include "game/stale_input.h"
#include "window/caret_blink.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

using namespace ctl;

namespace {

// Builds the whole game window from design tables in twips, then brings it to life. The
// constructor fixes colours, font and size first, has buildControls make the controls on their
// surfaces, and only then connects signals to handlers, makes the two helpers and chains the tab
// order. The control pointers and arrays are members shared by all these steps, so nothing may
// read them before buildControls has run. controls() gathers them again as a named list, which
// setTabOrder sorts and KeyboardPlay::install walks to hook the keys. System colours are looked up
// through small functions when a control is made, not when the program loads.
OleColor windowBackground() { return systemColour(SystemColour::WindowBackground); }
OleColor windowText() { return systemColour(SystemColour::WindowText); }

} // namespace

// CustomizeWindowHint drops Qt's default title bar buttons and WindowTitleHint gives back the
// title alone. The services are copied or referred to before the body runs, and their clock must
// not be null: it is dereferenced below.
Form1::Form1(const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_services(services), m_surface(this)
{
    // Before any control is made: the design's colours, whatever the desktop's theme.
    useClassicLook(this);
    setWindowTitle(QStringLiteral("Chiffrelune..."));
    // Command3_Click also draws on this icon: it takes a 32 by 32 pixmap of it for Image1 in the
    // help panel.
    setWindowIcon(picture(":/assets/icon.ico"));
    // The size is given in pixels, not points, so that the text keeps its proportion to the fixed
    // layout whatever the screen's font resolution. It has to be in force before the first text
    // box is made.
    QFont dialog(DialogFace);
    dialog.setPixelSize(DialogPixels);
    useDialogFont(this, dialog);
    // The design is in twips and the widgets in pixels. The size is fixed because nothing here
    // lays the controls out again.
    setFixedSize(12555 / TwipsPerPixel, 6345 / TwipsPerPixel);
    buildControls();
    // Only after buildControls, since each connect needs the control to exist. It also means that
    // the starting captions and values set there reach none of the window's handlers.
    connectHandlers();
    m_staleInput = new StaleInput(*this, *m_services.clock);
    new CaretBlink(*this);
    // The links are reached with Tab; a click on one gives it no focus.
    for (Label *link : {Label13, Label15})
        link->setFocusPolicy(Qt::TabFocus);
    // After the links got their focus policy: setTabOrder passes over a control whose policy is
    // NoFocus, so the links would otherwise stay out of the chain.
    setTabOrder();
}

// Makes the containers before what they hold, as each child is placed on its parent's surface and
// measured from that surface's corner. A line's place in the table is also its depth, so moving a
// line can change what covers what.
void Form1::buildControls()
{
    Surface *form = &m_surface;
    // The design table, one line a control.
    // clang-format off
    // Top of the stack first.
    FRAAP = new Frame(form, {.left = 6000, .top = 30, .width = 12495, .height = 6270, .visible = false, .tabIndex = 26});
    // KeyboardPlay watches this frame show and hide: either one counts as a change of what is on
    // screen, and drops the digits typed so far.
    FraR = new Frame(form, {.left = 5850, .top = 3810, .width = 6015, .height = 990, .visible = false, .back = DarkOrange, .tabIndex = 15, .role = QAccessible::Pane});
    FrPoke = new Frame(form, {.left = 9000, .top = 90, .width = 6540, .height = 6075, .visible = false, .tabIndex = 71});
    // Far outside the window on purpose: 245745 twips against a width of 12555. It holds the focus
    // and receives the keys during a game without being seen, and KeyboardPlay draws a frame round
    // the grid in its stead.
    dummy = new TextBox(form, {.left = 245745, .top = 43050, .width = 525, .height = 300, .border = Border::Sunken, .tabIndex = 67});
    Fraconf = new Frame(form, {.left = 210, .top = -30, .width = 4785, .height = 1845, .tabIndex = 17});
    Command2 = new CommandButton(form, {.left = 3795, .top = 1830, .width = 1185, .height = 840, .caption = "Commencer", .graphical = true, .tabIndex = 14, .picture = ":/assets/clock.ico"});
    Frame2 = new Frame(form, {.left = 285, .top = 1965, .width = 3435, .height = 270, .back = windowBackground(), .tabIndex = 12, .role = QAccessible::ProgressBar});
    // KeyboardPlay reads this timer's Enabled() as a sign that a game is under way. It is not
    // among the controls that controls() lists.
    Timer1 = new Timer(this, 500, true);
    Command1 = new CommandButton(form, {.left = 4320, .top = 5280, .width = 810, .height = 855, .caption = "Quitter", .graphical = true, .tabIndex = 11, .picture = ":/assets/hand.ico"});
    Picture2 = new PictureBox(form, {.left = 1305, .top = 2640, .width = 885, .height = 3480, .back = LightRed, .border = Border::Flat, .tabIndex = 7, .role = QAccessible::ProgressBar});
    Picture1 = new PictureBox(form, {.left = 240, .top = 2655, .width = 885, .height = 3480, .back = LightGreen, .border = Border::Flat, .tabIndex = 5, .role = QAccessible::ProgressBar});
    Text2 = new TextBox(form, {.left = 2790, .top = 705, .width = 1440, .height = 600, .fore = Black, .font = sansSerif(24), .align = Align::Centre, .tabIndex = 1});
    // Text1 and Text2 show the question. KeyboardPlay follows their Change, so writing to either
    // one discards a number typed for the question before.
    Text1 = new TextBox(form, {.left = 405, .top = 705, .width = 1440, .height = 600, .fore = Black, .font = sansSerif(24), .align = Align::Centre, .tabIndex = 0});
    Command3 = new CommandButton(form, {.left = 3000, .top = 5280, .width = 1335, .height = 855, .caption = "Aide / A Propos ", .graphical = true, .tabIndex = 25, .picture = ":/assets/question.ico"});
    Frame1 = new Frame(form, {.left = 5355, .top = 540, .width = 6810, .height = 5130, .back = systemColour(SystemColour::ActiveBorder), .tabIndex = 2});
    Label5.add(1, new Label(form, {.left = 4425, .top = 735, .width = 480, .height = 525, .caption = "=", .font = sansSerif(24), .align = Align::Centre, .tabIndex = 10}));
    Label5.add(0, new Label(form, {.left = 2130, .top = 735, .width = 480, .height = 525, .caption = "X", .font = sansSerif(24), .tabIndex = 9}));
    Label1 = new Label(form, {.left = 270, .top = 2355, .width = 3525, .height = 285, .tabIndex = 4});

    Label7 = new Label(FraR->surface(), {.left = 60, .top = 45, .width = 5910, .height = 900, .caption = "C'est pas ça !!!", .back = Orange, .fore = windowText(), .font = arial(36), .align = Align::Centre, .border = Border::Flat, .tabIndex = 16});
    Image2 = new Image(FrPoke->surface(), {.left = 75, .top = 150, .width = 6300, .height = 5460});
    // The bar inside Frame2: starting at -120 with a width of 180, it shows 60 twips at the left
    // edge, and the frame clips the rest.
    Label6 = new Label(Frame2->surface(), {.left = -120, .top = -15, .width = 180, .height = 390, .back = Navy, .tabIndex = 13});
    // The filled part of Picture2's gauge, its top edge being the level: at 1410 in a box 3480
    // high, about 2070 twips are filled. It is far taller than the box, so its lower edge stays
    // out of sight when the level rises; even at top 0 it reaches down to 6900.
    Label3 = new Label(Picture2->surface(), {.left = -45, .top = 1410, .width = 1905, .height = 6900, .back = Red, .tabIndex = 8});
    Label2 = new Label(Picture1->surface(), {.left = -30, .top = 300, .width = 1905, .height = 6495, .back = GaugeGreen, .tabIndex = 6});
    // Only cell 0 is made here. KeyboardPlay counts 110 cells in rows of ten, so cell 37 is row 3,
    // column 7. Ten columns of 645 take 6450 of the frame's 6810 twips, and eleven rows of 405
    // take 4455 of its 5130.
    R.add(0, new Label(Frame1->surface(), {.left = 30, .top = 30, .width = 645, .height = 405, .caption = "0", .back = White, .fore = Black, .font = arial(15.75, true), .align = Align::Centre, .border = Border::Flat, .tabIndex = 3, .role = QAccessible::Button}));
    // clang-format on

    Image2->setPictureFile(QStringLiteral(":/assets/reward.gif"));
    // The hover follows the pointer over the cells and the gaps between them.
    Frame1->widget()->setMouseTracking(true);
    // Without tracking, Qt reports moves only while a button is held. The setting belongs to one
    // widget, so the frame's does not serve its cells.
    R(0).widget()->setMouseTracking(true);

    buildConfigurationPanel();
    buildHelpPanel();

    // Last, because Frame3 is made only by buildConfigurationPanel and the stacking needs every
    // child in place. A new container with children of its own has to join this list.
    for (Surface *surface :
         {form, FRAAP->surface(), FraR->surface(), FrPoke->surface(), Fraconf->surface(), Frame3->surface(),
          Frame2->surface(), Picture1->surface(), Picture2->surface(), Frame1->surface()})
        surface->restack();
}

void Form1::buildConfigurationPanel()
{
    Surface *panel = Fraconf->surface();
    // The design table, one line a control.
    // clang-format off
    Frame3 = new Frame(panel, {.left = 2385, .top = 1125, .width = 1170, .height = 675, .tabIndex = 63});
    Option2.add(2, new OptionButton(Frame3->surface(), {.left = 60, .top = 495, .width = 1065, .height = 195, .caption = "No Stress", .tabIndex = 68, .toolTip = "Pas de temps pour réfléchir."}));
    Option2.add(1, new OptionButton(Frame3->surface(), {.left = 120, .top = 255, .width = 825, .height = 195, .caption = "Rapide", .tabIndex = 65}));
    Option2.add(0, new OptionButton(Frame3->surface(), {.left = 120, .top = 15, .width = 825, .height = 195, .caption = "Lent", .tabIndex = 64}));
    // Option1 has indexes 0, 1, 2 and 4, with no 3; KeyboardPlay::setReadingOrder names the same
    // four.
    Option1.add(4, new OptionButton(panel, {.left = 2595, .top = 405, .width = 540, .height = 195, .caption = "50", .tabIndex = 33, .toolTip = "C'est beaucoup..."}));
    // Measured from the panel, which is at 210, -30: in the window this button is at 3795, 975,
    // straight above Command2, which has the same left edge and starts at 1830.
    Command4 = new CommandButton(panel, {.left = 3585, .top = 1005, .width = 1185, .height = 840, .caption = "Recommencer", .visible = false, .graphical = true, .tabIndex = 31, .picture = ":/assets/arrows.ico"});
    Check2 = new CheckBox(panel, {.left = 45, .top = 1155, .width = 3330, .height = 315, .caption = "Afficher les valeurs possibles", .fore = windowText(), .tabIndex = 28, .toolTip = "Pour aider au bout d'un certain temps..."});
    Text3 = new TextBox(panel, {.left = 750, .top = 510, .width = 450, .height = 285, .caption = "3", .align = Align::Centre, .border = Border::Flat, .tabIndex = 23, .toolTip = "On ne travaillera pas les tables au dessus"});
    Text4 = new TextBox(panel, {.left = 45, .top = 510, .width = 450, .height = 285, .caption = "3", .align = Align::Centre, .border = Border::Flat, .tabIndex = 21, .toolTip = "On ne travaillera pas les tables en dessous"});
    Option1.add(0, new OptionButton(panel, {.left = 1950, .top = 405, .width = 540, .height = 195, .caption = "10 ", .tabIndex = 20}));
    Option1.add(1, new OptionButton(panel, {.left = 1950, .top = 630, .width = 645, .height = 195, .caption = "15", .tabIndex = 19}));
    Option1.add(2, new OptionButton(panel, {.left = 1950, .top = 855, .width = 645, .height = 195, .caption = "20", .tabIndex = 18}));
    Check1 = new CheckBox(panel, {.left = 45, .top = 1545, .width = 1845, .height = 210, .caption = "Eviter les 1 , 0 et 10", .fore = windowText(), .tabIndex = 22, .toolTip = "Pour ne pas avoir les 7x1 ou 5x0..."});
    Label9 = new Label(panel, {.left = 1965, .top = 150, .width = 1935, .height = 240, .caption = "Bonnes réponses requises", .tabIndex = 30});
    // The run of spaces brings "et:" over Text3, which starts 705 twips to the right of Text4.
    Label8 = new Label(panel, {.left = 45, .top = 315, .width = 1785, .height = 240, .caption = "Entre        et:", .tabIndex = 29});
    Label4 = new Label(panel, {.left = 45, .top = 120, .width = 915, .height = 210, .caption = "Tables: ", .tabIndex = 24});
    // clang-format on

    Option2(0).setValue(true);
    Check2->setValue(1);
    Check1->setValue(1);
}

// Fills the help panel with its texts and with samples of the game's controls (Command6, Text5,
// Text6, Check3, Check4), to which connectHandlers gives no handler. The samples come early in the
// table so that they lie above the texts and the white boxes.
void Form1::buildHelpPanel()
{
    Surface *panel = FRAAP->surface();
    // The design table, one line a control.
    // clang-format off
    auto help = [&](qint16 i, Twips left, Twips top, Twips width, Twips height, int tabIndex, bool transparent = true,
                    std::optional<OleColor> fore = std::nullopt) {
        // One index picks both the text and its place in Label10. Texts 0 and 17 are written out
        // in full below because they need a font and alignment of their own.
        Label10.add(i, new Label(panel, {.left = left, .top = top, .width = width, .height = height, .caption = helpText(i), .fore = fore, .transparent = transparent, .tabIndex = tabIndex}));
    };
    Command6 = new CommandButton(panel, {.left = 3810, .top = 3855, .width = 1185, .height = 810, .caption = "Commencer", .graphical = true, .tabIndex = 52, .picture = ":/assets/clock.ico"});
    Text5 = new TextBox(panel, {.left = 7740, .top = 1050, .width = 450, .height = 285, .caption = "8", .align = Align::Centre, .border = Border::Flat, .readOnly = true, .tabIndex = 37, .toolTip = "On ne travaillera pas les tables au dessus"});
    Text6 = new TextBox(panel, {.left = 7035, .top = 1050, .width = 450, .height = 285, .caption = "6", .align = Align::Centre, .border = Border::Flat, .readOnly = true, .tabIndex = 38, .toolTip = "On ne travaillera pas les tables en dessous"});
    Check4 = new CheckBox(panel, {.left = 4770, .top = 1365, .width = 1845, .height = 210, .caption = "Eviter les 1 , 0 et 10", .fore = windowText(), .tabIndex = 43, .toolTip = "Pour ne pas avoir les 7x1 ou 5x0..."});
    Check3 = new CheckBox(panel, {.left = 105, .top = 1725, .width = 2430, .height = 315, .caption = "Afficher les valeurs possibles", .fore = windowText(), .tabIndex = 42, .toolTip = "Pour aider au bout d'un certain temps..."});
    Command5 = new CommandButton(panel, {.left = 10890, .top = 5415, .width = 1485, .height = 750, .caption = "Fermer", .tabIndex = 27});
    help(19, 45, 5025, 7110, 255, 69);
    // Empty until Command3_Click opens the panel and gives it the window's icon.
    Image1 = new Image(panel, {.left = 11385, .top = 4725, .width = 510, .height = 480});
    help(18, 45, 4755, 12135, 255, 66);
    // The text given here lasts until the panel is first opened, when Command3_Click writes the
    // version line over it.
    Label10.add(0, new Label(panel, {.left = 180, .top = 105, .width = 12195, .height = 600, .caption = helpText(0), .fore = DarkBlue, .font = sansSerif(13.5), .align = Align::Centre, .transparent = true, .tabIndex = 34}));
    Label13 = new Label(panel, {.left = 8745, .top = 5805, .width = 1995, .height = 270, .caption = "Contacter l'auteur...", .fore = Blue, .font = arial(12, false, true), .tabIndex = 61, .cursor = ":/assets/pointer_hand.ico"});
    Label10.add(17, new Label(panel, {.left = 900, .top = 5325, .width = 10740, .height = 420, .caption = helpText(17), .fore = DarkBlue, .font = sansSerif(13.5), .align = Align::Centre, .tabIndex = 62}));
    Label15 = new Label(panel, {.left = 3975, .top = 5760, .width = 3555, .height = 435, .caption = authorWeb(), .fore = Blue, .font = arial(14.25, false, true), .align = Align::Centre, .transparent = true, .tabIndex = 60, .cursor = ":/assets/pointer_globe.ico"});
    help(16, 5130, 4125, 7110, 255, 59);
    help(15, 45, 4125, 3915, 255, 58);
    help(14, 1980, 3600, 7590, 255, 57);
    help(13, 45, 3600, 1950, 255, 56, true, Red);
    help(12, 8040, 3315, 4320, 255, 55, true, Red);
    help(11, 45, 3315, 8040, 255, 54);
    help(10, 45, 3030, 12315, 255, 53);
    help(9, 45, 2760, 12405, 255, 51);
    help(8, 45, 2505, 12405, 255, 50);
    help(7, 45, 2205, 3090, 255, 49);
    help(6, 2655, 1770, 9795, 255, 47);
    // A white ground behind the sample Check3: it spans 0 to 2625 across and 1620 to 2145 down,
    // around a box that ends at 2535 and 2040. The other two Label12 do the same for Check4 and
    // for Text5 and Text6. Each comes after its sample in the table, and so lies under it.
    Label12.add(2, new Label(panel, {.left = 0, .top = 1620, .width = 2625, .height = 525, .back = White, .tabIndex = 48}));
    Label12.add(0, new Label(panel, {.left = 4605, .top = 1215, .width = 2205, .height = 525, .back = White, .tabIndex = 45}));
    help(5, 6870, 1365, 5685, 255, 44);
    help(4, 45, 1335, 4650, 255, 41, false);
    help(3, 8340, 960, 4020, 255, 40);
    help(2, 45, 975, 6840, 255, 36, false);
    help(1, 45, 630, 12195, 285, 35);
    Label11 = new Label(panel, {.left = 7035, .top = 855, .width = 1785, .height = 240, .caption = "Entre        et:", .transparent = true, .tabIndex = 39});
    Label12.add(1, new Label(panel, {.left = 6945, .top = 825, .width = 1320, .height = 540, .back = White, .tabIndex = 46}));
    // clang-format on

    Check4->setValue(1);
    Check3->setValue(1);
}

void Form1::connectHandlers()
{
    // The index is captured by value, so each cell's slots keep their own number. KeyboardPlay
    // calls R_Click and R_MouseMove directly with the same index, so both must work without a real
    // pointer event.
    R.wire([this](qint16 i, Label &cell) {
        connect(&cell, &Control::Click, this, [this, i] { R_Click(i); });
        connect(&cell, &Control::MouseMove, this,
                [this, i](int b, int s, float x, float y) { R_MouseMove(i, b, s, x, y); });
    });
    Option1.wire([this](qint16 i, OptionButton &option) {
        connect(&option, &Control::Click, this, [this, i] { Option1_Click(i); });
    });
    connect(Frame1, &Control::MouseMove, this, &Form1::Frame1_MouseMove);
    // Qt runs the slots of a signal in the order they were connected. KeyboardPlay::install adds
    // its own to this click afterwards, and so finds Timer1 as Command2_Click left it when it
    // decides whether to move the focus.
    connect(Command2, &Control::Click, this, &Form1::Command2_Click);
    connect(Command4, &Control::Click, this, &Form1::Command4_Click);
    // KeyboardPlay emits this same Click to put the picture away, so the handler serves both mouse
    // and keys.
    connect(Image2, &Control::Click, this, &Form1::Image2_Click);
    connect(Timer1, &Timer::Tick, this, &Form1::Timer1_Timer);
    connect(Text3, &TextBox::Change, this, &Form1::Text3_Change);
    connect(Text4, &TextBox::Change, this, &Form1::Text4_Change);
    connect(Check1, &Control::MouseUp, this, &Form1::Check1_MouseUp);
    // Label3 covers the lower part of Picture2 and takes the presses there, so both are wired for
    // the whole gauge to respond.
    connect(Label3, &Control::MouseDown, this, &Form1::Label3_MouseDown);
    connect(Picture2, &Control::MouseDown, this, &Form1::Picture2_MouseDown);
    connect(Command1, &Control::Click, this, &Form1::Command1_Click);
    connect(Command3, &Control::Click, this, &Form1::Command3_Click);
    connect(Command5, &Control::Click, this, &Form1::Command5_Click);
    connect(Label13, &Control::Click, this, &Form1::Label13_Click);
    connect(Label15, &Control::Click, this, &Form1::Label15_Click);
}

// Chains the controls that can take the focus by their design index, then gives the first one the
// focus. KeyboardPlay::setReadingOrder later lays its own order over this one.
void Form1::setTabOrder()
{
    std::vector<Control *> order;
    for (const Entry &entry : controls())
        if (entry.control->TabIndex() >= 0 && entry.control->widget()
            && entry.control->widget()->focusPolicy() != Qt::NoFocus)
            order.push_back(entry.control);
    // std::sort keeps no order between equal indexes, so two controls sharing one could be chained
    // either way.
    std::sort(order.begin(), order.end(), [](Control *a, Control *b) { return a->TabIndex() < b->TabIndex(); });
    // Each call places the second widget right after the first, so the pairs must run from the
    // front to the back. With fewer than two controls the loop does nothing.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
    // The first control in the keyboard order that can take the focus.
    if (!order.empty())
        order.front()->widget()->setFocus(Qt::OtherFocusReason);
}

// Made afresh at each call from the controls that exist then, so it is of use only after
// buildControls. A new control left out of it gets no place in setTabOrder and no key filter from
// KeyboardPlay::install.
std::vector<Form1::Entry> Form1::controls() const
{
    std::vector<Entry> all = {
        {"FRAAP", FRAAP},       {"FraR", FraR},         {"FrPoke", FrPoke},     {"dummy", dummy},
        {"Fraconf", Fraconf},   {"Command2", Command2}, {"Frame2", Frame2},     {"Command1", Command1},
        {"Picture2", Picture2}, {"Picture1", Picture1}, {"Text2", Text2},       {"Text1", Text1},
        {"Command3", Command3}, {"Frame1", Frame1},     {"Label1", Label1},     {"Label7", Label7},
        {"Image2", Image2},     {"Label6", Label6},     {"Label3", Label3},     {"Label2", Label2},
        {"Frame3", Frame3},     {"Command4", Command4}, {"Check2", Check2},     {"Text3", Text3},
        {"Text4", Text4},       {"Check1", Check1},     {"Label9", Label9},     {"Label8", Label8},
        {"Label4", Label4},     {"Command6", Command6}, {"Text5", Text5},       {"Text6", Text6},
        {"Check4", Check4},     {"Check3", Check3},     {"Command5", Command5}, {"Image1", Image1},
        {"Label13", Label13},   {"Label15", Label15},   {"Label11", Label11},
    };
    // Generic because the arrays hold different kinds of control, labels in some and option
    // buttons in others.
    auto addArray = [&all](const char *name, const auto &array) {
        array.forEach([&](qint16 i, auto &element) {
            // The name carries the index, as in "R(37)". The entry points at the array's own
            // element and does not own it.
            all.push_back({QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i), &element});
        });
    };
    addArray("Label5", Label5);
    addArray("R", R);
    addArray("Option2", Option2);
    addArray("Option1", Option1);
    addArray("Label10", Label10);
    addArray("Label12", Label12);
    return all;
}
