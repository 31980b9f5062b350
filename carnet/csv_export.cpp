// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/csv_export.h"

#include "carnet/carnet_reader.h"
#include "carnet/figures.h"
#include "carnet/logging.h"
#include "carnet/schema.h"

#include <QIODevice>
#include <QLocale>
#include <QLoggingCategory>

#include <charconv>
#include <ctime>
#include <limits>

namespace CsvExport {
namespace {

void field(QByteArray &out, const QString &text)
{
    // Most fields (dates, speeds) are plain ASCII that needs neither a guard
    // nor quotes: copied as they are, without a conversion of their own.
    bool plain = text.isEmpty() || !QStringView(u"=+-@\t\r").contains(text.front());
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        plain = c < 0x80 && c != u',' && c != u'"' && c != u'\r' && c != u'\n';
    }
    if (plain) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char *to = out.data() + at;
        for (const QChar c : text)
            *to++ = char(c.unicode());
        return;
    }
    QByteArray bytes = text.toUtf8();
    // A spreadsheet runs a cell that begins so as a formula (OWASP's advice).
    if (!bytes.isEmpty() && QByteArray("=+-@\t\r").contains(bytes.front()))
        bytes.prepend('\'');
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n')) {
        out += '"';
        out += bytes.replace("\"", "\"\"");
        out += '"';
    } else {
        out += bytes;
    }
}

// A stored value as it was read: numbers as numbers, whole ones with all
// their digits; text as text.
void field(QByteArray &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: break; // NULL
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.toLongLong()).ptr;
        out.append(digits, end - digits);
        break;
    }
    case QMetaType::Float:
    case QMetaType::Double: out += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest); break;
    default: field(out, value.toString()); break;
    }
}

// Days since 1970-01-01 to the civil date (Howard Hinnant's algorithm).
void civilFromDays(qint64 days, int *year, int *month, int *day)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shifted = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    *month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    *year = int(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

// The local time's offset from UTC. Zones change their offset on a quarter
// hour at the finest, and a carnet's answers come in order: each quarter's
// offset is asked of the C library once.
class LocalClock
{
public:
    long offset(qint64 utcSeconds)
    {
        const qint64 quarter = utcSeconds >= 0 ? utcSeconds / 900 : (utcSeconds - 899) / 900;
        if (quarter != m_quarter) {
            m_quarter = quarter;
            const std::time_t at = std::time_t(quarter * 900);
            std::tm local{};
            m_offset = localtime_r(&at, &local) ? local.tm_gmtoff : 0;
        }
        return m_offset;
    }

private:
    qint64 m_quarter = std::numeric_limits<qint64>::min();
    long m_offset = 0;
};

char *twoDigits(char *to, int value)
{
    *to++ = char('0' + value / 10);
    *to++ = char('0' + value % 10);
    return to;
}

void appendLocalDate(QByteArray &out, const QString &stored, LocalClock &clock)
{
    const qint64 msecs = storedDateMsecs(stored);
    if (msecs < 0)
        return;
    const qint64 seconds = msecs / 1000 + clock.offset(msecs / 1000);
    const qint64 days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const int inDay = int(seconds - days * 86400);
    int year = 0, month = 0, day = 0;
    civilFromDays(days, &year, &month, &day);
    const bool fourDigits = year >= 0 && year <= 9999; // not so a stored 9999-12-31 a few hours east
    if (!fourDigits)
        out += QByteArray::number(year);
    // One append of the whole text: "YYYY-MM-DD HH:MM:SS".
    char text[19];
    char *to = text;
    if (fourDigits) {
        to = twoDigits(to, year / 100);
        to = twoDigits(to, year % 100);
    }
    *to++ = '-';
    to = twoDigits(to, month);
    *to++ = '-';
    to = twoDigits(to, day);
    *to++ = ' ';
    to = twoDigits(to, inDay / 3600);
    *to++ = ':';
    to = twoDigits(to, inDay / 60 % 60);
    *to++ = ':';
    to = twoDigits(to, inDay % 60);
    out.append(text, to - text);
}

void appendLine(QByteArray &out, const CarnetAnswer &answer, const QString &child, LocalClock &clock)
{
    if (!child.isNull()) {
        field(out, child);
        out += ',';
    }
    field(out, answer.date);
    for (const QVariant *value :
         {&answer.game, &answer.first, &answer.second, &answer.cell, &answer.right, &answer.durationMs}) {
        out += ',';
        field(out, *value);
    }
    out += ',';
    field(out, answer.speed);
    out += ',';
    appendLocalDate(out, answer.date, clock); // digits, blanks, '-' and ':' alone: nothing to quote or guard
    out += "\r\n";
}

} // namespace

QByteArray localDate(const QString &stored)
{
    LocalClock clock;
    QByteArray out;
    appendLocalDate(out, stored, clock);
    return out;
}

QByteArray header(bool withChild)
{
    return QByteArray(withChild ? "eleve," : "")
        + "date,partie,premier,second,reponse,juste,duree_ms,vitesse,date_locale\r\n";
}

QByteArray line(const CarnetAnswer &answer, const QString &child)
{
    LocalClock clock;
    QByteArray out;
    appendLine(out, answer, child, clock);
    return out;
}

bool write(QIODevice &out, const QStringList &files, QString *error, QStringList *leftOut,
           std::optional<bool> withChild, const QDateTime &since)
{
    const bool several = withChild.value_or(files.size() > 1);
    if (out.write(header(several)) < 0) {
        if (error)
            *error = out.errorString();
        return false;
    }
    LocalClock clock;
    for (const QString &file : files) {
        const QString child = several ? CarnetReader::childName(file) : QString();
        // A file's lines are written once it has been read to its end, so that
        // a file that fails half-way is left out whole.
        QByteArray lines;
        const CarnetContents contents = CarnetReader::forEachAnswer(file, [&](const CarnetAnswer &answer) {
            // Without a period every row, even one whose date is no stored time.
            if (!since.isValid() || inPeriod(storedDateMsecs(answer.date), since))
                appendLine(lines, answer, child, clock);
        });
        if (!contents.ok()) {
            qCWarning(lcCarnet).noquote() << contents.report();
            if (leftOut)
                *leftOut << contents.report();
            continue;
        }
        if (out.write(lines) != lines.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    return true;
}

} // namespace CsvExport
