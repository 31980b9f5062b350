// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system's own words, in the user's language (qt_error_string has English
// texts of its own for the commonest errors).
QString systemError(int error)
{
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

SettingsFile refused(const QString &why)
{
    SettingsFile file;
    file.state = SettingsFile::State::Refused;
    file.why = why;
    return file;
}

QString notRegular() { return QStringLiteral("ce n'est pas un fichier ordinaire"); }

QString tooLarge()
{
    return QStringLiteral("plus de %1 Kio, trop grand pour des réglages").arg(SettingsFile::MaxSize / 1024);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// QSettings parses only files, so it is given a copy in memory, never one on disk.
SettingsFile parse(const QByteArray &bytes)
{
    const int fd = ::memfd_create("chiffrelune-settings", MFD_CLOEXEC);
    if (fd < 0)
        return refused(systemError(errno));
    const auto closeCopy = qScopeGuard([fd] { ::close(fd); });
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return refused(systemError(errno));
    // QSettings keeps what it parsed by name, size and time, and would give a
    // later copy at the same descriptor an earlier copy's verdict and values:
    // each copy gets a time of its own.
    static time_t copies = 0;
    const timespec stamp{++copies, 0};
    const timespec times[2] = {stamp, stamp};
    if (::futimens(fd, times) != 0)
        return refused(systemError(errno));

    QSettings settings(QStringLiteral("/proc/self/fd/%1").arg(fd), QSettings::IniFormat);
    const QStringList keys = settings.allKeys(); // sections are parsed, and judged, when first read
    SettingsFile file;
    switch (settings.status()) {
    case QSettings::NoError:
        file.state = SettingsFile::State::Usable;
        for (const QString &key : keys)
            file.values.insert(key, settings.value(key));
        break;
    case QSettings::FormatError: file.state = SettingsFile::State::BadFormat; break;
    case QSettings::AccessError: return refused(QStringLiteral("copie en mémoire illisible"));
    }
    return file;
}

} // namespace

SettingsFile SettingsFile::read(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? SettingsFile() : refused(systemError(errno));
    // Opening a FIFO waits for a writer, and a device may never end.
    if (!S_ISREG(st.st_mode))
        return refused(notRegular());
    if (st.st_size > MaxSize)
        return refused(tooLarge());
    // Without waiting, and checked again once open: the name may have gone
    // to something else in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused(systemError(errno));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return refused(notRegular());
    QByteArray bytes(MaxSize + 1, Qt::Uninitialized);
    qint64 size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refused(systemError(errno));
        if (got == 0)
            break;
        size += got;
    }
    if (size > MaxSize) // it grew since
        return refused(tooLarge());
    bytes.truncate(size);
    // Qt 6.4 calls the mark a format error, although INI files are UTF-8 to it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return parse(bytes);
}

QString settingsWriteFailure(const QString &path, qint64 bytes)
{
    // QSaveFile writes where the links lead; QSettings makes a missing
    // folder for the file, but not one at the far end of a link.
    QFileInfo target(path);
    for (int depth = 0; target.isSymLink() && depth < 40; ++depth)
        target.setFile(target.symLinkTarget());
    const bool linked = target.absoluteFilePath() != QFileInfo(path).absoluteFilePath();
    if (target.exists()) {
        const int fd =
            ::open(QFile::encodeName(target.absoluteFilePath()).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return systemError(errno);
        ::close(fd);
    }
    QString folder = target.absolutePath();
    if (!linked) {
        while (!QFileInfo::exists(folder) && QFileInfo(folder).path() != folder)
            folder = QFileInfo(folder).path();
    }
    // An unnamed file, which vanishes when closed, as large as the write.
    const QByteArray where = QFile::encodeName(folder);
    const int fd = ::open(where.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) // a file system without unnamed files
        return ::access(where.constData(), W_OK | X_OK) != 0 ? systemError(errno) : QString();
    if (fd < 0)
        return systemError(errno);
    const auto closeProbe = qScopeGuard([fd] { ::close(fd); });
    const QByteArray filler(qMax<qint64>(bytes, 1), 'x');
    if (!writeAll(fd, filler.constData(), filler.size()) || ::fsync(fd) != 0)
        return systemError(errno);
    return {};
}
