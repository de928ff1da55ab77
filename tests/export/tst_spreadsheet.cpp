// The spreadsheet writers, read back with an independent reader (xlrd from
#include "../testutil.h"
// Debian, through /usr/bin/python3): sheets, captions, every cell's type and
// value, column widths, fonts; the sheet split; CSV bytes; the file-name rule;
// atomic writes.
#include "export/CsvWriter.h"
#include "export/Spreadsheet.h"
#include "export/XlsWriter.h"
#include "export/XlsxWriter.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace yltx;

// Builds tables in memory, sends them through the xls, xlsx and csv writers into temporary
// folders, and compares the results with expected values. The workbook formats come back as JSON
// from yltx::test::readSpreadsheet, which the small cell helpers index by row and column, while
// CSV output is compared as raw bytes. One dispatcher picks the writer, so the same test body runs
// per format, fed by the format column of its data function. The shared table builders tie inputs
// to checks: a change in a sample row must be repeated in the expected workbook cells and CSV
// bytes. The meta type declaration lets test data carry the format enum.
Q_DECLARE_METATYPE(yltx::SpreadsheetFormat)

namespace {

// The rows object is keyed by the row number as decimal text, and a row is an array of [type,
// value] pairs. A row or column that is absent gives an empty array instead of an error, so the
// type then reads as an empty string and the value as undefined.
QJsonArray cell(const QJsonObject &sheet, int row, int col)
{
    return sheet.value(QStringLiteral("rows")).toObject().value(QString::number(row)).toArray().at(col).toArray();
}

QString cellType(const QJsonObject &sheet, int row, int col)
{
    return cell(sheet, row, col).at(0).toString();
}

QJsonValue cellValue(const QJsonObject &sheet, int row, int col)
{
    return cell(sheet, row, col).at(1);
}

// A rowsPerSheet of 0 means "not given": the writer is then called without the argument, so its
// own default limit applies. CSV has no sheets and ignores the number.
bool writeAs(SpreadsheetFormat format, const SpreadsheetTable &t, const QString &path, QString *error,
             int rowsPerSheet = 0)
{
    switch (format) {
    case SpreadsheetFormat::Xls:
        return rowsPerSheet ? writeXls(t, path, error, rowsPerSheet) : writeXls(t, path, error);
    case SpreadsheetFormat::Xlsx:
        return rowsPerSheet ? writeXlsx(t, path, error, rowsPerSheet) : writeXlsx(t, path, error);
    case SpreadsheetFormat::Csv:
        return writeCsv(t, path, error);
    }
    // Reached only by a value outside the three formats; error stays untouched in that case.
    return false;
}

// A model that answers DisplayRole only (as a plain text list does).
class DisplayOnlyModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex & = {}) const override { return 2; }
    int columnCount(const QModelIndex & = {}) const override { return 2; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // Refusing EditRole as well makes tableFromModel work from the display texts, which
        // tableFromModelTakesColumnsInOrder checks.
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("r%1c%2").arg(i.row()).arg(i.column());
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("列%1").arg(s);
        return {};
    }
};

// A table of values with column captions; unset cells are null (as an
// empty cell of a grid is).
class ValueModel : public QAbstractTableModel
{
public:
    // Relies on m_captions being declared before m_cells: members are initialised in that order,
    // so the captions are already moved in when their count sizes the cell list.
    ValueModel(int rows, QStringList captions) : m_captions(std::move(captions)), m_cells(rows * m_captions.size()) {}
    // The row count is not stored but derived from the cell count, so the caption list must not be
    // empty. With 6 cells and 3 captions the model has 2 rows.
    int rowCount(const QModelIndex & = {}) const override { return int(m_cells.size() / m_captions.size()); }
    int columnCount(const QModelIndex & = {}) const override { return int(m_captions.size()); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // Cells lie row after row in one flat list: with 3 columns, row 1 column 1 is index 1 * 3
        // + 1 = 4. Both roles give the same typed value, so a date stays a date.
        return role == Qt::DisplayRole || role == Qt::EditRole ? m_cells.at(i.row() * m_captions.size() + i.column())
                                                               : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(m_captions.at(s)) : QVariant();
    }
    // Emits no change signal, so fill the model before handing it to a reader. The index formula
    // must match the one in data().
    void set(int row, int column, const QVariant &v) { m_cells[row * m_captions.size() + column] = v; }

private:
    // Must stay above m_cells, whose initial size is computed from it.
    QStringList m_captions;
    QList<QVariant> m_cells;
};

