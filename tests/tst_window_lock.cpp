// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lock held against the window manager: a minimise, a shade, a lost
// above state, another desktop or another window over the game is undone
// while locked, within bounds, and left alone once unlocked, the game
// untouched; and the platform chosen before Qt starts.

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
    // Kept in call order as short words, so a test compares a whole sequence, order and repeats
    // included. Tests clear it between phases to leave out what the locking itself asked.
    QStringList asked;
    // The desktop the window is said to be on, which a stacker can read back through `desktop`.
    // Resetting it plays a window manager that gives no answer.
    std::optional<quint32> home = 2;
    bool watching = false;
    void askAbove(QWidget *, bool above) override { asked << (above ? "above" : "not above"); }
    void askUnshaded(QWidget *) override { asked << "unshaded"; }
    void askShown(QWidget *) override { asked << "shown"; }
    void askRaised(QWidget *) override { asked << "raised"; }
    void askActive(QWidget *) override { asked << "active"; }
    std::optional<quint32> desktop(QWidget *) override { return home; }
    void askDesktop(QWidget *, quint32 desktop) override
    {
        // AllDesktops is a special value rather than a desktop to count, so it is logged in words;
        // desktop 3, for one, gives "desktop 3".
        asked << (desktop == ManagedState::AllDesktops ? QString("every desktop")
                                                       : "desktop " + QString::number(desktop));
    }
    void askWindowsShown() override { asked << "windows shown"; }
    // The callback is dropped on purpose: tests call `managedStateChanged` themselves, so each
    // report comes exactly when the test wants it. Only the fact of watching is kept.
    void watch(QWidget *, std::function<void(const ManagedState &)>) override { watching = true; }
    void unwatch() override { watching = false; }
};

// What a player sees of the game; none of it may move while the lock is held.
QStringList gameSeen(Form1 &f)
{
    // All values become strings so that one QCOMPARE covers them. The lock state is among them, so
    // a correction that silently unlocked the game would fail the comparison too.
    return {QString::number(f.BR.value()),
            QString::number(f.MR.value()),
            f.Text1->Text(),
            f.Text2->Text(),
            f.Label1->Caption(),
            QString::number(f.Label6->Width()),
            QString::number(f.Timer1->Enabled()),
            f.Command2->Caption(),
            QString::number(f.Fraconf->Visible()),
            QString::number(f.Command1->Visible()),
            QString::number(f.isLocked())};
}

// Delayed calls held until the test lets their time come, on a stand-in clock.
struct Later
{
    // The same clock the stacker reads, so moving it here also moves the stacker's idea of how
    // much time has passed.
    FakeClock &clock;
    // Due time in seconds with its call, in the order scheduled and not sorted by time.
    std::vector<std::pair<double, std::function<void()>>> pending;
    DesktopWindowStacker::Later schedule()
    {
        // The returned function captures `this`, so this object must stay in place for as long as
        // a stacker may schedule. A delay of 5 ms at clock 2.0 is stored as due at 2.005.
        return [this](int milliseconds, std::function<void()> call) {
            pending.emplace_back(clock.monotonic + milliseconds / 1000.0, std::move(call));
        };
    }
    // Moves the clock to the next call and makes it; false when none is left.
    bool runNext()
    {
        if (pending.empty())
            return false;
        // `min_element` gives the first of equal elements, so calls due at the same time run in
        // the order they were scheduled.
        const auto next = std::min_element(pending.begin(), pending.end(),
                                           [](const auto &a, const auto &b) { return a.first < b.first; });
        // The clock never goes back: when a test has already moved it past the due time, the late
        // call runs at the present time.
        clock.monotonic = std::max(clock.monotonic, next->first);
        // The call is taken out and its entry erased before it runs, because it may schedule
        // another one, and growing the vector would invalidate `next`.
        const std::function<void()> call = std::move(next->second);
        pending.erase(next);
        call();
        return true;
    }
    void runAll()
    {
        // Also runs the calls that these calls schedule, so it ends only if the chain does. Two
        // stackers that keep answering each other need a bounded loop instead.
        while (runNext()) {}
    }
};

} // namespace

