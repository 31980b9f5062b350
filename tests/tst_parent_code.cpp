// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parent code: kept only as a salted slow hash, a wrong code refused, the
// minute's wait after five wrong tries; and each adult's action of
// "Enfants de cet ordinateur" refused without it.

#include "carnet/parent_code.h"
#include "carnet/profiles.h"
#include "carnet_window/family.h"
#include "carnet_window/parent_gate.h"
#include "services/settings_store.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the parent code, the gate that asks for it and the family panel against a throwaway folder,
// with lambdas in place of the questions a person would answer. Members of Home are initialised
// from top to bottom, so dir comes first and settings before code and store, which use it. The
// code reads its time through a lambda that captures this: a test moves time by assigning now, and
// a Home must not be copied or moved. Only anyActionCanAsk does without a Home and redirects the
// environment instead, because parentAllows() finds its settings by itself.
struct Home
{
    QTemporaryDir dir;
    IniSettingsStore settings{dir.filePath("config")};
    // A fixed instant in UTC, so that waits can be compared to the second whatever the machine's
    // clock or time zone.
    QDateTime now = QDateTime(QDate(2027, 1, 3), QTime(10, 0), Qt::UTC);
    ParentCode code{settings, "chiffrelune", [this] { return now; }};
    ProfileStore store{{dir.filePath("data/chiffrelune/carnet.sqlite"), settings.fileFor("chiffrelune"), {}},
                       "chiffrelune"};

    // Every byte of every file under the home.
    QByteArray allFiles() const
    {
        QByteArray bytes;
        // Hidden files and subfolders are walked as well, so a plain code left in a dotfile or
        // deep in the data folder is found too.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }
};

} // namespace

// Qt Test runs a slot once per row of its _data slot, and QVERIFY and QCOMPARE return from the
// slot at the first failure. Later lines may therefore rely on what earlier ones checked.
class TestParentCode : public QObject
{
    Q_OBJECT
private slots:
    void keptOnlyAsASaltedHash()
    {
        Home home;
        QVERIFY(!home.code.isSet());
        QVERIFY(home.code.change("482719"));
        QVERIFY(home.code.isSet());
        const QByteArray files = home.allFiles();
        QVERIFY(!files.contains("482719"));
        const QString line = home.settings.ReadSetting("chiffrelune", "profils", "code", {});
        const QStringList parts = line.split('$');
        // The stored line is scheme, iteration count, salt and hash, joined by '$'. This check
        // also keeps the indexes 0 to 3 below in range.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0], QStringLiteral("pbkdf2-sha256"));
        // toInt() gives 0 for text that is no number, so a damaged count fails here as well as one
        // that is too low.
        QVERIFY(parts[1].toInt() >= 100000);
        // The stored line has to be in the same bytes. It proves that allFiles() really read the
        // settings file; otherwise the search for the plain code above could pass on nothing.
        QVERIFY(files.contains(line.toLatin1()));

        // Another family with the same code: another salt, another hash.
        Home other;
        QVERIFY(other.code.change("482719"));
        const QStringList theirs = other.settings.ReadSetting("chiffrelune", "profils", "code", {}).split('$');
        QVERIFY(theirs[2] != parts[2]);
        QVERIFY(theirs[3] != parts[3]);
    }