// The base time of the test tables. Its hour, minute and second are all non-zero and different, so
// a lost or swapped time part shows in the compared text.
const QDateTime kWhen(QDate(2024, 5, 1), QTime(14, 30, 5));

// The table of the content checks: every kind of cell.
SpreadsheetTable sampleTable()
{
    SpreadsheetTable t;
    // Two columns share the caption 单位 on purpose of the checks: cells belong to a column by
    // position, and equal captions must both come through.
    t.columns = {{QStringLiteral("时间"), 150},   {QStringLiteral("压力"), 100}, {QStringLiteral("单位"), 70},
                 {QStringLiteral("电信号"), 100}, {QStringLiteral("单位"), 70},  {QStringLiteral("温度 ℃"), 80}};
    // The readings "4.012" and "25.0" are strings and must stay text cells; turned into numbers,
    // "25.0" would lose its trailing zero.
    t.rows.append(
        {kWhen, 101.325, QStringLiteral("kPa"), QStringLiteral("4.012"), QStringLiteral("mA"), QStringLiteral("25.0")});
    // Empty cells: an invalid value, an empty text; a negative number; Chinese text.
    t.rows.append({kWhen.addSecs(86400 + 3600), -0.5, QStringLiteral("千帕"), QVariant(), QString(""),
                   QStringLiteral("零下 3℃")});
    // An integer, a date without time, texts with separators and quotes.
    t.rows.append({QDate(2023, 12, 31), qlonglong(12345678901), QStringLiteral("a,b"), QStringLiteral("say \"hi\""),
                   QVariant(), QVariant()});
    // A date before 1900 and a number that is not finite stay readable as texts.
    t.rows.append({QDateTime(QDate(1899, 6, 1), QTime(8, 0)), std::numeric_limits<double>::quiet_NaN(), QVariant(),
                   QVariant(), QVariant(), QStringLiteral("line\nbreak")});
    return t;
}

// A table of n rows whose first column counts the rows from 1.
SpreadsheetTable countingTable(int n)
{
    // Row i holds i, the base time plus i seconds, and kPa for odd or MPa for even i. The split
    // tests recompute a row from its number by this rule, so both sides must change together.
    SpreadsheetTable t;
    t.columns = {{QStringLiteral("序号"), 43}, {QStringLiteral("时间"), 150}, {QStringLiteral("单位"), 51}};
    t.rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        t.rows.append({i, kWhen.addSecs(i), i % 2 ? QStringLiteral("kPa") : QStringLiteral("MPa")});
    return t;
}

