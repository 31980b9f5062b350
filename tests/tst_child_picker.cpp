// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Qui joue ?" and whose game it is: the picker by mouse and keys, named for
// a screen reader; the settings and carnet handed to the game for the child
// chosen, and the described start-up with no profile or one.

#include "fakes.h"
#include "window/child_picker.h"
#include "window/child_session.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The order matters: the key and mouse tests count positions from it, with Léa first, Tom second
// and Zoé last. Each call builds a new vector, so the profiles compared in a test are equal
// copies, not the ones handed to the picker.
std::vector<ChildProfile> three()
{
    return {
        {"1", "Léa", "chat", "/nowhere/1"}, {"2", "Tom", "chien", "/nowhere/2"}, {"3", "Zoé", "lune", "/nowhere/3"}};
}

// The store's paths are built from dir, so dir must stay declared before it; members are then
// destroyed in reverse, and the folder goes last. services.settings points at this object's own
// user, so a Home must outlive any copy of its services.
struct Home
{
    QTemporaryDir dir;
    ProfileStore store{{dir.filePath("data/chiffrelune/carnet.sqlite"), dir.filePath("config/chiffrelune.ini"), {}},
                       "chiffrelune"};
    MemoryStore user;
    Services services;
    Home()
    {
        services.settings = &user;
        services.appName = [] { return QStringLiteral("chiffrelune"); };
    }
};

} // namespace

class TestChildPicker : public QObject
{
    Q_OBJECT
private slots:
    void buttonsSayTheNames()
    {
        ChildPicker picker(three());
        QCOMPARE(int(picker.buttons().size()), 3);
        for (size_t i = 0; i < 3; ++i) {
            QToolButton *button = picker.buttons()[i];
            QCOMPARE(button->text(), three()[i].name);
            // Qt keeps this interface in its own cache and owns it, so the test must not delete
            // it.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(face->role(), QAccessible::Button);
            QCOMPARE(face->text(QAccessible::Name), three()[i].name);
            QCOMPARE(face->text(QAccessible::Description), pictureName(three()[i].picture));
            QVERIFY(!button->icon().isNull());
        }
    }

