// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/parent_code.h"

#include "services/settings_store.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace {

// Keeps and checks a short numeric code through the settings store. A change derives a hash from
// the code and a fresh salt, and writes both on one line with the method and the iteration count.
// A check reads that line back, derives again with the same salt and count, and compares. Misses
// are counted in the settings too, so closing the program does not reset them, and the last one
// allowed writes the time until which further tries are refused.
constexpr auto Encoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString &code, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt, iterations, HashBytes);
}

// The same time whatever the first byte that differs.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // The loop below indexes both arrays by the size of the first, so the sizes must agree.
    if (a.size() != b.size())
        return false;
    unsigned char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

} // namespace

ParentCode::ParentCode(SettingsStore &settings, QString appName, Now now)
    : m_settings(settings), m_appName(std::move(appName)), m_now(std::move(now))
{}

QString ParentCode::read(const char *key, const QString &fallback) const
{
    return m_settings.ReadSetting(m_appName, QStringLiteral("profils"), QLatin1String(key), fallback).trimmed();
}

void ParentCode::write(const char *key, const QString &text)
{
    m_settings.WriteSetting(m_appName, QStringLiteral("profils"), QLatin1String(key), text);
}

bool ParentCode::isWellFormed(const QString &code)
{
    // Compared with '0' to '9' by hand, because QChar::isDigit also accepts the digits of other
    // scripts.
    return code.size() >= 4 && code.size() <= 8
        && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool ParentCode::isSet() const { return !read("code").isEmpty(); }

bool ParentCode::change(const QString &code)
{
    if (!isWellFormed(code))
        return false;
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray hash = derive(code, salt, Iterations);
    // The URL-safe Base64 alphabet has no '$', so splitting on it in check() gives back exactly
    // four parts.
    write("code",
          QStringList{Scheme, QString::number(Iterations), QString::fromLatin1(salt.toBase64(Encoding)),
                      QString::fromLatin1(hash.toBase64(Encoding))}
              .join(QLatin1Char('$')));
    // Earlier misses do not count against the new code, but a wait already written in "attente"
    // runs on.
    write("essais", QStringLiteral("0"));
    return true;
}

// An empty text is what isSet() takes for no code. "carnet_protege" keeps its value, and guards
// again once a new code is set.
void ParentCode::clear() { write("code", QString()); }

int ParentCode::secondsToWait() const
{
    const QDateTime until = QDateTime::fromString(read("attente"), Qt::ISODate);
    if (!until.isValid())
        return 0;
    // More than a minute ahead, the clock was put back since: a wait set on
    // another clock, which would otherwise last as long as the change.
    const qint64 left = m_now().secsTo(until);
    return left > 0 && left <= WaitSeconds ? int(left) : 0;
}

ParentCode::Result ParentCode::check(const QString &code)
{
    // Leaves before the count is touched, so tries made during the wait neither count nor lengthen
    // it.
    if (secondsToWait() > 0)
        return Result::Waiting;
    const QStringList parts = read("code").split(QLatin1Char('$'));
    bool right = false;
    // With no code kept, or a damaged line, the answer stays wrong and counts as a miss.
    if (parts.size() == 4 && parts[0] == Scheme && isWellFormed(code)) {
        const int iterations = parts[1].toInt();
        const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), Encoding);
        const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), Encoding);
        // A line with fewer iterations than the constant is refused, and so is a count that is no
        // number, which reads as 0. Raising Iterations would therefore make the codes already kept
        // stop matching.
        if (iterations >= Iterations && salt && hash)
            right = sameBytes(derive(code, *salt, iterations), *hash);
    }
    if (right) {
        if (read("essais", QStringLiteral("0")) != QLatin1String("0"))
            write("essais", QStringLiteral("0"));
        return Result::Right;
    }
    const int tries = read("essais", QStringLiteral("0")).toInt() + 1;
    // With "4" stored, this miss is the fifth: the count returns to 0 and the wait begins. This
    // call still answers Wrong; the next one answers Waiting.
    if (tries >= MaxTries) {
        write("essais", QStringLiteral("0"));
        write("attente", m_now().addSecs(WaitSeconds).toUTC().toString(Qt::ISODate));
    } else {
        write("essais", QString::number(tries));
    }
    return Result::Wrong;
}

bool ParentCode::guardsCarnet() const
{
    return isSet() && read("carnet_protege", QStringLiteral("0")) == QLatin1String("1");
}

void ParentCode::setGuardsCarnet(bool guards)
{
    write("carnet_protege", guards ? QStringLiteral("1") : QStringLiteral("0"));
}
