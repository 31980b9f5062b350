// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;
struct CarnetAnswer;

// Carnets as CSV: UTF-8 without a byte-order mark, RFC 4180 (CRLF line ends,
// a field quoted only when it holds a comma, a quote or a line end), one line
// per answer under the header. Several carnets get a first column "eleve",
// the child each line belongs to. Each value is written as the file holds
// it, and a last column "date_locale" gives the date as local time,
// "YYYY-MM-DD HH:MM:SS", which a spreadsheet reads as a date. A text that a spreadsheet would take for a formula (one
// that begins with =, +, -, @, a tab or a carriage return) gets a leading '.
namespace CsvExport {

QByteArray header(bool withChild);
// A stored UTC date as local time, "YYYY-MM-DD HH:MM:SS"; empty when it is no stored date.
QByteArray localDate(const QString &stored);
QByteArray line(const CarnetAnswer &answer, const QString &child = {});
// Writes every answer of the files, in order. A file that cannot be read is
// left out, with one line on the carnet's log and in `leftOut`, and the next
// one written. False, with the reason, when the output cannot be written.
// The column "eleve" is there for a class (`withChild`; by default when
// there are several files), also when all of it but one child is left out.
// With `since` valid, only the answers from then on are written.
bool write(QIODevice &out, const QStringList &files, QString *error, QStringList *leftOut = nullptr,
           std::optional<bool> withChild = {}, const QDateTime &since = {});

} // namespace CsvExport
