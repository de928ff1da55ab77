// The .xls writer: the workbook globals, the shared strings and each
// worksheet as BIFF8 records, put into a compound file.
#include "export/XlsWriter.h"

#include <QCoreApplication>

#include "base/AtomicFile.h"
#include "export/BiffRecords.h"
#include "export/CompoundFile.h"
#include "export/LittleEndian.h"

#include <algorithm>
#include <vector>

namespace yltx {

namespace {

using namespace le;
using namespace biff;

constexpr int kRowBlock = 32;             // rows per row block (DBCELL)
constexpr quint16 kDateFormatIndex = 164; // first number format index free for the file's own
constexpr quint16 kXfText = 15;           // cell XF: 宋体 9 pt, General
constexpr quint16 kXfDate = 16;           // cell XF: 宋体 9 pt, date-time format
constexpr quint16 kXfDateMs = 17;         // cell XF: 宋体 9 pt, date-time with milliseconds
constexpr quint16 kFontCells = 5;         // font index 4 does not exist in BIFF8

void putBof(QByteArray &b, quint16 type)
{
    const qsizetype at = beginRecord(b, kBof);
    put16(b, 0x0600); // BIFF8
    put16(b, type);   // 0x0005 workbook globals, 0x0010 worksheet
    put16(b, 0x0DBB); // build
    put16(b, 0x07CC); // build year
    put32(b, 0);      // file history
    put32(b, 0x0006); // lowest BIFF version needed
    endRecord(b, at);
}

void putEof(QByteArray &b)
{
    put16(b, kEof);
    put16(b, 0);
}

void putFont(QByteArray &b, quint16 heightTwips, quint8 charset, const QString &name)
{
    const qsizetype at = beginRecord(b, kFont);
    put16(b, heightTwips);
    put16(b, 0);      // not italic, not struck out
    put16(b, 0x7FFF); // the window text colour
    put16(b, 400);    // normal weight
    put16(b, 0);      // no super/subscript
    put8(b, 0);       // no underline
    put8(b, 0);       // family: none
    put8(b, charset);
    put8(b, 0);
    putString8(b, name);
    endRecord(b, at);
}

// One XF: style XFs (fStyle, parent 0xFFF) and cell XFs (parent style 0).
void putXf(QByteArray &b, quint16 font, quint16 format, bool style, quint8 usedAttributes)
{
    const qsizetype at = beginRecord(b, kXf);
    put16(b, font);
    put16(b, format);
    put16(b, style ? 0xFFF5 : 0x0001); // locked; style flag and parent index
    put8(b, 0x20);                     // general horizontal, bottom vertical alignment
    put8(b, 0);                        // no rotation
    put8(b, 0);                        // no indent, no shrink, direction by context
    put8(b, usedAttributes);
    put32(b, 0);      // no borders
    put32(b, 0);      // no fill
    put16(b, 0x20C0); // pattern colours: system foreground and background
    endRecord(b, at);
}

QString clipped(const QString &s)
{
    return s.size() > kMaxCellChars ? s.left(kMaxCellChars) : s;
}

// What one cell becomes: a number (with the date XF or not) or a shared string.
struct CellOut
{
    enum Kind
    {
        None,
        Number,
        String
    } kind = None;
    double number = 0;
    QString text;
    quint16 xf = kXfText;
};

// The number formats and XFs a workbook needs beyond the fixed ones: the
// date-time with milliseconds, and one per number of decimals its fixed
// numbers carry. Only what the table uses, so that a workbook without them
// stays as it always was, byte for byte.
class CellStyles
{
public:
    CellStyles(const SpreadsheetTable &table, const QList<bool> &milliseconds)
        : m_milliseconds(milliseconds.contains(true))
    {
        for (const QVariantList &row : table.rows) {
            for (const QVariant &v : row) {
                const int d = cellDecimals(v);
                if (d >= 0 && cellKind(v) == CellKind::Number &&
                    std::find(m_decimals.begin(), m_decimals.end(), d) == m_decimals.end())
                    m_decimals.push_back(d);
            }
        }
        std::sort(m_decimals.begin(), m_decimals.end());
    }

