// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet/csv_export.h"

#include "carnet/carnet_reader.h"

#include <QIODevice>

namespace CsvExport {
namespace {

// Turns carnets into CSV bytes and sends them to a device. One header comes first, then each file
// is streamed through CarnetReader::forEachAnswer, its answers made into lines and gathered in a
// chunk before writing. Text passes through the quoting step, while integers are appended
// directly. The first failure, in reading or writing, keeps the files after it from being read.
void field(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n')) {
        out += '"';
        out += QByteArray(bytes).replace("\"", "\"\"");
        out += '"';
    } else {
        out += bytes;
    }
}

} // namespace

QByteArray header(bool withChild)
{
    return QByteArray(withChild ? "eleve," : "") + "date,partie,premier,second,reponse,juste,duree_ms,vitesse\r\n";
}

// A null child leaves the first column out, while an empty one still gives an empty field, so the
// choice must match the header's. A time-out leaves reponse empty: 7 X 8 gives "7,8,,0,".
QByteArray line(const CarnetAnswer &answer, const QString &child)
{
    QByteArray out;
    if (!child.isNull()) {
        field(out, child);
        out += ',';
    }
    field(out, answer.date);
    out += ',' + QByteArray::number(answer.partie) + ',';
    field(out, answer.premier.toString());
    out += ',';
    field(out, answer.second.toString());
    out += ',';
    if (answer.reponse)
        out += QByteArray::number(*answer.reponse);
    out += answer.juste ? ",1," : ",0,";
    out += QByteArray::number(answer.dureeMs) + ',';
    field(out, answer.vitesse);
    out += "\r\n";
    return out;
}

bool write(QIODevice &out, const QStringList &files, QString *error)
{
    const bool several = files.size() > 1;
    bool written = out.write(header(several)) >= 0;
    for (const QString &file : files) {
        if (!written)
            break;
        const QString child = several ? CarnetReader::childName(file) : QString();
        QByteArray chunk;
        const CarnetContents contents = CarnetReader::forEachAnswer(file, [&](const CarnetAnswer &answer) {
            chunk += line(answer, child);
            // Flushing past 65536 bytes keeps memory bounded on a large carnet. After a failed
            // write the remaining answers are still read, since the reader cannot be stopped, but
            // no longer written.
            if (chunk.size() > 1 << 16) {
                written = written && out.write(chunk) == chunk.size();
                chunk.clear();
            }
        });
        // This comes before the read error is looked at, so the answers read ahead of a failure
        // are written too.
        written = written && out.write(chunk) == chunk.size();
        if (!contents.ok()) {
            if (error)
                *error = contents.report();
            return false;
        }
    }
    if (!written && error)
        *error = out.errorString();
    return written;
}

} // namespace CsvExport
