// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

// Tells when files change, by a `stat` of each every few seconds: what the
// file system says of its size, time and inode, never a read of the file,
// and so no lock a game would wait on. A share notifies no change, and a
// carnet being played changes at each answer: one poll serves both.
class FileWatch : public QObject
{
    Q_OBJECT
public:
    // Local files every second; on a share (onShare()), every three, as a
    // network's attributes are cached for seconds anyway.
    static constexpr int LocalMs = 1000;
    static constexpr int ShareMs = 3000;

    // Stopped until start().
    explicit FileWatch(const QStringList &paths, QObject *parent = nullptr);
    // 0 keeps the interval of the files' place.
    void setInterval(int milliseconds);
    int interval() const { return m_timer.interval(); }
    // Looks at once, as the timer does.
    void check();
    // While a window is hidden nothing is looked at; shown again, at once.
    void stop() { m_timer.stop(); }
    void start()
    {
        check();
        m_timer.start();
    }

signals:
    // The file at that place of the list has changed, appeared or gone.
    void changed(int index);

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0, mtimeNs = 0, ctimeNs = 0;
        quint64 inode = 0;
        qint64 walSize = -1, walMtimeNs = 0; // a carnet an earlier version left in WAL
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);

    QStringList m_paths;
    std::vector<Stamp> m_stamps;
    QTimer m_timer;
};
