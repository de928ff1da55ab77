#pragma once
// Readings imported from a CSV file as one download.

#include "archive/Archive.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace yltx {

// Readings from a CSV file, the way readings from another computer or an
// older tool come into the archive: the program's own export (a header of
// 时间, 压力, 单位[, 电信号, 单位][, 温度 ℃][, 仪表型号], any of the optional
// columns left out as the export leaves them out; an older export has no
// 仪表型号), or the columns time, pressure, unit[, signal, signal unit,
// temperature] with or without an English header (which may add model).
// The model, when there is one, is the same on every line. UTF-8 (with or without its mark) or GB18030 text; commas;
// fields quoted as a spreadsheet quotes them; blank lines are passed over.
// Any line that is not a reading stops the whole import.
struct CsvImport
{
    QList<Reading> readings;
    QString model; // the gauge model the file names, empty when it names none
    int line = 0;  // the line of the first fault (1 = the first line), 0 when none
    QString error; // what is wrong there, empty when the file was read

    bool ok() const { return error.isEmpty(); }

    static CsvImport parse(const QByteArray &bytes);
    // Reads the file; a file that cannot be read is a fault of line 0.
    static CsvImport read(const QString &path);
};

// Imports a CSV file as one new download of kind "import" (its port field
// holds the file's name), all or nothing. Returns the new download's id, or
// 0 with *error naming the line and its fault (nothing is stored then).
qint64 importCsv(Archive &archive, const QString &path, const DownloadNotes &notes, int *stored, QString *error);

} // namespace yltx
