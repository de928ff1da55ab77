// Reading a calibration run from a CSV file, refusing the whole file at its
// first fault.
#include "calibration/RunCsv.h"

#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>

namespace yltx {

namespace {

QString num(double v)
{
    return QString::number(v, 'g', 10);
}

enum Column
{
    PointColumn,
    DirectionColumn,
    StandardColumn,
    ReadingColumn,
    AfterTapColumn,
    ColumnCount
};

struct Row
{
    int line = 0;
    double point = 0;
    Direction direction = Direction::Up;
    double standard = 0;
    double reading = 0;
    double afterTap = std::nan("");
};

// Thrown inside the parser only, caught by parse().
struct Fault
{
    RunCsvError error;
};

[[noreturn]] void fail(int line, int column, const QString &message)
{
    throw Fault{{{}, line, column >= 0 ? QString::fromLatin1(RunCsv::kColumns[column]) : QString(), message}};
}

QString unquoted(QString field)
{
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.mid(1, field.size() - 2).trimmed();
    return field;
}

double decimal(const QString &text, int line, int column)
{
    // The C locale's reading: a point for the decimals, no group separators;
    // nan and inf are not pressures.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        fail(line, column,
             text.isEmpty()
                 ? QCoreApplication::translate("yltx::RunCsv", "没有数值。请填写十进制数，如 0.25。")
                 : QCoreApplication::translate("yltx::RunCsv", "“%1”不是十进制数。请填写如 0.25 的数，小数点用“.”。")
                       .arg(text));
    return v;
}

// The position of each column, from the header line.
std::array<int, ColumnCount> headerColumns(const QStringList &fields, int line)
{
    std::array<int, ColumnCount> at;
    at.fill(-1);
    const QString expected = QStringList{QLatin1String(RunCsv::kColumns[0]), QLatin1String(RunCsv::kColumns[1]),
                                         QLatin1String(RunCsv::kColumns[2]), QLatin1String(RunCsv::kColumns[3]),
                                         QLatin1String(RunCsv::kColumns[4])}
                                 .join(u',');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString name = unquoted(fields[i]).toLower();
        int column = -1;
        for (int c = 0; c < ColumnCount; ++c)
            column = name == QLatin1String(RunCsv::kColumns[c]) ? c : column;
        if (column < 0)
            fail(line, -1,
                 QCoreApplication::translate("yltx::RunCsv", "列名“%1”不认识。请在第一行写出列名 %2。")
                     .arg(unquoted(fields[i]), expected));
        if (at[column] >= 0)
            fail(line, -1,
                 QCoreApplication::translate("yltx::RunCsv", "列名“%1”出现了两次。请每列只写一次：%2。")
                     .arg(name, expected));
        at[column] = int(i);
    }
    for (int c = 0; c < ColumnCount; ++c) {
        if (at[c] < 0)
            fail(line, -1,
                 QCoreApplication::translate("yltx::RunCsv", "缺少列“%1”。请在第一行写出列名 %2。")
                     .arg(QLatin1String(RunCsv::kColumns[c]), expected));
    }
    return at;
}

Row dataRow(const QStringList &fields, const std::array<int, ColumnCount> &at, int line, const PressureRange &range)
{
    Row r;
    r.line = line;
    r.point = decimal(unquoted(fields[at[PointColumn]]), line, PointColumn);
    if (!range.contains(r.point))
        fail(line, PointColumn,
             QCoreApplication::translate("yltx::RunCsv", "检定点 %1 %2 超出被检表量程 %3。请给出量程内的检定点。")
                 .arg(num(r.point), pressureSymbol(range.unit), range.describe()));
    const QString direction = unquoted(fields[at[DirectionColumn]]).toLower();
    if (direction != QLatin1String("up") && direction != QLatin1String("down"))
        fail(line, DirectionColumn,
             QCoreApplication::translate("yltx::RunCsv", "“%1”不是方向。请填写 up（上行）或 down（下行）。")
                 .arg(unquoted(fields[at[DirectionColumn]])));
    r.direction = direction == QLatin1String("up") ? Direction::Up : Direction::Down;
    r.standard = decimal(unquoted(fields[at[StandardColumn]]), line, StandardColumn);
    r.reading = decimal(unquoted(fields[at[ReadingColumn]]), line, ReadingColumn);
    const QString afterTap = unquoted(fields[at[AfterTapColumn]]);
    if (!afterTap.isEmpty())
        r.afterTap = decimal(afterTap, line, AfterTapColumn);
    return r;
}

