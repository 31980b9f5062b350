// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/csv_export.h"

#include "carnet/carnet_reader.h"
#include "carnet/logging.h"

#include <QIODevice>
#include <QLocale>
#include <QLoggingCategory>

namespace CsvExport {
namespace {

void field(QByteArray &out, const QString &text)
{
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
    case QMetaType::LongLong: out += QByteArray::number(value.toLongLong()); break;
    case QMetaType::Float:
    case QMetaType::Double: out += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest); break;
    default: field(out, value.toString()); break;
    }
}

} // namespace

QByteArray header(bool withChild)
{
    return QByteArray(withChild ? "eleve," : "") + "date,partie,premier,second,reponse,juste,duree_ms,vitesse\r\n";
}

QByteArray line(const CarnetAnswer &answer, const QString &child)
{
    QByteArray out;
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
    out += "\r\n";
    return out;
}

bool write(QIODevice &out, const QStringList &files, QString *error, QStringList *leftOut,
           std::optional<bool> withChild)
{
    const bool several = withChild.value_or(files.size() > 1);
    if (out.write(header(several)) < 0) {
        if (error)
            *error = out.errorString();
        return false;
    }
    for (const QString &file : files) {
        const QString child = several ? CarnetReader::childName(file) : QString();
        // A file's lines are written once it has been read to its end, so that
        // a file that fails half-way is left out whole.
        QByteArray lines;
        const CarnetContents contents =
            CarnetReader::forEachAnswer(file, [&](const CarnetAnswer &answer) { lines += line(answer, child); });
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