// Needed to carry a ManagedState in a test data column. The macro has to stand at global scope,
// which is why the unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(ManagedState)

namespace {

// The report of a window manager that grants all the lock wants. Tests copy it and change the
// fields they are about; the fields not named here keep their defaults.
constexpr ManagedState held = {
    .above = true, .shaded = false, .desktop = ManagedState::AllDesktops, .desktopShown = false};

} // namespace

class TestLock : public QObject
{
    Q_OBJECT

    // A shown window on the real stacker, with a stand-in window manager.
    struct Fixture
    {
        // The order of these members matters, since they are initialised from top to bottom: the
        // stacker needs the manager, the clock inside `game` and the scheduler, and `f` comes last
        // because `makeForm` hands the stacker to the form.
        RecordingManager manager;
        GameFixture game;
        Later later{game.clock};
        DesktopWindowStacker stacker{manager, game.clock, later.schedule()};
        Form1 &f;
        Fixture() : f(*makeForm())
        {
            f.Form_Load();
            f.show();
        }
        Form1 *makeForm()
        {
            // Only the stacker is replaced; the other services stay as the game fixture supplies
            // them. The form remains owned by `game`, and the fixture keeps just a reference.
            Services services = game.services();
            services.stacker = &stacker;
            game.make(services);
            return game.form.get();
        }
        // Starts a game and locks it with a right answer: no correction pause.
        void playAndLock()
        {
            // The timer handler is called by hand, so no real time has to pass, and only then is
            // the expected answer, read from `oldRep`, clicked. A failed check at the end marks
            // the test as failed but returns only from this helper.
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
            // The two ways differ in who learns first: through the QWindow, the widget hears of
            // the change only afterwards, as an event. Both must end in the same restore.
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
        // Qt can replace the native window when a widget's flags change, and the new one has
        // another id. Keeping the id shows that the restore did not take that way.
        const WId window = f.winId();
        minimise();
        QVERIFY(!f.isMinimized());
        QVERIFY(f.isVisible());
        QCOMPARE(f.winId(), window); // not re-created
        QCOMPARE(gameSeen(f), seen);

        // The same minimise is repeated after unlocking and must now stick, which proves that the
        // restore above came from the lock and not from the platform.
        f.Label3_MouseDown(1, 1, 0, 0);
        QVERIFY(!f.isLocked());
        minimise();
        QVERIFY(f.isMinimized());
    }

    void lossesWhileLockedAreAskedBackOnce_data()
    {
        QTest::addColumn<ManagedState>("lost");
        QTest::addColumn<QString>("request");
        // Set back to `held` before each row, so every row loses one thing only and exactly one
        // request is expected.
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
        // A report with nothing lost asks for nothing, and gives the later losses something to
        // differ from.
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
        // Requests follow the change, not the state: held, lost, lost, held, lost holds three lost
        // reports but only two losses, hence two requests.
        QCOMPARE(fx.manager.asked, (QStringList{request, request}));
        QCOMPARE(gameSeen(fx.f), seen);

        // Besides ending the watch, unlocking must make the stacker deaf to reports that still
        // reach it, so the same loss is played once more and must ask for nothing.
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
        // The desktop to return to, 2, has been read by now: the last check still expects it
        // although `home` changes in between.
        QCOMPARE(fx.manager.asked, (QStringList{"above", "every desktop"}));
        // Each judged answer locks again; by then the window manager reports
        // every desktop, which must not become the way home.
        fx.manager.home = ManagedState::AllDesktops;
        // Locking while already locked adds just one more "above". Asking for every desktop again,
        // or reading `home` again, would break the sequence checked below.
        fx.f.R_Click(qint16(fx.f.oldRep.value()));
        fx.f.Label3_MouseDown(1, 2, 0, 0);
        QCOMPARE(fx.manager.asked, (QStringList{"above", "every desktop", "above", "not above", "desktop 2"}));
    }

    void noDesktopKnownNothingToReturnTo()
    {
        Fixture fx;
        // The window is still asked onto every desktop, but unlocking then sends no desktop
        // request, rather than one with a made-up number.
        fx.manager.home.reset();
        fx.playAndLock();
        fx.f.Label3_MouseDown(1, 1, 0, 0);
        QCOMPARE(fx.manager.asked, (QStringList{"above", "every desktop", "not above"}));
    }

