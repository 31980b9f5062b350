// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brothers and sisters: the store of their profiles on disk, the first one
// taking what was recorded, each child's settings and carnet apart.

#include "carnet/carnet_reader.h"
#include "carnet/profiles.h"
#include "carnet/sql_carnet.h"
#include "carnet_window/carnet_command.h"
#include "carnet_window/carnet_window.h"
#include "services/settings_store.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the profile store on real files in a temporary folder, along with the settings, reader,
// windows and command line that work on the same profiles. Family lays out three places: the
// account's carnet, the user's settings file and a system folder that plays the school's. Tests
// write through record() or a settings object, let the store add, rename or remove children, then
// read the files back through answersOf() or a new settings object. home must stay the first
// member, since the initialisers of user and store build their paths from it. The system folder is
// not created here, so a test that writes a school file makes it first.
struct Family
{
    QTemporaryDir home;
    QString config() const { return home.filePath(QStringLiteral("config")); }
    QString system() const { return home.filePath(QStringLiteral("xdg")); }
    QString carnet() const { return home.filePath(QStringLiteral("data/chiffrelune/carnet.sqlite")); }
    // The second argument lists the folders whose settings apply where the user's own file says
    // nothing.
    IniSettingsStore user{config(), {system()}};
    // The settings path has to be the very file that user writes for chiffrelune; with another
    // one, the first child would find no settings to take over.
    ProfilePlaces places() const { return {carnet(), config() + QStringLiteral("/chiffrelune.ini"), {system()}}; }
    ProfileStore store{places(), QStringLiteral("chiffrelune")};
};

// Records one game of one answer and then quits it, so two calls on the same file leave two games
// there.
void record(const QString &file, int first, int second, int cell)
{
    SqlCarnet carnet(file);
    const Carnet::Game game{10, 2, 9, true};
    // The answer is marked right only when the product matches: 3, 4, 12 is right, while 6, 7, 41
    // is wrong, since 6 x 7 = 42.
    carnet.answerJudged(game,
                        {double(first), double(second), cell, first * second == cell, 1200, QStringLiteral("Lent")});
    carnet.gameEnded(Carnet::Outcome::Quit);
    // Closed before returning, because the tests next read the file through another class or have
    // the store move it.
    carnet.close();
}

// Gives the answers in the order they were recorded, as "3x4=12". The operands are stored as
// doubles but come out without a decimal part.
QStringList answersOf(const QString &file)
{
    QStringList out;
    CarnetReader::forEachAnswer(file, [&out](const CarnetAnswer &answer) {
        out << QStringLiteral("%1x%2=%3")
                   .arg(answer.first.toString(), answer.second.toString(), answer.cell.toString());
    });
    return out;
}

} // namespace

class TestProfiles : public QObject
{
    Q_OBJECT
private slots:
    void firstChildTakesWhatWasRecorded()
    {
        Family family;
        QDir().mkpath(family.system());
        // Neither value equals the default passed when it is read back below, so a lost setting
        // cannot pass for one that was kept.
        family.user.WriteSetting("chiffrelune", "data", "limite", "5");
        family.user.WriteSetting("chiffrelune", "data", "zero", "0");
        record(family.carnet(), 3, 4, 12);
        record(family.carnet(), 6, 7, 41);

        QString error;
        const auto lea = family.store.add(QStringLiteral("Léa"), QStringLiteral("chat"), &error);
        QVERIFY2(lea, qPrintable(error));
        // Both the right answer and the wrong one must come along, in their order.
        QCOMPARE(answersOf(lea->carnetFile()), QStringList({"3x4=12", "6x7=41"}));
        QVERIFY(!QFile::exists(family.carnet())); // moved, not copied: nothing is counted twice
        const auto leaSettings = family.store.settingsFor(*lea, family.user);
        QCOMPARE(leaSettings->ReadSetting("chiffrelune", "data", "limite", "10"), QStringLiteral("5"));
        QCOMPARE(leaSettings->ReadSetting("chiffrelune", "data", "zero", "1"), QStringLiteral("0"));
        // They are hers now, and no longer the account's: the next child starts from the defaults.
        QCOMPARE(family.user.ReadSetting("chiffrelune", "data", "limite", "10"), QStringLiteral("10"));

        // The second child starts afresh.
        const auto tom = family.store.add(QStringLiteral("Tom"), QStringLiteral("tortue"), &error);
        QVERIFY2(tom, qPrintable(error));
        QVERIFY(tom->folder != lea->folder);
        // The carnet file does not exist until something is recorded, so adding a child must not
        // create an empty one.
        QVERIFY(!QFile::exists(tom->carnetFile()));
        const auto tomSettings = family.store.settingsFor(*tom, family.user);
        QCOMPARE(tomSettings->ReadSetting("chiffrelune", "data", "limite", "10"), QStringLiteral("10"));
        QCOMPARE(int(family.store.children().size()), 2);
        // children() keeps the order in which they were added; the panel and the tests count on it
        // when they use an index.
        QCOMPARE(family.store.children()[0].name, QStringLiteral("Léa"));
        QCOMPARE(family.store.children()[1].picture, QStringLiteral("tortue"));
    }

