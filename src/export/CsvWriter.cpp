// The CSV writer: the table as UTF-8 text with a byte-order mark, fields quoted.
#include "export/CsvWriter.h"

#include "base/AtomicFile.h"

namespace yltx {

namespace {

// Searching the UTF-8 bytes is enough, since no byte of a multi-byte character equals a comma,
// quote or line break. A quote inside is doubled: a"b becomes "a""b".
void appendField(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const bool quote = utf8.contains(',') || utf8.contains('"') || utf8.contains('\r') || utf8.contains('\n');
    if (!quote) {
        out.append(utf8);
        return;
    }
    out.append('"');
    for (char ch : utf8) {
        if (ch == '"')
            out.append('"');
        out.append(ch);
    }
    out.append('"');
}

} // namespace

QByteArray buildCsv(const SpreadsheetTable &table)
{
    QByteArray out("\xEF\xBB\xBF");
    const qsizetype ncols = table.columns.size();
    for (qsizetype c = 0; c < ncols; ++c) {
        if (c)
            out.append(',');
        appendField(out, table.columns[c].caption);
    }
    out.append("\r\n");
    const QList<bool> milliseconds = millisecondColumns(table);
    for (const QVariantList &row : table.rows) {
        for (qsizetype c = 0; c < ncols; ++c) {
            if (c)
                out.append(',');
            if (c < row.size())
                appendField(out, cellText(row[c], milliseconds[c]));
        }
        out.append("\r\n");
    }
    return out;
}

bool writeCsv(const SpreadsheetTable &table, const QString &path, QString *error)
{
    const QByteArray bytes = buildCsv(table);
    return writeFileAtomically(path, bytes, error);
}

} // namespace yltx
