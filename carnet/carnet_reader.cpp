// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/carnet_reader.h"

#include "carnet/profiles.h"

#include "carnet/location.h"
#include "carnet/read_guard.h"
#include "carnet/schema.h"

#include "services/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace CarnetReader {
namespace {

// Small enough that a game's write waits for none of them (about a millisecond each).
constexpr int Batch = 1000;

// Qt keeps its connections in one registry keyed by name, and adding a second under a name in use
// replaces the first. The atomic counter gives each call its own name, carnet-reader-1, then
// carnet-reader-2, so reads that overlap, even on different threads, stay apart.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("carnet-reader-%1").arg(++counter);
}

// A non-empty error is what turns ok() false. Nothing is undone here: answers already handed to
// the caller stay with it.
QString fail(CarnetContents &contents, const QString &text, const QString &detail = {})
{
    contents.error = text;
    contents.detail = detail;
    return text;
}

// What went wrong with the statement SQLite just failed, for the window.
QString failure(sqlite3 *connection, const ReadGuard &guard)
{
    if (guard.exhausted())
        return QStringLiteral("Ce carnet demande trop de travail pour être lu.");
    if (sqlite3_errcode(connection) == SQLITE_TOOBIG)
        return QStringLiteral("Ce carnet contient une valeur trop longue.");
    return QStringLiteral("Ce carnet ne peut pas être lu.");
}

// The stored value as it is: a whole number stays whole (all 64 bits), text
// stays text.
QVariant value(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
    }
}

using Row = std::function<void(const CarnetAnswer &)>;

// The schema's version, which must be one of ours or a later program's.
bool checkVersion(QSqlDatabase &db, sqlite3 *connection, ReadGuard &guard, CarnetContents &contents)
{
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        fail(contents,
             guard.exhausted() ? failure(connection, guard) : QStringLiteral("Ce fichier n'est pas un carnet lisible."),
             version.lastError().text());
        return false;
    }
    contents.schemaVersion = version.value(0).toInt();
    version.finish();
    if (contents.schemaVersion < 1) {
        fail(contents, QStringLiteral("Ce fichier n'est pas un carnet de Chiffrelune."));
        return false;
    }
    contents.newerThanProgram = contents.schemaVersion > CarnetSchemaVersion;
    return true;
}

bool readLastGame(QSqlDatabase &db, sqlite3 *connection, ReadGuard &guard, CarnetContents &contents)
{
    QSqlQuery games(db);
    if (!games.exec(QStringLiteral("SELECT max(debut) FROM partie"))) {
        fail(contents, failure(connection, guard), games.lastError().text());
        return false;
    }
    if (games.next())
        contents.lastGame = games.value(0).toString();
    return true;
}

// One batch of answers after the row `after`: the rows read, or -1 on a failure.
int readBatch(sqlite3_stmt *statement, qint64 &after, bool all, const Row &row)
{
    auto text = [statement](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    };
    sqlite3_bind_int64(statement, 1, after);
    int fetched = 0, step;
    CarnetAnswer answer;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        ++fetched;
        after = sqlite3_column_int64(statement, 0);
        answer.date = text(1);
        answer.game = value(statement, 2);
        answer.first = value(statement, 3);
        answer.second = value(statement, 4);
        answer.cell = value(statement, 5);
        answer.right = value(statement, 6);
        answer.durationMs = value(statement, 7);
        answer.speed = all ? text(8) : QString();
        row(answer);
    }
    return step == SQLITE_DONE ? fetched : -1;
}

