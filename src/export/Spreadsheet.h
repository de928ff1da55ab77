#pragma once
// The spreadsheet export: a plain description of a table (captions, column
// widths, typed cells) built from any item model, the file-name rule of the
// export dialog, and one entry point that writes the table as .xls, .xlsx or CSV.
// No widgets here: the grid windows and the command-line tool share all of it.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QAbstractItemModel;

namespace yltx {

enum class SpreadsheetFormat
{
    Xls,
    Xlsx,
    Csv
};

struct SpreadsheetColumn
{
    QString caption;
    int widthPx = 64; // the grid column's width on screen
};

// A number shown with the decimals its source carries: a signal the archive
// keeps as the text "4.0000" is 4 shown as 4.0000, not 4.
struct FixedNumber
{
    double value = 0.0;
    int decimals = 0; // 0 to kMaxFixedDecimals
};
inline constexpr int kMaxFixedDecimals = 15;

// One table to export. Every row holds one cell per column; a cell is a
// QDateTime (or QDate), a number (a FixedNumber for one that keeps its
// decimals), a text, or an invalid QVariant / empty text for an empty cell.
struct SpreadsheetTable
{
    QList<SpreadsheetColumn> columns;
    QList<QVariantList> rows;
};

// A column of a model to export: its section number and its width in pixels.
struct ModelColumn
{
    int section = 0;
    int widthPx = 64;
};

// Builds the table from all rows of model, taking the given columns in the
// given order: the caption is the horizontal header's text, a cell is the
// item's EditRole value (the typed value), or its DisplayRole value when the
// model gives no EditRole. A number for which the model gives its decimals
// (kNumberDecimalsRole) becomes a FixedNumber.
SpreadsheetTable tableFromModel(const QAbstractItemModel &model, const QList<ModelColumn> &columns);

// How a cell is written.
enum class CellKind
{
    Empty,
    Number,
    DateTime,
    Text
};
CellKind cellKind(const QVariant &v);
// The value of a Number cell.
double cellNumber(const QVariant &v);
// The date-time of a DateTime cell (a QDate counts as its midnight).
QDateTime cellDateTime(const QVariant &v);

// The number a spreadsheet stores for a local date-time: days since
// 1899-12-30 with the time as the fraction (the 1900 date system).
double spreadsheetSerial(const QDateTime &dt);
// Date-times before 1900-03-01 have no serial that every spreadsheet program
// shows alike; they are written as text instead.
bool hasSpreadsheetSerial(const QDateTime &dt);
// How date-time cells are shown (and written as text in CSV): to the second,
// or with milliseconds in a column whose times carry fractions of a second
// (a live recording's readings, several a second).
inline constexpr const char *kDateTimeNumberFormat = "yyyy-mm-dd hh:mm:ss";
inline constexpr const char *kDateTimeMsNumberFormat = "yyyy-mm-dd hh:mm:ss.000";
QString dateTimeText(const QDateTime &dt, bool milliseconds = false);
// For each column of the table, whether a date-time in it has a fraction of a
// second: then every date-time of that column is written with its
// milliseconds; a column without keeps the form to the second.
QList<bool> millisecondColumns(const SpreadsheetTable &table);
// A number as text, shortest form that reads back to the same value.
QString numberText(double v);
// A FixedNumber as text, with its decimals ("4.0000").
QString fixedNumberText(const FixedNumber &n);
// The cell format that shows a number with this many decimals: "0", "0.0000".
QString decimalsNumberFormat(int decimals);
// The decimals of a FixedNumber cell; -1 for any other cell (shown in the
// spreadsheet's general format).
int cellDecimals(const QVariant &v);
// A cell as text (CSV and cells that cannot be numbers); empty for an empty
// cell. A date-time with its milliseconds when `milliseconds` is set.
QString cellText(const QVariant &v, bool milliseconds = false);

// The font of every header and data cell.
inline constexpr const char *kSpreadsheetFont = "宋体";
inline constexpr int kSpreadsheetFontPt = 9;

// Column widths: the spreadsheet unit is 1/256 of the width of the digit 0 of
// the standard font, 7 pixels on a 96 dpi screen.
inline constexpr int kDigitWidthPx = 7;
int columnWidthUnits(int widthPx);

// Save-dialog filter entries and the format each stands for.
inline constexpr const char *kFilterXls = "EXCEL (*.xls)";
inline constexpr const char *kFilterXlsx = "EXCEL 2007 (*.xlsx)";
inline constexpr const char *kFilterCsv = "CSV (*.csv)";
QStringList exportNameFilters();
SpreadsheetFormat formatOfNameFilter(const QString &filter);

// The format a file name asks for by its extension (.xls, .xlsx, .csv in any
// case); nothing for any other name.
std::optional<SpreadsheetFormat> formatFromExtension(const QString &fileName);

struct ExportFileName
{
    QString fileName;
    SpreadsheetFormat format = SpreadsheetFormat::Xls;
};

// The name correction of the export dialog. With an Excel filter: a name
// without ".xls" anywhere (case-sensitive) gets ".xls" (".xlsx" with the
// .xlsx filter); then a name containing ".xls)" loses its last character. With
// the CSV filter the same with ".csv". The format follows the corrected name's
// extension, or the chosen filter when the extension names none.
ExportFileName correctExportFileName(const QString &name, SpreadsheetFormat filter);

// Writes table to path in the given format. The file is written completely
// or not at all (AtomicFile), so a failure leaves any earlier file at path as
// it was. On failure *error tells why.
bool writeSpreadsheet(const SpreadsheetTable &table, const QString &path, SpreadsheetFormat format,
                      QString *error = nullptr);

} // namespace yltx

Q_DECLARE_METATYPE(yltx::FixedNumber)
