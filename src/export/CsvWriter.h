#pragma once
// The CSV writer: UTF-8 with a byte-order mark (so spreadsheet programs take
// the Chinese texts as UTF-8), comma separated, CRLF line ends, fields quoted
// as RFC 4180 says.

#include "export/Spreadsheet.h"

#include <QByteArray>
#include <QString>

namespace yltx {

QByteArray buildCsv(const SpreadsheetTable &table);

// Writes the file under a temporary name in the same folder and renames it
// over path when complete.
bool writeCsv(const SpreadsheetTable &table, const QString &path, QString *error = nullptr);

} // namespace yltx