    bool anyMilliseconds() const { return m_milliseconds; }
    const std::vector<int> &decimals() const { return m_decimals; }
    // The format index and the XF of the k-th number of decimals.
    quint16 decimalsFormat(size_t k) const { return quint16(kDateFormatIndex + 1 + (m_milliseconds ? 1 : 0) + k); }
    quint16 decimalsXf(size_t k) const { return quint16(kXfDate + 1 + (m_milliseconds ? 1 : 0) + k); }
    quint16 xfOfDecimals(int d) const
    {
        const auto at = std::find(m_decimals.begin(), m_decimals.end(), d);
        return at == m_decimals.end() ? kXfText : decimalsXf(size_t(at - m_decimals.begin()));
    }

private:
    bool m_milliseconds = false;
    std::vector<int> m_decimals;
};

// `milliseconds`: the cell's column shows its times with milliseconds.
CellOut toCell(const QVariant &v, bool milliseconds, const CellStyles &styles)
{
    CellOut c;
    switch (cellKind(v)) {
    case CellKind::Empty:
        break;
    case CellKind::Number:
        c.kind = CellOut::Number;
        c.number = cellNumber(v);
        if (const int d = cellDecimals(v); d >= 0)
            c.xf = styles.xfOfDecimals(d);
        break;
    case CellKind::DateTime: {
        const QDateTime dt = cellDateTime(v);
        if (hasSpreadsheetSerial(dt)) {
            c.kind = CellOut::Number;
            c.number = spreadsheetSerial(dt);
            c.xf = milliseconds ? kXfDateMs : kXfDate;
        } else {
            c.kind = CellOut::String;
            c.text = dateTimeText(dt, milliseconds);
        }
        break;
    }
    case CellKind::Text:
        c.kind = CellOut::String;
        c.text = clipped(cellText(v, milliseconds));
        break;
    }
    return c;
}

// One worksheet: rows [first, last) of the table below the header.
struct SheetPart
{
    qsizetype first = 0;
    qsizetype last = 0;
};

void putCell(QByteArray &b, quint16 row, quint16 col, const CellOut &c, const SharedStrings &sst)
{
    if (c.kind == CellOut::Number) {
        put16(b, kNumber);
        put16(b, 14);
        put16(b, row);
        put16(b, col);
        put16(b, c.xf);
        putDouble(b, c.number);
    } else if (c.kind == CellOut::String) {
        put16(b, kLabelSst);
        put16(b, 10);
        put16(b, row);
        put16(b, col);
        put16(b, c.xf);
        put32(b, sst.indexOf(c.text));
    }
}

// Which cells one worksheet holds: sheet row 0 is the header, sheet row k > 0
// is table row part.first + k - 1.
class SheetCells
{
public:
    SheetCells(const SpreadsheetTable &table, const QList<bool> &milliseconds, const CellStyles &styles,
               const SheetPart &part)
        : m_table(table), m_milliseconds(milliseconds), m_styles(styles), m_part(part),
          m_columns(int(table.columns.size())), m_rows(1 + (part.last - part.first)), m_firstCol(size_t(m_rows), -1),
          m_lastCol(size_t(m_rows), -1)
    {
        // Which rows hold at least one cell, and where each row's first and last cell are.
        for (qsizetype r = 0; r < m_rows; ++r) {
            const std::vector<CellOut> &cells = row(r);
            for (int c = 0; c < m_columns; ++c) {
                if (cells[size_t(c)].kind == CellOut::None)
                    continue;
                if (m_firstCol[size_t(r)] < 0)
                    m_firstCol[size_t(r)] = c;
                m_lastCol[size_t(r)] = c;
            }
            if (m_firstCol[size_t(r)] >= 0) {
                if (m_firstRow < 0)
                    m_firstRow = r;
                m_lastRow = r;
            }
        }
        for (qsizetype r = 0; r < m_rows; ++r) {
            if (m_firstCol[size_t(r)] < 0)
                continue;
            const qsizetype block = r / kRowBlock * kRowBlock;
            if (m_blocks.empty() || m_blocks.back() != block)
                m_blocks.push_back(block);
        }
    }

    int columns() const { return m_columns; }
    qsizetype rows() const { return m_rows; }
    bool holdsCells(qsizetype r) const { return m_firstCol[size_t(r)] >= 0; }
    qint32 firstCol(qsizetype r) const { return m_firstCol[size_t(r)]; }
    qint32 lastCol(qsizetype r) const { return m_lastCol[size_t(r)]; }
    qsizetype firstRow() const { return m_firstRow; } // -1 for a sheet without cells
    qsizetype lastRow() const { return m_lastRow; }
    // The first row of each row block that holds cells.
    const std::vector<qsizetype> &blocks() const { return m_blocks; }

