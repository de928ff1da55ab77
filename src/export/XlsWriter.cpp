#include "export/XlsWriter.h"

#include "base/AtomicFile.h"
#include "export/CompoundFile.h"
#include "export/LittleEndian.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace yltx {

namespace {

using namespace le;

enum RecordId : quint16
{
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022, // the "1904" record: 0 = 1900 date system
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kExtSst = 0x00FF,
    kContinue = 0x003C,
    kIndex = 0x020B,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kNumber = 0x0203,
    kLabelSst = 0x00FD,
    kDbCell = 0x00D7,
    kWindow2 = 0x023E,
};

constexpr int kMaxRecordData = 8224;      // bytes of data in one record
constexpr int kMaxCellChars = 32767;      // characters a cell holds
constexpr int kRowBlock = 32;             // rows per row block (DBCELL)
constexpr quint16 kDateFormatIndex = 164; // first number format index free for the file's own
constexpr quint16 kXfText = 15;           // cell XF: 宋体 9 pt, General
constexpr quint16 kXfDate = 16;           // cell XF: 宋体 9 pt, date-time format
constexpr quint16 kXfDateMs = 17;         // cell XF: 宋体 9 pt, date-time with milliseconds
constexpr quint16 kFontCells = 5;         // font index 4 does not exist in BIFF8

// Starts a record; returns the position of its length field for endRecord.
qsizetype beginRecord(QByteArray &b, quint16 id)
{
    put16(b, id);
    put16(b, 0);
    return b.size() - 2;
}

void endRecord(QByteArray &b, qsizetype lengthAt)
{
    patch16(b, lengthAt, quint16(b.size() - lengthAt - 2));
}

bool isCompressible(const QString &s)
{
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

void putChars(QByteArray &b, const QChar *chars, qsizetype n, bool compressed)
{
    if (compressed) {
        for (qsizetype i = 0; i < n; ++i)
            put8(b, quint8(chars[i].unicode()));
    } else {
        for (qsizetype i = 0; i < n; ++i)
            put16(b, chars[i].unicode());
    }
}

// A Unicode string with an 8-bit character count (font and sheet names).
void putString8(QByteArray &b, QString s)
{
    s.truncate(255);
    const bool compressed = isCompressible(s);
    put8(b, quint8(s.size()));
    put8(b, compressed ? 0 : 1);
    putChars(b, s.constData(), s.size(), compressed);
}

// A Unicode string with a 16-bit character count (number formats).
void putString16(QByteArray &b, QString s)
{
    s.truncate(kMaxCellChars);
    const bool compressed = isCompressible(s);
    put16(b, quint16(s.size()));
    put8(b, compressed ? 0 : 1);
    putChars(b, s.constData(), s.size(), compressed);
}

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

// The shared string table, written as SST plus CONTINUE records, and the
// EXTSST index that goes with it.
class SharedStrings
{
public:
    // The index of s in the table, adding it at first use.
    quint32 add(const QString &s)
    {
        ++m_total;
        const auto it = m_index.constFind(s);
        if (it != m_index.cend())
            return *it;
        const quint32 i = quint32(m_strings.size());
        m_index.insert(s, i);
        m_strings.append(s);
        return i;
    }
    quint32 indexOf(const QString &s) const { return m_index.value(s); }

    // Appends SST (+ CONTINUE) and EXTSST to the stream b; b begins at stream offset 0.
    void write(QByteArray &b) const
    {
        const qsizetype n = m_strings.size();
        const int perBucket = std::max<int>(8, int((n + 127) / 128));
        QByteArray ext;
        put16(ext, quint16(perBucket));

        qsizetype recordStart = b.size();
        qsizetype lengthAt = beginRecord(b, kSst);
        put32(b, m_total);
        put32(b, quint32(n));
        const auto used = [&] { return b.size() - recordStart - 4; };
        const auto nextRecord = [&] {
            endRecord(b, lengthAt);
            recordStart = b.size();
            lengthAt = beginRecord(b, kContinue);
        };

        for (qsizetype i = 0; i < n; ++i) {
            const QString &s = m_strings[i];
            const bool compressed = isCompressible(s);
            const int charSize = compressed ? 1 : 2;
            // The count and flags of a string never split from its first character.
            if (used() + 3 + charSize > kMaxRecordData)
                nextRecord();
            if (i % perBucket == 0) {
                put32(ext, quint32(b.size()));
                put16(ext, quint16(b.size() - recordStart));
                put16(ext, 0);
            }
            put16(b, quint16(s.size()));
            put8(b, compressed ? 0 : 1);
            qsizetype done = 0;
            while (done < s.size()) {
                qsizetype room = (kMaxRecordData - used()) / charSize;
                if (room <= 0) {
                    // The rest of the string goes on in a CONTINUE record that
                    // starts with the string's flags again.
                    nextRecord();
                    put8(b, compressed ? 0 : 1);
                    room = (kMaxRecordData - 1) / charSize;
                }
                const qsizetype part = std::min(room, s.size() - done);
                putChars(b, s.constData() + done, part, compressed);
                done += part;
            }
        }
        endRecord(b, lengthAt);

        const qsizetype extAt = beginRecord(b, kExtSst);
        b.append(ext);
        endRecord(b, extAt);
    }

private:
    QHash<QString, quint32> m_index;
    QList<QString> m_strings;
    quint32 m_total = 0;
};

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

// `milliseconds`: the cell's column shows its times with milliseconds.
CellOut toCell(const QVariant &v, bool milliseconds)
{
    CellOut c;
    switch (cellKind(v)) {
    case CellKind::Empty:
        break;
    case CellKind::Number:
        c.kind = CellOut::Number;
        c.number = v.toDouble();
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

void putSheet(QByteArray &b, const SpreadsheetTable &table, const QList<bool> &milliseconds, const SheetPart &part,
              bool firstSheet, const SharedStrings &sst)
{
    const int ncols = int(table.columns.size());
    // Sheet row 0 is the header; sheet row k > 0 is table row part.first + k - 1.
    const qsizetype sheetRows = 1 + (part.last - part.first);
    std::vector<CellOut> cells;
    const auto rowCells = [&](qsizetype sheetRow) {
        cells.assign(size_t(ncols), CellOut{});
        if (sheetRow == 0) {
            for (int c = 0; c < ncols; ++c) {
                if (!table.columns[c].caption.isEmpty()) {
                    cells[size_t(c)].kind = CellOut::String;
                    cells[size_t(c)].text = clipped(table.columns[c].caption);
                }
            }
        } else {
            const QVariantList &row = table.rows[part.first + sheetRow - 1];
            for (int c = 0; c < ncols && c < row.size(); ++c)
                cells[size_t(c)] = toCell(row[c], milliseconds[c]);
        }
    };
    // Which rows hold at least one cell, and where each row's first and last cell are.
    std::vector<qint32> firstCol(size_t(sheetRows), -1);
    std::vector<qint32> lastCol(size_t(sheetRows), -1);
    qsizetype firstRow = -1, lastRow = -1;
    for (qsizetype r = 0; r < sheetRows; ++r) {
        rowCells(r);
        for (int c = 0; c < ncols; ++c) {
            if (cells[size_t(c)].kind == CellOut::None)
                continue;
            if (firstCol[size_t(r)] < 0)
                firstCol[size_t(r)] = c;
            lastCol[size_t(r)] = c;
        }
        if (firstCol[size_t(r)] >= 0) {
            if (firstRow < 0)
                firstRow = r;
            lastRow = r;
        }
    }
    std::vector<qsizetype> blocks; // the first row of each row block holding cells
    for (qsizetype r = 0; r < sheetRows; ++r) {
        if (firstCol[size_t(r)] < 0)
            continue;
        const qsizetype block = r / kRowBlock * kRowBlock;
        if (blocks.empty() || blocks.back() != block)
            blocks.push_back(block);
    }

    putBof(b, 0x0010);

    // INDEX: where the row blocks are; positions are patched as they are written.
    const qsizetype indexAt = beginRecord(b, kIndex);
    put32(b, 0);
    put32(b, firstRow < 0 ? 0 : quint32(firstRow));
    put32(b, lastRow < 0 ? 0 : quint32(lastRow + 1));
    const qsizetype defColWidthPosAt = b.size();
    put32(b, 0);
    const qsizetype dbCellPosAt = b.size();
    for (size_t i = 0; i < blocks.size(); ++i)
        put32(b, 0);
    endRecord(b, indexAt);

    patch32(b, defColWidthPosAt, quint32(b.size()));
    const qsizetype defAt = beginRecord(b, kDefColWidth);
    put16(b, 8);
    endRecord(b, defAt);

    for (int c = 0; c < ncols; ++c) {
        const qsizetype at = beginRecord(b, kColInfo);
        put16(b, quint16(c));
        put16(b, quint16(c));
        put16(b, quint16(columnWidthUnits(table.columns[c].widthPx)));
        put16(b, kXfText);
        put16(b, 0x0002); // a width of its own, not hidden
        put16(b, 0);
        endRecord(b, at);
    }

    const qsizetype dimAt = beginRecord(b, kDimensions);
    put32(b, firstRow < 0 ? 0 : quint32(firstRow));
    put32(b, lastRow < 0 ? 0 : quint32(lastRow + 1));
    put16(b, 0);
    put16(b, firstRow < 0 ? 0 : quint16(ncols));
    put16(b, 0);
    endRecord(b, dimAt);

    for (size_t bi = 0; bi < blocks.size(); ++bi) {
        const qsizetype blockEnd = std::min(blocks[bi] + kRowBlock, sheetRows);
        const qsizetype firstRowRecord = b.size();
        qsizetype secondRowRecord = -1;
        for (qsizetype r = blocks[bi]; r < blockEnd; ++r) {
            if (firstCol[size_t(r)] < 0)
                continue;
            if (b.size() != firstRowRecord && secondRowRecord < 0)
                secondRowRecord = b.size();
            const qsizetype at = beginRecord(b, kRow);
            put16(b, quint16(r));
            put16(b, quint16(firstCol[size_t(r)]));
            put16(b, quint16(lastCol[size_t(r)] + 1));
            put16(b, 255); // height in twips (the standard height)
            put16(b, 0);
            put16(b, 0);
            put32(b, 0x000F0100); // flags: standard row; XF 15
            endRecord(b, at);
        }
        if (secondRowRecord < 0)
            secondRowRecord = b.size(); // the end of the only ROW record
        // The cells, row by row; DBCELL keeps the offset of each row's first cell.
        std::vector<quint16> offsets;
        qsizetype previous = secondRowRecord;
        for (qsizetype r = blocks[bi]; r < blockEnd; ++r) {
            if (firstCol[size_t(r)] < 0)
                continue;
            offsets.push_back(quint16(b.size() - previous));
            previous = b.size();
            rowCells(r);
            for (int c = 0; c < ncols; ++c)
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

    const qsizetype w2 = beginRecord(b, kWindow2);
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
    endRecord(b, w2);

    putEof(b);
}

} // namespace

bool buildXls(const SpreadsheetTable &table, QByteArray *out, QString *error, int rowsPerSheet)
{
    if (table.columns.size() > kXlsMaxColumns) {
        if (error)
            *error = QStringLiteral("a worksheet holds at most %1 columns").arg(kXlsMaxColumns);
        return false;
    }
    rowsPerSheet = std::clamp(rowsPerSheet, 2, kXlsMaxRows);
    const qsizetype perSheet = rowsPerSheet - 1;

    std::vector<SheetPart> parts;
    for (qsizetype first = 0; first < table.rows.size() || parts.empty(); first += perSheet)
        parts.push_back({first, std::min(first + perSheet, table.rows.size())});

    // A second date format only in a workbook that needs it: one without
    // fractions of a second stays as it always was, byte for byte.
    const QList<bool> milliseconds = millisecondColumns(table);
    const bool anyMilliseconds = milliseconds.contains(true);
    SharedStrings sst;
    for (size_t p = 0; p < parts.size(); ++p) {
        for (const SpreadsheetColumn &c : table.columns) {
            if (!c.caption.isEmpty())
                sst.add(clipped(c.caption));
        }
    }
    for (const QVariantList &row : table.rows) {
        for (qsizetype c = 0; c < row.size() && c < table.columns.size(); ++c) {
            const CellOut cell = toCell(row[c], milliseconds[c]);
            if (cell.kind == CellOut::String)
                sst.add(cell.text);
        }
    }

    QByteArray b;
    b.reserve(1024 + table.rows.size() * table.columns.size() * 16);

    // Workbook globals.
    putBof(b, 0x0005);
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
    {
        const qsizetype at = beginRecord(b, kDateMode);
        put16(b, 0);
        endRecord(b, at);
    }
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
    // Style XFs 0-14 (0 is the Normal style), then the cell XFs.
    putXf(b, 0, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        putXf(b, 0, 0, true, 0xF4);
    putXf(b, kFontCells, 0, false, 0x0C);
    putXf(b, kFontCells, kDateFormatIndex, false, 0x0C);
    if (anyMilliseconds)
        putXf(b, kFontCells, kDateFormatIndex + 1, false, 0x0C);
    {
        const qsizetype at = beginRecord(b, kStyle);
        put16(b, 0x8000); // built-in style on XF 0
        put8(b, 0);       // Normal
        put8(b, 0xFF);
        endRecord(b, at);
    }
    std::vector<qsizetype> sheetPosAt;
    for (size_t p = 0; p < parts.size(); ++p) {
        const qsizetype at = beginRecord(b, kBoundSheet);
        sheetPosAt.push_back(b.size());
        put32(b, 0); // patched below
        put8(b, 0);  // visible
        put8(b, 0);  // worksheet
        putString8(b, QStringLiteral("Sheet%1").arg(p + 1));
        endRecord(b, at);
    }
    sst.write(b);
    putEof(b);

    for (size_t p = 0; p < parts.size(); ++p) {
        patch32(b, sheetPosAt[p], quint32(b.size()));
        putSheet(b, table, milliseconds, parts[p], p == 0, sst);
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
