// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Play by keyboard alone: typed numbers, Backspace, Escape and the arrows
// highlight a cell as the hover does, Enter answers it as a click does, the
// boxes that take typing keep it, no question is judged twice, and the help
// panel's links open from the keyboard.

#include "fakes.h"
#include "mouse.h"
#include "window/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>

#include <algorithm>
#include <map>

#include <utility>

using namespace ctl;

namespace {

// The one red cell, -1 when none; fails when more than one is red.
int highlighted(Form1 &f)
{
    // Cells are judged by colour alone, so it makes no difference whether the pointer or a key lit
    // them. A second red cell gives -2, a value no test expects, so the comparison that reads it
    // fails instead of passing on the first cell found.
    int found = -1;
    for (qint16 i = 0; i < f.R.Count(); ++i) {
        if (f.R(i).BackColor() == Red) {
            if (found >= 0)
                return -2;
            found = i;
        }
    }
    return found;
}

// Keys as a string: digits as themselves, B Backspace, E Escape, L R U D the
// arrows, N Enter; c and a hold Ctrl or Alt down for the next key.
void press(QWidget *target, const QString &keys)
{
    // Starts out with no modifier held. The prefixes are lower case and the named keys upper case,
    // so "a" and "c" can never be mistaken for a key.
    Qt::KeyboardModifiers held;
    for (const QChar c : keys) {
        if (c == u'c' || c == u'a') {
            // A prefix replaces the one before it: "ca5" would send 5 with Alt alone, not with
            // both.
            held = c == u'c' ? Qt::ControlModifier : Qt::AltModifier;
            continue;
        }
        // The modifier is spent on one key and reset in the same step: in "42cR" the digits and
        // the prefix lead to a single Ctrl+Right, and a key after it would be plain again.
        const Qt::KeyboardModifiers modifiers = std::exchange(held, Qt::NoModifier);
        switch (c.unicode()) {
        case 'B': QTest::keyClick(target, Qt::Key_Backspace, modifiers); break;
        case 'E': QTest::keyClick(target, Qt::Key_Escape, modifiers); break;
        case 'L': QTest::keyClick(target, Qt::Key_Left, modifiers); break;
        case 'R': QTest::keyClick(target, Qt::Key_Right, modifiers); break;
        case 'U': QTest::keyClick(target, Qt::Key_Up, modifiers); break;
        case 'D': QTest::keyClick(target, Qt::Key_Down, modifiers); break;
        case 'N': QTest::keyClick(target, Qt::Key_Return, modifiers); break;
        default: QTest::keyClick(target, c.toLatin1(), modifiers); break;
        }
    }
}

// A key press as the window system delivers it, with its time stamp.
void pressAt(QWidget *target, Qt::Key key, ulong stamp, bool autoRepeat = false)
{
    // Digits carry the character they type, as a real key would; Enter, Escape and the arrows go
    // with an empty text. Key_7 gives "7".
    const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar('0' + (key - Qt::Key_0))) : QString();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    down.setTimestamp(stamp);
    // sendEvent handles the key before it returns, so a caller can check the result at once. This
    // is the press alone: a key stays down until releaseAt is called for it.
    QApplication::sendEvent(target, &down);
}

// The counterpart of pressAt, kept apart so that a test can place the release at its own moment,
// or leave it out for a held key.
void releaseAt(QWidget *target, Qt::Key key, ulong stamp)
{
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    up.setTimestamp(stamp);
    QApplication::sendEvent(target, &up);
}

// What the top row's unshifted keys type: on QWERTY the digits, on AZERTY "&é\"'(-è_çà".
struct TopRowKey
{
    // The pair that Qt reports for such a key: its key code and the text it types, neither of
    // which is a digit on AZERTY.
    Qt::Key key;
    const char *text;
};
// Indexed by the digit wanted, not by the place on the keyboard, so 0 comes first: Azerty[4] is
// the apostrophe key. The texts are UTF-8 and have to be read with fromUtf8, or the accented ones
// would turn into two characters.
const TopRowKey Azerty[10] = {{Qt::Key_Agrave, "à"},    {Qt::Key_Ampersand, "&"},  {Qt::Key_Eacute, "é"},
                              {Qt::Key_QuoteDbl, "\""}, {Qt::Key_Apostrophe, "'"}, {Qt::Key_ParenLeft, "("},
                              {Qt::Key_Minus, "-"},     {Qt::Key_Egrave, "è"},     {Qt::Key_Underscore, "_"},
                              {Qt::Key_Ccedilla, "ç"}};

