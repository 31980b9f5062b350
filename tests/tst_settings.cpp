// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings store on disk: per user, per executable name, section "data",
// written at once; the administrator's files give the defaults and are never
// written; a file that cannot be used is reported once and does not stop the
// game.

#include "fakes.h"
#include "services/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Creates missing parent folders first and truncates an existing file. The checks return from this
// helper alone, so after a failure the calling test is marked failed but still runs on; they also
// oblige the helper to return void.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing or unreadable file gives a marker text instead of empty bytes, so it cannot compare
// equal to a file that is really empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The reports, word for word.
void expectIgnored(const QString &why, const QString &file)
{
    // An ignored message is also a required one: Qt Test fails the case if it does not arrive. So
    // this must be called before the code that reports, once per expected report; two identical
    // reports need two calls.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("fichier de réglages ignoré, %1 (%2)").arg(why, file)));
}
// The three texts go into one arg() call, which fills the places in a single pass. A percent sign
// inside a key or a path is then left as it stands.
void expectNotSaved(const QString &why, const QString &key, const QString &file)
{
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QString("réglage non enregistré, %1 : \"%2\" (%3)").arg(why, key, file)));
}
// The reason expected for a FIFO, a folder or a device. A loop of links cannot be opened at all,
// so its report carries the system's own error text instead.
const QString notRegular = QStringLiteral("ce n'est pas un fichier ordinaire");
const QString tooLarge = QStringLiteral("plus de 64 Kio, trop grand pour des réglages");
// The system's text for an error, in the language the test runs in.
QString systemText(int error)
{
    // The text is taken from the returned pointer, not from the buffer: glibc's strerror_r may
    // return a fixed string and leave the buffer untouched.
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}
// Here the reason comes before the entries, and both are followed by the file. The entries are
// compared in the form the store prints them, section included, as in "[data] limite=15".
void expectDoubtful(const QString &why, const QString &entries, const QString &file)
{
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("réglage douteux, %1 : %2 (%3)").arg(why, entries, file)));
}

// Something that is not a regular file, at a settings file's place.
bool makeNode(const QString &kind, const QString &path)
{
    // The settings folder may not exist yet, and none of the calls below creates a parent.
    QDir().mkpath(QFileInfo(path).path());
    if (kind == "FIFO")
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    if (kind == "folder")
        return QDir().mkdir(path);
    // Two links that name each other: path leads to path.other, which leads back to path.
    // Resolving either one fails with ELOOP, the error the caller expects in the report.
    if (kind == "link loop")
        return QFile::link(path + ".other", path) && QFile::link(path, path + ".other");
    // A device: a node of the test's own where it may make one, since a store
    // that wrongly wrote through a link as root would replace the link's target.
    if (::geteuid() == 0)
        return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // An ordinary user may not create device nodes, so a link to the system's null device stands
    // in. isNode() follows links and therefore accepts both forms as a character device.
    return QFile::link("/dev/null", path);
}
// Tells whether the node from makeNode() is still in place, and was not replaced by a regular file
// during a write. It tests the kind of file, not its contents.
bool isNode(const QString &kind, const QString &path)
{
    struct stat st;
    // stat() would fail on the loop with ELOOP, so the link itself is examined with lstat(), and
    // its target must still be the partner link.
    if (kind == "link loop")
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)
            && QFileInfo(path).symLinkTarget() == path + ".other";
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return kind == "FIFO" ? S_ISFIFO(st.st_mode) : kind == "folder" ? S_ISDIR(st.st_mode) : S_ISCHR(st.st_mode);
}

// Root reads and writes any file whatever its mode: for a scope, the files are
// used as nobody then (the test's folder opened to others for it).
class AsNobody
{
public:
    // Changes the file system identity of the calling thread alone. The effective user stays root,
    // which is what lets the destructor change back. When the test does not run as root, only the
    // folder's permissions are altered.
    explicit AsNobody(const QString &folder)
    {
        // This must come before the identity changes: a folder that belongs to root could not be
        // opened up by nobody. QTemporaryDir makes its folder for the owner alone, so without this
        // step nobody could not even enter it.
        QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther | QFile::ReadOther);
        if (m_root) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ~AsNobody()
    {
        // Leaving this out would keep the rest of the run as nobody, and later cases could not use
        // files that root made for them.
        if (m_root) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }

private:
    const bool m_root = ::geteuid() == 0;
};

// A small file system of its own, filled up; unmounted at the end of the scope.
class FullDisk
{
public:
    // False when no file system can be mounted here (not root).
    bool mount(const QString &folder, const QString &file, const QByteArray &contents)
    {
        // The folder must exist to serve as a mount point. The caller gets false both when
        // mounting fails and when the filler cannot be created; in the second case the destructor
        // still unmounts.
        QDir().mkpath(folder);
        m_folder = QFile::encodeName(folder);
        // The tiny size makes the disk quick to fill. m_folder doubles as the flag that something
        // is mounted, so it is cleared on failure and the destructor then leaves the folder alone.
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
            m_folder.clear();
            return false;
        }
        // The settings file goes in before the filler, while there is still room. With 4 KiB pages
        // the 64 KiB hold 16 of them: one for this file and at most 15 for the filler.
        writeFile(folder + "/" + file, contents);
        QFile filler(folder + "/filler");
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        // QFile buffers its writes, so a full disk may show only when the buffer is flushed.
        // Flushing after each block makes the loop stop at the first block that does not fit.
        while (filler.write(block) == block.size() && filler.flush()) {}
        return true;
    }
    ~FullDisk()
    {
        // The lazy unmount succeeds even if a file on the disk is still open, and it frees the
        // mount point so that the temporary folder around it can be removed.
        if (!m_folder.isEmpty())
            ::umount2(m_folder.constData(), MNT_DETACH);
    }

