// The .xlsx writer through libxlsxwriter: sheets, formats and cells as the .xls writer makes them.
#include "export/XlsxWriter.h"

#include "base/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>

namespace yltx {

namespace {

// The most characters Excel takes in one cell; the library returns an error for a longer text.
constexpr int kMaxCellChars = 32767;

QByteArray nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8(); // libxlsxwriter opens UTF-8 names on Windows
#else
    return QFile::encodeName(path);
#endif
}

// Owns the lxw_workbook and closes it once. Copying is deleted because two owners would free the
// same book.
class Workbook
{
public:
    explicit Workbook(const QString &path)
    {
        m_path = nativePath(path);
        lxw_workbook_options options{};
        // Cells stay in memory until the close, so they may be written in any order, at the price
        // of memory that grows with the table.
        options.constant_memory = LXW_FALSE;
        options.tmpdir = nullptr;
        options.use_zip64 = LXW_FALSE;
        m_book = workbook_new_opt(m_path.constData(), &options);
    }
    ~Workbook()
    {
        // Reached with a book only when close() was not called, as after a failed fill(). The
        // result is dropped, since the caller is already returning its error.
        if (m_book)
            workbook_close(m_book); // also frees it
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }
    lxw_error close()
    {
        lxw_workbook *b = m_book;
        // Cleared first because workbook_close frees the book even when it fails; the destructor
        // then finds nothing to close.
        m_book = nullptr;
        return b ? workbook_close(b) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    }

private:
    QByteArray m_path;
    lxw_workbook *m_book = nullptr;
};

bool fill(lxw_workbook *book, const SpreadsheetTable &table, int rowsPerSheet, QString *error)
{
    const QByteArray font = QByteArray(kSpreadsheetFont);
    lxw_format *textFormat = workbook_add_format(book);
    format_set_font_name(textFormat, font.constData());
    format_set_font_size(textFormat, kSpreadsheetFontPt);
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_font_name(dateFormat, font.constData());
    format_set_font_size(dateFormat, kSpreadsheetFontPt);
    format_set_num_format(dateFormat, kDateTimeNumberFormat);
    lxw_format *dateMsFormat = workbook_add_format(book);
    format_set_font_name(dateMsFormat, font.constData());
    format_set_font_size(dateMsFormat, kSpreadsheetFontPt);
    format_set_num_format(dateMsFormat, kDateTimeMsNumberFormat);
    const QList<bool> milliseconds = millisecondColumns(table);
    // One format per number of decimals the fixed numbers carry, made when first needed.
    QHash<int, lxw_format *> decimalsFormats;
    const auto formatOfDecimals = [&](int decimals) {
        lxw_format *&f = decimalsFormats[decimals];
        if (!f) {
            f = workbook_add_format(book);
            format_set_font_name(f, font.constData());
            format_set_font_size(f, kSpreadsheetFontPt);
            format_set_num_format(f, decimalsNumberFormat(decimals).toLatin1().constData());
        }
        return f;
    };

    const auto failed = [error](lxw_error e) {
        if (e == LXW_NO_ERROR)
            return false;
        if (error)
            *error = QString::fromUtf8(lxw_strerror(e));
        return true;
    };
    const auto writeText = [&](lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, QString s) {
        if (s.size() > kMaxCellChars)
            s.truncate(kMaxCellChars);
        const QByteArray utf8 = s.toUtf8();
        return worksheet_write_string(ws, r, c, utf8.constData(), textFormat);
    };

    const qsizetype perSheet = rowsPerSheet - 1;
    int sheetNo = 0;
    for (qsizetype first = 0; first < table.rows.size() || sheetNo == 0; first += perSheet) {
        ++sheetNo;
        const QByteArray name = QStringLiteral("Sheet%1").arg(sheetNo).toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
        if (!ws) {
            if (error)
                *error = QCoreApplication::translate("yltx::Spreadsheet", "无法添加工作表");
            return false;
        }
        for (int c = 0; c < table.columns.size(); ++c) {
            if (failed(worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c),
                                                   uint32_t(std::max(0, table.columns[c].widthPx)), nullptr)))
                return false;
            const QString &caption = table.columns[c].caption;
            if (!caption.isEmpty() && failed(writeText(ws, 0, lxw_col_t(c), caption)))
                return false;
        }
        const qsizetype last = std::min(first + perSheet, table.rows.size());
        for (qsizetype i = first; i < last; ++i) {
            const lxw_row_t r = lxw_row_t(i - first + 1);
            const QVariantList &row = table.rows[i];
            for (qsizetype c = 0; c < row.size() && c < table.columns.size(); ++c) {
                const QVariant &v = row[c];
                lxw_error e = LXW_NO_ERROR;
                switch (cellKind(v)) {
                case CellKind::Empty:
                    break;
                case CellKind::Number: {
                    const int decimals = cellDecimals(v);
                    e = worksheet_write_number(ws, r, lxw_col_t(c), cellNumber(v),
                                               decimals >= 0 ? formatOfDecimals(decimals) : textFormat);
                    break;
                }
                case CellKind::DateTime: {
                    const QDateTime dt = cellDateTime(v);
                    e = hasSpreadsheetSerial(dt) ? worksheet_write_number(ws, r, lxw_col_t(c), spreadsheetSerial(dt),
                                                                          milliseconds[c] ? dateMsFormat : dateFormat)
                                                 : writeText(ws, r, lxw_col_t(c), dateTimeText(dt, milliseconds[c]));
                    break;
                }
                case CellKind::Text:
                    e = writeText(ws, r, lxw_col_t(c), cellText(v, milliseconds[c]));
                    break;
                }
                if (failed(e))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

bool writeXlsx(const SpreadsheetTable &table, const QString &path, QString *error, int rowsPerSheet)
{
    if (table.columns.size() > kXlsxMaxColumns) {
        if (error)
            *error = QCoreApplication::translate("yltx::Spreadsheet", "一个工作表最多 %1 列").arg(kXlsxMaxColumns);
        return false;
    }
    rowsPerSheet = std::clamp(rowsPerSheet, 2, kXlsxMaxRows);
    // libxlsxwriter opens its output by name: it writes the temporary file.
    AtomicFile file(path);
    if (!file.open()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        Workbook book(file.temporaryPath());
        if (!book.get()) {
            if (error)
                *error = QCoreApplication::translate("yltx::Spreadsheet", "无法创建工作簿");
            return false;
        }
        if (!fill(book.get(), table, rowsPerSheet, error))
            return false;
        if (const lxw_error e = book.close(); e != LXW_NO_ERROR) {
            if (error)
                *error = QString::fromUtf8(lxw_strerror(e));
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace yltx
