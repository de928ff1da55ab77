// The spreadsheet table made from a model, its cells' kinds, and the one entry
// point that writes it as .xls, .xlsx or CSV.
#include "export/Spreadsheet.h"

#include "export/CsvWriter.h"
#include "export/XlsWriter.h"
#include "export/XlsxWriter.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QLocale>

#include "base/HeaderRoles.h"

#include <algorithm>
#include <cmath>

namespace yltx {

SpreadsheetTable tableFromModel(const QAbstractItemModel &model, const QList<ModelColumn> &columns)
{
    SpreadsheetTable table;
    table.columns.reserve(columns.size());
    for (const ModelColumn &c : columns) {
        // A file keeps the program's own titles; a model without them gives its shown ones.
        const QVariant fileTitle = model.headerData(c.section, Qt::Horizontal, kFileHeaderRole);
        const QString title = fileTitle.isValid()
                                  ? fileTitle.toString()
                                  : model.headerData(c.section, Qt::Horizontal, Qt::DisplayRole).toString();
        table.columns.append({title, c.widthPx});
    }
    const int rowCount = model.rowCount();
    table.rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        QVariantList row;
        row.reserve(columns.size());
        for (const ModelColumn &c : columns) {
            const QModelIndex index = model.index(r, c.section);
            QVariant v = model.data(index, Qt::EditRole);
            if (!v.isValid())
                v = model.data(index, Qt::DisplayRole);
            // A number kept as text keeps its decimals in the file.
            if (const QVariant decimals = model.data(index, kNumberDecimalsRole);
                decimals.isValid() && cellKind(v) == CellKind::Number)
                v = QVariant::fromValue(FixedNumber{v.toDouble(), std::clamp(decimals.toInt(), 0, kMaxFixedDecimals)});
            row.append(std::move(v));
        }
        table.rows.append(std::move(row));
    }
    return table;
}

CellKind cellKind(const QVariant &v)
{
    if (!v.isValid())
        return CellKind::Empty;
    if (v.typeId() == qMetaTypeId<FixedNumber>())
        return std::isfinite(v.value<FixedNumber>().value) ? CellKind::Number : CellKind::Text;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? CellKind::DateTime : CellKind::Empty;
    case QMetaType::QDate:
        return v.toDate().isValid() ? CellKind::DateTime : CellKind::Empty;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(v.toDouble()) ? CellKind::Number : CellKind::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return CellKind::Number;
    case QMetaType::QString:
        return v.toString().isEmpty() ? CellKind::Empty : CellKind::Text;
    default:
        return v.toString().isEmpty() ? CellKind::Empty : CellKind::Text;
    }
}

double cellNumber(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<FixedNumber>())
        return v.value<FixedNumber>().value;
    return v.toDouble();
}

QDateTime cellDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