    // The cells of sheet row r, made again at each call (valid until the next).
    const std::vector<CellOut> &row(qsizetype r) const
    {
        m_cells.assign(size_t(m_columns), CellOut{});
        if (r == 0) {
            for (int c = 0; c < m_columns; ++c) {
                if (!m_table.columns[c].caption.isEmpty()) {
                    m_cells[size_t(c)].kind = CellOut::String;
                    m_cells[size_t(c)].text = clipped(m_table.columns[c].caption);
                }
            }
        } else {
            const QVariantList &values = m_table.rows[m_part.first + r - 1];
            for (int c = 0; c < m_columns && c < values.size(); ++c)
                m_cells[size_t(c)] = toCell(values[c], m_milliseconds[c], m_styles);
        }
        return m_cells;
    }

private:
    const SpreadsheetTable &m_table;
    const QList<bool> &m_milliseconds;
    const CellStyles &m_styles;
    SheetPart m_part;
    int m_columns;
    qsizetype m_rows;
    std::vector<qint32> m_firstCol;
    std::vector<qint32> m_lastCol;
    qsizetype m_firstRow = -1;
    qsizetype m_lastRow = -1;
    std::vector<qsizetype> m_blocks;
    mutable std::vector<CellOut> m_cells;
};

// INDEX, DEFCOLWIDTH and a COLINFO per column. Returns the position of
// INDEX's first DBCELL offset, patched as each row block is written.
qsizetype putIndexAndColumns(QByteArray &b, const SpreadsheetTable &table, const SheetCells &sheet)
{
    const qsizetype indexAt = beginRecord(b, kIndex);
    put32(b, 0);
    put32(b, sheet.firstRow() < 0 ? 0 : quint32(sheet.firstRow()));
    put32(b, sheet.lastRow() < 0 ? 0 : quint32(sheet.lastRow() + 1));
    const qsizetype defColWidthPosAt = b.size();
    put32(b, 0);
    const qsizetype dbCellPosAt = b.size();
    for (size_t i = 0; i < sheet.blocks().size(); ++i)
        put32(b, 0);
    endRecord(b, indexAt);

    patch32(b, defColWidthPosAt, quint32(b.size()));
    const qsizetype defAt = beginRecord(b, kDefColWidth);
    put16(b, 8);
    endRecord(b, defAt);

    for (int c = 0; c < sheet.columns(); ++c) {
        const qsizetype at = beginRecord(b, kColInfo);
        put16(b, quint16(c));
        put16(b, quint16(c));
        put16(b, quint16(columnWidthUnits(table.columns[c].widthPx)));
        put16(b, kXfText);
        put16(b, 0x0002); // a width of its own, not hidden
        put16(b, 0);
        endRecord(b, at);
    }
    return dbCellPosAt;
}

void putDimensions(QByteArray &b, const SheetCells &sheet)
{
    const qsizetype at = beginRecord(b, kDimensions);
    put32(b, sheet.firstRow() < 0 ? 0 : quint32(sheet.firstRow()));
    put32(b, sheet.lastRow() < 0 ? 0 : quint32(sheet.lastRow() + 1));
    put16(b, 0);
    put16(b, sheet.firstRow() < 0 ? 0 : quint16(sheet.columns()));
    put16(b, 0);
    endRecord(b, at);
}

// Row block bi: its ROW records, its cells row by row, and the DBCELL that
// keeps the offset of each row's first cell; INDEX is told where it is.
void putRowBlock(QByteArray &b, const SheetCells &sheet, size_t bi, qsizetype dbCellPosAt, const SharedStrings &sst)
{
    const qsizetype blockStart = sheet.blocks()[bi];
    const qsizetype blockEnd = std::min(blockStart + kRowBlock, sheet.rows());
    const qsizetype firstRowRecord = b.size();
    qsizetype secondRowRecord = -1;
    for (qsizetype r = blockStart; r < blockEnd; ++r) {
        if (!sheet.holdsCells(r))
            continue;
        if (b.size() != firstRowRecord && secondRowRecord < 0)
            secondRowRecord = b.size();
        const qsizetype at = beginRecord(b, kRow);
        put16(b, quint16(r));
        put16(b, quint16(sheet.firstCol(r)));
        put16(b, quint16(sheet.lastCol(r) + 1));
        put16(b, 255); // height in twips (the standard height)
        put16(b, 0);
        put16(b, 0);
        put32(b, 0x000F0100); // flags: standard row; XF 15
        endRecord(b, at);
    }
    if (secondRowRecord < 0)
        secondRowRecord = b.size(); // the end of the only ROW record
    std::vector<quint16> offsets;
    qsizetype previous = secondRowRecord;
    for (qsizetype r = blockStart; r < blockEnd; ++r) {
        if (!sheet.holdsCells(r))
            continue;
        offsets.push_back(quint16(b.size() - previous));
        previous = b.size();
        const std::vector<CellOut> &cells = sheet.row(r);
        for (int c = 0; c < sheet.columns(); ++c)
            putCell(b, quint16(r), quint16(c), cells[size_t(c)], sst);
    }
    const qsizetype dbCell = b.size();
    patch32(b, dbCellPosAt + qsizetype(4 * bi), quint32(dbCell));
    const qsizetype at = beginRecord(b, kDbCell);
    put32(b, quint32(dbCell - firstRowRecord));
    for (quint16 o : offsets)
        put16(b, o);
    endRecord(b, at);
}

void putWindow2(QByteArray &b, bool firstSheet)
{
    const qsizetype at = beginRecord(b, kWindow2);
    // Grid lines, headers, zero values, automatic grid colour, outline symbols;
    // the first sheet is the selected and shown one.
    put16(b, firstSheet ? 0x06B6 : 0x00B6);
    put16(b, 0);    // top row
    put16(b, 0);    // left column
    put16(b, 0x40); // grid line colour: automatic
    put16(b, 0);
    put16(b, 0); // zoom in page break preview: default
    put16(b, 0); // zoom in normal view: default
    put32(b, 0);
    endRecord(b, at);
}

void putSheet(QByteArray &b, const SpreadsheetTable &table, const QList<bool> &milliseconds, const CellStyles &styles,
              const SheetPart &part, bool firstSheet, const SharedStrings &sst)
{
    const SheetCells sheet(table, milliseconds, styles, part);
    putBof(b, 0x0010);
    const qsizetype dbCellPosAt = putIndexAndColumns(b, table, sheet);
    putDimensions(b, sheet);
    for (size_t bi = 0; bi < sheet.blocks().size(); ++bi)
        putRowBlock(b, sheet, bi, dbCellPosAt, sst);
    putWindow2(b, firstSheet);
    putEof(b);
}

// Every text of the workbook in the shared string table: each sheet's
// captions, then the cells' texts.
void addStrings(SharedStrings &sst, const SpreadsheetTable &table, const QList<bool> &milliseconds,
                const CellStyles &styles, size_t sheets)
{
    for (size_t p = 0; p < sheets; ++p) {
        for (const SpreadsheetColumn &c : table.columns) {
            if (!c.caption.isEmpty())
                sst.add(clipped(c.caption));
        }
    }
    for (const QVariantList &row : table.rows) {
        for (qsizetype c = 0; c < row.size() && c < table.columns.size(); ++c) {
            const CellOut cell = toCell(row[c], milliseconds[c], styles);
            if (cell.kind == CellOut::String)
                sst.add(cell.text);
        }
    }
}

// CODEPAGE, WINDOW1 and the date system of the workbook globals.
void putWorkbookSettings(QByteArray &b)
{
    {
        const qsizetype at = beginRecord(b, kCodePage);
        put16(b, 1200); // UTF-16
        endRecord(b, at);
    }
    {
        const qsizetype at = beginRecord(b, kWindow1);
        put16(b, 0);
        put16(b, 0);
        put16(b, 0x4000);
        put16(b, 0x2000);
        put16(b, 0x0038); // horizontal and vertical scroll bars, sheet tabs
        put16(b, 0);      // active sheet
        put16(b, 0);      // first visible tab
        put16(b, 1);      // selected sheets
        put16(b, 600);    // tab bar width ratio
        endRecord(b, at);
    }
    const qsizetype at = beginRecord(b, kDateMode);
    put16(b, 0);
    endRecord(b, at);
}

// Fonts, number formats, XFs and the Normal style. A second date format
// and the decimals' formats only in a workbook that needs them: one without
// stays as it always was, byte for byte.
void putFontsAndFormats(QByteArray &b, const CellStyles &styles)
{
    const bool anyMilliseconds = styles.anyMilliseconds();
    // Fonts 0-3 are the workbook's standard font (its digit width sets the
    // column width unit); font 5 is the cells' 宋体.
    for (int i = 0; i < 4; ++i)
        putFont(b, 200, 0, QStringLiteral("Arial"));
    putFont(b, quint16(kSpreadsheetFontPt * 20), 134 /* GB2312 */, QString::fromUtf8(kSpreadsheetFont));
    {
        const qsizetype at = beginRecord(b, kFormat);
        put16(b, kDateFormatIndex);
        putString16(b, QString::fromLatin1(kDateTimeNumberFormat));
        endRecord(b, at);
    }
    if (anyMilliseconds) {
        const qsizetype at = beginRecord(b, kFormat);
        put16(b, kDateFormatIndex + 1);
        putString16(b, QString::fromLatin1(kDateTimeMsNumberFormat));
        endRecord(b, at);
    }
    for (size_t k = 0; k < styles.decimals().size(); ++k) {
        const qsizetype at = beginRecord(b, kFormat);
        put16(b, styles.decimalsFormat(k));
        putString16(b, decimalsNumberFormat(styles.decimals()[k]));
        endRecord(b, at);
    }
    // Style XFs 0-14 (0 is the Normal style), then the cell XFs.
    putXf(b, 0, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        putXf(b, 0, 0, true, 0xF4);
    putXf(b, kFontCells, 0, false, 0x0C);
    putXf(b, kFontCells, kDateFormatIndex, false, 0x0C);
    if (anyMilliseconds)
        putXf(b, kFontCells, kDateFormatIndex + 1, false, 0x0C);
    for (size_t k = 0; k < styles.decimals().size(); ++k)
        putXf(b, kFontCells, styles.decimalsFormat(k), false, 0x0C);
    const qsizetype at = beginRecord(b, kStyle);
    put16(b, 0x8000); // built-in style on XF 0
    put8(b, 0);       // Normal
    put8(b, 0xFF);
    endRecord(b, at);
}

// A BOUNDSHEET per sheet; returns where each one's stream position goes,
// patched when the sheet is written.
std::vector<qsizetype> putSheetNames(QByteArray &b, size_t sheets)
{
    std::vector<qsizetype> sheetPosAt;
    for (size_t p = 0; p < sheets; ++p) {
        const qsizetype at = beginRecord(b, kBoundSheet);
        sheetPosAt.push_back(b.size());
        put32(b, 0); // patched below
        put8(b, 0);  // visible
        put8(b, 0);  // worksheet
        putString8(b, QStringLiteral("Sheet%1").arg(p + 1));
        endRecord(b, at);
    }
    return sheetPosAt;
}

} // namespace

bool buildXls(const SpreadsheetTable &table, QByteArray *out, QString *error, int rowsPerSheet)
{
    if (table.columns.size() > kXlsMaxColumns) {
        if (error)
            *error = QCoreApplication::translate("yltx::Spreadsheet", "一个工作表最多 %1 列").arg(kXlsMaxColumns);
        return false;
    }
    rowsPerSheet = std::clamp(rowsPerSheet, 2, kXlsMaxRows);
    const qsizetype perSheet = rowsPerSheet - 1;

    std::vector<SheetPart> parts;
    for (qsizetype first = 0; first < table.rows.size() || parts.empty(); first += perSheet)
        parts.push_back({first, std::min(first + perSheet, table.rows.size())});

    const QList<bool> milliseconds = millisecondColumns(table);
    const CellStyles styles(table, milliseconds);
    SharedStrings sst;
    addStrings(sst, table, milliseconds, styles, parts.size());

    QByteArray b;
    b.reserve(1024 + table.rows.size() * table.columns.size() * 16);

    // Workbook globals.
    putBof(b, 0x0005);
    putWorkbookSettings(b);
    putFontsAndFormats(b, styles);
    const std::vector<qsizetype> sheetPosAt = putSheetNames(b, parts.size());
    sst.write(b);
    putEof(b);

    for (size_t p = 0; p < parts.size(); ++p) {
        patch32(b, sheetPosAt[p], quint32(b.size()));
        putSheet(b, table, milliseconds, styles, parts[p], p == 0, sst);
    }

    return buildCompoundFile(QStringLiteral("Workbook"), b, out, error);
}

bool writeXls(const SpreadsheetTable &table, const QString &path, QString *error, int rowsPerSheet)
{
    QByteArray bytes;
    if (!buildXls(table, &bytes, error, rowsPerSheet))
        return false;
    return writeFileAtomically(path, bytes, error);
}

} // namespace yltx