    void eachChildKeepsTheirOwn()
    {
        Family family;
        QDir().mkpath(family.system());
        const auto lea = family.store.add(QStringLiteral("Léa"), QStringLiteral("chat"), nullptr);
        const auto tom = family.store.add(QStringLiteral("Tom"), QStringLiteral("chien"), nullptr);
        QVERIFY(lea && tom);
        // Each settings object is used for one statement and dropped. The reads below go through
        // new ones, so the values must have been stored outside the object.
        family.store.settingsFor(*lea, family.user)->WriteSetting("chiffrelune", "data", "limite", "4");
        family.store.settingsFor(*tom, family.user)->WriteSetting("chiffrelune", "data", "limite", "9");
        record(lea->carnetFile(), 2, 3, 6);
        record(tom->carnetFile(), 8, 9, 72);
        // 7 x 7 is 49: a wrong answer belongs to the child's carnet as much as a right one.
        record(tom->carnetFile(), 7, 7, 48);

        QCOMPARE(family.store.settingsFor(*lea, family.user)->ReadSetting("chiffrelune", "data", "limite", "10"),
                 QStringLiteral("4"));
        QCOMPARE(family.store.settingsFor(*tom, family.user)->ReadSetting("chiffrelune", "data", "limite", "10"),
                 QStringLiteral("9"));
        // Neither child's limit may leak into the account's settings, so the default passed here
        // comes back.
        QCOMPARE(family.user.ReadSetting("chiffrelune", "data", "limite", "10"), QStringLiteral("10"));
        QCOMPARE(answersOf(lea->carnetFile()), QStringList({"2x3=6"}));
        QCOMPARE(answersOf(tom->carnetFile()), QStringList({"8x9=72", "7x7=48"}));
        // The carnet's reader names each by their first name.
        QCOMPARE(CarnetReader::childName(tom->carnetFile()), QStringLiteral("Tom"));
    }

    void schoolDefaultsAndOtherSections()
    {
        Family family;
        QDir().mkpath(family.system());
        QFile school(family.system() + QStringLiteral("/chiffrelune.ini"));
        QVERIFY(school.open(QIODevice::WriteOnly));
        // Written by hand as the school would do it, before any child exists.
        school.write("[data]\nlimiteb=2\n");
        school.close();
        const auto lea = family.store.add(QStringLiteral("Léa"), {}, nullptr);
        QVERIFY(lea);
        const auto settings = family.store.settingsFor(*lea, family.user);
        // The child has set nothing, so the school's 2 comes before the default "0" given by the
        // caller.
        QCOMPARE(settings->ReadSetting("chiffrelune", "data", "limiteb", "0"), QStringLiteral("2"));
        // A section other than the four settings is the family's, in the user's file.
        settings->WriteSetting("chiffrelune", "profils", "carnet_protege", "1");
        QCOMPARE(family.user.ReadSetting("chiffrelune", "profils", "carnet_protege", "0"), QStringLiteral("1"));
        // Added with an empty picture name, which the store replaces with the first of the list.
        QCOMPARE(lea->picture, profilePictures().first());
    }

