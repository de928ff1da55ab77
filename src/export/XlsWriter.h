#pragma once
// The .xls writer: a BIFF8 workbook (the format of Excel 97 and later) in an
// OLE2 compound file (CompoundFile.h). Texts are Unicode, so Chinese captions
// and values keep their characters; date-times are real dates; numbers are
// numbers.

#include "export/Spreadsheet.h"

#include <QByteArray>
#include <QString>

namespace yltx {

// Rows of one BIFF8 worksheet, the header row included.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;

// The workbook file as bytes. A table with more rows than one sheet holds
// goes on in further sheets (Sheet1, Sheet2, ...), each starting with the
// header row; rowsPerSheet (at least 2) counts that header row. Fails only for
// more columns than a sheet has, or a workbook too large for an .xls file.
bool buildXls(const SpreadsheetTable &table, QByteArray *out, QString *error = nullptr, int rowsPerSheet = kXlsMaxRows);

// Writes the workbook to path: under a temporary name in the same folder,
// renamed over path when complete.
bool writeXls(const SpreadsheetTable &table, const QString &path, QString *error = nullptr,
              int rowsPerSheet = kXlsMaxRows);

} // namespace yltx