    // QtTest runs keys() once per row. Focus starts on Léa: right, right, left goes to Tom, Zoé
    // and back to Tom, while a single left wraps round to Zoé. Each row ends with Return or Enter,
    // as arrows alone choose nobody.
    void keys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Enter at once") << QList<int>{Qt::Key_Return} << "Léa";
        QTest::newRow("right") << QList<int>{Qt::Key_Right, Qt::Key_Enter} << "Tom";
        QTest::newRow("left wraps") << QList<int>{Qt::Key_Left, Qt::Key_Return} << "Zoé";
        QTest::newRow("right, right, left")
            << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Return} << "Tom";
        QTest::newRow("down stays in one row") << QList<int>{Qt::Key_Down, Qt::Key_Return} << "Léa";
    }
    void keys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, chosen);
        ChildPicker picker(three());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.activateWindow();
        // Activation reaches the window through the event loop, so this retries until the first
        // button has focus. Keys sent earlier could find no focus widget at all.
        QTRY_COMPARE(QApplication::focusWidget(), picker.buttons().front());
        // The focus widget is looked up again for every key because arrows move the focus; the
        // closing Enter must land on the button reached, not the first one.
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(picker.chosen());
        QCOMPARE(picker.chosen()->name, chosen);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
    }

    void mouseAndEscape()
    {
        ChildPicker picker(three());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // One click on the third button is enough to choose, with no confirming key.
        QTest::mouseClick(picker.buttons()[2], Qt::LeftButton);
        QCOMPARE(picker.chosen()->name, QStringLiteral("Zoé"));

        ChildPicker closed(three());
        closed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&closed));
        QTest::keyClick(closed.buttons().front(), Qt::Key_Escape);
        QVERIFY(!closed.chosen());
        QCOMPARE(closed.result(), int(QDialog::Rejected));
    }

    void nobodyOrOneChildStartsAsEver()
    {
        Home home;
        // Both callbacks count into this, so the single check for 0 further down covers an empty
        // store, no store and a store with one child.
        int asked = 0;
        ChildSession none([&](const auto &) {
            ++asked;
            return std::optional<ChildProfile>();
        });
        // begin() changes the services it is given, so it gets a copy and home.services keeps its
        // starting state.
        Services services = home.services;
        QCOMPARE(none.begin(services, &home.store, {}), std::optional<int>());
        QCOMPARE(services.settings, &home.user); // the user's own settings, and the carnet left to the caller
        QVERIFY(!services.carnet);
        QVERIFY(!none.child());
        QCOMPARE(none.begin(services, nullptr, {}), std::optional<int>()); // profiles turned off

        QVERIFY(home.store.add("Léa", "chat", nullptr));
        ChildSession one([&](const auto &) {
            ++asked;
            return std::optional<ChildProfile>();
        });
        QCOMPARE(one.begin(services, &home.store, {}), std::optional<int>());
        QCOMPARE(asked, 0);
        QCOMPARE(one.child()->name, QStringLiteral("Léa"));
        QWidget window;
        window.setWindowTitle("Chiffrelune...");
        // The sole child is chosen without a question, yet the title stays bare; a name is added
        // only in the test with two children.
        one.nameWindow(window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Chiffrelune..."));
    }

    void twoChildrenAsk()
    {
        Home home;
        QVERIFY(home.store.add("Léa", "chat", nullptr));
        QVERIFY(home.store.add("Tom", "chien", nullptr));
        std::vector<QString> offered;
        ChildSession session([&](const std::vector<ChildProfile> &children) {
            for (const ChildProfile &child : children)
                offered.push_back(child.name);
            return std::optional<ChildProfile>(children[1]);
        });
        Services services = home.services;
        QCOMPARE(session.begin(services, &home.store, {}), std::optional<int>());
        QCOMPARE(offered, (std::vector<QString>{"Léa", "Tom"}));
        QVERIFY(services.settings != &home.user);
        QVERIFY(services.carnet);
        // The game's settings now go to Tom's file, not the user's.
        services.settings->WriteSetting("chiffrelune", "data", "limite", "6");
        QVERIFY(home.user.writes.isEmpty());
        // The fallback passed here is "10", so reading "6" proves the value written above was kept
        // for Tom.
        QCOMPARE(home.store.settingsFor(*home.store.find("Tom"), home.user)
                     ->ReadSetting("chiffrelune", "data", "limite", "10"),
                 QStringLiteral("6"));
        QWidget window;
        window.setWindowTitle("Chiffrelune...");
        session.nameWindow(window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Chiffrelune... — Tom"));

        // An empty answer to the question gives 0, unlike the empty optional returned when the
        // start goes on.
        ChildSession closed([](const auto &) { return std::optional<ChildProfile>(); });
        Services again = home.services;
        QCOMPARE(closed.begin(again, &home.store, {}), std::optional<int>(0));
    }

    void namedOnTheCommandLine()
    {
        Home home;
        QVERIFY(home.store.add("Léa", "chat", nullptr));
        QVERIFY(home.store.add("Tom", "chien", nullptr));
        // The return type is spelled out because std::nullopt alone would not deduce to an
        // optional. qFail() records the failure without leaving the lambda, so a return is still
        // needed.
        ChildSession session([](const auto &) -> std::optional<ChildProfile> {
            QTest::qFail("no question with --enfant", __FILE__, __LINE__);
            return std::nullopt;
        });
        Services services = home.services;
        // Lower-case "tom" finds "Tom": the name is matched without regard to case.
        QCOMPARE(session.begin(services, &home.store, "tom"), std::optional<int>());
        QCOMPARE(session.child()->name, QStringLiteral("Tom"));

        ChildSession unknown;
        // The expected message must be announced before the call that prints it; the test also
        // fails if it never comes.
        QTest::ignoreMessage(QtCriticalMsg, "aucun enfant ne s'appelle « Max »");
        QCOMPARE(unknown.begin(services, &home.store, "Max"), std::optional<int>(2));
        ChildSession turnedOff;
        QTest::ignoreMessage(QtCriticalMsg, "aucun enfant ne s'appelle « Tom »");
        // Without a store even Tom, who exists in home.store, is unknown and gives 2, whereas no
        // store and no name simply carries on.
        QCOMPARE(turnedOff.begin(services, nullptr, "Tom"), std::optional<int>(2));
    }
};

// Widgets need the application object this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestChildPicker)
#include "tst_child_picker.moc"
