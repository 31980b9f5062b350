// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/carnet_reader.h"

#include "carnet/profiles.h"

#include "carnet/location.h"

#include "services/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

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
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A reader waiting for a game's write holds no lock: it may wait long.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            fail(contents, QStringLiteral("Ce carnet ne peut pas être ouvert."), db.lastError().text());
        else
            readFile(db, contents, row, since, columns);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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