void checkAfterTap(const QList<Row> &rows, AfterTapReadings mode)
{
    for (const Row &r : rows) {
        const bool has = !std::isnan(r.afterTap);
        if (mode == AfterTapReadings::Required && !has)
            fail(r.line, AfterTapColumn,
                 QCoreApplication::translate("yltx::RunCsv", "指针式压力表须填写轻敲后的读数。请填写这一列。"));
        if (mode == AfterTapReadings::Absent && has)
            fail(r.line, AfterTapColumn,
                 QCoreApplication::translate("yltx::RunCsv", "此被检表不轻敲，不应有轻敲后的读数。请把这一列留空。"));
        if (mode == AfterTapReadings::AsGiven && has != !std::isnan(rows.first().afterTap))
            fail(r.line, AfterTapColumn,
                 QCoreApplication::translate(
                     "yltx::RunCsv", "有的行填写了轻敲后的读数，有的行没有。请每行都填写（指针式压力表），或都留空。"));
    }
}

// The run the rows make: their points, cycles by order of appearance, and
// every step present.
ImportedRun runOf(const QList<Row> &rows, const PressureRange &range)
{
    ImportedRun run;
    for (const Row &r : rows) {
        if (indexOfPoint(run.procedure.points, r.point, range) < 0)
            run.procedure.points.append(r.point);
    }
    std::sort(run.procedure.points.begin(), run.procedure.points.end());
    run.procedure.tapped = !std::isnan(rows.first().afterTap);
    QHash<int, int> seen; // point * 2 + direction -> lines so far
    QList<PointRecord> records;
    for (const Row &r : rows) {
        const int point = indexOfPoint(run.procedure.points, r.point, range);
        const int cycle = ++seen[point * 2 + (r.direction == Direction::Down ? 1 : 0)];
        if (cycle > kMaxCycles)
            fail(r.line, -1,
                 QCoreApplication::translate("yltx::RunCsv",
                                             "这是检定点 %1 的第 %3 个%2读数，最多 %4 次循环。请删去多余的行。")
                     .arg(num(r.point), directionName(r.direction))
                     .arg(cycle)
                     .arg(kMaxCycles));
        run.procedure.cycles = std::max(run.procedure.cycles, cycle);
        PointRecord rec;
        rec.step = {cycle, point, r.direction};
        rec.standard = r.standard;
        rec.reading = r.reading;
        rec.readingAfterTap = r.afterTap;
        records.append(rec);
    }
    for (const RunStep &s : runOrder(run.procedure)) {
        const auto found =
            std::find_if(records.cbegin(), records.cend(), [&s](const PointRecord &rec) { return rec.step == s; });
        if (found == records.cend())
            fail(0, -1,
                 QCoreApplication::translate(
                     "yltx::RunCsv",
                     "缺少第 %1 次循环检定点 %2 %3 的%4读数：每次循环每个检定点都要有上行和下行读数。请补上这一行。")
                     .arg(s.cycle)
                     .arg(num(run.procedure.points[s.point]), pressureSymbol(range.unit), directionName(s.direction)));
        run.records.append(*found);
    }
    return run;
}