    void refusedEveryDesktopFollowsTheOneShown()
    {
        Fixture fx;
        fx.playAndLock();
        fx.manager.asked.clear();
        // The window manager keeps it on its own desktop, 2, while 2 is shown.
        ManagedState s = held;
        s.desktop = 2;
        // The window's own desktop is the one shown, so the player still sees it: every desktop is
        // asked for once and there is nothing to follow yet.
        s.currentDesktop = 2;
        fx.stacker.managedStateChanged(s);
        QCOMPARE(fx.manager.asked, QStringList{"every desktop"});
        // The player goes to desktop 0 while the window is still on 2. Every desktop was already
        // refused, so the stacker asks for the shown desktop instead of repeating itself.
        s.currentDesktop = 0;
        fx.stacker.managedStateChanged(s);
        QCOMPARE(fx.manager.asked, (QStringList{"every desktop", "desktop 0"}));
        // The window has arrived where the player is, so neither this report nor its repeat may
        // ask for anything. The next move, to 3, is followed afresh.
        s.desktop = 0;
        fx.stacker.managedStateChanged(s);
        fx.stacker.managedStateChanged(s);
        QCOMPARE(fx.manager.asked, (QStringList{"every desktop", "desktop 0"}));
        s.currentDesktop = 3;
        fx.stacker.managedStateChanged(s);
        QCOMPARE(fx.manager.asked, (QStringList{"every desktop", "desktop 0", "desktop 3"}));
    }

    // A window minimised or rolled up before the lock, as the first report tells.
    void hiddenBeforeTheLockIsShownWhenLocked_data()
    {
        QTest::addColumn<ManagedState>("before");
        QTest::addColumn<QStringList>("requests");
        // The window is not yet above in these reports, as they describe it before the lock took
        // effect. That is why "above" is asked again, ahead of the request that brings the window
        // back into view.
        ManagedState s = held;
        s.above = false;
        s.minimised = true;
        QTest::newRow("minimised") << s << QStringList{"above", "shown"};
        s = held;
        s.above = false;
        s.shaded = true;
        QTest::newRow("rolled up") << s << QStringList{"above", "unshaded"};
    }
    void hiddenBeforeTheLockIsShownWhenLocked()
    {
        QFETCH(ManagedState, before);
        QFETCH(QStringList, requests);
        Fixture fx;
        fx.playAndLock();
        fx.manager.asked.clear();
        // No `held` report comes before this one: a loss must be answered even when the first
        // report already contains it and there was no change to see.
        fx.stacker.managedStateChanged(before);
        QCOMPARE(fx.manager.asked, requests);
    }

    // Another window comes over the game: raised at once, given the focus if
    // the raise did not take, and its above state asked for anew if neither did.
    void coverAnsweredWithARaiseThenTheFocus_data()
    {
        QTest::addColumn<QString>("takes");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("the window manager raises it") << "raised" << QStringList{"raised"};
        QTest::newRow("the other window keeps its layer or the focus") << "active" << QStringList{"raised", "active"};
        QTest::newRow("the window manager's stack has lost its order")
            << "above" << QStringList{"raised", "active", "not above", "above"};
    }
    void coverAnsweredWithARaiseThenTheFocus()
    {
        QFETCH(QString, takes);
        QFETCH(QStringList, requests);
        Fixture fx;
        fx.playAndLock();
        const QStringList seen = gameSeen(fx.f);
        fx.manager.asked.clear();
        ManagedState covered = held;
        covered.covered = true;
        // The window manager's news after each request: on top once the one that takes is made.
        fx.stacker.managedStateChanged(covered);
        while (fx.manager.asked.isEmpty() || fx.manager.asked.back() != takes) {
            fx.stacker.managedStateChanged(covered); // the stacking changed again, still under
            if (!fx.later.runNext())
                break;
        }
        fx.stacker.managedStateChanged(held);
        fx.later.runAll();
        QCOMPARE(fx.manager.asked, requests);
        // Nothing more while it stays as it is.
        fx.stacker.managedStateChanged(held);
        fx.later.runAll();
        QCOMPARE(fx.manager.asked, requests);
        QCOMPARE(gameSeen(fx.f), seen);

        // Uncovered, then covered anew, a second later: answered again, to the end.
        fx.manager.asked.clear();
        fx.game.clock.monotonic += 1;
        fx.stacker.managedStateChanged(held);
        fx.stacker.managedStateChanged(covered);
        fx.later.runAll();
        QCOMPARE(fx.manager.asked, (QStringList{"raised", "active", "not above", "above"}));
    }