double spreadsheetSerial(const QDateTime &dt)
{
    static const QDate kEpoch(1899, 12, 30);
    const double days = double(kEpoch.daysTo(dt.date()));
    // Noon on 1900-03-01 is 61 days after the epoch plus 43200000 / 86400000, which gives 61.5.
    return days + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

bool hasSpreadsheetSerial(const QDateTime &dt)
{
    // Serials below 61 fall on the 1900 leap-day mix-up and below 1 on nothing at all.
    return dt.isValid() && dt.date() >= QDate(1900, 3, 1) && dt.date() <= QDate(9999, 12, 31);
}

QString dateTimeText(const QDateTime &dt, bool milliseconds)
{
    return dt.toString(milliseconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<bool> millisecondColumns(const SpreadsheetTable &table)
{
    QList<bool> out(table.columns.size(), false);
    for (const QVariantList &row : table.rows) {
        for (qsizetype c = 0; c < row.size() && c < out.size(); ++c) {
            if (!out[c] && cellKind(row[c]) == CellKind::DateTime && cellDateTime(row[c]).time().msec() != 0)
                out[c] = true;
        }
    }
    return out;
}

QString numberText(double v)
{
    // QString::number ignores the user's locale, so the decimal separator is a point and never a
    // comma.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString fixedNumberText(const FixedNumber &n)
{
    return QString::number(n.value, 'f', std::clamp(n.decimals, 0, kMaxFixedDecimals));
}

QString decimalsNumberFormat(int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

int cellDecimals(const QVariant &v)
{
    if (v.typeId() != qMetaTypeId<FixedNumber>())
        return -1;
    return std::clamp(v.value<FixedNumber>().decimals, 0, kMaxFixedDecimals);
}

QString cellText(const QVariant &v, bool milliseconds)
{
    if (v.typeId() == qMetaTypeId<FixedNumber>()) {
        const FixedNumber n = v.value<FixedNumber>();
        return std::isfinite(n.value) ? fixedNumberText(n) : numberText(n.value);
    }
    switch (cellKind(v)) {
    case CellKind::Empty:
        return {};
    case CellKind::DateTime:
        return dateTimeText(cellDateTime(v), milliseconds);
    case CellKind::Number:
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return numberText(v.toDouble());
        return v.toString();
    case CellKind::Text:
        break;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return numberText(v.toDouble()); // nan, inf
    return v.toString();
}

int columnWidthUnits(int widthPx)
{
    if (widthPx <= 0)
        return 0;
    // Rounds to the nearest unit, in 64 bits so that a huge width cannot overflow: 64 px gives
    // (16384 + 3) / 7 = 2341. The cap of 255 characters, 65280 units, also fits the 16-bit width
    // field of the .xls column record.
    const long long units = (static_cast<long long>(widthPx) * 256 + kDigitWidthPx / 2) / kDigitWidthPx;
    return int(std::min<long long>(units, 255 * 256));
}

QStringList exportNameFilters()
{
    return {QString::fromUtf8(kFilterXls), QString::fromUtf8(kFilterXlsx), QString::fromUtf8(kFilterCsv)};
}

SpreadsheetFormat formatOfNameFilter(const QString &filter)
{
    const QString f = filter.toLower();
    if (f.contains(QLatin1String("*.csv")))
        return SpreadsheetFormat::Csv;
    if (f.contains(QLatin1String("*.xlsx")))
        return SpreadsheetFormat::Xlsx;
    // The .xls filter and any unknown text both end here.
    return SpreadsheetFormat::Xls;
}

std::optional<SpreadsheetFormat> formatFromExtension(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return SpreadsheetFormat::Xls;
    if (suffix == QLatin1String("xlsx"))
        return SpreadsheetFormat::Xlsx;
    if (suffix == QLatin1String("csv"))
        return SpreadsheetFormat::Csv;
    return std::nullopt;
}

ExportFileName correctExportFileName(const QString &name, SpreadsheetFormat filter)
{
    const QString marker = filter == SpreadsheetFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xls");
    QString fileName = name;
    // Any ".xls" in the name is enough, so "a.xlsx" stays as it is even under the .xls filter,
    // while "A.XLS" becomes "A.XLS.xls" because case counts.
    if (!fileName.contains(marker, Qt::CaseSensitive))
        fileName += filter == SpreadsheetFormat::Xlsx ? QStringLiteral(".xlsx") : marker;
    if (fileName.contains(marker + QLatin1Char(')'), Qt::CaseSensitive))
        fileName.chop(1);
    // The extension wins over the filter: "a.xlsx" chosen under the .xls filter is written as
    // .xlsx. A name such as "a.xls.bak" has no known extension and keeps the filter's format.
    return {fileName, formatFromExtension(fileName).value_or(filter)};
}

bool writeSpreadsheet(const SpreadsheetTable &table, const QString &path, SpreadsheetFormat format, QString *error)
{
    switch (format) {
    case SpreadsheetFormat::Xls:
        return writeXls(table, path, error);
    case SpreadsheetFormat::Xlsx:
        return writeXlsx(table, path, error);
    case SpreadsheetFormat::Csv:
        return writeCsv(table, path, error);
    }
    // Reached only by a value outside the enum.
    return false;
}

} // namespace yltx
