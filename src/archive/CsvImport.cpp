// Reading a CSV file's readings and storing them as one download (see
// CsvImport.h).
#include "archive/CsvImport.h"

#include "archive/WallClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace yltx {

namespace {

// The text of the file: UTF-8 when it is valid UTF-8, else GB18030 (what a
// Chinese Windows writes).
QString decode(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // Stateless makes a character cut off at the end of the bytes count as an error, instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is turned into a QString, so the type must stay
    // QString here: with auto, hasError() would be asked before anything was decoded.
    const QString text = utf8.decode(b);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    // Where Qt offers no GB18030 decoder, the UTF-8 text is returned with replacement characters
    // for the bytes that did not decode.
    return gbk.isValid() ? QString(gbk.decode(b)) : text;
}

struct Record
{
    int line = 0; // where the record starts
    QStringList fields;
};

// Splits CSV text into records; a quoted field may hold commas, quotes
// (doubled) and line breaks. False with *line and *error on an unclosed quote.
bool splitRecords(const QString &text, QList<Record> *out, int *line, QString *error)
{
    Record cur;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    int lineNo = 1;
    cur.line = 1;
    const auto endField = [&] {
        cur.fields << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        out->append(cur);
        cur = Record{};
        cur.line = lineNo;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++lineNo;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.trimmed().isEmpty()) {
            quoted = true;
            wasQuoted = true;
            field.clear();
        } else if (c == u',') {
            endField();
        } else if (c == u'\r') {
            // CRLF ends the line at its LF; a lone CR is dropped
        } else if (c == u'\n') {
            ++lineNo;
            endRecord();
        } else {
            field += c;
        }
    }
    if (quoted) {
        *line = cur.line;
        *error = QCoreApplication::translate("yltx::CsvImport", "引号中的字段没有结束");
        return false;
    }
    if (!field.isEmpty() || !cur.fields.isEmpty() || wasQuoted)
        endRecord();
    return true;
}

enum Column
{
    Time,
    Pressure,
    Unit,
    Signal,
    SignalUnit,
    Temperature,
    Model, // the gauge model, on every line of the program's own export
    ColumnCount
};
// A file without a header holds the reading's columns in this order.
constexpr int kPositionalColumns = Temperature + 1;

// The columns as messages name them.
const char *const kColumnNames[ColumnCount] = {
    QT_TRANSLATE_NOOP("yltx::CsvImport", "时间"),       QT_TRANSLATE_NOOP("yltx::CsvImport", "压力"),
    QT_TRANSLATE_NOOP("yltx::CsvImport", "单位"),       QT_TRANSLATE_NOOP("yltx::CsvImport", "电信号"),
    QT_TRANSLATE_NOOP("yltx::CsvImport", "电信号单位"), QT_TRANSLATE_NOOP("yltx::CsvImport", "温度"),
    QT_TRANSLATE_NOOP("yltx::CsvImport", "仪表型号")};
// The widths of the reading's text fields and of the model in the archive.
constexpr int kWidths[ColumnCount] = {0, 0, 10, 15, 10, 20, 40};

// Which field holds which column, by a header row; false when the row is no
// header this program knows (then *why says what was not understood).
bool readHeader(const QStringList &fields, QList<int> *map, QString *why)
{
    map->clear();
    bool afterSignal = false;
    for (const QString &raw : fields) {
        const QString f = raw.trimmed().toLower();
        int c = -1;
        if (f == QStringLiteral("时间") || f == QLatin1String("time"))
            c = Time;
        else if (f == QStringLiteral("压力") || f == QLatin1String("pressure"))
            c = Pressure;
        else if (f == QStringLiteral("电信号") || f == QLatin1String("signal"))
            c = Signal;
        else if (f == QStringLiteral("单位"))
            c = afterSignal ? SignalUnit : Unit;
        else if (f == QLatin1String("unit"))
            c = Unit;
        else if (f == QLatin1String("signal unit"))
            c = SignalUnit;
        else if (f.startsWith(QStringLiteral("温度")) || f == QLatin1String("temperature"))
            c = Temperature;
        else if (f == QStringLiteral("仪表型号") || f == QLatin1String("model"))
            c = Model;
        if (c < 0) {
            *why = QCoreApplication::translate(
                       "yltx::CsvImport", "列名“%1”不是 time、pressure、unit、signal、signal unit、temperature、model "
                                          "之一（或 时间、压力、单位、电信号、单位、温度 ℃、仪表型号）")
                       .arg(raw);
            return false;
        }
        if (map->contains(c)) {
            *why = QCoreApplication::translate("yltx::CsvImport", "列名“%1”出现了两次").arg(raw);
            return false;
        }
        afterSignal = c == Signal;
        map->append(c);
    }
    for (int c : {Time, Pressure, Unit}) {
        if (!map->contains(c)) {
            *why = QCoreApplication::translate("yltx::CsvImport", "缺少“%1”列")
                       .arg(QCoreApplication::translate("yltx::CsvImport", kColumnNames[c]));
            return false;
        }
    }
    return true;
}

// A reading's time: every form readWallClock takes, a time of day included.
QDateTime readTime(const QString &text)
{
    const std::optional<TypedWallClock> t = readWallClock(text);
    return t && t->hasTime ? t->dateTime() : QDateTime();
}

