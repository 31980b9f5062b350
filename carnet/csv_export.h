// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;
struct CarnetAnswer;

// Carnets as CSV: UTF-8 without a byte-order mark, RFC 4180 (CRLF line ends,
// a field quoted only when it holds a comma, a quote or a line end), one line
// per answer under the header. Several carnets get a first column "eleve",
// the child each line belongs to.
namespace CsvExport {

QByteArray header(bool withChild);
QByteArray line(const CarnetAnswer &answer, const QString &child = {});
// Writes every answer of the files, in order; false, with the reason, when a
// file cannot be read or the output written. The files read before stay written.
bool write(QIODevice &out, const QStringList &files, QString *error);

} // namespace CsvExport