private:
    QByteArray m_folder;
};

// Past a second, opens and closes the writing end of a FIFO every 50 ms,
// which wakes any reader that open() holds: a regression then fails the test
// instead of hanging it. An empty path watches nothing.
class FifoWatchdog
{
public:
    // With an empty path no thread is started, and stop() then returns false at once. The tests
    // can thus wrap the same code for the other kinds of node without a special case.
    explicit FifoWatchdog(const QString &path) : m_path(QFile::encodeName(path))
    {
        if (path.isEmpty())
            return;
        m_thread = std::thread([this] {
            // The lock is held except while waiting, so m_done and m_rescued are touched only
            // under it as long as the thread runs.
            std::unique_lock lock(m_mutex);
            auto wait = std::chrono::milliseconds(1000);
            // wait_for() returns the value of the predicate: false after a timeout, which runs the
            // body, and true once stop() has set m_done, which ends the thread. The first wait is
            // a full second, so normal quick reads are not disturbed.
            while (!m_wake.wait_for(lock, wait, [this] { return m_done; })) {
                wait = std::chrono::milliseconds(50);
                // For a FIFO without a reader, a non-blocking open for writing fails at once, so
                // the watchdog itself cannot hang. With a reader stuck in open(), it succeeds and
                // releases that reader; closing then gives the reader an end of file.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) { // only possible while someone has it open for reading
                    m_rescued = true;
                    ::close(fd);
                }
            }
        });
    }
    ~FifoWatchdog() { stop(); }
    // True if a reader had to be woken.
    bool stop()
    {
        {
            // The flag is set under the lock so that the thread cannot miss the wake-up between
            // testing it and going to sleep. The lock is released before join(), because the
            // thread needs it again to finish.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        // The test calls stop() for its answer and the destructor calls it again; by then the
        // thread is joined, and the second call just returns the same result.
        if (m_thread.joinable())
            m_thread.join();
        // No lock is needed here, since the thread has ended or was never started.
        return m_rescued;
    }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_rescued = false;
    std::thread m_thread;
};

// Sets environment variables for a scope; null unsets.
class EnvironmentGuard
{
public:
    void set(const char *name, const QByteArray &value)
    {
        // A null value stands for "was not set", which keeps an unset variable apart from one that
        // is set to nothing. The cases on XDG_CONFIG_DIRS depend on that difference.
        m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        // Undone in reverse order: if one name was set twice, its oldest saved value is put back
        // last and is the one that stays.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->second.isNull() ? qunsetenv(it->first) : qputenv(it->first, it->second);
    }

private:
    // Holds the pointer to the name, not a copy, so set() must be given a literal or another
    // string that outlives the guard.
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

// A window on stand-ins, except for the store, which is real.
struct RealStoreGame
{
    // Must stay declared before services, which is built from it; members are initialised in the
    // order of their declaration.
    GameFixture game;
    Services services;
    // Only the address of the store is kept, so the store has to outlive this object and the
    // window made from its services. The tests declare store, game and window in that order for
    // this reason.
    explicit RealStoreGame(SettingsStore &store) : services(game.services()) { services.settings = &store; }
};

// Plays a first game to the win with right answers; returns every question
// shown on the way, the one drawn at start-up first.
QList<QPair<int, int>> playFirstGame(Form1 &f)
{
    // The form must already be loaded, since the question on display is recorded before the game
    // is started.
    QList<QPair<int, int>> questions;
    auto current = [&] { return qMakePair(f.Text1->Text().toInt(), f.Text2->Text().toInt()); };
    questions << current();
    f.Command2_Click();
    f.Timer1->setEnabled(false); // ticks are the test's to give
    f.Timer1_Timer();            // the first one hides the panel
    f.Timer1->setEnabled(true);
    // The bound of 40 answers ends the loop if the game is never won, instead of hanging the test.
    // The helper itself does not report that; a caller that cares compares the caption afterwards.
    for (int answers = 0; answers < 40 && f.Label7->Caption() != "Tu as gagné !"; ++answers) {
        // A question is added only if it differs from the last one recorded, so the start-up
        // question is not listed twice when the game opens with it.
        if (current() != questions.last())
            questions << current();
        f.R_Click(qint16(current().first * current().second));
    }
    return questions;
}

} // namespace

