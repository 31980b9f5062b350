// The settings store on disk: per user, per executable name, section "data",
// written at once, and a store that cannot be read or written does not stop
// the game.

#include "fakes.h"
#include "services/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void roundTripAndDefaults()
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("10"));
        store.WriteSetting("chiffrelune", "data", "limite", "7");
        store.WriteSetting("chiffrelune", "data", "zero", "0");
        // Each write is on disk at once, where a new reader finds it.
        IniSettingsStore other(dir.path());
        QCOMPARE(other.ReadSetting("chiffrelune", "data", "limite", "10"), QString("7"));
        QCOMPARE(other.ReadSetting("chiffrelune", "data", "zero", "1"), QString("0"));
        QCOMPARE(other.ReadSetting("chiffrelune", "data", "aide", "1"), QString("1"));
        QSettings raw(dir.filePath("chiffrelune.ini"), QSettings::IniFormat);
        QCOMPARE(raw.value("data/limite").toString(), QString("7"));
        // Another executable name has its own values.
        QCOMPARE(other.ReadSetting("jeu", "data", "limite", "10"), QString("10"));
        store.WriteSetting("jeu", "data", "limite", "4");
        QCOMPARE(other.ReadSetting("chiffrelune", "data", "limite", "10"), QString("7"));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("with blanks") << " 7 b ";
        QTest::newRow("with commas") << "1, 2";
        QTest::newRow("accents") << QString::fromUtf8("é");
        QTest::newRow("at sign") << "@Variant(x)";
        QTest::newRow("empty") << "";
    }
    void texts()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        store.WriteSetting("chiffrelune", "data", "limite", text);
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), text);
    }

    void corruptFileGivesDefaults()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("chiffrelune.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[data\nlimite=\"unterminated\n\x01\x02garbage=");
        file.close();
        IniSettingsStore store(dir.path());
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("10"));
    }

    void unwritableStoreLeavesTheGameGoing()
    {
        QTemporaryDir dir;
        // A file where the folder should be: nothing can be written below it.
        QFile blocker(dir.filePath("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IniSettingsStore store(dir.filePath("blocked/config"));
        store.WriteSetting("chiffrelune", "data", "limite", "7");
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("10"));
    }

    void gameOnARealStore()
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        GameFixture game;
        Services services = game.services();
        services.settings = &store;
        {
            Form1 form(services);
            form.Form_Load();
            QVERIFY(!QFile::exists(dir.filePath("chiffrelune.ini"))); // start-up writes nothing
            form.Text3->setText("7");
            form.Text4->setText("3");
            form.Check2->setValue(0);
            form.Command1_Click();
        }
        Form1 again(services);
        again.Form_Load();
        QCOMPARE(again.Text3->Text(), QString("7"));
        QCOMPARE(again.Text4->Text(), QString("3"));
        QCOMPARE(again.Limite.value(), 8);
        QCOMPARE(again.LimiteB.value(), 3);
        QCOMPARE(again.Check2->Value(), 0);
    }

    void applicationName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "chiffrelune" << "chiffrelune";
        QTest::newRow("extension") << "chiffrelune.exe" << "chiffrelune";
        QTest::newRow("two dots") << "jeu.v2.bin" << "jeu.v2";
        QTest::newRow("leading dot") << ".cache" << ".cache";
    }
    void applicationName()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(applicationNameOf(file), name);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