    void coverLeftAloneWhenUnlocked()
    {
        Fixture fx;
        ManagedState covered = held;
        covered.covered = true;
        fx.stacker.managedStateChanged(held);
        fx.stacker.managedStateChanged(covered);
        QCOMPARE(fx.manager.asked, QStringList());

        // The first half had never been locked; this half has been locked and released, so a watch
        // or an answer left over from the lock would show up.
        fx.playAndLock();
        fx.f.Label3_MouseDown(1, 1, 0, 0);
        fx.manager.asked.clear();
        fx.stacker.managedStateChanged(held);
        fx.stacker.managedStateChanged(covered);
        fx.later.runAll();
        QCOMPARE(fx.manager.asked, QStringList());
    }

    void unlockDropsAPendingAnswer()
    {
        Fixture fx;
        fx.playAndLock();
        ManagedState covered = held;
        covered.covered = true;
        // Covers close together, until one has to wait.
        for (int i = 0; i < DesktopWindowStacker::FreeAnswers; ++i) {
            // The window has to be reported uncovered in between, or the next report would count
            // as the same cover. The clock stands still, so all these covers fall at one moment.
            fx.stacker.managedStateChanged(held);
            fx.stacker.managedStateChanged(covered);
        }
        // Emptied so that the one call counted below can only be the postponed raise.
        fx.later.pending.clear(); // their follow-ups
        const qsizetype raises = fx.manager.asked.count("raised");
        QCOMPARE(raises, DesktopWindowStacker::FreeAnswers);
        fx.stacker.managedStateChanged(held);
        fx.stacker.managedStateChanged(covered);
        // One cover more than FreeAnswers is not raised at once: the count stays the same and a
        // single call waits in its place.
        QCOMPARE(fx.manager.asked.count("raised"), raises);
        QCOMPARE(fx.later.pending.size(), size_t(1));
        fx.f.Label3_MouseDown(1, 1, 0, 0);
        // The scheduler gives the stacker nothing to cancel a call with, so the call still comes
        // due after unlocking and has to do nothing by itself.
        fx.later.runAll();
        QCOMPARE(fx.manager.asked.count("raised"), raises);
        QCOMPARE(fx.manager.asked.count("active"), 0);
    }

