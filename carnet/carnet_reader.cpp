// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/carnet_reader.h"

#include "carnet/location.h"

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
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>


namespace CarnetReader {
namespace {

// Small enough that a game's write waits for none of them (about a millisecond each).
constexpr int Batch = 1000;

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("carnet-reader-%1").arg(++counter);
}

QString fail(CarnetContents &contents, const QString &text, const QString &detail = {})
{
    contents.error = text;
    contents.detail = detail;
    return text;
}

void readFile(QSqlDatabase &db, CarnetContents &contents, const std::function<void(const CarnetAnswer &)> &row,
              const QDateTime &since, Columns columns)
{
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        fail(contents, QStringLiteral("Ce fichier n'est pas un carnet lisible."), version.lastError().text());
        return;
    }
    contents.schemaVersion = version.value(0).toInt();
    version.finish();
    if (contents.schemaVersion < 1) {
        fail(contents, QStringLiteral("Ce fichier n'est pas un carnet de Chiffrelune."));
        return;
    }
    contents.newerThanProgram = contents.schemaVersion > CurrentSchema;

    QSqlQuery games(db);
    if (!games.exec(QStringLiteral("SELECT max(debut) FROM partie"))) {
        fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."), games.lastError().text());
        return;
    }
    if (games.next())
        contents.lastGame = games.value(0).toString();
    games.finish();

    // The answers through SQLite itself, under the driver's connection: Qt's
    // result makes a variant of every value, which reads a large carnet
    // several times slower.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."), QStringLiteral("no SQLite handle"));
        return;
    }
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    const bool all = columns == Columns::All;
    const QByteArray sql =
        QStringLiteral("SELECT id, date, %1, premier, second, reponse, juste, duree_ms, %2 "
                       "FROM reponse WHERE id > ?1 AND date >= ?2 ORDER BY id LIMIT %3")
            .arg(all ? QStringLiteral("partie") : QStringLiteral("0"),
                 all && contents.schemaVersion >= 2 ? QStringLiteral("vitesse") : QStringLiteral("''"))
            .arg(Batch)
            .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."), QString::fromUtf8(sqlite3_errmsg(connection)));
        sqlite3_finalize(statement);
        return;
    }
    const QByteArray from = since.isValid() ? storedDate(since).toUtf8() : QByteArray("");
    auto text = [statement](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    };
    auto number = [statement](int column) {
        return sqlite3_column_type(statement, column) == SQLITE_INTEGER
            ? QVariant(qlonglong(sqlite3_column_int64(statement, column)))
            : QVariant(sqlite3_column_double(statement, column));
    };
    qint64 last = -1;
    CarnetAnswer answer;
    for (;;) {
        sqlite3_bind_int64(statement, 1, last);
        sqlite3_bind_text(statement, 2, from.constData(), int(from.size()), SQLITE_STATIC);
        int fetched = 0, step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            ++fetched;
            last = sqlite3_column_int64(statement, 0);
            answer.date = text(1);
            answer.partie = sqlite3_column_int64(statement, 2);
            answer.premier = number(3);
            answer.second = number(4);
            answer.reponse = sqlite3_column_type(statement, 5) == SQLITE_NULL
                ? std::nullopt
                : std::optional<int>(sqlite3_column_int(statement, 5));
            answer.juste = sqlite3_column_int(statement, 6) != 0;
            answer.dureeMs = sqlite3_column_int(statement, 7);
            answer.vitesse = all ? text(8) : QString();
            row(answer);
        }
        // Ends the read transaction before the next batch.
        sqlite3_reset(statement);
        if (step != SQLITE_DONE) {
            fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."),
                 QString::fromUtf8(sqlite3_errmsg(connection)));
            break;
        }
        if (fetched < Batch)
            break;
    }
    sqlite3_finalize(statement);
}

} // namespace
} // namespace CarnetReader

QString CarnetContents::report() const
{
    return QDir::toNativeSeparators(path) + QStringLiteral(" : ") + error
        + (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
}

namespace CarnetReader {

QString storedDate(const QDateTime &time) { return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")); }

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

} // namespace

CarnetContents forEachAnswer(const QString &path, const std::function<void(const CarnetAnswer &)> &row,
                             const QDateTime &since, Columns columns)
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
                    since, columns);
                if (!contents.ok())
                    code = codeOf(db);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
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

CarnetContents read(const QString &path, const QDateTime &since)
{
    std::vector<CarnetAnswer> answers;
    CarnetContents contents = forEachAnswer(
        path, [&answers](const CarnetAnswer &answer) { answers.push_back(answer); }, since);
    contents.answers = std::move(answers);
    return contents;
}

QStringList carnetFiles(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files << path;
            continue;
        }
        const QDir folder(path);
        QStringList found;
        for (const QFileInfo &entry :
             folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (entry.isDir()) {
                const QFileInfo inner(QDir(entry.filePath()).filePath(QStringLiteral("carnet.sqlite")));
                if (inner.exists())
                    found << inner.filePath();
            } else if (entry.suffix() == QLatin1String("sqlite")) {
                found << entry.filePath();
            }
        }
        files << found;
    }
    return files;
}

QString childName(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName() == QLatin1String("carnet.sqlite")) {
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
