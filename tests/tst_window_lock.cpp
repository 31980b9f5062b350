// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lock held against the window manager: a minimise, a shade, a lost
// above state or another desktop is undone while locked and left alone once
// unlocked, the game untouched; and the platform chosen before Qt starts.

#include "fakes.h"
#include "window/platform_choice.h"

#include <QTest>
#include <QWindow>

namespace {

// Records what the stacker asks of the window manager, and plays the
// window manager's answers to `desktop`.
class RecordingManager : public WindowManager
{
public:
    QStringList asked;
    std::optional<quint32> home = 2;
    bool watching = false;
    void askAbove(QWidget *, bool above) override { asked << (above ? "above" : "not above"); }
    void askUnshaded(QWidget *) override { asked << "unshaded"; }
    std::optional<quint32> desktop(QWidget *) override { return home; }
    void askDesktop(QWidget *, quint32 desktop) override
    {
        asked << (desktop == ManagedState::AllDesktops ? QString("every desktop") : "desktop " + QString::number(desktop));
    }
    void askWindowsShown() override { asked << "windows shown"; }
    void watch(QWidget *, std::function<void(const ManagedState &)>) override { watching = true; }
    void unwatch() override { watching = false; }
};

// What a player sees of the game; none of it may move while the lock is held.
QStringList gameSeen(Form1 &f)
{
    return {QString::number(f.BR.value()), QString::number(f.MR.value()), f.Text1->Text(), f.Text2->Text(),
            f.Label1->Caption(), QString::number(f.Label6->Width()), QString::number(f.Timer1->Enabled()),
            f.Command2->Caption(), QString::number(f.Fraconf->Visible()), QString::number(f.Command1->Visible()),
            QString::number(f.isLocked())};
}

} // namespace

Q_DECLARE_METATYPE(ManagedState)

namespace {

constexpr ManagedState held = {.above = true, .shaded = false, .desktop = ManagedState::AllDesktops, .desktopShown = false};

} // namespace

class TestLock : public QObject
{
    Q_OBJECT