// A game where every key is a real one: a press and a release from the window
// system, with the X keycode and a time stamp that follows the clock.
struct KeyedGame : GameFixture
{
    // Turns seconds of the fake clock into milliseconds: 43200 gives 5000000, and a tenth of a
    // second later gives about 5000100. The clock must not fall more than 5000 s below 43200,
    // since the result would be negative and ulong cannot hold it.
    ulong stampAt() const { return ulong(5000000 + (clock.now - 12 * 3600.0) * 1000); }
    // Asks the form, not the application, so it also works while the window is not active. With no
    // control focused the form itself gets the key.
    QWidget *focus() { return form->focusWidget() ? form->focusWidget() : form.get(); }
    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods, const QString &text, quint32 code)
    {
        // The keycode goes in as the native scan code; the native virtual key and the native
        // modifiers are left at 0. It tells a top row key from others when key and text do not say
        // "digit".
        QKeyEvent event(type, key, mods, code, 0, 0, text);
        event.setTimestamp(stampAt());
        // The target is looked up for each event: when a press moves the focus, the release that
        // follows goes to the newly focused control.
        QApplication::sendEvent(focus(), &event);
    }
    // A tenth of a second after what came before.
    void click(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString &text = {}, quint32 code = 0)
    {
        // Both clocks move together, the time of day and the steady one, before the press. Press
        // and release therefore share one stamp unless handling the press itself moves the clock.
        clock.now += 0.1;
        clock.monotonic += 0.1;
        send(QEvent::KeyPress, key, mods, text, code);
        send(QEvent::KeyRelease, key, mods, text, code);
    }
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the rows for the one of
// the same name without it. Each test builds its own game, so no highlight, score or focus is
// carried from row to row.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    // The strings are in the notation of press(). Cells run from 0 to 109 in rows of ten, which is
    // why Up and Down change the number by 10.
    void keyTable_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("cell"); // -1: none highlighted
        QTest::newRow("one digit") << "4" << 4;
        QTest::newRow("two digits") << "42" << 42;
        QTest::newRow("three digits") << "109" << 109;
        // The fourth digit must neither extend the number nor start a new one: after 109 the 5
        // leaves cell 109 lit.
        QTest::newRow("a fourth digit is ignored") << "1095" << 109;
        QTest::newRow("leading zeros") << "007" << 7;
        // On the way 1 and then 11 are lit; the last digit makes 110, one past the final cell, and
        // the light goes out.
        QTest::newRow("a number without a cell") << "110" << -1;
        QTest::newRow("backspace") << "42B" << 4;
        QTest::newRow("backspace to nothing") << "42BB" << -1;
        // The number 110 stays typed although it lights nothing, so taking off its last digit
        // brings back 11.
        QTest::newRow("backspace below a number without a cell") << "110B" << 11;
        QTest::newRow("escape") << "42E" << -1;
        QTest::newRow("escape, then a new number") << "42E7" << 7;
        // The first arrow already moves: it goes from cell 0 to 1 and does not merely light cell
        // 0.
        QTest::newRow("first arrow right from cell 0") << "R" << 1;
        QTest::newRow("first arrow down from cell 0") << "D" << 10;
        QTest::newRow("left edge") << "L" << 0;
        QTest::newRow("top edge") << "U" << 0;
        QTest::newRow("right edge") << "9R" << 9;
        // An arrow stops at the edge of its row: from 59 Right must not run on to 60.
        QTest::newRow("right edge of a lower row") << "59RR" << 59;
        QTest::newRow("left edge of a lower row") << "50L" << 50;
        // Down from 100 would be 110, which has no cell, so the light stays.
        QTest::newRow("bottom edge") << "100D" << 100;
        QTest::newRow("bottom right corner") << "109RD" << 109;
        QTest::newRow("top row stays") << "9U" << 9;
        // Two rows up from 55 is 45, then 35; one to the left is 34.
        QTest::newRow("arrows from a typed cell") << "55UUL" << 34;
        // Escape puts out the light but not the place: the arrow goes on from 42 to 43, not from
        // cell 0.
        QTest::newRow("arrows after escape go on from the last cell") << "42ER" << 43;
        // Right has moved the light to 43 and ended the typed number. The 5 therefore stands alone
        // and does not make 425.
        QTest::newRow("a digit after the arrows starts a number") << "42R5" << 5;
        // Typing 110 lights 1, then 11, then nothing. Down starts from 11 and not from the 42 that
        // Escape put out, so it lands on 21.
        QTest::newRow("arrows after a number without a cell") << "42E110D" << 21; // from 11, the last lit
        QTest::newRow("a digit with Ctrl held") << "4c5" << 4;
        QTest::newRow("a digit with Alt held") << "4a5" << 4;
        // Neither digit reaches the number, as the prefix is given anew for each; with a single
        // prefix the 2 would light cell 2.
        QTest::newRow("only digits with Ctrl held") << "c4c2" << -1;
        QTest::newRow("an arrow with Ctrl held") << "42cR" << 42;
        QTest::newRow("backspace with Alt held") << "42aB" << 42;
    }
    void keyTable()
    {
        QFETCH(QString, keys);
        QFETCH(int, cell);
        GameFixture game;
        Form1 &f = game.show();
        // The focus box is where keys arrive during play; its text is checked below to see which
        // keys got through to it.
        f.dummy->SetFocus();
        press(f.dummy->widget(), keys);
        QCOMPARE(highlighted(f), cell);
        // The keys were the layer's; those it leaves, with Ctrl or Alt held, go on to the box.
        if (!keys.contains(u'c') && !keys.contains(u'a'))
            QCOMPARE(static_cast<QLineEdit *>(f.dummy->widget())->text(), QString());
        // No row contains Enter, so lighting cells must not count as an answer, good or bad.
        QCOMPARE(f.BR.value() + f.MR.value(), 0);
    }

    // Each row: the layout, the keys (and what happens between them), the
    // highlight left, the good and bad answers counted, and what else holds.
    // Keys: a digit of the top row, KP<digit> the keypad with NumLock on,
    // KP<arrow> its arrows with NumLock off, Enter, Enter↓ / Enter↑ one press
    // or release, repeat (X11's release and press of a held key, one time
    // stamp, not flagged), Esc, Space, Left Right Up Down; 7x6 poses a
    // question, timeout lets the time bar run full, focus=NAME gives a
    // control the focus. The game is running with 7 × 6 shown unless the
    // start says otherwise.
    void keySequences_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("good");
        QTest::addColumn<int>("bad");
        QTest::addColumn<QString>("after");
        QTest::newRow("typed answer") << "qwerty"
                                      << "playing"
                                      << "4 2 Enter" << -1 << 1 << 0 << "";
        // The 2 is typed for 3 × 4 and the time-out counts one bad answer. Then 42 answers 6 × 7.
        // Had the 2 survived, the next digits would have made 242 and the good answer would be
        // missing.
        QTest::newRow("time-out between digits") << "qwerty"
                                                 << "playing"
                                                 << "3x4 2 timeout 6x7 4 2 Enter" << -1 << 1 << 1 << "";
        // The 2 lit before the time-out must be gone: Enter alone adds nothing to the one bad
        // answer.
        QTest::newRow("a digit typed for the old question lights nothing")
            << "qwerty"
            << "playing"
            << "3x4 2 timeout 6x7 Enter" << -1 << 0 << 1 << "";
        // The first Enter is judged and puts out the cell, so the second finds nothing lit. It is
        // told to type a number and does not count as a bad answer.
        QTest::newRow("double Enter") << "qwerty"
                                      << "playing"
                                      << "4 2 Enter Enter" << -1 << 1 << 0 << "said=Tape ta réponse";
        // 41 and Right light 42, so the same rule is tried for a cell chosen by an arrow and not
        // by digits alone.
        QTest::newRow("Enter after an arrow, then again")
            << "qwerty"
            << "playing"
            << "4 1 Right Enter Enter" << -1 << 1 << 0 << "said=Tape ta réponse";
        // Four repeats arrive as ordinary releases and presses 40 ms apart. Taken for new presses
        // they would act on the next question.
        QTest::newRow("Enter held, fast repeat")
            << "qwerty"
            << "playing"
            << "4 2 Enter↓ repeat repeat repeat repeat Enter↑" << -1 << 1 << 0 << "";
        // The repeats after "1 2" come while 12 is lit. They must not answer with it, so the cell
        // is still lit at the end and the bad count is still 0.
        QTest::newRow("Enter held while the next number is typed")
            << "qwerty"
            << "playing"
            << "4 2 Enter↓ repeat 1 2 repeat repeat Enter↑" << 12 << 1 << 0 << "";
        // A true release comes 50 ms after the last event and alone, with no press at the same
        // stamp. After it Enter counts again, which gives the second good answer.
        QTest::newRow("Enter released, then pressed again")
            << "qwerty"
            << "playing"
            << "4 2 Enter↓ repeat Enter↑ 7x6 4 2 Enter" << -1 << 2 << 0 << "";
        // The keys sent are the apostrophe and é, not digits: the grid has to find 4 and 2 from
        // the keys themselves.
        QTest::newRow("AZERTY unshifted row") << "azerty"
                                              << "playing"
                                              << "4 2 Enter" << -1 << 1 << 0 << "";
        QTest::newRow("AZERTY unshifted row, a wrong answer") << "azerty"
                                                              << "playing"
                                                              << "1 0 9 Enter" << -1 << 0 << 1 << "";
        QTest::newRow("keypad, NumLock on") << "qwerty"
                                            << "playing"
                                            << "KP4 KP2 Enter" << -1 << 1 << 0 << "";
        // From cell 0 Down gives 10 and Right 11. Enter answers 11 to 7 × 6, hence the one bad
        // answer.
        QTest::newRow("keypad arrows, NumLock off") << "qwerty"
                                                    << "playing"
                                                    << "KPDown KPRight Enter" << -1 << 0 << 1 << "";
        // Had the arrow moved, the 2 after it would have started a new number and cell 2 would be
        // answered. As it is ignored, 4 and 2 still make 42.
        QTest::newRow("keypad arrows after a digit do nothing") << "qwerty"
                                                                << "playing"
                                                                << "4 KPDown 2 Enter" << -1 << 1 << 0 << "";
        // 42 is the winning answer and brings up the reward, which the second Enter puts away. The
        // counts are back at 0 after the win, so the good column is 0 and not 1.
        QTest::newRow("Enter on the reward") << "qwerty"
                                             << "oneToWin"
                                             << "4 2 Enter Enter" << -1 << 0 << 0 << "noreward;focus=Command4;stopped";
        QTest::newRow("Escape on the reward") << "azerty"
                                              << "oneToWin"
                                              << "4 2 Enter Esc" << -1 << 0 << 0 << "noreward;focus=Command4;stopped";
        // The focus is put on a button behind the picture. Space must close the picture and not
        // press that button, which would start a game and break "stopped".
        QTest::newRow("Space on the reward, not on what it covers")
            << "qwerty"
            << "oneToWin"
            << "4 2 Enter focus=Command4 Space" << -1 << 0 << 0 << "noreward;focus=Command4;stopped";
        // The second Enter closes the reward and leaves the focus on Command4; the third presses
        // it. The new game starts with an empty score line and the focus back where answers are
        // typed.
        QTest::newRow("after the reward, Enter plays again")
            << "qwerty"
            << "oneToWin"
            << "4 2 Enter Enter Enter" << -1 << 0 << 0 << "noreward;started;score=;focus=dummy";
        QTest::newRow("under no stress the reward leaves Commencer")
            << "qwerty"
            << "noStressToWin"
            << "4 2 Enter Esc" << -1 << 0 << 0 << "noreward;focus=Command2;stopped";
        QTest::newRow("Enter on Commencer") << "qwerty"
                                            << "stopped"
                                            << "focus=Command2 Enter" << -1 << 0 << 0 << "started;focus=dummy";
        // With no cell lit Enter would normally press the focused button, which here would end the
        // game. It gives the message instead, and the timer still runs.
        QTest::newRow("a bare Enter on Arreter does not stop the game")
            << "qwerty"
            << "playing"
            << "focus=Command2 Enter" << -1 << 0 << 0 << "started;said=Tape ta réponse";
        QTest::newRow("a bare Enter during a game is told to type")
            << "qwerty"
            << "playing"
            << "Enter" << -1 << 0 << 0 << "started;focus=dummy;said=Tape ta réponse";
        QTest::newRow("Space on Commencer starts where answers are typed")
            << "qwerty"
            << "stopped"
            << "focus=Command2 Space" << -1 << 0 << 0 << "started;focus=dummy";
        // Space has moved the focus to the box for answers, so the Enter that follows cannot act
        // on the button it was pressed on.
        QTest::newRow("after Space on Commencer a bare Enter does not stop")
            << "azerty"
            << "stopped"
            << "focus=Command2 Space Enter" << -1 << 0 << 0 << "started;focus=dummy;said=Tape ta réponse";
        QTest::newRow("Space on Arreter still stops") << "qwerty"
                                                      << "playing"
                                                      << "focus=Command2 Space" << -1 << 0 << 0 << "stopped";
        // 55 is the wrong answer. If the place were kept, Right would light 56; the new question
        // resets it, so the light is on 1.
        QTest::newRow("the next question starts with no cell lit, the arrows from the first")
            << "qwerty"
            << "playing"
            << "5 5 Enter 7x6 Right" << 1 << 0 << 1 << "";
        // Down twice has lit cell 20; the time-out counts as bad and puts that cell out.
        QTest::newRow("a time-out leaves no cell lit") << "qwerty"
                                                       << "playing"
                                                       << "Down Down timeout" << -1 << 0 << 1 << "";
        // A lit cell goes before the focused button: Enter answers 42 and the game is still
        // running afterwards.
        QTest::newRow("an armed answer on Arreter is answered")
            << "qwerty"
            << "playing"
            << "focus=Command2 4 2 Enter" << -1 << 1 << 0 << "started";
        QTest::newRow("Enter on Aide opens the help")
            << "qwerty"
            << "stopped"
            << "focus=Command3 Enter" << -1 << 0 << 0 << "help;focus=Command5";
        // The focus returns to the button that opened the panel, so the keyboard user goes on from
        // the same place.
        QTest::newRow("Escape closes the help")
            << "qwerty"
            << "stopped"
            << "focus=Command3 Enter Esc" << -1 << 0 << 0 << "nohelp;focus=Command3";
        QTest::newRow("Enter on Fermer closes the help")
            << "qwerty"
            << "stopped"
            << "focus=Command3 Enter Enter" << -1 << 0 << 0 << "nohelp;focus=Command3";
    }
    void keySequences()
    {
        QFETCH(QString, layout);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(int, cell);
        QFETCH(int, good);
        QFETCH(int, bad);
        QFETCH(QString, after);
        KeyedGame game;
        Form1 &f = game.show();
        // The focus facts below read QApplication::focusWidget(), which is null as long as the
        // window is not active.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The order matters: the speed is chosen before the game starts, and the question is posed
        // after it, so that 7 × 6 replaces whatever the start has put there.
        if (start != "stopped") {
            if (start == "noStressToWin")
                f.Option2(2).setValue(true);
            startPlayingOwnTicks(f);
            pose(f, 7, 6);
            f.dummy->SetFocus();
            // One short of the goal, so the next right answer wins. It is set last, when the game
            // has started and the goal is settled.
            if (start.endsWith("ToWin"))
                f.BR = f.MAX.value() - 1;
        }
        const std::map<QString, Control *> named = {{"Command2", f.Command2},
                                                    {"Command3", f.Command3},
                                                    {"Command4", f.Command4},
                                                    {"Command5", f.Command5},
                                                    {"dummy", f.dummy}};
        // Connected after the setup, so it holds just the messages caused by the keys of the row.
        QStringList said;
        QObject::connect(&game.layers->keyboard(), &KeyboardPlay::told, &f, [&said](const QString &t) { said << t; });
        for (const QString &k : keys.split(' ')) {
            bool isDigit = false;
            const int digit = k.toInt(&isDigit);
            // A token is one key press: 42 is written "4 2". A token "42" matches no branch and
            // ends in the failure below.
            if (isDigit && k.size() == 1) {
                // Digits 1 to 9 give 10 to 18; 0 sits after the 9 on the row and gives 19, so the
                // formula cannot cover it.
                const quint32 code = digit == 0 ? 19 : 9 + digit; // X keycodes of the top row
                if (layout == "azerty")
                    game.click(Azerty[digit].key, {}, QString::fromUtf8(Azerty[digit].text), code);
                else
                    game.click(Qt::Key(Qt::Key_0 + digit), {}, k, code);
            } else if (k.startsWith("KP") && k.size() == 3) {
                const int d = k.mid(2).toInt();
                // Indexed by digit: KP4 sends 83. The codes do not rise with the digits, so they
                // are listed and not computed.
                const quint32 codes[10] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};
                game.click(Qt::Key(Qt::Key_0 + d), Qt::KeypadModifier, k.mid(2), codes[d]);
            } else if (k == "KPDown" || k == "KPRight") {
                // The codes are those that KP2 and KP6 send above, since they are the same
                // physical keys. Only the key and the empty text show that an arrow is meant, so a
                // layer reading the code alone would take them for digits.
                game.click(k == "KPDown" ? Qt::Key_Down : Qt::Key_Right, Qt::KeypadModifier, {},
                           k == "KPDown" ? 88 : 85);
            } else if (k == "Enter") {
                game.click(Qt::Key_Return, {}, "\r", 36);
            } else if (k == "Enter↓" || k == "Enter↑") {
                // Press and release are separate tokens, so other keys can be placed between them
                // while Enter is down.
                game.clock.now += 0.05;
                game.send(k == "Enter↓" ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Return, {}, "\r", 36);
            } else if (k == "repeat") {
                // The clock moves once for both events, so the release and the press have the same
                // stamp. Moving it between them would make this a real second press.
                game.clock.now += 0.04;
                game.send(QEvent::KeyRelease, Qt::Key_Return, {}, "\r", 36);
                game.send(QEvent::KeyPress, Qt::Key_Return, {}, "\r", 36);
            } else if (k == "Esc") {
                game.click(Qt::Key_Escape, {}, "\x1b", 9);
            } else if (k == "Space") {
                game.click(Qt::Key_Space, {}, " ", 65);
            } else if (k == "Right" || k == "Left" || k == "Up" || k == "Down") {
                const Qt::Key arrow = k == "Right" ? Qt::Key_Right
                    : k == "Left"                  ? Qt::Key_Left
                    : k == "Up"                    ? Qt::Key_Up
                                                   : Qt::Key_Down;
                game.click(arrow, {}, {}, 0);
            } else if (k == "timeout") {
                // The bar is made as wide as its frame before the tick, so this very tick finds
                // the time used up. No real waiting is needed.
                f.Label6->setWidth(f.Frame2->Width());
                f.Timer1_Timer();
            } else if (k.startsWith("focus=")) {
                // An unknown name makes at() throw, so a slip in a row shows up at once.
                named.at(k.mid(6))->widget()->setFocus(Qt::TabFocusReason);
            } else if (k.contains('x')) {
                pose(f, k.section('x', 0, 0).toInt(), k.section('x', 1).toInt());
            } else {
                // A misspelt token fails the row; skipped silently, it could let the row pass
                // without its key.
                QFAIL(qPrintable("unknown key " + k));
            }
        }
        QCOMPARE(highlighted(f), cell);
        QCOMPARE(f.BR.value(), good);
        QCOMPARE(f.MR.value(), bad);
        QCOMPARE(static_cast<QLineEdit *>(f.dummy->widget())->text(), QString()); // no key is the focus box's text
        // Empty parts are skipped, so a row with an empty last column checks nothing beyond the
        // highlight and the counts.
        for (const QString &fact : after.split(';', Qt::SkipEmptyParts)) {
            if (fact == "noreward")
                QVERIFY(!f.FrPoke->Visible());
            else if (fact == "started")
                QVERIFY(f.Timer1->Enabled());
            else if (fact == "stopped")
                QVERIFY(!f.Timer1->Enabled());
            else if (fact == "help")
                QVERIFY(f.FRAAP->Visible());
            else if (fact == "nohelp")
                QVERIFY(!f.FRAAP->Visible());
            else if (fact.startsWith("said="))
                QCOMPARE(said, fact.mid(5).isEmpty() ? QStringList() : QStringList{fact.mid(5)});
            else if (fact.startsWith("score="))
                QCOMPARE(f.Label1->Caption(), fact.mid(6));
            else if (fact.startsWith("focus="))
                QCOMPARE(QApplication::focusWidget(), named.at(fact.mid(6))->widget());
            else
                QFAIL(qPrintable("unknown fact " + fact));
        }
    }

    // No key has been pressed before, so the place can come only from the pointer. One row below
    // 77 is 87; from the keyboard's own start at cell 0 it would be 10.
    void arrowsStartFromTheCellThePointerLit()
    {
        GameFixture game;
        Form1 &f = game.show();
        f.dummy->SetFocus();
        mouse::move(f.R(77), QPoint(10, 10));
        QCOMPARE(highlighted(f), 77);
        press(f.dummy->widget(), "D");
        QCOMPARE(highlighted(f), 87);
    }

    void everyFocusStopButTheBoxesTakesTheKeys()
    {
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Seven stops of different kinds: buttons, check boxes, an option and the focus box. The
        // four text boxes are left out, as they keep what is typed.
        const std::vector<Control *> stops = {f.Command1, f.Command2,    f.Check1, f.Check2,
                                              f.Command3, &f.Option1(0), f.dummy};
        for (size_t k = 0; k < stops.size(); ++k) {
            stops[k]->widget()->setFocus();
            // Escape comes first to end the number typed at the stop before; without it 60 and 61
            // would run together. The seven stops light cells 60 to 66 in turn, so a stop that
            // swallows its keys is noticed.
            press(stops[k]->widget(), "E" + QString::number(60 + k));
            QCOMPARE(highlighted(f), int(60 + k));
        }
        // An option keeps its arrows: they choose the goal.
        f.Option1(0).widget()->setFocus();
        press(f.Option1(0).widget(), "D");
        // Still 66 from the last round of the loop: the arrow went to the options and did not move
        // the light to 76.
        QCOMPARE(highlighted(f), int(60 + stops.size() - 1));
        QVERIFY(QApplication::focusWidget() != f.Option1(0).widget());
        // The arrow has moved the focus to another option and taken the choice away from the first
        // one, as Qt does in a group of radio buttons.
        QVERIFY(qobject_cast<QRadioButton *>(QApplication::focusWidget()));
        QVERIFY(!f.Option1(0).Value());
    }

    void keysInTheBoxesKeepTheirMeaning_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("Text1") << "Text1";
        QTest::newRow("Text2") << "Text2";
        QTest::newRow("Text3") << "Text3";
        QTest::newRow("Text4") << "Text4";
    }
    void keysInTheBoxesKeepTheirMeaning()
    {
        QFETCH(QString, box);
        GameFixture game;
        Form1 &f = game.show();
        startPlayingOwnTicks(f);
        // Cell 30 is lit through the hover handler as a witness: a key of the box that leaked to
        // the grid would move it, put it out or answer it.
        f.R_MouseMove(30, 0, 0, 0, 0);
        TextBox *target = box == "Text1" ? f.Text1 : box == "Text2" ? f.Text2 : box == "Text3" ? f.Text3 : f.Text4;
        auto *edit = static_cast<QLineEdit *>(target->widget());
        target->SetFocus();
        // With everything selected the 7 replaces the old content, whatever the box held.
        edit->selectAll();
        press(edit, "7");
        QCOMPARE(target->Text(), QString("7"));
        // Backspace has to erase the first 7 before the second is typed; if the box did not get
        // it, the text would be 77.
        press(edit, "B7");
        QCOMPARE(target->Text(), QString("7"));
        press(edit, "L");
        // The cursor stood after the one character, so Left takes it to 0.
        QCOMPARE(edit->cursorPosition(), 0);
        press(edit, "NE");
        QCOMPARE(highlighted(f), 30); // untouched
        QCOMPARE(f.BR.value() + f.MR.value(), 0);
        QVERIFY(game.layers->keyboard().typed().isEmpty());
    }

    void enterAnswersAsAClickDoes_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("playing");
        QTest::newRow("right answer") << true << true;
        QTest::newRow("wrong answer") << false << true;
        QTest::newRow("before a game: it starts the game") << true << false;
    }
    void enterAnswersAsAClickDoes()
    {
        QFETCH(bool, right);
        QFETCH(bool, playing);
        // Two games are given the same question, one answered by mouse and one by keys, and then
        // compared. The mouse game is the measure, so most of the expected results need not be
        // written out.
        GameFixture byMouse, byKeys;
        for (GameFixture *game : {&byMouse, &byKeys}) {
            Form1 &f = game->show();
            if (playing)
                startPlayingOwnTicks(f);
            pose(f, 7, 6);
        }
        // 42 is the product of 7 and 6; 41 is the nearest wrong cell.
        const qint16 cell = right ? 42 : 41;
        mouse::click(byMouse->R(cell), Qt::LeftButton, {}, QPoint(5, 5));
        Form1 &f = *byKeys.form;
        f.Command2->widget()->setFocus(); // any focus stop but the four boxes
        press(f.Command2->widget(), QString::number(cell) + "N");
        for (GameFixture *game : {&byMouse, &byKeys}) {
            Form1 &g = *game->form;
            // Before a game the click or the Enter starts it and is not judged, so both counts
            // stay at 0 in that row.
            QCOMPARE(g.BR.value(), playing && right ? 1 : 0);
            QCOMPARE(g.MR.value(), playing && !right ? 1 : 0);
        }
        QCOMPARE(f.Label1->Caption(), byMouse->Label1->Caption());
        // The next question has to be the same as well, so both games must draw the same numbers.
        QCOMPARE(f.Text1->Text() + "x" + f.Text2->Text(), byMouse->Text1->Text() + "x" + byMouse->Text2->Text());
        QCOMPARE(f.Command2->Caption(), byMouse->Command2->Caption());
        QCOMPARE(f.Timer1->Enabled(), byMouse->Timer1->Enabled());
        QCOMPARE(f.isLocked(), byMouse->isLocked());
        QCOMPARE(byKeys.clock.now, byMouse.clock.now); // the same pause
        // An answer during play brings the focus back to where answers are typed; when Enter has
        // just started the game, it stays on the button used.
        QCOMPARE(f.focusWidget(), playing ? f.dummy->widget() : f.Command2->widget());
        QCOMPARE(highlighted(f), -1); // lit by the keys, it is put out for the next question
        QVERIFY(byKeys.layers->keyboard().typed().isEmpty());
    }

    void enterWithoutAHighlightDoesNothing()
    {
        GameFixture game;
        Form1 &f = game.show();
        startPlayingOwnTicks(f);
        f.dummy->SetFocus();
        // Escape puts out 42 before Enter comes, so there is no cell to answer and neither count
        // moves.
        press(f.dummy->widget(), "42EN");
        QCOMPARE(f.BR.value() + f.MR.value(), 0);
        QVERIFY(game.stacker.calls.empty());
    }

    void wholeGamesByKeys_data()
    {
        QTest::addColumn<bool>("win");
        QTest::newRow("win") << true;
        QTest::newRow("loss") << false;
    }
    void wholeGamesByKeys()
    {
        QFETCH(bool, win);
        GameFixture game;
        Form1 &f = game.show();
        // Needed for the focus checks: without an active window the application reports no focused
        // control.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // "Commencer" has the focus, not "Quitter", which Enter would press;
        // Shift+Tab and Tab go round it, and Space starts the game.
        QCOMPARE(QApplication::focusWidget(), f.Command2->widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.Check1->widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Command2->widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(f.Command2->Caption(), QString("Arreter"));
        // The timer is stopped for the length of the hand-given tick, so a real one cannot slip in
        // beside it. It is switched on again because the end of the game is later read from it.
        f.Timer1->setEnabled(false); // the first tick, given by the test
        f.Timer1_Timer();
        f.Timer1->setEnabled(true);
        const QStringList endings = {"Tu as gagné !", "T'as perdu !!!"};
        int answers = 0;
        // The limit of 40 ends the loop when neither closing message ever appears; the check for
        // 10 answers then fails and the test does not hang.
        while (answers < 40 && !endings.contains(f.Label7->Caption())) {
            // One more than the product is never right, and the modulo keeps it on the grid: for
            // 42 the losing game types 43, and 109 would wrap to 0.
            const int answer = win ? product(f) : (product(f) + 1) % 110;
            // The keys go to whatever has the focus at that moment, as for a real player. If an
            // answer left the focus in the wrong place, the next one would be lost.
            press(QApplication::focusWidget(), QString::number(answer) + "N");
            ++answers;
        }
        // The same number serves both rows: ten good answers win, ten bad ones lose.
        QCOMPARE(answers, 10);
        QCOMPARE(f.Label7->Caption(), endings[win ? 0 : 1]);
        QCOMPARE(f.Label1->Caption(),
                 win ? QString("10 bonnes réponses. ") : QString("0 bonne réponse. 10 mauvaises réponses."));
        // Only a win shows the picture, and only a loss leaves the form locked.
        QCOMPARE(f.FrPoke->Visible(), win);
        QCOMPARE(f.isLocked(), !win);
        QVERIFY(!f.Timer1->Enabled());
        QCOMPARE(QApplication::focusWidget(), f.dummy->widget());
        if (!win)
            return;
        // Enter puts the picture away, and again starts a new game.
        press(QApplication::focusWidget(), "N");
        QVERIFY(!f.FrPoke->Visible());
        // Closing the picture puts the focus on the button that plays again, so the next Enter
        // needs no Tab before it.
        QCOMPARE(QApplication::focusWidget(), f.Command4->widget());
        press(QApplication::focusWidget(), "N");
        QVERIFY(f.Timer1->Enabled());
        QCOMPARE(f.BR.value() + f.MR.value(), 0);
    }

    // ---- no double judgement

    void heldEnterAnswersOnce()
    {
        // The presses here have the stamp 0, so the repeats cannot be recognised by their time.
        // The auto-repeat flag is what marks them, the other way round from "repeat" in
        // keySequences.
        GameFixture game;
        Form1 &f = game.show();
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        f.dummy->SetFocus();
        press(f.dummy->widget(), "42");
        pressAt(f.dummy->widget(), Qt::Key_Return, 0);
        QCOMPARE(f.BR.value(), 1);
        // No release is sent in between. Five more judgements would show in the sum below, whether
        // they came out good or bad.
        for (int i = 0; i < 5; ++i)
            pressAt(f.dummy->widget(), Qt::Key_Return, 0, true); // the key's repeats
        QCOMPARE(f.BR.value() + f.MR.value(), 1);
    }

    // Keys pressed while a correction is shown are handled once it is over:
    // they belong to the question just judged, and judge no other, whatever
    // keys came before and whatever the time of day did meanwhile.
    void keysPressedDuringTheCorrectionDoNothing_data()
    {
        QTest::addColumn<QString>("judgedBy");
        QTest::addColumn<bool>("keyBefore"); // a key with a time reached the window before the pause
        QTest::addColumn<double>("jump");    // of the time of day, 1 s into the pause
        QTest::newRow("Enter") << "Enter" << true << 0.0;
        QTest::newRow("a click") << "click" << true << 0.0;
        QTest::newRow("a time-out") << "time-out" << true << 0.0;
        QTest::newRow("Enter, the first key of the run in the pause") << "Enter" << false << 0.0;
        QTest::newRow("a time-out, the first key of the run in the pause") << "time-out" << false << 0.0;
        QTest::newRow("a click, the clock set back an hour") << "click" << true << -3600.0;
        QTest::newRow("a click, the clock set forward an hour") << "click" << true << 3600.0;
        QTest::newRow("a time-out, the first key, the clock set back") << "time-out" << false << -3600.0;
    }
    void keysPressedDuringTheCorrectionDoNothing()
    {
        QFETCH(QString, judgedBy);
        QFETCH(bool, keyBefore);
        QFETCH(double, jump);
        GameFixture game;
        Form1 &f = game.show();
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        f.dummy->SetFocus();
        QWidget *box = f.dummy->widget();
        // Pressed now, on the window system's clock.
        auto stampNow = [] { return ulong(QTest::lastMouseTimestamp += 5); };
        // 41 is typed in two ways: with a stamp on its last digit, or with keys that carry no
        // time. In the second case the layer has seen no time yet when the pause begins.
        QTest::keyClick(box, '4');
        if (keyBefore)
            pressAt(box, Qt::Key_1, stampNow());
        else
            QTest::keyClick(box, '1');
        QCOMPARE(highlighted(f), 41);
        // Measured on the steady clock, which the jump leaves alone; on the time of day, an hour's
        // jump would upset the count of seconds.
        const double steadyBefore = game.clock.monotonic;
        ulong inThePause = 0;
        bool jumped = false;
        // Runs during the pause, while the judging call below has not yet returned. It captures
        // locals by reference, so it must not outlive them.
        game.clock.afterSleep = [&] {
            const double into = game.clock.monotonic - steadyBefore;
            // The pause adds up small steps, and their sum can fall a hair short of 1.0; the
            // tolerance keeps the step from being missed.
            if (!jumped && into >= 1.0 - 1e-9) {
                game.clock.now += jump;
                jumped = true;
            }
            // Taken half a second after the jump, so the stamps of the queued keys are read when
            // the time of day has already changed.
            if (!inThePause && into >= 1.5 - 1e-9)
                inThePause = ulong(*game.clock.inputTime());
        };
        if (judgedBy == "Enter")
            pressAt(box, Qt::Key_Return, keyBefore ? stampNow() : 0);
        else if (judgedBy == "click")
            mouse::click(f.R(41), Qt::LeftButton, {}, QPoint(5, 5));
        else
            f.R_Click(TimeOut);
        // Removed before anything else is judged: the answer at the end of the test pauses again,
        // and the hook's locals die before the game does.
        game.clock.afterSleep = nullptr;
        QCOMPARE(f.MR.value(), 1);
        // Shows that the pause lasted at least 1.5 s. If it had not, the stamps below would be
        // built on 0 and the test would prove nothing.
        QVERIFY(inThePause != 0);
        // Taken after the judgement, so these are the next question, its highlight and its typed
        // number: what the late keys must leave as it is.
        const QString next = f.Text1->Text() + "x" + f.Text2->Text();
        const int lit = highlighted(f);
        const QString typed = game.layers->keyboard().typed();
        // Queued during the pause: the answer's own Enter let go, a digit, Enter twice, an arrow.
        if (judgedBy == "Enter")
            releaseAt(box, Qt::Key_Return, inThePause - 200);
        // These are delivered now but stamped 1.5 s into the pause and later, as events that
        // waited in the queue. Each would show if it were taken: the 7 by its light, Enter by the
        // counts, Down by a moved cell.
        pressAt(box, Qt::Key_7, inThePause);
        pressAt(box, Qt::Key_Return, inThePause + 500);
        releaseAt(box, Qt::Key_Return, inThePause + 600);
        pressAt(box, Qt::Key_Return, inThePause + 1400);
        releaseAt(box, Qt::Key_Return, inThePause + 1420);
        pressAt(box, Qt::Key_Down, inThePause + 1450);
        QCOMPARE(f.MR.value() + f.BR.value(), 1);
        QCOMPARE(highlighted(f), lit);
        QCOMPARE(game.layers->keyboard().typed(), typed);
        QCOMPARE(f.Text1->Text() + "x" + f.Text2->Text(), next);
        // Pressed after the next question came: judged.
        pose(f, 3, 4);
        // Escape first clears what may be typed, then 12 answers 3 × 4. The new stamps must be
        // accepted: a layer that went on ignoring keys would pass the checks above but fail here.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_1, Qt::Key_2, Qt::Key_Return})
            pressAt(box, key, stampNow());
        QCOMPARE(f.BR.value(), 1);
        QCOMPARE(f.MR.value(), 1);
    }

    void keysDispatchedInsideTheJudgementDoNothing()
    {
        // The yield before the pause handles what was queued: an Enter there
        // would judge the same question a second time.
        GameFixture game;
        Form1 &f = game.show();
        startPlayingOwnTicks(f);
        pose(f, 7, 6);
        f.dummy->SetFocus();
        press(f.dummy->widget(), "41");
        int seenDuring = -1;
        // The context of the timer below. It is destroyed before the locals the lambda uses, and
        // the pending call goes with it.
        QObject guard;
        // Queued before Enter is pressed, so it runs when the judgement yields to the event loop,
        // inside the press() call that follows.
        QTimer::singleShot(0, &guard, [&] {
            // Enter, then the right answer 42 and Enter again. Were the keys taken, the counts
            // would rise to two or three.
            press(f.dummy->widget(), "N42N");
            seenDuring = f.MR.value() + f.BR.value();
        });
        press(f.dummy->widget(), "N");
        // Still -1 if the judgement never yielded. The 1 shows that the answer 41 had been counted
        // already when the inner keys came.
        QCOMPARE(seenDuring, 1);
        QCOMPARE(f.MR.value(), 1);
        QCOMPARE(f.BR.value(), 0);
    }

    // ---- the help panel

    void helpLinksOpenFromTheKeyboard()
    {
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Command3->widget()->setFocus();
        // Opened by key and not by calling the handler, so the focus moves into the panel as it
        // does for a keyboard user.
        QTest::keyClick(f.Command3->widget(), Qt::Key_Space);
        QVERIFY(f.FRAAP->Visible());
        // In the panel's own keyboard order: Fermer, the web address, the mail.
        QCOMPARE(QApplication::focusWidget(), f.Command5->widget());
        QTest::keyClick(f.Command5->widget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Label15->widget());
        QTest::keyClick(f.Label15->widget(), Qt::Key_Space);
        QTest::keyClick(f.Label15->widget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Label13->widget());
        QTest::keyClick(f.Label13->widget(), Qt::Key_Space);
        // Space was pressed once on each link, and the fake opener records the addresses in order.
        QCOMPARE(game.opener.opened.size(), 2);
        QCOMPARE(game.opener.opened[0].toString(), QString("https://example.org/"));
        QCOMPARE(game.opener.opened[1].scheme(), QString("mailto"));
        // Digits and Enter leave the covered grid alone.
        press(f.Label13->widget(), "42N");
        QCOMPARE(highlighted(f), -1);
        QCOMPARE(f.BR.value() + f.MR.value(), 0);
        // The Enter sent above must not have started a game behind the panel either.
        QVERIFY(!f.Timer1->Enabled());
        // The example's copies of the controls are no stops: Tab goes round to Fermer.
        QTest::keyClick(f.Label13->widget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Command5->widget());
        // The list's type is spelt out because the pointers are of different classes, from which
        // the compiler could not deduce one.
        for (Control *example : std::initializer_list<Control *>{f.Command6, f.Text5, f.Text6, f.Check3, f.Check4})
            QCOMPARE(example->widget()->focusPolicy(), Qt::NoFocus);
        // As before for the mouse: a click still ticks a copy.
        mouse::click(*f.Check3);
        QCOMPARE(f.Check3->Value(), 0);
    }

    // The number boxes take the top row's digits on AZERTY without Shift, as
    // the grid does, and the keypad's; other text stays theirs, and a table
    // that is then no number is told on standard error.
    void numberBoxesTakeTheTopRowAsDigits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("keys"); // digits of the top row, KP<digit>, S<digit> with Shift, or letters
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // the setting written, if any
        QTest::addColumn<QString>("warning");
        QTest::newRow("et: on AZERTY") << "Text3"
                                       << "azerty"
                                       << "1 0"
                                       << "10"
                                       << "limite=10"
                                       << "";
        // 1 is accepted and 19 is over the limit, so the box shows 11 while typing and the setting
        // is written with the same value.
        QTest::newRow("et: on AZERTY, clamped as typed") << "Text3"
                                                         << "azerty"
                                                         << "1 9"
                                                         << "11"
                                                         << "limite=11"
                                                         << "";
        QTest::newRow("Entre on AZERTY") << "Text4"
                                         << "azerty"
                                         << "4"
                                         << "4"
                                         << "limiteb=4"
                                         << "";
        QTest::newRow("Entre on the keypad") << "Text4"
                                             << "azerty"
                                             << "KP3"
                                             << "3"
                                             << "limiteb=3"
                                             << "";
        QTest::newRow("AZERTY with Shift gives its digit") << "Text4"
                                                           << "azerty"
                                                           << "S5"
                                                           << "5"
                                                           << "limiteb=5"
                                                           << "";
        QTest::newRow("et: on QWERTY") << "Text3"
                                       << "qwerty"
                                       << "7"
                                       << "7"
                                       << "limite=7"
                                       << "";
        // The box of a question takes the digits in the same way but is no setting, so nothing is
        // expected in the store.
        QTest::newRow("a question box on AZERTY") << "Text1"
                                                  << "azerty"
                                                  << "1 4"
                                                  << "14"
                                                  << ""
                                                  << "";
        // The text stays in the box as typed, while the setting is written as 0 and the message
        // tells what was made of it.
        QTest::newRow("letters stay letters, told") << "Text3"
                                                    << "qwerty"
                                                    << "x"
                                                    << "x"
                                                    << "limite=0"
                                                    << "réglage douteux, pas un nombre entier de 0 à 11 : [data] "
                                                       "limite=x (saisi dans « et: », pris comme 0)";
    }
    void numberBoxesTakeTheTopRowAsDigits()
    {
        QFETCH(QString, box);
        QFETCH(QString, layout);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QFETCH(QString, warning);
        KeyedGame game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const std::map<QString, TextBox *> boxes = {{"Text1", f.Text1}, {"Text3", f.Text3}, {"Text4", f.Text4}};
        auto *edit = static_cast<QLineEdit *>(boxes.at(box)->widget());
        edit->setFocus();
        // Emptied so that the text compared at the end comes from the keys alone. It is done
        // before the message checks are set up, so they cover only the typing.
        edit->clear();
        // ignoreMessage also demands the message: the row fails when it does not come. The other
        // rows fail as soon as such a warning appears.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        else
            QTest::failOnWarning(QRegularExpression("réglage douteux"));
        for (const QString &k : keys.split(' ')) {
            if (k.startsWith("KP")) {
                const int d = k.mid(2).toInt();
                game.click(Qt::Key(Qt::Key_0 + d), Qt::KeypadModifier, k.mid(2), 89);
            } else if (k.startsWith('S')) {
                const int d = k.mid(1).toInt();
                // With Shift the key reports the digit itself, as key and as text, but has the
                // same keycode as without it.
                game.click(Qt::Key(Qt::Key_0 + d), Qt::ShiftModifier, k.mid(1), quint32(d == 0 ? 19 : 9 + d));
            } else if (k.front().isDigit()) {
                const int d = k.toInt();
                const quint32 code = d == 0 ? 19 : 9 + d;
                if (layout == "azerty")
                    game.click(Azerty[d].key, {}, QString::fromUtf8(Azerty[d].text), code);
                else
                    game.click(Qt::Key(Qt::Key_0 + d), {}, k, code);
            } else {
                // Works for lower-case a to z: x is 23 letters after a, which gives Key_X.
                game.click(Qt::Key(Qt::Key_A + (k.front().unicode() - u'a')), {}, k, 53);
            }
        }
        // QTEST fetches the expected value from the column "text" by itself, which is why that
        // column is not fetched above.
        QTEST(edit->text(), "text");
        // "limite=10" is split at the equals sign: the first half is the key under the game's data
        // group, the second the value.
        if (!stored.isEmpty())
            QCOMPARE(game.store.values.value(game.name + "/data/" + stored.section('=', 0, 0)), stored.section('=', 1));
        QCOMPARE(f.BR.value() + f.MR.value(), 0); // nothing answered
    }

    // Tab goes in reading order, each group of options one stop at the
    // option chosen, and only to what can be seen; during a game the grid,
    // where answers are typed, is a stop between Commencer and Aide.
    void tabGoesInReadingOrder_data()
    {
        // Each list begins and ends with Command2, so a row covers the full circle and also shows
        // that no stop follows the last one.
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QStringList>("stops"); // from Commencer, Tab after Tab
        QTest::newRow("before a game") << false
                                       << QStringList{"Command2",   "Command3", "Command1",   "Text4",  "Text3",
                                                      "Option1(0)", "Check2",   "Option2(0)", "Check1", "Command2"};
        QTest::newRow("during a game") << true
                                       << QStringList{"Command2", "dummy", "Command3", "Text1", "Text2", "Command2"};
    }
    void tabGoesInReadingOrder()
    {
        QFETCH(bool, playing);
        QFETCH(QStringList, stops);
        KeyedGame game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (playing) {
            startPlayingOwnTicks(f);
            // The lock hides controls, and hidden ones take no focus; that is why the list during
            // a game is shorter.
            f.SetLock(true); // as the first answer does: panel and Quitter hidden
        }
        // Given with a reason that is not the keyboard's, so the window is not yet marked as used
        // by keyboard.
        f.Command2->widget()->setFocus(Qt::OtherFocusReason);
        QVERIFY(!f.testAttribute(Qt::WA_KeyboardFocusChange)); // no focus frame for the mouse
        // Finds the name by comparing widgets, so a failure lists readable names. A focus on
        // something that is no control of the form, or on nothing, gives "?".
        auto nameOf = [&f](const QWidget *w) {
            for (const Form1::Entry &entry : f.controls())
                if (entry.control->widget() == w)
                    return entry.name;
            return QString("?");
        };
        QStringList seen{nameOf(QApplication::focusWidget())};
        // Starts at 1 because the first stop is already recorded; ten names take nine Tabs.
        for (qsizetype i = 1; i < stops.size(); ++i) {
            game.click(Qt::Key_Tab, {}, "\t", 23);
            seen << nameOf(QApplication::focusWidget());
        }
        QCOMPARE(seen, stops);
        QVERIFY(f.testAttribute(Qt::WA_KeyboardFocusChange)); // a key was pressed: the frames show
        // Backwards, the same stops.
        std::reverse(stops.begin(), stops.end());
        QStringList back{nameOf(QApplication::focusWidget())};
        for (qsizetype i = 1; i < stops.size(); ++i) {
            // Going backwards is the same physical key with Shift, hence the same keycode as for
            // Tab; Qt reports it as Backtab.
            game.click(Qt::Key_Backtab, Qt::ShiftModifier, {}, 23);
            back << nameOf(QApplication::focusWidget());
        }
        QCOMPARE(back, stops);
    }

    void theArrowsChooseInAGroupOfOptions()
    {
        KeyedGame game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The second option is chosen so that the chosen one differs from the first; otherwise Tab
        // could land on either rule's answer.
        f.Option1(1).setValue(true); // goal 15 chosen
        f.Text3->widget()->setFocus(Qt::OtherFocusReason);
        game.click(Qt::Key_Tab, {}, "\t", 23);
        QCOMPARE(QApplication::focusWidget(), f.Option1(1).widget()); // the chosen one, not the first
        // One press both moves the focus and chooses, and the goal follows from 15 to 20; Up takes
        // it back.
        game.click(Qt::Key_Down, {}, {}, 116);
        QCOMPARE(QApplication::focusWidget(), f.Option1(2).widget());
        QVERIFY(f.Option1(2).Value());
        QCOMPARE(f.MAX.value(), 20);
        game.click(Qt::Key_Up, {}, {}, 111);
        QVERIFY(f.Option1(1).Value());
        QCOMPARE(f.MAX.value(), 15);
        // The speed, a group of its own: the goal stays.
        game.click(Qt::Key_Tab, {}, "\t", 23);
        game.click(Qt::Key_Tab, {}, "\t", 23);
        QCOMPARE(QApplication::focusWidget(), f.Option2(0).widget());
        game.click(Qt::Key_Down, {}, {}, 116);
        QVERIFY(f.Option2(1).Value());
        // The options of both groups are of the same kind, so a shared group would have cleared
        // the goal when the speed was chosen.
        QVERIFY(f.Option1(1).Value());
    }

    // After a key, the focus frame is drawn on the button that has the focus;
    // for a mouse user, who pressed none, nothing is drawn.
    void theFocusFrameShowsOnceAKeyIsPressed()
    {
        KeyedGame game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QWidget *button = f.Command2->widget();
        button->setFocus(Qt::OtherFocusReason);
        // What the focus change has left waiting is handled first, so that the picture taken as
        // the measure is settled.
        QCoreApplication::processEvents();
        const QImage before = button->grab().toImage();
        // Shift alone, as held for the way out of the lock, is the mouse user's.
        game.click(Qt::Key_Shift, Qt::ShiftModifier, {}, 50);
        QCoreApplication::processEvents();
        QCOMPARE(button->grab().toImage(), before);
        game.click(Qt::Key_Escape, {}, "\x1b", 9);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), button);
        // The focus has not moved, so any difference between the two pictures comes from the key
        // press alone.
        const QImage after = button->grab().toImage();
        QVERIFY(before != after);
        f.dummy->SetFocus();
        QCoreApplication::processEvents();
        QCOMPARE(button->grab().toImage(), before); // the frame goes with the focus
        // The box where answers are typed is out of sight: the grid it stands for is framed.
        const QRect grid(f.Frame1->widget()->mapTo(&f, QPoint()), f.Frame1->widget()->size());
        // Two pixels up and left of the grid's corner: no cell is there, so the point has the
        // window's colour unless a frame is drawn.
        const QPoint justOutside = grid.topLeft() - QPoint(2, 2);
        auto seen = [&f, justOutside] { return f.grab().toImage().pixelColor(justOutside); };
        // The window is drawn afresh at each call of the lambda, so this sees the state after the
        // focus went to the box.
        QVERIFY(seen() != f.palette().color(QPalette::Window));
        f.FrPoke->setVisible(true); // the reward over the grid: no frame drawn over it
        QCoreApplication::processEvents();
        const QColor underThePicture = seen();
        f.FrPoke->setVisible(false);
        f.Command2->widget()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(seen(), f.palette().color(QPalette::Window));
        // The picture may cover this point, so its colour there cannot be foretold. The check
        // therefore only rules out this one darkened highlight colour.
        QVERIFY(underThePicture != QColor(f.palette().color(QPalette::Highlight).darker(170)));
    }

    void aClickGivesALinkNoFocus()
    {
        GameFixture game;
        Form1 &f = game.show();
        // The handler is called directly, so no key is pressed and the panel is open as a mouse
        // user would have it.
        f.Command3_Click();
        f.Command5->widget()->setFocus();
        mouse::click(*f.Label13);
        // The link has opened, yet the focus stays on the closing button, so a following Enter or
        // Space would not open the link again.
        QCOMPARE(f.focusWidget(), f.Command5->widget());
        QCOMPARE(game.opener.opened.size(), 1);
    }
};

// Supplies main() with a QApplication and runs the slots. The class is declared in a .cpp file, so
// moc's output for it is included below, where the class is complete.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
