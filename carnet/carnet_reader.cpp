// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/carnet_reader.h"

#include "services/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <atomic>

#include <pwd.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcCarnetReader, "chiffrelune.carnet")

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
    qCWarning(lcCarnetReader).noquote() << contents.path << ":" << (detail.isEmpty() ? text : detail);
    return text;
}

void readFile(QSqlDatabase &db, CarnetContents &contents, const std::function<void(const CarnetAnswer &)> &row,
              const QDateTime &since)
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

    const QString speed = contents.schemaVersion >= 2 ? QStringLiteral("vitesse") : QStringLiteral("''");
    QSqlQuery answers(db);
    answers.setForwardOnly(true);
    if (!answers.prepare(QStringLiteral("SELECT id, date, partie, premier, second, reponse, juste, duree_ms, %1 "
                                        "FROM reponse WHERE id > :last AND date >= :since ORDER BY id LIMIT %2")
                             .arg(speed)
                             .arg(Batch))) {
        fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."), answers.lastError().text());
        return;
    }
    const QString from = since.isValid() ? storedDate(since) : QStringLiteral("");
    qint64 last = -1;
    CarnetAnswer answer;
    for (;;) {
        answers.bindValue(QStringLiteral(":last"), last);
        answers.bindValue(QStringLiteral(":since"), from);
        if (!answers.exec()) {
            fail(contents, QStringLiteral("Ce carnet ne peut pas être lu."), answers.lastError().text());
            return;
        }
        int fetched = 0;
        while (answers.next()) {
            ++fetched;
            last = answers.value(0).toLongLong();
            answer.date = answers.value(1).toString();
            answer.partie = answers.value(2).toLongLong();
            answer.premier = answers.value(3);
            answer.second = answers.value(4);
            const QVariant cell = answers.value(5);
            answer.reponse = cell.isNull() ? std::nullopt : std::optional<int>(cell.toInt());
            answer.juste = answers.value(6).toInt() != 0;
            answer.dureeMs = answers.value(7).toInt();
            answer.vitesse = answers.value(8).toString();
            row(answer);
        }
        // Ends the read transaction before the next batch.
        answers.finish();
        if (fetched < Batch)
            break;
    }
}

} // namespace

QString storedDate(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

CarnetContents forEachAnswer(const QString &path, const std::function<void(const CarnetAnswer &)> &row,
                             const QDateTime &since)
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
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open())
            fail(contents, QStringLiteral("Ce carnet ne peut pas être ouvert."), db.lastError().text());
        else
            readFile(db, contents, row, since);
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
        const QString folder = info.absoluteDir().dirName();
        if (!folder.isEmpty())
            return folder;
    }
    const QString name = info.fileName();
    return name.endsWith(QLatin1String(".sqlite")) ? name.chopped(7) : name;
}

QString ownCarnetPath(SettingsStore &settings, const QString &appName)
{
    QString folder = settings.ReadSetting(appName, QStringLiteral("carnet"), QStringLiteral("dossier"), QString());
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/chiffrelune");
    } else if (folder.contains(QLatin1String("%u"))) {
        const passwd *user = getpwuid(getuid());
        const QString login = user ? QString::fromLocal8Bit(user->pw_name) : qEnvironmentVariable("USER");
        folder.replace(QLatin1String("%u"), login);
    }
    return QDir(folder).filePath(QStringLiteral("carnet.sqlite"));
}

} // namespace CarnetReader
