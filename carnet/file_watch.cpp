// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/file_watch.h"

#include "carnet/location.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

// Polls a list of files and signals the index of those whose state differs from the last look. The
// constructor takes a first stamp of each path, so files already there are not reported at the
// start. On each timer tick, check() takes new stamps through stampOf() and compares them with the
// stored ones.
FileWatch::FileWatch(const QStringList &paths, QObject *parent) : QObject(parent), m_paths(paths)
{
    for (const QString &path : m_paths)
        m_stamps.push_back(stampOf(path));
    setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FileWatch::check);
}

void FileWatch::setInterval(int milliseconds)
{
    if (milliseconds <= 0) {
        const bool shared =
            std::any_of(m_paths.begin(), m_paths.end(), [](const QString &path) { return onShare(path); });
        milliseconds = shared ? ShareMs : LocalMs;
    }
    m_timer.setInterval(milliseconds);
}

void FileWatch::check()
{
    for (size_t i = 0; i < m_stamps.size(); ++i) {
        const Stamp now = stampOf(m_paths[qsizetype(i)]);
        if (now == m_stamps[i])
            continue;
        // Stored before the signal, so a slot that calls check() again does not get the same
        // change twice.
        m_stamps[i] = now;
        emit changed(int(i));
    }
}

FileWatch::Stamp FileWatch::stampOf(const QString &path)
{
    struct stat status
    {};
    auto nanoseconds = [](const timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    // A failed stat gives the default stamp, so a file gone differs from an empty one.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    Stamp stamp{true, qint64(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
                quint64(status.st_ino)};
    if (::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &status) == 0) {
        stamp.walSize = qint64(status.st_size);
        stamp.walMtimeNs = nanoseconds(status.st_mtim);
    }
    return stamp;
}