ImportedRun parseOrThrow(const QByteArray &bytes, const PressureRange &range, AfterTapReadings afterTap)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    std::optional<std::array<int, ColumnCount>> at;
    qsizetype fieldCount = 0;
    QList<Row> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = int(i) + 1;
        QString content = lines[i];
        if (content.endsWith(u'\r'))
            content.chop(1);
        if (content.trimmed().isEmpty())
            continue;
        const QStringList fields = content.split(u',');
        if (!at) {
            at = headerColumns(fields, line);
            fieldCount = fields.size();
            continue;
        }
        if (fields.size() != fieldCount)
            fail(line, -1,
                 QCoreApplication::translate(
                     "yltx::RunCsv", "有 %1 个值，应为 %2 个。请每行按列名写 %2 个用逗号分隔的值（没有的值留空）。")
                     .arg(fields.size())
                     .arg(fieldCount));
        rows.append(dataRow(fields, *at, line, range));
    }
    if (!at)
        fail(0, -1,
             QCoreApplication::translate("yltx::RunCsv",
                                         "文件是空的。请在第一行写列名 "
                                         "point,direction,standard,reading,reading_after_tap，其后每行写一个读数。"));
    if (rows.isEmpty())
        fail(0, -1,
             QCoreApplication::translate("yltx::RunCsv", "文件只有列名，没有读数。请每个检定点每个方向写一行。"));
    checkAfterTap(rows, afterTap);
    return runOf(rows, range);
}

QString pointsText(const QList<double> &points)
{
    QStringList out;
    for (double p : points)
        out << num(p);
    return out.join(QStringLiteral(", "));
}

} // namespace

QString RunCsvError::text() const
{
    QString where;
    if (line > 0 && !column.isEmpty())
        where = QCoreApplication::translate("yltx::RunCsv", "第 %1 行 %2 列：").arg(line).arg(column);
    else if (line > 0)
        where = QCoreApplication::translate("yltx::RunCsv", "第 %1 行：").arg(line);
    return (path.isEmpty() ? QString() : path + QStringLiteral(": ")) + where + message;
}

RunCsvResult RunCsv::parse(const QByteArray &bytes, const PressureRange &range, AfterTapReadings afterTap)
{
    RunCsvResult out;
    try {
        out.run = parseOrThrow(bytes, range, afterTap);
    } catch (const Fault &f) {
        out.error = f.error;
    }
    return out;
}

RunCsvResult RunCsv::read(const QString &path, const PressureRange &range, AfterTapReadings afterTap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RunCsvResult out;
        out.error = {path,
                     0,
                     {},
                     QCoreApplication::translate("yltx::RunCsv", "无法读取文件：%1。请检查文件名和权限。")
                         .arg(file.errorString())};
        return out;
    }
    RunCsvResult out = parse(file.readAll(), range, afterTap);
    out.error.path = path;
    return out;
}

RunCsvPair RunCsv::readPair(const QString &asFoundPath, const QString &asLeftPath, const PressureRange &range,
                            AfterTapReadings afterTap)
{
    RunCsvPair out;
    RunCsvResult found = read(asFoundPath, range, afterTap);
    if (!found.run) {
        out.error = found.error;
        return out;
    }
    // The as-left file is read the way the as-found file was.
    const AfterTapReadings leftMode =
        found.run->procedure.tapped ? AfterTapReadings::Required : AfterTapReadings::Absent;
    RunCsvResult left = read(asLeftPath, range, afterTap == AfterTapReadings::AsGiven ? leftMode : afterTap);
    if (!left.run) {
        out.error = left.error;
        return out;
    }
    const QList<double> &a = found.run->procedure.points;
    const QList<double> &b = left.run->procedure.points;
    bool same = a.size() == b.size();
    for (qsizetype i = 0; same && i < a.size(); ++i)
        same = indexOfPoint(b, a[i], range) == i;
    if (!same) {
        out.error = {asLeftPath,
                     0,
                     {},
                     QCoreApplication::translate(
                         "yltx::RunCsv", "调整后一轮的检定点（%1）与调整前一轮（%2）不同。两轮须用相同的检定点。")
                         .arg(pointsText(b), pointsText(a))};
        return out;
    }
    if (left.run->procedure.cycles != found.run->procedure.cycles) {
        out.error = {asLeftPath,
                     0,
                     {},
                     QCoreApplication::translate("yltx::RunCsv",
                                                 "调整后一轮有 %1 次循环，调整前一轮有 %2 次。两轮须用相同的循环次数。")
                         .arg(left.run->procedure.cycles)
                         .arg(found.run->procedure.cycles)};
        return out;
    }
    out.asFound = found.run;
    out.asLeft = left.run;
    return out;
}

} // namespace yltx