    // A shown window on the real stacker, with a stand-in window manager.
    struct Fixture
    {
        RecordingManager manager;
        DesktopWindowStacker stacker{manager};
        GameFixture game;
        Form1 &f;
        Fixture() : f(*makeForm())
        {
            f.Form_Load();
            f.show();
        }
        Form1 *makeForm()
        {
            Services services = game.services();
            services.stacker = &stacker;
            game.make(services);
            return game.form.get();
        }
        // Starts a game and locks it with a right answer: no correction pause.
        void playAndLock()
        {
            f.Command2_Click();
            f.Timer1_Timer();
            f.R_Click(qint16(f.oldRep.value()));
            QVERIFY(f.isLocked());
        }
    };

private slots:
    void iconifyUndoneWhileLockedKeptWhenUnlocked_data()
    {
        QTest::addColumn<bool>("throughTheWindow");
        QTest::newRow("the widget minimised") << false;
        QTest::newRow("the platform window minimised, as a window manager reports") << true;
    }
    void iconifyUndoneWhileLockedKeptWhenUnlocked()
    {
        QFETCH(bool, throughTheWindow);
        Fixture fx;
        Form1 &f = fx.f;
        const auto minimise = [&] {
            if (throughTheWindow)
                f.windowHandle()->showMinimized();
            else
                f.showMinimized();
            // The platform's report first, then the stacker's answer.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        fx.playAndLock();
        const QStringList seen = gameSeen(f);
        const WId window = f.winId();
        minimise();
        QVERIFY(!f.isMinimized());
        QVERIFY(f.isVisible());
        QCOMPARE(f.winId(), window); // not re-created
        QCOMPARE(gameSeen(f), seen);

        f.Label3_MouseDown(1, 1, 0, 0);
        QVERIFY(!f.isLocked());
        minimise();
        QVERIFY(f.isMinimized());
    }

    void lossesWhileLockedAreAskedBackOnce_data()
    {
        QTest::addColumn<ManagedState>("lost");
        QTest::addColumn<QString>("request");
        ManagedState s = held;
        s.above = false;
        QTest::newRow("above taken away") << s << "above";
        s = held;
        s.shaded = true;
        QTest::newRow("rolled up") << s << "unshaded";
        s = held;
        s.desktop = 3;
        QTest::newRow("sent to another desktop") << s << "every desktop";
        s = held;
        s.desktopShown = true;
        QTest::newRow("show desktop") << s << "windows shown";
    }
    void lossesWhileLockedAreAskedBackOnce()
    {
        QFETCH(ManagedState, lost);
        QFETCH(QString, request);
        Fixture fx;
        fx.playAndLock();
        QVERIFY(fx.manager.watching);
        const QStringList seen = gameSeen(fx.f);
        fx.manager.asked.clear();
        fx.stacker.managedStateChanged(held);
        QCOMPARE(fx.manager.asked, QStringList());
        fx.stacker.managedStateChanged(lost);
        QCOMPARE(fx.manager.asked, QStringList{request});
        // A window manager that refuses, and says so again, is not asked in a loop.
        fx.stacker.managedStateChanged(lost);
        QCOMPARE(fx.manager.asked, QStringList{request});
        // Regained, then lost again: asked again.
        fx.stacker.managedStateChanged(held);
        fx.stacker.managedStateChanged(lost);
        QCOMPARE(fx.manager.asked, (QStringList{request, request}));
        QCOMPARE(gameSeen(fx.f), seen);

        fx.f.Picture2_MouseDown(1, 4, 0, 0);
        QVERIFY(!fx.manager.watching);
        fx.manager.asked.clear();
        fx.stacker.managedStateChanged(held);
        fx.stacker.managedStateChanged(lost);
        QCOMPARE(fx.manager.asked, QStringList());
    }

    void everyDesktopWhileLockedThenBackHome()
    {
        Fixture fx;
        fx.playAndLock();
        QCOMPARE(fx.manager.asked, (QStringList{"above", "every desktop"}));
        // Each judged answer locks again; by then the window manager reports
        // every desktop, which must not become the way home.
        fx.manager.home = ManagedState::AllDesktops;
        fx.f.R_Click(qint16(fx.f.oldRep.value()));
        fx.f.Label3_MouseDown(1, 2, 0, 0);
        QCOMPARE(fx.manager.asked, (QStringList{"above", "every desktop", "above", "not above", "desktop 2"}));
    }

    void noDesktopKnownNothingToReturnTo()
    {
        Fixture fx;
        fx.manager.home.reset();
        fx.playAndLock();
        fx.f.Label3_MouseDown(1, 1, 0, 0);
        QCOMPARE(fx.manager.asked, (QStringList{"above", "every desktop", "not above"}));
    }

    // ---- the platform, chosen before Qt starts

    void platformChoice_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("warn");
        QTest::newRow("X session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray() << false;
        QTest::newRow("Wayland with XWayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << QByteArray("xcb") << false;
        QTest::newRow("Wayland alone") << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArray() << true;
        QTest::newRow("user chose Wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray() << true;
        QTest::newRow("user chose wayland-egl") << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland-egl") << QByteArray() << true;
        QTest::newRow("user chose xcb") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb") << QByteArray() << false;
        QTest::newRow("user chose offscreen") << QByteArray("wayland-0") << QByteArray() << QByteArray("offscreen") << QByteArray() << false;
        QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false;
    }
    void platformChoice()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, platform);
        QFETCH(bool, warn);
        const PlatformChoice expected = {.platform = platform, .warn = warn};
        QCOMPARE(choosePlatform(wayland, display, qpa), expected);
    }

    void platformRequestedFromTheEnvironment()
    {
        const char *names[3] = {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
        std::optional<QByteArray> saved[3];
        for (int i = 0; i < 3; ++i)
            if (qEnvironmentVariableIsSet(names[i]))
                saved[i] = qgetenv(names[i]);
        const auto setEnvironment = [&](std::optional<QByteArray> wayland, std::optional<QByteArray> display,
                                        std::optional<QByteArray> qpa) {
            const std::optional<QByteArray> values[3] = {wayland, display, qpa};
            for (int i = 0; i < 3; ++i)
                if (values[i])
                    qputenv(names[i], *values[i]);
                else
                    qunsetenv(names[i]);
        };

        setEnvironment("wayland-1", ":5", std::nullopt);
        QVERIFY(requestPlatformBeforeStart());
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));

        setEnvironment("wayland-1", std::nullopt, std::nullopt);
        QTest::ignoreMessage(QtWarningMsg, "sur ce bureau (Wayland), la fenêtre ne peut pas rester au-dessus des autres fenêtres");
        QVERIFY(!requestPlatformBeforeStart());
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));

        setEnvironment(saved[0], saved[1], saved[2]);
    }
};

QTEST_MAIN(TestLock)
#include "tst_window_lock.moc"