// Takes one field of a line into the reading (the model into *model, from
// the first reading on); what is wrong with it, empty when nothing is.
QString takeField(int column, const QString &f, bool firstReading, Reading *reading, QString *model)
{
    if (kWidths[column] > 0 && f.size() > kWidths[column])
        return QCoreApplication::translate("yltx::CsvImport", "%1“%2”超过 %3 个字符")
            .arg(QCoreApplication::translate("yltx::CsvImport", kColumnNames[column]), f)
            .arg(kWidths[column]);
    switch (column) {
    case Time:
        reading->time = readTime(f);
        if (!reading->time.isValid())
            return QCoreApplication::translate(
                       "yltx::CsvImport", "时间“%1”不是形如 2025-03-04 09:15:00（或 2025/3/4 9:15:00.250）的日期时间")
                .arg(f);
        break;
    case Pressure: {
        bool ok = false;
        reading->pressure = f.toDouble(&ok);
        if (!ok || !std::isfinite(reading->pressure))
            return QCoreApplication::translate("yltx::CsvImport", "压力“%1”不是数").arg(f);
        break;
    }
    case Unit:
        if (f.isEmpty())
            return QCoreApplication::translate("yltx::CsvImport", "单位为空");
        reading->unit = f;
        break;
    case Signal:
        reading->signal = f.isEmpty() ? QString() : f;
        break;
    case SignalUnit:
        reading->signalUnit = f.isEmpty() ? QString() : f;
        break;
    case Temperature:
        reading->temperature = f.isEmpty() ? QString() : f;
        break;
    case Model:
        // One import is one gauge's readings.
        if (firstReading)
            *model = f;
        else if (f != *model)
            return QCoreApplication::translate("yltx::CsvImport",
                                               "型号“%1”不是第一个读数的型号“%2”；请一次导入一台仪表的读数")
                .arg(f, *model);
        break;
    default:
        break;
    }
    return {};
}

} // namespace

CsvImport CsvImport::parse(const QByteArray &bytes)
{
    CsvImport r;
    QList<Record> records;
    if (!splitRecords(decode(bytes), &records, &r.line, &r.error))
        return r;
    // Blank lines carry nothing.
    records.removeIf([](const Record &rec) { return rec.fields.size() == 1 && rec.fields.first().isEmpty(); });
    if (records.isEmpty()) {
        r.line = 1;
        r.error = QCoreApplication::translate("yltx::CsvImport", "文件中没有读数");
        return r;
    }
    QList<int> map;
    qsizetype first = 0;
    if (readTime(records.first().fields.first()).isValid()) {
        for (int c = 0; c < std::min<qsizetype>(records.first().fields.size(), kPositionalColumns); ++c)
            map.append(c);
    } else {
        QString why;
        if (!readHeader(records.first().fields, &map, &why)) {
            r.line = records.first().line;
            r.error = why;
            return r;
        }
        first = 1;
    }
    if (map.size() < 3) {
        r.line = records.first().line;
        r.error = QCoreApplication::translate("yltx::CsvImport", "一个读数至少需要时间、压力和单位");
        return r;
    }
    for (qsizetype i = first; i < records.size(); ++i) {
        const Record &rec = records[i];
        const auto fail = [&](const QString &why) {
            r.readings.clear();
            r.model.clear();
            r.line = rec.line;
            r.error = why;
        };
        if (rec.fields.size() != map.size()) {
            fail(QCoreApplication::translate("yltx::CsvImport", "有 %1 个字段，应为 %2 个")
                     .arg(rec.fields.size())
                     .arg(map.size()));
            return r;
        }
        Reading reading;
        for (qsizetype k = 0; k < map.size(); ++k) {
            if (const QString why = takeField(map[k], rec.fields[k], i == first, &reading, &r.model); !why.isEmpty()) {
                fail(why);
                return r;
            }
        }
        r.readings.append(reading);
    }
    if (r.readings.isEmpty()) {
        r.line = records.first().line;
        r.error = QCoreApplication::translate("yltx::CsvImport", "文件中没有读数");
    }
    return r;
}

CsvImport CsvImport::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        CsvImport r;
        r.error = QCoreApplication::translate("yltx::CsvImport", "无法读取 %1：%2").arg(path, f.errorString());
        return r;
    }
    return parse(f.readAll());
}

qint64 importCsv(Archive &archive, const QString &path, const DownloadNotes &notes, int *stored, QString *error)
{
    if (stored)
        *stored = 0;
    const QDateTime started = QDateTime::currentDateTime();
    const CsvImport parsed = CsvImport::read(path);
    if (!parsed.ok()) {
        if (error)
            *error = parsed.line > 0 ? QCoreApplication::translate("yltx::CsvImport", "第 %1 行：%2；没有导入任何读数")
                                           .arg(parsed.line)
                                           .arg(parsed.error)
                                     : parsed.error;
        return 0;
    }
    DownloadSource source;
    source.kind = DownloadKind::Import;
    // The program's own export names its gauge, so that the readings it
    // repeats are known (only downloads of one model are compared).
    source.model = parsed.model;
    source.port = QFileInfo(path).fileName();
    source.started = started;
    source.ended = QDateTime::currentDateTime();
    int refused = 0;
    QString why;
    const qint64 id = archive.addDownloadWithReadings(source.ended, parsed.readings, &refused, &why, source, notes);
    if (id == 0) {
        if (error)
            *error = QCoreApplication::translate("yltx::CsvImport", "无法保存读数：%1；没有导入任何读数").arg(why);
        return 0;
    }
    if (refused > 0) {
        // All or nothing: a reading the archive refused takes the import back.
        archive.deleteDownload(id);
        if (error)
            *error = QCoreApplication::translate("yltx::CsvImport", "数据库拒绝保存其中 %1 个读数；没有导入任何读数")
                         .arg(refused);
        return 0;
    }
    if (stored)
        *stored = int(parsed.readings.size());
    return id;
}

} // namespace yltx