    // Two locked games that both insist: each raise covers the other. They
    // take turns, ever more slowly, and do not give up.
    void twoInsistingGamesTakeTurnsSlowly()
    {
        FakeClock clock;
        Later later{clock};
        constexpr double ReactionSeconds = 0.005; // the window manager's restack and its news
        struct Side
        {
            QStringList asked;
            DesktopWindowStacker *stacker = nullptr;
        };
        Side sides[2];
        // Adds the consequence of a raise to the recording: the request is logged as usual, then
        // `onTop` plays what the window manager would do about it.
        class PairedManager : public RecordingManager
        {
        public:
            std::function<void()> onTop;
            void askRaised(QWidget *) override
            {
                RecordingManager::askRaised(nullptr);
                onTop();
            }
        };
        PairedManager managers[2];
        std::unique_ptr<DesktopWindowStacker> stackers[2];
        QWidget windows[2];
        std::vector<double> raisedAt[2];
        for (int i = 0; i < 2; ++i) {
            stackers[i] = std::make_unique<DesktopWindowStacker>(managers[i], clock, later.schedule());
            // `i` is captured by value because these functions run long after the loop has ended;
            // the arrays are shared by reference.
            managers[i].onTop = [&, i] {
                raisedAt[i].push_back(clock.monotonic);
                ManagedState top = held, under = held;
                under.covered = true;
                // The news comes 5 ms later instead of from inside the raise, so no stacker is
                // called back in the middle of its own request. One side hears that it is on top,
                // the other that it is covered, and the other's raise starts the next turn.
                later.schedule()(int(ReactionSeconds * 1000), [&, i, top, under] {
                    stackers[i]->managedStateChanged(top);
                    stackers[1 - i]->managedStateChanged(under);
                });
            };
        }
        for (int i = 0; i < 2; ++i) {
            windows[i].resize(50, 50);
            // Stands in for a locked game: the stacker is told directly to hold a bare widget, so
            // no form is needed.
            stackers[i]->setAbove(&windows[i], true);
        }
        ManagedState under = held;
        under.covered = true;
        stackers[0]->managedStateChanged(under);
        while (clock.monotonic < 30 && later.runNext()) {}
        QVERIFY(clock.monotonic >= 30);
        for (int i = 0; i < 2; ++i) {
            // Half a second, then a second, then four at most between raises.
            const qsizetype raises =
                std::count_if(raisedAt[i].begin(), raisedAt[i].end(), [](double t) { return t < 30; });
            // Unslowed, each side would raise every 10 ms, some 3000 times in 30 seconds. At four
            // seconds apart it is about 7, so 16 leaves room for the quicker start. A last raise
            // after 24 allows one full four-second wait, with two seconds to spare.
            QVERIFY2(raises <= 16, qPrintable(QString::number(raises)));
            QVERIFY2(raisedAt[i].back() > 24, "still insisting at the end");
        }

        // Once the other program leaves, a quiet while later a cover is answered at once.
        stackers[1]->setAbove(&windows[1], false);
        later.runAll();
        clock.monotonic += DesktopWindowStacker::QuietSeconds + 1;
        const size_t before = raisedAt[0].size();
        stackers[0]->managedStateChanged(held);
        stackers[0]->managedStateChanged(under);
        // Checked before any delayed call runs, so a raise that was merely postponed would not
        // count. It shows that the slowing wears off after the quiet time.
        QCOMPARE(raisedAt[0].size(), before + 1);
        later.runAll();
    }

    // ---- the platform, chosen before Qt starts

    void platformChoice_data()
    {
        // The first three columns are what the choice is given, the last two what it must return.
        // Only the row with both displays and no choice by the user expects "xcb".
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("warn");
        QTest::newRow("X session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray() << false;
        QTest::newRow("Wayland with XWayland")
            << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << QByteArray("xcb") << false;
        QTest::newRow("Wayland alone") << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArray()
                                       << true;
        QTest::newRow("user chose Wayland")
            << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray() << true;
        // The warning is due for this variant as well, so a comparison with exactly "wayland"
        // would not be enough.
        QTest::newRow("user chose wayland-egl")
            << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland-egl") << QByteArray() << true;
        QTest::newRow("user chose xcb") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb")
                                        << QByteArray() << false;
        QTest::newRow("user chose offscreen")
            << QByteArray("wayland-0") << QByteArray() << QByteArray("offscreen") << QByteArray() << false;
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
        // The same order serves the saved values and the arguments of `setEnvironment`; change one
        // and the others must follow.
        const char *names[3] = {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
        // An optional keeps a variable that was unset apart from one set to nothing, which
        // `qgetenv` alone cannot tell, so each can be put back as it was.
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

        // The call before has left "xcb" in the environment. It is unset again here, or it would
        // pass for the user's own choice and no warning would come.
        setEnvironment("wayland-1", std::nullopt, std::nullopt);
        // Has to be announced before the call that prints it. It is a check as well: the test
        // fails if the message never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             "sur ce bureau (Wayland), la fenêtre ne peut pas rester au-dessus des autres fenêtres");
        QVERIFY(!requestPlatformBeforeStart());
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));

        // The environment belongs to the whole process, so it is put back for whatever runs after
        // this test.
        setEnvironment(saved[0], saved[1], saved[2]);
    }
};

QTEST_MAIN(TestLock)
#include "tst_window_lock.moc"