// The answers in batches of Batch rows, each its own read transaction.
void readAnswers(sqlite3 *connection, ReadGuard &guard, CarnetContents &contents, const Row &row, Columns columns)
{
    const bool all = columns == Columns::All;
    // No condition on the date: a row whose date is NULL or not a text is
    // still an answer the file holds, and the period is CarnetFigures'.
    const QByteArray sql =
        QStringLiteral("SELECT id, date, %1, premier, second, reponse, juste, duree_ms, %2 "
                       "FROM reponse WHERE id > ?1 ORDER BY id LIMIT %3")
            .arg(all ? QStringLiteral("partie") : QStringLiteral("0"),
                 all && contents.schemaVersion >= 2 ? QStringLiteral("vitesse") : QStringLiteral("''"))
            .arg(Batch)
            .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        fail(contents, failure(connection, guard), QString::fromUtf8(sqlite3_errmsg(connection)));
        sqlite3_finalize(statement);
        return;
    }
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        guard.renew();
        const int fetched = readBatch(statement, after, all, row);
        if (fetched < 0)
            fail(contents, failure(connection, guard), QString::fromUtf8(sqlite3_errmsg(connection)));
        // Ends the read transaction before the next batch.
        sqlite3_reset(statement);
        if (fetched < Batch)
            break;
    }
    sqlite3_finalize(statement);
}

// Run on a connection just opened, before anything else is: the defences,
// then the checks, then the reading.
void readFile(QSqlDatabase &db, CarnetContents &contents, const Row &row, Columns columns)
{
    // The answers through SQLite itself, under the driver's connection: Qt's
    // result makes a variant of every value, which reads a large carnet
    // between two and three times slower (100 000 answers: 22 to 25 ms here,
    // 62 to 66 ms through a forward-only QSqlQuery; bench_carnet_window read).
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."), QStringLiteral("no SQLite handle"));
        return;
    }
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    ReadGuard guard(connection);
    if (!guard.ok()) {
        fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."), guard.why());
        return;
    }
    if (!checkVersion(db, connection, guard, contents))
        return;
    guard.renew();
    if (const QString refused = checkTables(connection, contents.schemaVersion); !refused.isEmpty()) {
        fail(contents, failure(connection, guard), refused);
        return;
    }
    guard.renew();
    if (!readLastGame(db, connection, guard, contents))
        return;
    readAnswers(connection, guard, contents, row, columns);
}

} // namespace
} // namespace CarnetReader

QString CarnetContents::report() const
{
    return QDir::toNativeSeparators(path) + QStringLiteral(" : ") + error
        + (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
}

namespace CarnetReader {

namespace {

// How many times, and how long between them, a carnet that is busy or
// momentarily unopenable is tried again before it is said unreadable: about
// a second and a half in all, beside SQLite's own wait for a lock.
constexpr int RetryPausesMs[] = {50, 100, 200, 400, 800};
constexpr int ReaderBusyTimeoutMs = 1000;

// The file as this reader last saw it, to tell whether it changed meanwhile.
struct Seen
{
    bool regular = false;
    bool walFormat = false; // an earlier version's WAL carnet
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    QByteArray header;

    bool operator==(const Seen &other) const
    {
        return regular == other.regular && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && header == other.header;
    }
};

// Looked at without blocking: a FIFO put in the file's place meanwhile is not waited on.
Seen look(const QString &path)
{
    Seen seen;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return seen;
    struct stat entry;
    if (fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode)) {
        seen.regular = true;
        seen.device = entry.st_dev;
        seen.inode = entry.st_ino;
        seen.size = entry.st_size;
        seen.modified = entry.st_mtim;
        char header[100];
        const ssize_t got = pread(fd, header, sizeof header, 0);
        if (got > 0)
            seen.header = QByteArray(header, int(got));
        // The file format's write and read versions, 2 for WAL.
        seen.walFormat = got >= 20 && seen.header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
    }
    ::close(fd);
    return seen;
}

bool nonEmpty(const QString &path)
{
    struct stat entry;
    return stat(QFile::encodeName(path).constData(), &entry) == 0 && entry.st_size > 0;
}

// Whether what SQLite said may pass: a lock held, a file being replaced or
// not yet readable, a journal a writer has not yet removed. On a share,
// whose locks another machine may not see, a read in the middle of a
// write can also look corrupt.
bool mayPass(int code, bool share)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PROTOCOL: return true;
    case SQLITE_READONLY:
        return code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY || code == SQLITE_READONLY_CANTINIT;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return share;
    default: return false;
    }
}