    // A doubtful value of the school's is told once, though the child's and the user's settings both read the file.
    void schoolFileToldOnce()
    {
        Family family;
        QDir().mkpath(family.system());
        QFile school(family.system() + QStringLiteral("/chiffrelune.ini"));
        QVERIFY(school.open(QIODevice::WriteOnly));
        school.write("[data]\nlimite=abc\n");
        school.close();
        const auto lea = family.store.add(QStringLiteral("Léa"), {}, nullptr);
        QVERIFY(lea);
        const auto settings = family.store.settingsFor(*lea, family.user);
        // ignoreMessage() uses up a single matching warning and fails the test if none comes. It
        // has to be in place before the read, since that is when the doubtful value is reported.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("réglage douteux, pas un nombre entier de 0 à 11 : "
                                                "\\[data\\] limite=abc"));
        // From here on, any warning beyond the expected one fails the test, a repeat of the same
        // text included.
        QTest::failOnWarning(QRegularExpression(".*"));
        // The doubtful text is returned as it stands, neither corrected nor replaced by the
        // default, so the caller still has to cope with it.
        QCOMPARE(settings->ReadSetting("chiffrelune", "data", "limite", "10"), QStringLiteral("abc"));
        QCOMPARE(settings->ReadSetting("chiffrelune", "carnet", "actif", "1"), QStringLiteral("1"));
        // A new settings object over the same school file, asked for another key, must not bring
        // the warning back.
        QCOMPARE(family.store.settingsFor(*lea, family.user)->ReadSetting("chiffrelune", "data", "limiteb", "0"),
                 QStringLiteral("0"));
    }

    void namesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << ""
                               << "le prénom est vide";
        // Blanks are stripped before the name is judged, so this gets the same answer as an empty
        // one.
        QTest::newRow("blanks") << "   "
                                << "le prénom est vide";
        // One character past the limit: 30 are allowed.
        QTest::newRow("too long") << QString(31, QLatin1Char('a')) << "le prénom a plus de 30 caractères";
        QTest::newRow("control") << "Lé\x01a"
                                 << "le prénom contient un caractère de contrôle";
        // Case is ignored for accented letters too, É and é alike. The message quotes the name as
        // it is stored, not as it was typed.
        QTest::newRow("taken, other case") << "LÉA"
                                           << "« Léa » existe déjà";
    }
    void namesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, why);
        Family family;
        QVERIFY(family.store.add(QStringLiteral("Léa"), {}, nullptr));
        QString error;
        QVERIFY(!family.store.add(name, {}, &error));
        QCOMPARE(error, why);
        // A refusal leaves the store as it was, with Léa alone.
        QCOMPARE(int(family.store.children().size()), 1);
    }

    void renameAndFind()
    {
        Family family;
        const auto lea = family.store.add(QStringLiteral("Léa"), QStringLiteral("chat"), nullptr);
        const auto tom = family.store.add(QStringLiteral("Tom"), QStringLiteral("chien"), nullptr);
        QVERIFY(lea && tom);
        QString error;
        // Renaming follows the same rule as adding: Tom cannot take a name that differs from his
        // sister's only by case.
        QVERIFY(!family.store.rename(tom->id, QStringLiteral("léa"), {}, &error));
        QCOMPARE(error, QStringLiteral("« Léa » existe déjà"));
        // Blanks at both ends go and inner runs shrink to one, so "  Léa   Marie " is stored as
        // "Léa Marie".
        QVERIFY(family.store.rename(lea->id, QStringLiteral("  Léa   Marie "), QStringLiteral("lune"), &error));
        const auto found = family.store.find(QStringLiteral("léa marie"));
        QVERIFY(found);
        QCOMPARE(found->name, QStringLiteral("Léa Marie"));
        QCOMPARE(found->picture, QStringLiteral("lune"));
        // find() wants the whole name: "Léa" is now just the beginning of "Léa Marie" and finds
        // nobody.
        QVERIFY(!family.store.find(QStringLiteral("Léa")));
    }

    void removalMovesAside()
    {
        Family family;
        const auto lea = family.store.add(QStringLiteral("Léa"), {}, nullptr);
        const auto tom = family.store.add(QStringLiteral("Tom"), {}, nullptr);
        QVERIFY(lea && tom);
        record(tom->carnetFile(), 2, 2, 4);
        QString error;
        // remove() returns the folder where the child's files now are, or an empty string with the
        // reason in error.
        const QString aside = family.store.remove(tom->id, &error);
        QVERIFY2(!aside.isEmpty(), qPrintable(error));
        // The slash makes sure the path lies inside the aside folder and is not a neighbour whose
        // name merely starts the same way.
        QVERIFY(aside.startsWith(family.store.asideFolder() + QLatin1Char('/')));
        QCOMPARE(answersOf(aside + QStringLiteral("/carnet.sqlite")), QStringList({"2x2=4"}));
        QVERIFY(!QFileInfo::exists(tom->folder));
        QCOMPARE(int(family.store.children().size()), 1);
        // A child made later gets a folder of their own, not the one removed.
        const auto zoe = family.store.add(QStringLiteral("Zoé"), {}, nullptr);
        QVERIFY(zoe);
        QVERIFY(!QFile::exists(zoe->carnetFile()));
        // An unknown number changes nothing and is reported through error.
        QVERIFY(family.store.remove(QStringLiteral("99"), &error).isEmpty());
        QCOMPARE(error, QStringLiteral("aucun enfant n'a le numéro 99"));
    }

    void turnedOffBySchool()
    {
        Family family;
        QDir().mkpath(family.system());
        // Profiles are on when no file mentions them.
        QVERIFY(ProfileStore::enabled(family.user, "chiffrelune"));
        QFile school(family.system() + QStringLiteral("/chiffrelune.ini"));
        QVERIFY(school.open(QIODevice::WriteOnly));
        school.write("[profils]\nactif=0\n");
        school.close();
        // A key the program knows: taken without a report on the school's file.
        QTest::failOnWarning(QRegularExpression(".*"));
        // The same settings object as in the first call, though the school's file was written
        // since: the answer must come from the file as it is now.
        QVERIFY(!ProfileStore::enabled(family.user, "chiffrelune"));
    }

    // The family's view: the class view over the children's carnets, by first name.
    void familyView()
    {
        Family family;
        const auto lea = family.store.add(QStringLiteral("Léa"), QStringLiteral("chat"), nullptr);
        const auto tom = family.store.add(QStringLiteral("Tom"), QStringLiteral("chien"), nullptr);
        QVERIFY(lea && tom);
        record(lea->carnetFile(), 2, 3, 6);
        record(tom->carnetFile(), 8, 9, 72);
        record(tom->carnetFile(), 7, 7, 48);
        ClassWindow view({lea->carnetFile(), tom->carnetFile()});
        QCOMPARE(view.children().rowCount(), 2);
        QCOMPARE(view.children().index(0, 0).data().toString(), QStringLiteral("Léa"));
        QCOMPARE(view.children().index(1, 0).data().toString(), QStringLiteral("Tom"));
        // Row 1 is Tom, for whom two answers were recorded; Léa has only one, so mixed-up rows
        // would show here.
        QCOMPARE(view.children().index(1, 1).data().toInt(), 2);
        // The caller owns the window that openChild() returns. Declared after view, it is
        // destroyed before it.
        std::unique_ptr<CarnetWindow> child(view.openChild(1));
        QVERIFY(child);
        QVERIFY2(child->windowTitle().endsWith(QStringLiteral("— Tom")), qPrintable(child->windowTitle()));
        QCOMPARE(child->figures().answers(), 2);
    }

    void carnetCommandNamesAChild_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("error");
        QTest::newRow("one child's CSV") << QStringList{"--carnet", "--enfant", "Léa", "--csv", "-"} << "Léa"
                                         << "";
        QTest::newRow("with =") << QStringList{"--carnet", "--enfant=Tom"} << "Tom"
                                << "";
        // The option is the last argument, so there is nothing left to take as a name.
        QTest::newRow("no name") << QStringList{"--carnet", "--enfant"} << ""
                                 << "--enfant attend un prénom";
        // Only the error counts in this row: the child column is compared only when no error is
        // expected.
        QTest::newRow("and paths") << QStringList{"--carnet", "/srv/classe", "--enfant", "Tom"} << "Tom"
                                   << "--enfant ne va pas avec des chemins de carnets";
    }
    void carnetCommandNamesAChild()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, child);
        QFETCH(QString, error);
        const CarnetCommand command = parseCarnetCommand(arguments);
        QCOMPARE(command.error, error);
        if (error.isEmpty())
            QCOMPARE(command.child, child);
    }

    void picturesAreDrawn()
    {
        QVERIFY(profilePictures().size() >= 12);
        for (const QString &picture : profilePictures()) {
            // A picture is listed by its key alone, and its drawing must be in the program's
            // resources under that key. A new entry in the list therefore needs an SVG file as
            // well.
            QVERIFY2(QFile::exists(QStringLiteral(":/assets/enfants/%1.svg").arg(picture)), qPrintable(picture));
            // Each key also needs a name to show that differs from it, so a picture that merely
            // gives back its key fails.
            QVERIFY(pictureName(picture) != picture);
        }
    }
};

// familyView opens real windows, so a QApplication is needed, which QTEST_MAIN provides when Qt
// Widgets is linked.
QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