    void wellFormed_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fit");
        // Leading zeros count: read as a number, this code would shrink to 0.
        QTest::newRow("4 digits") << "0000" << true;
        QTest::newRow("8 digits") << "12345678" << true;
        QTest::newRow("3 digits") << "123" << false;
        QTest::newRow("9 digits") << "123456789" << false;
        QTest::newRow("a letter") << "12a4" << false;
        // Five characters, so the length is fine and only the blank can get it refused; likewise
        // "12a4" has four.
        QTest::newRow("a blank") << "12 45" << false;
        // QChar::isDigit() is true for these as well, so the rule has to be the ASCII digits 0 to
        // 9 and not that test.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢٣٤") << false;
        QTest::newRow("empty") << "" << false;
    }
    void wellFormed()
    {
        QFETCH(QString, code);
        QFETCH(bool, fit);
        QCOMPARE(ParentCode::isWellFormed(code), fit);
        Home home;
        // change() applies the same rule as isWellFormed(): a code that does not fit returns false
        // and leaves no code set.
        QCOMPARE(home.code.change(code), fit);
        QCOMPARE(home.code.isSet(), fit);
    }

    void rightAndWrong()
    {
        Home home;
        QVERIFY(home.code.change("2468"));
        QCOMPARE(home.code.check("2469"), ParentCode::Result::Wrong);
        // The right code with one more digit: the whole entry must match, not just its beginning.
        QCOMPARE(home.code.check("24680"), ParentCode::Result::Wrong);
        QCOMPARE(home.code.check(""), ParentCode::Result::Wrong);
        QCOMPARE(home.code.check("2468"), ParentCode::Result::Right);
        // A right code starts the count afresh: four more wrong ones wait for nothing.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(home.code.check("1111"), ParentCode::Result::Wrong);
        // Three wrong tries before the right code and four after it make seven, past the limit of
        // five. Zero seconds here shows that the count went back to nothing in between.
        QCOMPARE(home.code.secondsToWait(), 0);
        QCOMPARE(home.code.check("2468"), ParentCode::Result::Right);
        home.code.clear();
        QVERIFY(!home.code.isSet());
        // With no code set, check() answers Wrong and not Right, so callers that want to let
        // everyone through must look at isSet() first.
        QCOMPARE(home.code.check("2468"), ParentCode::Result::Wrong);
    }

    void fiveWrongTriesWaitAMinute()
    {
        Home home;
        QVERIFY(home.code.change("2468"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(home.code.check("1357"), ParentCode::Result::Wrong);
        // The fifth wrong try is still answered Wrong; the wait starts with it and shows from the
        // next call on.
        QCOMPARE(home.code.secondsToWait(), 60);
        QCOMPARE(home.code.check("2468"), ParentCode::Result::Waiting); // even the right one
        home.now = home.now.addSecs(59);
        QCOMPARE(home.code.secondsToWait(), 1);
        QCOMPARE(home.code.check("2468"), ParentCode::Result::Waiting);
        home.now = home.now.addSecs(1);
        // At exactly 60 seconds the wait is over, and the two tries made during it have not
        // lengthened it.
        QCOMPARE(home.code.check("2468"), ParentCode::Result::Right);

        // The wait outlives the program; a clock put back an hour does not make it last that hour.
        for (int i = 0; i < 5; ++i)
            home.code.check("1357");
        // A second object over the same settings stands for the program started again. Its clock
        // is 10 seconds later, so 60 - 10 = 50 are left, which it can only know from what was
        // stored.
        ParentCode again(home.settings, "chiffrelune", [&] { return home.now.addSecs(10); });
        QCOMPARE(again.secondsToWait(), 50);
        // An hour before the wait began, a plain subtraction would give 60 + 3600 = 3660 seconds;
        // a start that lies in the future counts as no wait.
        ParentCode putBack(home.settings, "chiffrelune", [&] { return home.now.addSecs(-3600); });
        QCOMPARE(putBack.secondsToWait(), 0);
    }

    // Each action of the panel, without the code (cancelled, or wrong), changes nothing.
    void guardedActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed"); // "" for a cancel
        // Five actions with three entries each make fifteen rows, each run with a fresh home.
        for (const char *action : {"add", "rename", "remove", "code", "guard"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, cancelled").arg(action))) << action << "";
            QTest::newRow(qPrintable(QStringLiteral("%1, wrong code").arg(action))) << action << "9999";
            QTest::newRow(qPrintable(QStringLiteral("%1, right code").arg(action))) << action << "2468";
        }
    }
    void guardedActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        Home home;
        QVERIFY(home.store.add("Léa", "chat", nullptr));
        QVERIFY(home.store.add("Tom", "chien", nullptr));
        QVERIFY(home.code.change("2468"));
        QStringList asked, told;
        // The gate takes two functions: one returns the typed code, or nullopt for a cancel, and
        // the other shows a message. Both note what they were given, so the test can count
        // questions and compare texts.
        ParentGate gate(
            home.code,
            [&](QWidget *, const QString &what) -> std::optional<QString> {
                asked << what;
                return typed.isEmpty() ? std::nullopt : std::optional(typed);
            },
            [&](QWidget *, const QString &text) { told << text; });
        // Every question of the panel is answered with a yes or a valid value, so the gate alone
        // can stop an action.
        FamilyPanel::Questions questions;
        questions.editChild = [](QWidget *, const QString &, const QString &, const QString &) {
            return std::optional(std::pair(QStringLiteral("Zoé"), QStringLiteral("lune")));
        };
        questions.confirm = [](QWidget *, const QString &) { return true; };
        questions.newCode = [](QWidget *) { return std::optional(QStringLiteral("1357")); };
        questions.tell = [&](QWidget *, const QString &text) { told << text; };
        FamilyPanel panel(home.store, home.code, gate, questions);
        // The whole stored line is compared, not the code: a new salt would change it even if the
        // same code were set again.
        const QString codeBefore = home.settings.ReadSetting("chiffrelune", "profils", "code", {});

        bool done = false;
        if (action == "add")
            done = panel.addChild();
        else if (action == "rename")
            done = panel.renameChild(1);
        else if (action == "remove")
            done = panel.removeChild(1);
        else if (action == "code")
            done = panel.changeCode();
        else
            done = panel.guardCarnet(true);

        const bool right = typed == "2468";
        QCOMPARE(done, right);
        // Asked once in each case: after a wrong code the gate gives up and does not ask again by
        // itself.
        QCOMPARE(asked.size(), 1);
        QStringList names;
        for (const ChildProfile &child : home.store.children())
            names << child.name;
        const QStringList unchanged{"Léa", "Tom"};
        if (action == "add")
            QCOMPARE(names, right ? QStringList({"Léa", "Tom", "Zoé"}) : unchanged);
        else if (action == "rename")
            QCOMPARE(names, right ? QStringList({"Léa", "Zoé"}) : unchanged);
        else if (action == "remove")
            QCOMPARE(names, right ? QStringList({"Léa"}) : unchanged);
        else
            QCOMPARE(names, unchanged);
        const QString codeAfter = home.settings.ReadSetting("chiffrelune", "profils", "code", {});
        QCOMPARE(codeAfter != codeBefore, right && action == "code");
        QCOMPARE(home.code.guardsCarnet(), right && action == "guard");
        // The box has to follow the stored setting, so a refused change must not leave it ticked.
        QCOMPARE(panel.guardBox()->isChecked(), home.code.guardsCarnet());
        if (typed == "9999")
            QCOMPARE(told, QStringList({"Ce n'est pas le code parent."}));
        if (right && action == "remove") {
            // Checked before told[0] is read. The folder name below starts with 2 because row 1 of
            // the list is Tom, the second child added.
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].startsWith("Tom est retiré. Son carnet et ses réglages sont dans "
                                        + home.store.asideFolder() + "/2-"),
                     qPrintable(told[0]));
        }
    }

    void noCodeNothingAsked()
    {
        Home home;
        int asks = 0;
        ParentGate gate(home.code, [&](QWidget *, const QString &) {
            ++asks;
            // An empty optional is a cancel, so if the gate did ask, allow() would fail too.
            return std::optional<QString>();
        });
        QVERIFY(gate.allow(nullptr, "ajouter un enfant"));
        QCOMPARE(asks, 0);
    }

    void removalAsksTwice()
    {
        Home home;
        QVERIFY(home.store.add("Léa", "chat", nullptr));
        QVERIFY(home.store.add("Tom", "chien", nullptr));
        ParentGate gate(home.code);
        // With 0 the first question gets a no, with 1 the second does, with 2 both get a yes. The
        // 2 must come last, as it really removes Tom and the earlier rounds need both children.
        for (int yesCount : {0, 1, 2}) {
            QStringList questionsAsked;
            FamilyPanel::Questions questions;
            questions.confirm = [&](QWidget *, const QString &question) {
                questionsAsked << question;
                // The question is already in the list, so size() is its number from 1: with
                // yesCount 1, the first gives 1 <= 1, yes, and the second 2 <= 1, no.
                return questionsAsked.size() <= yesCount;
            };
            questions.tell = [](QWidget *, const QString &) {};
            FamilyPanel panel(home.store, home.code, gate, questions);
            QCOMPARE(panel.list()->count(), 2);
            QCOMPARE(panel.removeChild(1), yesCount == 2);
            // One question when the first is refused, otherwise two: min(0 + 1, 2) = 1, min(1 + 1,
            // 2) = 2, min(2 + 1, 2) = 2.
            QCOMPARE(questionsAsked.size(), std::min(yesCount + 1, 2));
            QCOMPARE(int(home.store.children().size()), yesCount == 2 ? 1 : 2);
        }
        QCOMPARE(home.store.children().front().name, QStringLiteral("Léa"));
    }

    // The one line another action of the carnet window uses: the user's own settings' code.
    void anyActionCanAsk()
    {
        QTemporaryDir config;
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        // Set before any settings object is built, so that this store and parentAllows() both look
        // in the temporary folder and not in the account's own settings.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        IniSettingsStore settings;
        // The code has to be stored under the name parentAllows() looks up, here the file name of
        // the running test program.
        const QString app = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        ParentCode code(settings, app);
        // The inner lambda keeps only the pointer, which is enough for string literals, as they
        // live as long as the program.
        const auto typing = [](const char *typed) {
            return [typed](QWidget *, const QString &) { return std::optional<QString>(QString::fromLatin1(typed)); };
        };
        const auto silent = [](QWidget *, const QString &) {};
        QVERIFY(parentAllows(nullptr, "changer la révision", typing("0000"), silent)); // no code yet
        QVERIFY(code.change("2468"));
        QVERIFY(!parentAllows(nullptr, "changer la révision", typing("0000"), silent));
        QVERIFY(parentAllows(nullptr, "changer la révision", typing("2468"), silent));
        if (before.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", before);
    }

    void panelListsPicturesAndNames()
    {
        Home home;
        QVERIFY(home.store.add("Léa", "chat", nullptr));
        QVERIFY(home.store.add("Tom", "chien", nullptr));
        ParentGate gate(home.code);
        // No questions are supplied, so this test must not start any action of the panel.
        FamilyPanel panel(home.store, home.code, gate, {});
        QCOMPARE(panel.list()->count(), 2);
        QCOMPARE(panel.list()->item(1)->text(), QStringLiteral("Tom"));
        QVERIFY(!panel.list()->item(1)->icon().isNull());
        QVERIFY(!panel.guardBox()->isEnabled()); // no code, nothing to guard with
    }
};

// The list and the check box are widgets and need the QApplication that QTEST_MAIN creates when Qt
// Widgets is linked. The .moc include has to stay after the class, because Q_OBJECT is used in a
// .cpp file.
QTEST_MAIN(TestParentCode)
#include "tst_parent_code.moc"