int codeOf(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData()))
            return sqlite3_extended_errcode(connection);
    return db.lastError().nativeErrorCode().toInt();
}

// One attempt at the file, on a connection of its own: SQLite's error code,
// SQLITE_OK when it was read. The first `handedOn` answers were handed on
// by an earlier attempt, and are skipped.
int readOnce(const QFileInfo &file, bool immutable, CarnetContents &contents, qint64 &handedOn, const Row &row,
             Columns columns)
{
    const QString path = file.filePath();
    int code = SQLITE_OK;
    qint64 seen = 0;
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(ReaderBusyTimeoutMs);
        if (immutable) {
            db.setDatabaseName(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?immutable=1"));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        } else {
            db.setDatabaseName(path);
        }
        db.setConnectOptions(options);
        if (!db.open()) {
            code = db.lastError().nativeErrorCode().toInt();
            fail(contents, QStringLiteral("Ce carnet ne peut pas être ouvert."), db.lastError().text());
        } else {
            readFile(
                db, contents,
                [&](const CarnetAnswer &answer) {
                    if (++seen <= handedOn)
                        return;
                    ++handedOn;
                    row(answer);
                },
                columns);
            if (!contents.ok())
                code = codeOf(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return code;
}

} // namespace

CarnetContents forEachAnswer(const QString &path, const std::function<void(const CarnetAnswer &)> &row, Columns columns)
{
    CarnetContents contents;
    contents.path = path;
    const QFileInfo file(path);
    if (!file.exists()) {
        fail(contents, QStringLiteral("Ce carnet n'existe pas encore."));
        return contents;
    }
    // A FIFO or a device would hang or be read as garbage: never opened.
    if (!file.isFile()) {
        fail(contents, QStringLiteral("Ce chemin n'est pas un fichier ordinaire."));
        return contents;
    }
    const bool share = onShare(file.absolutePath());
    // A retry starts the file again: the answers already handed on are skipped.
    qint64 handedOn = 0;
    for (int attempt = 0;; ++attempt) {
        const Seen before = look(path);
        // Reading never makes a file beside the carnet. SQLite would make an
        // earlier version's WAL carnet a -shm and a -wal, or fail where it may
        // not: one whose answers are all in the file is read as it stands
        // (immutable), and found changed after the read, read again.
        const bool wal = before.walFormat;
        const bool walHeld = wal && QFileInfo::exists(path + QStringLiteral("-shm"));
        if (wal && !walHeld && nonEmpty(path + QStringLiteral("-wal"))) {
            fail(contents,
                 QStringLiteral("Ce carnet ne peut pas être lu sans écrire à côté de lui ; la prochaine "
                                "partie le rendra lisible."),
                 QStringLiteral("WAL sans -shm"));
            return contents;
        }
        const bool immutable = wal && !walHeld;
        contents = CarnetContents();
        contents.path = path;
        const int code = readOnce(file, immutable, contents, handedOn, row, columns);
        // Read without a lock: a game that began meanwhile may have changed it.
        const bool changed = immutable && !(look(path) == before);
        // A file still empty is a first game's, whose tables come next.
        const bool making = before.regular && before.size == 0;
        if ((contents.ok() && !changed) || attempt == int(std::size(RetryPausesMs))
            || (!changed && !making && !mayPass(code, share)))
            break;
        QThread::msleep(RetryPausesMs[attempt]);
    }
    return contents;
}

namespace {

struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
};

// Why a file found in a class folder is not taken, or empty when it is: it
// must be a regular file (never followed through a link) that begins as an
// SQLite file. Opened without following a link and without blocking on a
// FIFO, and only its first bytes read.
QString notACarnet(const QString &path, Identity &identity)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (::lstat(name.constData(), &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("lien symbolique, non suivi");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    char head[16] = {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const ssize_t got = regular ? ::read(fd, head, sizeof head) : 0;
    ::close(fd);
    if (!regular)
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    // Empty, it is a first game making it: the reader waits for its tables.
    if (got != 0 && (got != ssize_t(sizeof head) || std::memcmp(head, "SQLite format 3", sizeof head) != 0))
        return QStringLiteral("ce n'est pas un fichier SQLite");
    identity = {status.st_dev, status.st_ino};
    return {};
}

} // namespace

namespace {

struct Found
{
    QString path;
    bool checked = false; // found in a folder, not named on the command line
    Identity identity;
};

void leave(QStringList &lines, const QString &path, const QString &why)
{
    lines << QDir::toNativeSeparators(path) + QStringLiteral(" : ") + why;
}

// A class folder's *.sqlite files and each subfolder's carnet.sqlite, by name.
void scanFolder(const QString &path, std::vector<Found> &found, QStringList &lines, QStringList *withoutCarnet)
{
    auto take = [&](const QString &file) {
        Identity identity;
        const QString why = notACarnet(file, identity);
        if (why.isEmpty())
            found.push_back({file, true, identity});
        else
            leave(lines, file, why);
    };
    for (const QFileInfo &entry :
         QDir(path).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const bool carnetName = entry.fileName().endsWith(QLatin1String(".sqlite"));
        if (entry.isSymLink()) {
            // A link may lead out of the class, or to another child's carnet.
            if (carnetName || entry.isDir())
                leave(lines, entry.filePath(), QStringLiteral("lien symbolique, non suivi"));
        } else if (entry.isDir()) {
            const QString inner = QDir(entry.filePath()).filePath(QStringLiteral("carnet.sqlite"));
            struct stat status
            {};
            if (::lstat(QFile::encodeName(inner).constData(), &status) == 0)
                take(inner);
            else if (errno == ENOENT && withoutCarnet)
                *withoutCarnet << entry.filePath();
        } else if (carnetName) {
            take(entry.filePath());
        }
    }
}

// Two names of one file (a hard link) cannot both be that child's: both are left out.
QStringList withoutSecondNames(const std::vector<Found> &found, QStringList &lines)
{
    std::map<std::pair<dev_t, ino_t>, std::vector<const Found *>> names;
    for (const Found &file : found)
        if (file.checked)
            names[{file.identity.device, file.identity.inode}].push_back(&file);
    QStringList files;
    for (const Found &file : found) {
        const std::vector<const Found *> *same =
            file.checked ? &names[{file.identity.device, file.identity.inode}] : nullptr;
        if (same && same->size() > 1) {
            const Found *other = same->front() != &file ? same->front() : same->back();
            leave(lines, file.path, QStringLiteral("même fichier que %1").arg(QDir::toNativeSeparators(other->path)));
        } else {
            files << file.path;
        }
    }
    return files;
}

} // namespace

QStringList carnetFiles(const QStringList &paths, QStringList *leftOut, QStringList *withoutCarnet)
{
    std::vector<Found> found;
    QStringList lines;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir())
            scanFolder(path, found, lines, withoutCarnet);
        else
            found.push_back({path, false, {}}); // named by whoever runs the program: taken as it is
    }
    const QStringList files = withoutSecondNames(found, lines);
    if (leftOut)
        *leftOut << lines;
    return files;
}

QString childName(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName() == QLatin1String("carnet.sqlite")) {
        if (const QString child = profileNameOfCarnet(path); !child.isEmpty())
            return child; // a brother's or sister's carnet, by their first name
        const QString folder = info.absoluteDir().dirName();
        if (!folder.isEmpty())
            return folder;
    }
    const QString name = info.fileName();
    return name.endsWith(QLatin1String(".sqlite")) ? name.chopped(7) : name;
}

QString ownCarnetPath(SettingsStore &settings, const QString &appName)
{
    return CarnetLocation::from(settings, appName).file;
}

} // namespace CarnetReader