// Lists hidden files too, so a leftover temporary file whose name starts with a dot is also
// noticed. The order is by name, which keeps list comparisons stable.
QStringList namesInFolder(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the remaining test functions, giving one clear message
        // instead of many failed reads.
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/python3")), "needs /usr/bin/python3 with python3-xlrd");
    }

    void fileNameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<SpreadsheetFormat>("filter");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<SpreadsheetFormat>("format");
        const auto xls = SpreadsheetFormat::Xls;
        const auto xlsx = SpreadsheetFormat::Xlsx;
        const auto csv = SpreadsheetFormat::Csv;
        // Plain string literals are stored by Qt Test as QString decoded from UTF-8, so they fit
        // the QString columns. A name without a known extension gets that of the chosen filter.
        QTest::newRow("no extension") << "报表" << xls << "报表.xls" << xls;
        QTest::newRow("upper-case extension is not .xls") << "报表.XLS" << xls << "报表.XLS.xls" << xls;
        QTest::newRow("stray parenthesis dropped") << "a.xls)" << xls << "a.xls" << xls;
        // Exactly one character is cut and nothing is appended: "a.xls)b" becomes "a.xls)", with
        // the parenthesis still there.
        QTest::newRow("only the last character goes") << "a.xls)b" << xls << "a.xls)" << xls;
        QTest::newRow("xls kept") << "a.xls" << xls << "a.xls" << xls;
        // The typed extension wins over the filter between the two Excel formats: with the xls
        // filter, "a.xlsx" keeps its name and selects the xlsx writer. The reverse case is tested
        // below.
        QTest::newRow("xlsx kept, xlsx writer") << "a.xlsx" << xls << "a.xlsx" << xlsx;
        QTest::newRow("full path") << "/tmp/out/报表" << xls << "/tmp/out/报表.xls" << xls;
        QTest::newRow("xlsx filter appends .xlsx") << "报表" << xlsx << "报表.xlsx" << xlsx;
        QTest::newRow("xlsx filter keeps a typed .xls") << "a.xls" << xlsx << "a.xls" << xls;
        QTest::newRow("csv filter appends .csv") << "报表" << csv << "报表.csv" << csv;
        QTest::newRow("csv filter, upper-case") << "报表.CSV" << csv << "报表.CSV.csv" << csv;
        QTest::newRow("csv filter, parenthesis") << "a.csv)" << csv << "a.csv" << csv;
        // CSV and Excel do not accept each other's extension: the filter's own is appended, so
        // "a.xls" under the CSV filter becomes "a.xls.csv" and is written as CSV.
        QTest::newRow("csv filter, typed .xls") << "a.xls" << csv << "a.xls.csv" << csv;
        QTest::newRow("excel filter, typed .csv") << "a.csv" << xls << "a.csv.xls" << xls;
    }

    void fileNameRule()
    {
        QFETCH(QString, typed);
        QFETCH(SpreadsheetFormat, filter);
        QFETCH(QString, expected);
        QFETCH(SpreadsheetFormat, format);
        // Name and format are returned together and both checked, because the content written has
        // to agree with the extension on the file.
        const ExportFileName n = correctExportFileName(typed, filter);
        QCOMPARE(n.fileName, expected);
        QCOMPARE(n.format, format);
    }

    void nameFilters()
    {
        const QStringList filters = exportNameFilters();
        QCOMPARE(filters, QStringList({QStringLiteral("EXCEL (*.xls)"), QStringLiteral("EXCEL 2007 (*.xlsx)"),
                                       QStringLiteral("CSV (*.csv)")}));
        QCOMPARE(formatOfNameFilter(filters[0]), SpreadsheetFormat::Xls);
        QCOMPARE(formatOfNameFilter(filters[1]), SpreadsheetFormat::Xlsx);
        QCOMPARE(formatOfNameFilter(filters[2]), SpreadsheetFormat::Csv);
        // This lookup ignores case, unlike correctExportFileName, which treats "报表.XLS" as having
        // no known extension.
        QVERIFY(formatFromExtension(QStringLiteral("a.XLSX")) == SpreadsheetFormat::Xlsx);
        QVERIFY(formatFromExtension(QStringLiteral("a.Csv")) == SpreadsheetFormat::Csv);
        QVERIFY(formatFromExtension(QStringLiteral("a.xls")) == SpreadsheetFormat::Xls);
        // An unknown extension gives an empty optional, not a default format.
        QVERIFY(!formatFromExtension(QStringLiteral("a.xls)")).has_value());
    }

    void tableFromModelTakesColumnsInOrder()
    {
        ValueModel model(2, {QStringLiteral("时间"), QStringLiteral("压力"), QStringLiteral("单位")});
        model.set(0, 0, kWhen);
        model.set(0, 1, 1.5);
        model.set(0, 2, QStringLiteral("kPa"));
        model.set(1, 1, 2.5);
        // The pairs are source column and width in pixels. Their order sets the order of the
        // table, and a column not listed, here 1, is left out.
        const SpreadsheetTable t = tableFromModel(model, {{2, 51}, {0, 150}});
        QCOMPARE(t.columns.size(), 2);
        QCOMPARE(t.columns[0].caption, QStringLiteral("单位"));
        QCOMPARE(t.columns[0].widthPx, 51);
        QCOMPARE(t.columns[1].caption, QStringLiteral("时间"));
        QCOMPARE(t.columns[1].widthPx, 150);
        QCOMPARE(t.rows.size(), 2);
        QCOMPARE(t.rows[0], QVariantList({QStringLiteral("kPa"), kWhen}));
        // The equality above could hold after a conversion, so the type is checked too: a date
        // must arrive as a QDateTime for the writers to make a date cell of it.
        QCOMPARE(t.rows[0][1].typeId(), QMetaType::QDateTime);
        // In row 1 only column 1 was set, and that column is not exported, so both exported cells
        // are unset and must count as empty.
        QCOMPARE(cellKind(t.rows[1][0]), CellKind::Empty);
        QCOMPARE(cellKind(t.rows[1][1]), CellKind::Empty);

        DisplayOnlyModel texts;
        const SpreadsheetTable d = tableFromModel(texts, {{1, 60}});
        QCOMPARE(d.columns[0].caption, QStringLiteral("列1"));
        QCOMPARE(d.rows, QList<QVariantList>({{QStringLiteral("r0c1")}, {QStringLiteral("r1c1")}}));
    }

    void cellContent_data()
    {
        // CSV is left out because it carries no cell types, fonts or widths; csvBytes checks the
        // same table as bytes.
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::newRow("xls") << SpreadsheetFormat::Xls;
        QTest::newRow("xlsx") << SpreadsheetFormat::Xlsx;
    }

    void cellContent()
    {
        QFETCH(SpreadsheetFormat, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(format == SpreadsheetFormat::Xls ? "t.xls" : "t.xlsx"));
        const SpreadsheetTable t = sampleTable();
        QString error;
        QVERIFY2(writeAs(format, t, path, &error), qPrintable(error));

        const QJsonObject book = yltx::test::readSpreadsheet(path);
        QCOMPARE(book.value("log").toString(), QString());
        // Date mode 0 is the 1900 date system; under the 1904 system the same serial numbers would
        // read as dates about four years later.
        QCOMPARE(book.value("datemode").toInt(), 0);
        const QJsonArray sheets = book.value("sheets").toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject s = sheets[0].toObject();
        QCOMPARE(s.value("name").toString(), QStringLiteral("Sheet1"));
        // One caption row plus the four rows of sampleTable.
        QCOMPARE(s.value("nrows").toInt(), 5);
        QCOMPARE(s.value("ncols").toInt(), 6);

        const QStringList captions{"时间", "压力", "单位", "电信号", "单位", "温度 ℃"};
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(cellType(s, 0, c), QStringLiteral("text"));
            QCOMPARE(cellValue(s, 0, c).toString(), captions[c]);
        }
        struct Expect
        {
            int row, col;
            const char *type;
            QJsonValue value;
        };
        // Row 0 is the caption row, so data row 0 of sampleTable is row 1 here. An invalid value
        // and an empty text both read back as empty, a date without time becomes midnight, and
        // 12345678901 is beyond 32 bits but exact as a double.
        const QList<Expect> expected{
            {1, 0, "date", "2024-05-01 14:30:05"},
            {1, 1, "number", 101.325},
            {1, 2, "text", "kPa"},
            {1, 3, "text", "4.012"},
            {1, 4, "text", "mA"},
            {1, 5, "text", "25.0"},
            {2, 0, "date", "2024-05-02 15:30:05"},
            {2, 1, "number", -0.5},
            {2, 2, "text", "千帕"},
            {2, 3, "empty", QJsonValue()},
            {2, 4, "empty", QJsonValue()},
            {2, 5, "text", "零下 3℃"},
            {3, 0, "date", "2023-12-31 00:00:00"},
            {3, 1, "number", 12345678901.0},
            {3, 2, "text", "a,b"},
            {3, 3, "text", "say \"hi\""},
            {3, 4, "empty", QJsonValue()},
            {3, 5, "empty", QJsonValue()},
            {4, 0, "text", "1899-06-01 08:00:00"},
            {4, 1, "text", "nan"},
            {4, 2, "empty", QJsonValue()},
            {4, 5, "text", "line\nbreak"},
        };
        // The messages name row and column, since a plain failure inside the loop would not tell
        // which cell differs. Numbers are compared exactly, so 101.325 must survive the round trip
        // without rounding.
        for (const Expect &e : expected) {
            const QString where = QStringLiteral("row %1 column %2").arg(e.row).arg(e.col);
            QVERIFY2(cellType(s, e.row, e.col) == QLatin1String(e.type),
                     qPrintable(where + " has type " + cellType(s, e.row, e.col)));
            QVERIFY2(cellValue(s, e.row, e.col) == e.value, qPrintable(where));
        }

        // Every non-empty cell is in 宋体 9 pt (180 twips); dates carry the date format.
        QCOMPARE(s.value("fonts").toArray(), QJsonArray({QJsonArray({"宋体", 180})}));
        // The list has one entry, so a second date format or another number format on a cell would
        // fail here.
        QCOMPARE(s.value("formats").toArray(), QJsonArray({"yyyy-mm-dd hh:mm:ss"}));

        // Column widths: the screen pixels in the format's units.
        const QJsonObject widths = s.value("widths").toObject();
        QCOMPARE(widths.size(), 6);
        for (int c = 0; c < 6; ++c) {
            const double w = widths.value(QString::number(c)).toDouble();
            const int px = t.columns[c].widthPx;
            // An .xls width is a whole number of units and must match exactly. An .xlsx width is a
            // decimal count of digits, so it is turned back into pixels and may differ by less
            // than one.
            if (format == SpreadsheetFormat::Xls)
                QCOMPARE(int(w), columnWidthUnits(px)); // 1/256 of a digit
            else
                QVERIFY2(std::abs(w * kDigitWidthPx - px) < 1.0, qPrintable(QString::number(w))); // digits
        }
        // Worked through: 150 / 7 * 256 = 5485.7, which rounds to 5486.
        QCOMPARE(columnWidthUnits(150), 5486); // 150 px = 21.43 digits of 7 px
    }

    void csvBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.csv");
        QString error;
        QVERIFY2(writeCsv(sampleTable(), path, &error), qPrintable(error));
        const QByteArray expected = "\xEF\xBB\xBF"
                                    "时间,压力,单位,电信号,单位,温度 ℃\r\n"
                                    "2024-05-01 14:30:05,101.325,kPa,4.012,mA,25.0\r\n"
                                    "2024-05-02 15:30:05,-0.5,千帕,,,零下 3℃\r\n"
                                    "2023-12-31 00:00:00,12345678901,\"a,b\",\"say \"\"hi\"\"\",,\r\n"
                                    "1899-06-01 08:00:00,nan,,,,\"line\nbreak\"\r\n";
        QCOMPARE(test::readBytes(path), expected);

        SpreadsheetTable empty;
        empty.columns = {{QStringLiteral("序号"), 43}, {QStringLiteral("压力数据"), 85}};
        QCOMPARE(buildCsv(empty), QByteArray("\xEF\xBB\xBF序号,压力数据\r\n"));
    }

    // More rows than a sheet holds go on in further sheets, each with the header.
    void sheetSplit_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowsPerSheet");
        QTest::addColumn<QList<int>>("sheetRows"); // data rows per sheet
        // The limit counts the header row, so 5 rows per sheet leave room for 4 data rows, and 9
        // data rows at 4 per sheet make three sheets of 3. No data still gives one sheet, and 2 is
        // the smallest limit that holds a header and a data row.
        for (const auto &[name, f] :
             {std::pair("xls", SpreadsheetFormat::Xls), std::pair("xlsx", SpreadsheetFormat::Xlsx)}) {
            QTest::addRow("%s no rows", name) << f << 0 << 5 << QList<int>{0};
            QTest::addRow("%s one sheet full", name) << f << 4 << 5 << QList<int>{4};
            QTest::addRow("%s one row over", name) << f << 5 << 5 << QList<int>{4, 1};
            QTest::addRow("%s three sheets", name) << f << 9 << 4 << QList<int>{3, 3, 3};
            QTest::addRow("%s smallest sheets", name) << f << 3 << 2 << QList<int>{1, 1, 1};
        }
    }

    void sheetSplit()
    {
        QFETCH(SpreadsheetFormat, format);
        QFETCH(int, rows);
        QFETCH(int, rowsPerSheet);
        QFETCH(QList<int>, sheetRows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(format == SpreadsheetFormat::Xls ? "t.xls" : "t.xlsx"));
        QString error;
        QVERIFY2(writeAs(format, countingTable(rows), path, &error, rowsPerSheet), qPrintable(error));
        const QJsonObject book = yltx::test::readSpreadsheet(path);
        QCOMPARE(book.value("log").toString(), QString());
        const QJsonArray sheets = book.value("sheets").toArray();
        QCOMPARE(sheets.size(), sheetRows.size());
        // Runs on across the sheets without a reset, so a row lost, repeated or misplaced at a
        // sheet border shows. With 5 rows at 5 per sheet, the first data row of Sheet2 must hold
        // 5.
        int next = 1;
        for (int i = 0; i < sheets.size(); ++i) {
            const QJsonObject s = sheets[i].toObject();
            QCOMPARE(s.value("name").toString(), QStringLiteral("Sheet%1").arg(i + 1));
            QCOMPARE(s.value("nrows").toInt(), 1 + sheetRows[i]);
            QCOMPARE(cellValue(s, 0, 0).toString(), QStringLiteral("序号"));
            QCOMPARE(cellValue(s, 0, 1).toString(), QStringLiteral("时间"));
            QCOMPARE(cellValue(s, 0, 2).toString(), QStringLiteral("单位"));
            // Column widths belong to a sheet, so the further sheets must carry them as well as
            // the first.
            QCOMPARE(s.value("widths").toObject().size(), 3);
            for (int r = 1; r <= sheetRows[i]; ++r, ++next) {
                QCOMPARE(cellType(s, r, 0), QStringLiteral("number"));
                QCOMPARE(cellValue(s, r, 0).toInt(), next);
                QCOMPARE(cellValue(s, r, 1).toString(), dateTimeText(kWhen.addSecs(next)));
                QCOMPARE(cellValue(s, r, 2).toString(), next % 2 ? QStringLiteral("kPa") : QStringLiteral("MPa"));
            }
        }
        // Catches a shortfall at the end: after n rows the next expected number is n + 1, and with
        // no rows it is still 1.
        QCOMPARE(next, rows + 1);
    }

    // The real BIFF8 limit: 65,535 data rows under the header fill one sheet;
    // one more row starts a second one. The larger file needs more FAT sectors
    // than the compound-file header lists (DIFAT sectors).
    void xlsSheetLimit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("sheetRows");
        // A BIFF8 sheet has 65,536 rows, one of which is the header. These two counts lie on
        // either side of the point where a second sheet is needed.
        QTest::newRow("65535 rows") << 65535 << QList<int>{65535};
        QTest::newRow("65536 rows") << 65536 << QList<int>{65535, 1};
    }

    void xlsSheetLimit()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, sheetRows);
        QTemporaryDir dir;
        const QString path = dir.filePath("big.xls");
        // The record grid's six columns, with unique texts for a long string table.
        SpreadsheetTable t = countingTable(rows);
        t.columns.append(
            {{QStringLiteral("备注"), 100}, {QStringLiteral("压力"), 100}, {QStringLiteral("温度 ℃"), 80}});
        for (int i = 0; i < rows; ++i)
            t.rows[i].append({QStringLiteral("第%1条").arg(i + 1), 100.0 + i / 1000.0, QStringLiteral("25.0")});
        QString error;
        QVERIFY2(writeXls(t, path, &error), qPrintable(error));
        // Guards the test itself: 109 FAT sectors of 128 entries cover 13,952 sectors of 512
        // bytes, or 7,143,424 bytes. A smaller file would pass without needing a DIFAT sector.
        if (rows >= 65536)
            QVERIFY(QFileInfo(path).size() > 109LL * 128 * 512);
        const QJsonObject book = yltx::test::readSpreadsheet(path, 2);
        QCOMPARE(book.value("log").toString(), QString());
        const QJsonArray sheets = book.value("sheets").toArray();
        QCOMPARE(sheets.size(), sheetRows.size());
        // Checks just the header and the two end rows of a sheet. For 65,536 rows the first sheet
        // runs from 1 to 65535; on the second, first and last are both 65536, so the same row is
        // checked twice.
        int first = 1;
        for (int i = 0; i < sheets.size(); ++i) {
            const QJsonObject s = sheets[i].toObject();
            const int last = first + sheetRows[i] - 1;
            QCOMPARE(s.value("nrows").toInt(), sheetRows[i] + 1);
            QCOMPARE(cellValue(s, 0, 3).toString(), QStringLiteral("备注"));
            QCOMPARE(cellValue(s, 1, 0).toInt(), first);
            QCOMPARE(cellValue(s, 1, 3).toString(), QStringLiteral("第%1条").arg(first));
            QCOMPARE(cellValue(s, sheetRows[i], 0).toInt(), last);
            QCOMPARE(cellValue(s, sheetRows[i], 1).toString(), dateTimeText(kWhen.addSecs(last)));
            QCOMPARE(cellValue(s, sheetRows[i], 3).toString(), QStringLiteral("第%1条").arg(last));
            first = last + 1;
        }
        QCOMPARE(first, rows + 1);
    }

    // Texts longer than one record, mixed one-byte and two-byte strings, and
    // many strings: the string table runs over many records and must split
    // each string where the format allows.
    void xlsLongTexts()
    {
        SpreadsheetTable t;
        t.columns = {{QStringLiteral("文本"), 300}};
        QStringList texts;
        // A BIFF8 record holds at most 8,224 bytes of data. 9,000 one-byte and 5,000 two-byte
        // characters both exceed that, 8,219 and 4,110 * 2 = 8,220 come close to it, and the final
        // x puts an ASCII character into a two-byte string. The last text is longer than a cell
        // may be.
        texts << QString(9000, QLatin1Char('a')) << QString(5000, QChar(0x4E2D)) << QString(8219, QLatin1Char('b'))
              << QString(4110, QChar(0x6587)) + QStringLiteral("x") << QString(40000, QLatin1Char('c'));
        // Varying lengths make the record borders fall at different places within the strings.
        // Every third text is plain ASCII: i = 4 gives its Chinese text 1 + 4 % 7 = 5 times, while
        // i = 6 gives "reading-6" twice.
        for (int i = 0; i < 3000; ++i) {
            texts << (i % 3 ? QStringLiteral("压力读数%1号").arg(i).repeated(1 + i % 7)
                            : QStringLiteral("reading-%1").arg(i).repeated(1 + i % 5));
        }
        for (const QString &s : texts)
            t.rows.append({s});
        QTemporaryDir dir;
        const QString path = dir.filePath("long.xls");
        QString error;
        QVERIFY2(writeXls(t, path, &error), qPrintable(error));
        const QJsonObject book = yltx::test::readSpreadsheet(path);
        QCOMPARE(book.value("log").toString(), QString());
        const QJsonObject s = book.value("sheets").toArray().at(0).toObject();
        QCOMPARE(s.value("nrows").toInt(), texts.size() + 1);
        for (int i = 0; i < texts.size(); ++i) {
            // Changes nothing but the text of 40,000 characters; the writer has to cut that one
            // and still succeed.
            const QString expected = texts[i].left(32767); // a cell's limit
            QVERIFY2(cellValue(s, i + 1, 0).toString() == expected, qPrintable(QStringLiteral("text %1").arg(i)));
        }
    }

    // A table with no rows and no columns still makes a readable file.
    void emptyTable_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::newRow("xls") << SpreadsheetFormat::Xls;
        QTest::newRow("xlsx") << SpreadsheetFormat::Xlsx;
    }

    void emptyTable()
    {
        QFETCH(SpreadsheetFormat, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(format == SpreadsheetFormat::Xls ? "e.xls" : "e.xlsx"));
        QString error;
        QVERIFY2(writeAs(format, SpreadsheetTable{}, path, &error), qPrintable(error));
        const QJsonObject book = yltx::test::readSpreadsheet(path);
        QCOMPARE(book.value("log").toString(), QString());
        const QJsonArray sheets = book.value("sheets").toArray();
        QCOMPARE(sheets.size(), 1);
        // Without columns there is no header row either, so the sheet exists but has no rows. In
        // sheetSplit, a table with captions and no data has one.
        QCOMPARE(sheets[0].toObject().value("nrows").toInt(), 0);
    }

    void overwritesEarlierFile_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::newRow("xls") << SpreadsheetFormat::Xls;
        QTest::newRow("xlsx") << SpreadsheetFormat::Xlsx;
        QTest::newRow("csv") << SpreadsheetFormat::Csv;
    }

    void overwritesEarlierFile()
    {
        QFETCH(SpreadsheetFormat, format);
        QTemporaryDir dir;
        const QString path = dir.filePath("报表.out");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x'));
        }
        QString error;
        QVERIFY2(writeAs(format, countingTable(3), path, &error), qPrintable(error));
        QCOMPARE(namesInFolder(dir.path()), QStringList{QStringLiteral("报表.out")});
        const QByteArray bytes = test::readBytes(path);
        QVERIFY(bytes.size() < 100000);
        if (format == SpreadsheetFormat::Csv) {
            QCOMPARE(bytes, buildCsv(countingTable(3)));
        } else {
            const QJsonObject book = yltx::test::readSpreadsheet(path);
            QCOMPARE(book.value("sheets").toArray().at(0).toObject().value("nrows").toInt(), 4);
        }
    }

    // A failed write reports why and leaves the folder as it was: an earlier
    // file at the target keeps its content, and no temporary file remains.
    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::addColumn<QString>("kind");
        for (const auto &[name, f] :
             {std::pair("xls", SpreadsheetFormat::Xls), std::pair("xlsx", SpreadsheetFormat::Xlsx),
              std::pair("csv", SpreadsheetFormat::Csv)}) {
            QTest::addRow("%s missing folder", name) << f << "missing folder";
#ifdef Q_OS_LINUX
            // These two kinds rely on /proc and on POSIX resource limits, so other platforms run
            // the missing folder case alone.
            QTest::addRow("%s unwritable folder", name) << f << "unwritable folder";
            QTest::addRow("%s disk full", name) << f << "disk full";
#endif
        }
    }

    void failedWriteLeavesNothing()
    {
        QFETCH(SpreadsheetFormat, format);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const SpreadsheetTable table = countingTable(5000);
        QString error;
        if (kind == QLatin1String("missing folder")) {
            QVERIFY(!writeAs(format, table, dir.filePath("nowhere/out.x"), &error));
            QVERIFY(!error.isEmpty());
            QVERIFY(namesInFolder(dir.path()).isEmpty());
            QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
            return;
        }
#ifdef Q_OS_LINUX
        if (kind == QLatin1String("unwritable folder")) {
            // /proc takes no new files, not even from root.
            QVERIFY(!writeAs(format, table, QStringLiteral("/proc/yltx-export-test.out"), &error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/yltx-export-test.out")));
            return;
        }
        // The file system refuses to grow a file past 4 KiB, as a full disk would.
        const QString path = dir.filePath("good.out");
        const QByteArray good("an earlier export that must survive");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(good);
        }
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ok = writeAs(format, table, path, &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::readBytes(path), good);
        QCOMPARE(namesInFolder(dir.path()), QStringList{QStringLiteral("good.out")});
#endif
    }

    void tooManyColumns()
    {
        SpreadsheetTable t;
        // One column over the limit must be refused with a message and no file. Removing the last
        // column then brings the same table exactly to the limit, which must succeed, so both
        // sides of the border are tested.
        for (int c = 0; c < kXlsMaxColumns + 1; ++c)
            t.columns.append({QString::number(c), 20});
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writeXls(t, dir.filePath("wide.xls"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(namesInFolder(dir.path()).isEmpty());
        t.columns.removeLast();
        QVERIFY2(writeXls(t, dir.filePath("wide.xls"), &error), qPrintable(error));
        const QJsonObject s =
            yltx::test::readSpreadsheet(dir.filePath("wide.xls")).value("sheets").toArray().at(0).toObject();
        QCOMPARE(s.value("ncols").toInt(), kXlsMaxColumns);
        // Captions are the column numbers, so the last one shows that the columns were neither cut
        // off nor shifted.
        QCOMPARE(cellValue(s, 0, kXlsMaxColumns - 1).toString(), QString::number(kXlsMaxColumns - 1));
    }

    void serialNumbers()
    {
        // The 1900 system counts a 29 February 1900 that never existed: 28 February is 59, the
        // missing day 60, 1 March 61. From there on serials follow the calendar, and the time of
        // day is the fraction, so noon adds 0.5.
        QCOMPARE(spreadsheetSerial(QDateTime(QDate(1900, 3, 1), QTime(0, 0))), 61.0);
        QCOMPARE(spreadsheetSerial(QDateTime(QDate(2024, 5, 1), QTime(12, 0))), 45413.5);
        // Dates before 1 March 1900 are refused a serial. This is why the 1899 date in sampleTable
        // is written as text.
        QVERIFY(!hasSpreadsheetSerial(QDateTime(QDate(1900, 2, 28), QTime(23, 59))));
        QVERIFY(hasSpreadsheetSerial(QDateTime(QDate(1900, 3, 1), QTime(0, 0))));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