// Qt Test runs the private slots as cases; a slot ending in _data supplies the rows for its
// namesake. Cases that touch files build them under a temporary folder of their own, and those
// that change the environment restore it, so they do not depend on the order they run in.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every case and every data row, which renews the rule for each of them. Messages
    // announced with ignoreMessage() are exempt, so a report that comes once too often fails the
    // case just as an unexpected one does.
    void init()
    {
        // Every report a case causes is expected by name; any other fails it.
        QTest::failOnWarning(QRegularExpression(".*"));
    }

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
        // This key was not written, so the caller's default comes back, although the file and its
        // section exist by now.
        QCOMPARE(other.ReadSetting("chiffrelune", "data", "aide", "1"), QString("1"));
        // Looks at the file without the store, which fixes its layout: the section becomes the
        // group and the key stands beneath it, as "data/limite".
        QSettings raw(dir.filePath("chiffrelune.ini"), QSettings::IniFormat);
        QCOMPARE(raw.value("data/limite").toString(), QString("7"));
        // Another executable name has its own values.
        QCOMPARE(other.ReadSetting("jeu", "data", "limite", "10"), QString("10"));
        // Written after the other store has already read its values; the reading below shows that
        // a value saved under one name does not leak into the other.
        store.WriteSetting("jeu", "data", "limite", "4");
        QCOMPARE(other.ReadSetting("chiffrelune", "data", "limite", "10"), QString("7"));
    }

    // Texts that an INI file cannot hold plainly: outer blanks would be trimmed, commas would make
    // a list, and a leading at sign marks QSettings' own typed values. They must return unchanged.
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("with blanks") << " 7 b ";
        QTest::newRow("with commas") << "1, 2";
        QTest::newRow("accents") << QString::fromUtf8("é");
        QTest::newRow("at sign") << "@Variant(x)";
        // An empty text is a value, not an absence: reading it must give "" and not the default
        // "10".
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

    void handEditedListReadsAsItsText()
    {
        // Written by hand without quotes, Qt reads a value with commas as a list.
        QTemporaryDir dir;
        writeFile(dir.filePath("chiffrelune.ini"), "[data]\nlimite=1, 2\nlimiteb=3,4,5\n");
        IniSettingsStore store(dir.path());
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("1, 2"));
        // The list is joined again with a comma and a blank, so the spacing of the file is not
        // preserved: "3,4,5" is read as "3, 4, 5".
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limiteb", "0"), QString("3, 4, 5"));
    }

    // ---- files that are not right

    void garbageFileIsSkippedThenReplaced_data()
    {
        QTest::addColumn<QByteArray>("garbage");
        QTest::newRow("unterminated section") << QByteArray("[data\nlimite=\"unterminated\n\x01\x02garbage=");
        // The first setting is well formed, yet it is not salvaged: one bad line discards the
        // whole file, and the test expects the default 10 rather than 5.
        QTest::newRow("line without an equals sign") << QByteArray("[data]\nlimite=5\nnot a setting\n");
        QTest::newRow("byte-order mark, then garbage") << QByteArray("\xEF\xBB\xBF[data]\nlimite=5\nnot a setting\n");
    }
    void garbageFileIsSkippedThenReplaced()
    {
        QFETCH(QByteArray, garbage);
        QTemporaryDir dir;
        const QString file = dir.filePath("chiffrelune.ini");
        writeFile(file, garbage);
        IniSettingsStore store(dir.path());
        expectIgnored("format incorrect", file); // once, for both reads
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("10"));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "zero", "1"), QString("1"));
        // The value is written, and the report says so: the unreadable
        // contents are gone, and none of them comes back as a value.
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QString("réglage enregistré, le fichier au format incorrect a été remplacé : \"zero\" (%1)")
                           .arg(file)));
        store.WriteSetting("chiffrelune", "data", "zero", "0");
        store.WriteSetting("chiffrelune", "data", "aide", "0"); // the file is sound now: nothing to report
        // Both written keys are there, in alphabetical order rather than in the order of writing.
        // The old limite=5 of two of the rows is gone with the rest of the contents.
        QCOMPARE(contents(file), QByteArray("[data]\naide=0\nzero=0\n"));
        // A new store has no memory of the bad file. It reads without a report, which shows that
        // the replacement on disk is well formed.
        IniSettingsStore fresh(dir.path());
        QCOMPARE(fresh.ReadSetting("chiffrelune", "data", "zero", "1"), QString("0"));
        QCOMPARE(fresh.ReadSetting("chiffrelune", "data", "limite", "10"), QString("10"));
    }

    void byteOrderMarkIsRead()
    {
        // As a Windows editor saves a file: a UTF-8 BOM and CRLF line ends.
        QTemporaryDir dir;
        const QString file = dir.filePath("chiffrelune.ini");
        // The carriage return belongs to the line end: the value must come out as "5", without a
        // stray character behind it.
        writeFile(file, "\xEF\xBB\xBF[data]\r\nlimite=5\r\nlimiteb=2\r\n");
        IniSettingsStore store(dir.path());
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("5"));
        store.WriteSetting("chiffrelune", "data", "zero", "0"); // silent: it is written, and nothing is lost
        IniSettingsStore fresh(dir.path());
        // This key was in the file before the write above, so finding it again shows that saving
        // one key keeps the others.
        QCOMPARE(fresh.ReadSetting("chiffrelune", "data", "limiteb", "0"), QString("2"));
        QCOMPARE(fresh.ReadSetting("chiffrelune", "data", "zero", "1"), QString("0"));
    }

    // Each row pairs an obstacle with the errno it must lead to. The report is then compared with
    // the system's text for that number, so a generic message would not pass.
    void writeFailureNamesItsCause_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("error");
        QTest::newRow("a file where the folder should be") << "file for folder" << ENOTDIR;
        QTest::newRow("a link into a missing folder") << "dangling link" << ENOENT;
        QTest::newRow("a folder that is not the user's to write") << "read-only folder" << EACCES;
        QTest::newRow("a full disk") << "full disk" << ENOSPC;
    }
    void writeFailureNamesItsCause()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, error);
        QTemporaryDir dir;
        QString user = dir.filePath("user");
        const QByteArray before = "[data]\nlimite=5\n";
        // Declared after dir so that it is destroyed first: the disk is unmounted before the
        // temporary folder that contains it is removed.
        FullDisk disk;
        if (obstacle == "file for folder") {
            writeFile(dir.filePath("blocked"), "");
            // A folder cannot be created below a regular file, so both making the user's folder
            // and opening the file in it fail with ENOTDIR.
            user = dir.filePath("blocked/config");
        } else if (obstacle == "dangling link") {
            QDir().mkpath(user);
            // The link exists but the folder of its target does not. The last check of this test
            // makes sure that the store does not create that folder by following the link.
            QVERIFY(QFile::link(dir.filePath("gone/config/chiffrelune.ini"), user + "/chiffrelune.ini"));
        } else if (obstacle == "read-only folder") {
            QDir().mkpath(user);
            QVERIFY(
                QFile::setPermissions(user, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        } else if (!disk.mount(user, "chiffrelune.ini", before)) {
            QSKIP("no file system can be mounted here");
        }
        // The listing is taken before the write and compared after it, so a temporary file left
        // behind would show. QDir::System is needed to list the dangling link as well.
        const QStringList present = QDir(user).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const QString file = user + "/chiffrelune.ini";
        IniSettingsStore store(user);
        // Optional because one row alone needs the change of identity. Being declared last, it is
        // undone first, before the disk is unmounted and the folder removed.
        std::optional<AsNobody> nobody;
        if (obstacle == "read-only folder")
            nobody.emplace(dir.path());
        expectNotSaved(systemText(error), "limite", file);
        store.WriteSetting("chiffrelune", "data", "limite", "7");
        // Nothing half-written, nothing left beside it, and the game reads on.
        QCOMPARE(QDir(user).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), present);
        // Reading must add no report of its own, as none is expected here. On the full disk the
        // old file is intact and still gives 5; the other rows have no readable file, so the
        // default 10 is returned.
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"),
                 QString(obstacle == "full disk" ? "5" : "10"));
        QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
    }

    // Four kinds of node at two places make eight rows. The place matters because the user's file
    // is also written to, while the administrator's is just read.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("atUsers"); // else at the administrator's
        for (const char *kind : {"FIFO", "folder", "device", "link loop"}) {
            QTest::addRow("%s at the user's file", kind) << QString(kind) << true;
            QTest::addRow("%s at the administrator's file", kind) << QString(kind) << false;
        }
    }
    void notARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, atUsers);
        QTemporaryDir dir;
        const QString user = dir.filePath("user"), system = dir.filePath("xdg");
        QDir().mkpath(user);
        QDir().mkpath(system);
        const QString node = (atUsers ? user : system) + "/chiffrelune.ini";
        QVERIFY(makeNode(kind, node));
        // A loop fails while the path is being resolved, before the kind of file can be known,
        // hence the system's text for ELOOP.
        const QString why = kind == "link loop" ? systemText(ELOOP) : notRegular;
        IniSettingsStore store(user, {system});
        RealStoreGame real(store);
        Form1 f(real.services);
        // Announced after the store and the window are built: creating them must not report
        // anything, the first read does.
        expectIgnored(why, node); // one line, for the four reads
        {
            FifoWatchdog watchdog(kind == "FIFO" ? node : QString());
            f.Form_Load();
            QVERIFY2(!watchdog.stop(), "start-up waited on the FIFO");
        }
        // The values shown are the game's defaults, the same as with no settings file at all.
        QCOMPARE(f.Text3->Text(), QString("10"));
        QCOMPARE(f.Text4->Text(), QString("0"));
        QCOMPARE(f.Check1->Value(), 1);
        QCOMPARE(f.Check2->Value(), 1);
        // An option changed: lost, and said so, where it would have gone.
        if (atUsers)
            expectNotSaved(why, "limite", node);
        {
            FifoWatchdog watchdog(kind == "FIFO" ? node : QString());
            // Changing the text is enough to trigger a write. With the node at the administrator's
            // place, it goes to the user's own file and succeeds without a report.
            f.Text3->setText("7");
            QVERIFY2(!watchdog.stop(), "the write waited on the FIFO");
        }
        // The node must survive the write: a store that saves by renaming a new file over the old
        // one would have replaced it.
        QVERIFY(isNode(kind, node));
        // The store below is new and has not reported anything yet, so the same line appears
        // again. In the other rows it is not given the administrator's folder and stays silent.
        if (atUsers)
            expectIgnored(why, node); // by the fresh store below
        QCOMPARE(IniSettingsStore(user).ReadSetting("chiffrelune", "data", "limite", "none"),
                 atUsers ? QString("none") : QString("7"));
    }

    void sizeBound_data()
    {
        QTest::addColumn<bool>("atUsers"); // else at the administrator's
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        const qint64 bound = 64 * 1024;
        for (bool atUsers : {true, false}) {
            const char *place = atUsers ? "user's" : "administrator's";
            // The bound is inclusive: a file of 65536 bytes is read, one of 65537 is refused.
            QTest::addRow("%s file at the bound", place) << atUsers << bound << true;
            QTest::addRow("%s file a byte over", place) << atUsers << bound + 1 << false;
            QTest::addRow("%s file of 100 MB", place) << atUsers << qint64(100) * 1000 * 1000 << false;
        }
    }
    void sizeBound()
    {
        QFETCH(bool, atUsers);
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString user = dir.filePath("user"), system = dir.filePath("xdg");
        const QString file = (atUsers ? user : system) + "/chiffrelune.ini";
        // The keys first, then a comment, or a hole, to the size.
        QByteArray head = "[data]\nlimite=5\n";
        // The comment pads the file to the exact size; the 2 counts its semicolon and line end.
        // For 65536 bytes, the 16 bytes of settings and 65518 letters leave exactly those two.
        if (size < 1024 * 1024)
            head += ";" + QByteArray(size - head.size() - 2, 'x') + "\n";
        writeFile(file, head);
        // Changes nothing for the padded files. The file of 100 MB is stretched here from its 16
        // bytes, which leaves a hole and avoids writing that much data.
        QVERIFY(QFile::resize(file, size));
        QDir().mkpath(user);
        IniSettingsStore store(user, {system});
        if (!read)
            expectIgnored(tooLarge, file); // once, for both reads
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString(read ? "5" : "10"));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "zero", "1"), QString("1"));
        // A file too large for the user's place is not replaced either.
        if (atUsers && !read)
            expectNotSaved(tooLarge, "zero", file);
        store.WriteSetting("chiffrelune", "data", "zero", "0");
        // The size is not compared when the user's own file was accepted, since the write has then
        // rewritten that very file.
        if (!atUsers || !read)
            QCOMPARE(QFileInfo(file).size(), size); // left as it was
        if (atUsers && !read)
            expectIgnored(tooLarge, file); // by the fresh store below
        // A write that was refused leaves nothing to read; in the other rows the user's file now
        // holds the 0, even where the administrator's file was too large.
        QCOMPARE(IniSettingsStore(user).ReadSetting("chiffrelune", "data", "zero", "none"),
                 QString(atUsers && !read ? "none" : "0"));
    }

    void readingCreatesNoFile()
    {
        // A sound file, one with a byte-order mark and one of garbage, read as
        // at start-up: no file is made for them anywhere, even for a moment.
        QTemporaryDir dir;
        const QString user = dir.filePath("user"), first = dir.filePath("first"), second = dir.filePath("second");
        writeFile(user + "/chiffrelune.ini", "[data]\nlimite=5\nnot a setting\n");
        writeFile(first + "/chiffrelune.ini", "\xEF\xBB\xBF[data]\nlimiteb=2\n");
        writeFile(second + "/chiffrelune.ini", "[data]\nzero=0\n");
        QDir().mkpath(dir.filePath("tmp"));
        EnvironmentGuard environment;
        // Set after dir was created and before the store is used, so that a temporary file made
        // while reading would land in a watched folder.
        environment.set("TMPDIR", QFile::encodeName(dir.filePath("tmp")));
        // Non-blocking, because the passing case is an empty queue: the read at the end must
        // return at once rather than wait for an event.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        // QDir::tempPath() follows TMPDIR and so normally names the first folder again; adding a
        // watch twice on one folder just renews it. A watch covers the entries directly inside its
        // folder.
        for (const QString &folder : {dir.filePath("tmp"), user, first, second, QDir::tempPath()})
            QVERIFY(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) >= 0);
        IniSettingsStore store(user, {first, second});
        expectIgnored("format incorrect", user + "/chiffrelune.ini");
        // The user's file is garbage, so its limite=5 does not count, and neither administrator's
        // file has the key. The three reads after it are answered by the first folder, the second
        // folder and the default.
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("10"));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limiteb", "0"), QString("2"));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "zero", "1"), QString("0"));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "aide", "1"), QString("1"));
        char events[4096];
        // No data and EAGAIN is the success: nothing was created or moved in. On failure the name
        // in the first event tells which file appeared.
        const ssize_t got = ::read(watch, events, sizeof events);
        QVERIFY2(got < 0 && errno == EAGAIN,
                 got > 0
                     ? qPrintable(QString("a file was made: %1").arg(reinterpret_cast<inotify_event *>(events)->name))
                     : "the watch failed");
    }

    void administratorsDoubtfulValues_data()
    {
        // The reports name FILE; the panel shows what the file gives, as it stands.
        QTest::addColumn<QByteArray>("contents");
        // One text per expected report; the test splits it at the first colon followed by a blank,
        // so a reason must not contain that pair itself.
        QTest::addColumn<QStringList>("reports"); // "why: entries"
        QTest::addColumn<QString>("text3");
        QTest::addColumn<QString>("text4");
        const QString table = "pas un nombre entier de 0 à 11: ", none = "aucune table à demander: ";
        QTest::newRow("a classroom's file")
            << QByteArray("[data]\nlimite=9\nlimiteb=2\nzero=1\naide=0\n") << QStringList() << "9"
            << "2";
        QTest::newRow("not a number") << QByteArray("[data]\nlimite=abc\n") << QStringList{table + "[data] limite=abc"}
                                      << "abc"
                                      << "0";
        QTest::newRow("tables out of range")
            << QByteArray("[data]\nlimite=15\nlimiteb=-3\n")
            << QStringList{table + "[data] limite=15", table + "[data] limiteb=-3"} << "15"
            << "-3";
        // The range includes 11, and equal bounds are accepted since they still leave one table.
        QTest::newRow("the panel's highest table")
            << QByteArray("[data]\nlimite=11\nlimiteb=11\n") << QStringList() << "11"
            << "11";
        QTest::newRow("one past it") << QByteArray("[data]\nlimiteb=12\n") << QStringList{table + "[data] limiteb=12"}
                                     << "10"
                                     << "12";
        QTest::newRow("a list") << QByteArray("[data]\nlimiteb=2,3\n") << QStringList{table + "[data] limiteb=2, 3"}
                                << "10"
                                << "2, 3";
        // Such keys are reported and also have no effect: the panel shows the defaults 10 and 0,
        // not the 9 and 2 of the file.
        QTest::newRow("keys outside the section")
            << QByteArray("limite=9\n[autre]\nlimiteb=2\n")
            << QStringList{"hors de la section [data]: limite=9", "hors de la section [data]: [autre] limiteb=2"}
            << "10"
            << "0";
        QTest::newRow("an unknown key") << QByteArray("[data]\nlimit=9\n")
                                        << QStringList{"clé inconnue: [data] limit=9"} << "10"
                                        << "0";
        QTest::newRow("a switch neither 0 nor 1")
            << QByteArray("[data]\nzero=2\naide=oui\n")
            << QStringList{"ni 0 ni 1: [data] aide=oui", "ni 0 ni 1: [data] zero=2"} << "10"
            << "0";
        // The lowest table, 5, lies above the highest, 3, so nothing is left to ask. Both values
        // are valid alone, which is why the two are reported together in one line.
        QTest::newRow("bounds reversed") << QByteArray("[data]\nlimite=3\nlimiteb=5\n")
                                         << QStringList{none + "[data] limite=3 limiteb=5"} << "3"
                                         << "5";
        // With limiteb at its default 0 the tables are 0 and 1, and zero=1 avoids both. The report
        // lists the keys the file gives, not the defaults that play a part.
        QTest::newRow("only the avoided factors")
            << QByteArray("[data]\nlimite=1\nzero=1\n") << QStringList{none + "[data] limite=1 zero=1"} << "1"
            << "0";
        // The default highest table is also 10, so 10 is the one table left, and it is avoided
        // although the file does not mention zero.
        QTest::newRow("only 10, avoided by default")
            << QByteArray("[data]\nlimiteb=10\n") << QStringList{none + "[data] limiteb=10"} << "10"
            << "10";
        // The counterpart of the row with zero=1: the same bounds draw no report once 0 and 1 may
        // be asked.
        QTest::newRow("0 and 1 without avoiding them")
            << QByteArray("[data]\nlimite=1\nzero=0\n") << QStringList() << "1"
            << "0";
        QTest::newRow("the record's section")
            << QByteArray("[carnet]\ndossier=/srv/carnets/%u\nactif=1\n") << QStringList() << "10"
            << "0";
        QTest::newRow("the record's switch as a word")
            << QByteArray("[carnet]\nactif=oui\nsuivi=1\n")
            << QStringList{"ni 0 ni 1: [carnet] actif=oui", "clé inconnue: [carnet] suivi=1"} << "10"
            << "0";
        QTest::newRow("the révision's switch") << QByteArray("[carnet]\nrevision=1\n") << QStringList() << "10"
                                               << "0";
        QTest::newRow("the révision's switch as a word")
            << QByteArray("[carnet]\nrevision=oui\n") << QStringList{"ni 0 ni 1: [carnet] revision=oui"} << "10"
            << "0";
    }
    void administratorsDoubtfulValues()
    {
        // Within this test the fetched value hides the helper function of the same name.
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, reports);
        QFETCH(QString, text3);
        QFETCH(QString, text4);
        QTemporaryDir dir;
        const QString file = dir.filePath("xdg/chiffrelune.ini");
        writeFile(file, contents);
        for (const QString &line : reports) {
            // For example, "ni 0 ni 1: [data] zero=2" gives the reason "ni 0 ni 1" and the entries
            // "[data] zero=2".
            const qsizetype colon = line.indexOf(": ");
            expectDoubtful(line.left(colon), line.mid(colon + 2), file);
        }
        {
            IniSettingsStore store(dir.filePath("user"), {dir.filePath("xdg")});
            RealStoreGame real(store);
            Form1 f(real.services);
            f.Form_Load(); // four reads, each report once
            QCOMPARE(f.Text3->Text(), text3);
            QCOMPARE(f.Text4->Text(), text4);
        }
        // The same in the user's own file is the user's business: no report.
        writeFile(dir.filePath("user/chiffrelune.ini"), contents);
        // No administrator's folder is given and no report is announced, so one warning about the
        // user's values would fail the row. The odd values must still be shown as they stand.
        IniSettingsStore store(dir.filePath("user"));
        RealStoreGame real(store);
        Form1 f(real.services);
        f.Form_Load();
        QCOMPARE(f.Text3->Text(), text3);
    }

    void unreadableAdministratorsFileIsSkipped()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath("first/chiffrelune.ini"), second = dir.filePath("second/chiffrelune.ini");
        writeFile(first, "[data]\nlimite=5\n");
        writeFile(second, "[data]\nlimite=3\n");
        QVERIFY(QFile::setPermissions(first, QFileDevice::Permissions()));
        // Root would read the file in spite of its empty mode; as nobody it is refused. The guard
        // comes after the files are prepared, which nobody could not do.
        AsNobody nobody(dir.path());
        if (QFile(first).open(QIODevice::ReadOnly))
            QSKIP("the file stays readable here");
        IniSettingsStore store(dir.filePath("user"), {dir.filePath("first"), dir.filePath("second")});
        expectIgnored(systemText(EACCES), first);
        // The refusal must not end the search: the value is the 3 of the second file. The read
        // after it falls back to the default and does not repeat the report.
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("3"));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limiteb", "0"), QString("0"));
    }

    // ---- the administrator's defaults

    void precedence_data()
    {
        // Each place: no file (null), a file without the key ("-"), or the value.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("read");
        // A null string means no file, which is not the same as the empty string of the last row.
        const QString none, without = "-";
        QTest::newRow("user's file first") << "7"
                                           << "5"
                                           << "3"
                                           << "7";
        QTest::newRow("user's file alone") << "7" << none << none << "7";
        QTest::newRow("first folder next") << none << "5"
                                           << "3"
                                           << "5";
        QTest::newRow("first folder, user's file without the key") << without << "5"
                                                                   << "3"
                                                                   << "5";
        QTest::newRow("second folder last") << without << without << "3"
                                            << "3";
        QTest::newRow("second folder, first missing") << none << none << "3"
                                                      << "3";
        QTest::newRow("user's file over the second") << "7" << without << "3"
                                                     << "7";
        QTest::newRow("nowhere: the default") << without << without << without << "10";
        QTest::newRow("no file: the default") << none << none << none << "10";
        // An empty value in the user's file is still a value, so it hides the administrator's 5
        // and is returned as it is.
        QTest::newRow("an empty value counts") << ""
                                               << "5" << none << "";
    }
    void precedence()
    {
        QFETCH(QString, user);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, read);
        QTemporaryDir dir;
        const QStringList folders = {dir.filePath("user"), dir.filePath("first"), dir.filePath("second")};
        const QStringList values = {user, first, second};
        for (int i = 0; i < 3; ++i) {
            // Tests for null rather than for empty; otherwise the row with the empty value would
            // write no file and read 5.
            if (values[i].isNull())
                continue;
            // A dash writes another key, so the file and its section exist but the search has to
            // go on to the next place.
            const QByteArray line = values[i] == "-" ? "aide=0\n" : "limite=" + values[i].toUtf8() + "\n";
            writeFile(folders[i] + "/chiffrelune.ini", "[data]\n" + line);
        }
        IniSettingsStore store(folders[0], folders.mid(1));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), read);
    }

    void foldersFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("dirs"); // XDG_CONFIG_DIRS; null: unset
        QTest::addColumn<QStringList>("files");
        QTest::newRow("unset") << QByteArray() << QStringList{"/etc/xdg/jeu.ini"};
        // A variable set to nothing counts as unset, so both rows expect the standard folder.
        QTest::newRow("empty") << QByteArray("") << QStringList{"/etc/xdg/jeu.ini"};
        QTest::newRow("in order") << QByteArray("/b:/a") << QStringList{"/b/jeu.ini", "/a/jeu.ini"};
        QTest::newRow("relative and empty entries left out, slashes cleaned")
            << QByteArray("rel::/a/:/b//c") << QStringList{"/a/jeu.ini", "/b/c/jeu.ini"};
        QTest::newRow("once each, never the user's own folder")
            << QByteArray("/a:/home/u/conf:/a") << QStringList{"/a/jeu.ini"};
    }
    void foldersFromTheEnvironment()
    {
        QFETCH(QByteArray, dirs);
        QFETCH(QStringList, files);
        EnvironmentGuard environment;
        environment.set("XDG_CONFIG_HOME", "/home/u/conf");
        environment.set("XDG_CONFIG_DIRS", dirs);
        // Built without folders, the store takes them from the environment, so the variables must
        // be set before this line. The paths are merely compared; none of the files needs to
        // exist.
        IniSettingsStore store;
        QCOMPARE(store.fileFor("jeu"), QString("/home/u/conf/jeu.ini"));
        QCOMPARE(store.systemFilesFor("jeu"), files);
    }

    // The XDG rules: a relative XDG_CONFIG_HOME is ignored, the home folder
    // comes from the password database without HOME, and the root folder is
    // no one's home ("-" unsets).
    void userFileFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("file"); // "$PW" is the password database's home folder
        QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/home/u/conf") << QByteArray("/home/u")
                                         << "/home/u/conf/jeu.ini";
        QTest::newRow("relative XDG_CONFIG_HOME ignored")
            << QByteArray("conf") << QByteArray("/home/u") << "/home/u/.config/jeu.ini";
        QTest::newRow("HOME unset") << QByteArray("-") << QByteArray("-") << "$PW/.config/jeu.ini";
        QTest::newRow("relative HOME") << QByteArray("-") << QByteArray("maison") << "$PW/.config/jeu.ini";
        // XDG_CONFIG_HOME is set but empty here, unlike the dash that unsets it. With no usable
        // home the path of the file is empty, and the test goes on to check how a write reports
        // that.
        QTest::newRow("HOME the root folder: no file") << QByteArray("") << QByteArray("/") << "";
    }
    void userFileFromTheEnvironment()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, file);
        EnvironmentGuard environment;
        environment.set("XDG_CONFIG_HOME", configHome == "-" ? QByteArray() : configHome);
        environment.set("HOME", home == "-" ? QByteArray() : home);
        const passwd *entry = getpwuid(geteuid());
        QVERIFY(entry && entry->pw_dir);
        // Those rows expect a file below the home folder, which cannot hold for a user whose entry
        // names the root folder.
        if (file.startsWith("$PW") && QDir::cleanPath(entry->pw_dir) == "/")
            QSKIP("this user's home is the root folder");
        IniSettingsStore store;
        // replace() changes the fetched text in place. The test for an empty text below still
        // works, because rows that name a file stay non-empty after it.
        QCOMPARE(store.fileFor("jeu"), file.replace("$PW", QDir::cleanPath(entry->pw_dir)));
        if (file.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^réglage non enregistré, aucun dossier personnel : \"limite\""));
            store.WriteSetting("jeu", "data", "limite", "4");
        }
    }

    void administratorsFileReadThroughTheEnvironment()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("school/chiffrelune.ini"), "[data]\nlimite=6\n");
        EnvironmentGuard environment;
        environment.set("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home")));
        // The first folder does not exist. It is passed over without a report, and the value comes
        // from the second.
        environment.set("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("none") + ":" + dir.filePath("school")));
        IniSettingsStore store;
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("6"));
        // The write creates the user's folder and file. From then on the user's 4 hides the
        // school's 6, which stays in its own file.
        store.WriteSetting("chiffrelune", "data", "limite", "4");
        QCOMPARE(contents(dir.filePath("home/chiffrelune.ini")), QByteArray("[data]\nlimite=4\n"));
        QCOMPARE(store.ReadSetting("chiffrelune", "data", "limite", "10"), QString("4"));
    }

    void administratorsFileIsNeverWritten_data()
    {
        QTest::addColumn<bool>("userWritable");
        QTest::newRow("user's folder writable") << true;
        QTest::newRow("user's folder not writable") << false;
    }
    void administratorsFileIsNeverWritten()
    {
        QFETCH(bool, userWritable);
        QTemporaryDir dir;
        const QString system = dir.filePath("xdg/chiffrelune.ini");
        const QByteArray classroom = "[data]\nlimite=9\nlimiteb=2\nzero=1\n";
        writeFile(system, classroom);
        // Noted before the game runs, to catch a rewrite that puts back the same bytes and would
        // pass the comparison of contents.
        const QDateTime modified = QFileInfo(system).lastModified();
        if (!userWritable)
            writeFile(dir.filePath("blocked"), "");
        // In the second row the folder would lie below a regular file, so a failing save must not
        // make the store turn to the administrator's file instead.
        const QString user = dir.filePath(userWritable ? "user" : "blocked/user");
        const QString userFile = user + "/chiffrelune.ini";
        IniSettingsStore store(user, {dir.filePath("xdg")});
        RealStoreGame real(store);
        Form1 f(real.services);
        f.Form_Load();
        f.show();
        // The mouse click further down is sent to a real widget, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        playFirstGame(f);
        QCOMPARE(contents(system), classroom); // after a game
        if (!userWritable) {
            // One report per option changed below. Since further warnings fail the test, this also
            // shows that Command1_Click() does not try to save again with a failure.
            for (const char *key : {"limite", "limiteb", "zero", "aide"})
                expectNotSaved(systemText(ENOTDIR), key, userFile);
        }
        f.Text3->setText("6");
        f.Text4->setText("3");
        // The classroom file has zero=1, so the box starts checked and one click saves zero=0.
        QTest::mouseClick(f.Check1->widget(), Qt::LeftButton);
        f.Check2->setValue(0);
        f.Command1_Click();
        QCOMPARE(contents(system), classroom); // after the options changed
        QCOMPARE(QFileInfo(system).lastModified(), modified);
        QCOMPARE(QFileInfo(dir.filePath("xdg")).isDir(), true);
        // Nothing may be left beside the file either, such as a temporary file from an attempted
        // save.
        QCOMPARE(QDir(dir.filePath("xdg")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"chiffrelune.ini"});
        if (userWritable)
            QCOMPARE(contents(userFile), QByteArray("[data]\naide=0\nlimite=6\nlimiteb=3\nzero=0\n"));
        else
            QVERIFY(!QFileInfo::exists(userFile));
    }

    void classroomDefaults()
    {
        // A school wants tables 2 to 9, with 0, 1 and 10 avoided, for every pupil.
        QTemporaryDir dir;
        writeFile(dir.filePath("xdg/chiffrelune.ini"), "[data]\nlimite=9\nlimiteb=2\nzero=1\n");
        IniSettingsStore store(dir.filePath("new-pupil"), {dir.filePath("xdg")});
        RealStoreGame real(store);
        Form1 f(real.services);
        f.Form_Load();
        QCOMPARE(f.Text3->Text(), QString("9"));
        QCOMPARE(f.Text4->Text(), QString("2"));
        QCOMPARE(f.Check1->Value(), 1);
        // The school's file does not set this one, so the default applies.
        QCOMPARE(f.Check2->Value(), 1);
        const auto questions = playFirstGame(f);
        QCOMPARE(f.Label7->Caption(), QString("Tu as gagné !"));
        // Guards the loop below, which would prove little if the game had shown just a few
        // questions.
        QVERIFY(questions.size() >= 10);
        for (const auto &[first, second] : questions) {
            const QString shown = QString("%1 X %2").arg(first).arg(second);
            QVERIFY2(second >= 2 && second <= 9, qPrintable(shown));
            QVERIFY2(first != 0 && first != 1 && first != 10, qPrintable(shown));
        }
        QVERIFY(!QFileInfo::exists(dir.filePath("new-pupil/chiffrelune.ini"))); // a game alone writes nothing
    }

    void gameOnARealStore()
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        GameFixture game;
        Services services = game.services();
        services.settings = &store;
        {
            // The first window is destroyed at the end of the block, so what the second one shows
            // can come only through the store.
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
        // The game keeps this bound one above the table typed in the panel, 8 for 7, while the
        // lower bound is kept as typed.
        QCOMPARE(again.Limite.value(), 8);
        QCOMPARE(again.LimiteB.value(), 3);
        QCOMPARE(again.Check2->Value(), 0);
    }

    void applicationName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "chiffrelune"
                               << "chiffrelune";
        QTest::newRow("extension") << "chiffrelune.exe"
                                   << "chiffrelune";
        // Only the last extension is removed, so a version inside the name stays: "jeu.v2.bin"
        // gives "jeu.v2".
        QTest::newRow("two dots") << "jeu.v2.bin"
                                  << "jeu.v2";
        // A dot at the very start does not begin an extension; cutting there would leave an empty
        // name.
        QTest::newRow("leading dot") << ".cache"
                                     << ".cache";
    }
    void applicationName()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(applicationNameOf(file), name);
    }
};

// Generates main() with the application object that the windows in these cases need. The moc
// output is included after it because the class with Q_OBJECT is declared in a source file, not in
// a header.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
