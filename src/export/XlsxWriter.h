#pragma once
// The .xlsx writer (Office Open XML workbook) through libxlsxwriter, with the
// same content rules as the .xls writer.

#include "export/Spreadsheet.h"

#include <QString>

namespace yltx {

// Rows of one .xlsx worksheet, the header row included.
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;

// Writes the workbook to path: under a temporary name in the same folder,
// renamed over path when complete. More rows than rowsPerSheet (at least 2,
// the header row included) go on in further sheets with the same header.
bool writeXlsx(const SpreadsheetTable &table, const QString &path, QString *error = nullptr,
               int rowsPerSheet = kXlsxMaxRows);

} // namespace yltx
