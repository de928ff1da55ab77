// Decoding block records and MDATA records (see RecordDecoders.h).
#include "download/RecordDecoders.h"

#include <QCoreApplication>

#include "archive/PressureUnits.h"
#include "archive/WallClock.h"
#include "convert/NumericText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace yltx {

namespace {

bool has(QByteArrayView buf, qsizetype off, qsizetype count)
{
    return off >= 0 && count >= 0 && off <= buf.size() && count <= buf.size() - off;
}

quint8 byteAt(QByteArrayView buf, qsizetype off)
{
    return static_cast<quint8>(buf[off]);
}

// Little-endian, `count` bytes (1..4); four bytes are a two's-complement value.
qint32 littleEndian(QByteArrayView buf, qsizetype off, int count)
{
    quint32 v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = (v << 8) | byteAt(buf, off + i);
    return static_cast<qint32>(v);
}

} // namespace

QString blockUnitName(int code)
{
    static const char *const kNames[] = {"kPa",     "MPa",   "psi",   "bar",   "mbar", "kgf/cm2",
                                         "ozf/in2", "fth2o", "mmh2o", "inh2o", "mmhg", "inhg"};
    if (code < 0 || code > 11)
        return QStringLiteral("kPa");
    return QString::fromLatin1(kNames[code]);
}

QDateTime blockTime(QByteArrayView buf, qsizetype off)
{
    if (!has(buf, off, 6))
        return {};
    const QDate date(2000 + byteAt(buf, off), byteAt(buf, off + 1), byteAt(buf, off + 2));
    // QTime takes hours 0..23, minutes and seconds 0..59 and refuses the rest.
    const QTime time(byteAt(buf, off + 3), byteAt(buf, off + 4), byteAt(buf, off + 5));
    return wallClock(date, time);
}

QString blockTimeFields(QByteArrayView buf, qsizetype off)
{
    if (!has(buf, off, 6))
        return {};
    const auto two = [&](int i) {
        return QStringLiteral("%1").arg(int(byteAt(buf, off + i)), 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("%1-%2-%3 %4:%5:%6").arg(2000 + byteAt(buf, off)).arg(two(1), two(2), two(3), two(4), two(5));
}

QString blockUnit(QByteArrayView buf, qsizetype off)
{
    if (!has(buf, off, 1))
        return blockUnitName(0);
    return blockUnitName(byteAt(buf, off));
}

QString blockValue(QByteArrayView buf, qsizetype decimalsOff, qsizetype rawOff, int byteCount)
{
    const QString failed = QStringLiteral("0.00");
    if (byteCount < 1 || byteCount > 4 || !has(buf, decimalsOff, 1) || !has(buf, rawOff, byteCount))
        return failed;
    const int decimals = byteAt(buf, decimalsOff);
    const qint32 raw = littleEndian(buf, rawOff, byteCount);
    double v = raw;
    // One multiplication per decimal place, each product a double.
    for (int i = 0; i < decimals; ++i)
        v *= 0.1;
    const QString text = formatGeneral15(v);
    return text.isEmpty() ? failed : text;
}

QString blockTemperature(QByteArrayView buf, qsizetype off)
{
    if (!has(buf, off, 2))
        return {};
    const quint16 tenths = quint16(byteAt(buf, off) | (byteAt(buf, off + 1) << 8));
    return formatGeneral15(tenths * 0.1);
}

std::optional<Reading> decodeBlockRecord(QByteArrayView buf, qsizetype off)
{
    if (!has(buf, off, kBlockRecordSize) || byteAt(buf, off) == 0)
        return std::nullopt;
    Reading r;
    r.time = blockTime(buf, off);
    if (!r.time.isValid())
        return std::nullopt;
    // The value text as the float column pressure reads it back: 15 significant digits.
    r.pressure = blockValue(buf, off + 7, off + 8, 4).toDouble();
    r.unit = blockUnit(buf, off + 6);
    r.temperature = blockTemperature(buf, off + 12);
    return r;
}

BlockDecodeResult decodeBlockRecords(QByteArrayView buf, qsizetype len, qsizetype dataEnd)
{
    BlockDecodeResult result;
    len = qBound<qsizetype>(0, len, buf.size());
    const qsizetype n = len / kBlockRecordSize;
    result.examined = int(n);
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype off = k * kBlockRecordSize;
        if (off >= dataEnd) {
            ++result.beyondEnd;
            continue;
        }
        if (byteAt(buf, off) == 0) {
            ++result.empty;
            continue;
        }
        std::optional<Reading> r = decodeBlockRecord(buf, off);
        if (!r) {
            ++result.invalidTime;
            addLeftOut(&result.leftOut, int(k) + 1, LeftOutRecord::Why::ImpossibleTime, blockTimeFields(buf, off));
            continue;
        }
        result.readings.append(*r);
        result.recordOf.append(int(k) + 1);
    }
    return result;
}

std::optional<MdataRecord> parseMdataRecord(QByteArrayView rec)
{
    if (rec.size() < kMdataRecordSize)
        return std::nullopt;
    MdataRecord m;
    m.timeOffset = littleEndian(rec, 0, 4);
    m.signalRaw = littleEndian(rec, 4, 4);
    m.pressureRaw = littleEndian(rec, 8, 4);
    m.unitIndex = byteAt(rec, 12);
    m.pressureDecimals = byteAt(rec, 13);
    m.signalType = byteAt(rec, 14);
    m.signalDecimals = byteAt(rec, 15);
    return m;
}

bool isMdataEndMarker(QByteArrayView rec)
{
    return rec.size() >= 4 && byteAt(rec, 0) == 0x01 && byteAt(rec, 1) == 0x00 && byteAt(rec, 2) == 0x00 &&
           byteAt(rec, 3) == 0x80;
}

QDateTime mdataTime(qint32 timeOffset)
{
    // Counted on a clock without daylight-saving steps, then read as local time.
    const QDateTime t = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(timeOffset);
    return wallClock(t.date(), t.time());
}

QString padDigits(qint32 v)
{
    const qint64 magnitude = v < 0 ? -qint64(v) : qint64(v);
    QString digits = QString::number(magnitude);
    if (digits.size() < 8)
        digits.prepend(QString(8 - digits.size(), QLatin1Char('0')));
    if (v < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

std::optional<double> insertPoint(const QString &t, int places)
{
    if (places < 0)
        return std::nullopt;
    const qsizetype len = t.size();
    const qsizetype before = places > len ? 0 : len - places;
    const QString text = t.left(before) + QLatin1Char('.') + t.mid(before);
    // A number: an optional minus sign, digits with the one point among them.
    const std::string s = text.toStdString();
    bool digits = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (!(c == '.' || (c == '-' && i == 0)))
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    double v = 0.0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> pressureUnitByIndex(int index)
{
    const QStringList names = pressureUnitNames();
    if (index < 0 || index >= names.size())
        return std::nullopt;
    return names.at(index);
}

std::optional<SignalColumns> signalColumns(qint32 signalRaw, quint8 signalType, quint8 signalDecimals)
{
    SignalColumns c;
    if (signalType == 2 || signalType == 3) {
        const std::optional<double> v = insertPoint(padDigits(signalRaw), signalDecimals);
        if (!v)
            return std::nullopt;
        // Four decimals; a small negative value that rounds to zero shows as 0.0000.
        c.signal = formatFixed(*v, 4, QLatin1Char('.'), 15);
        c.signalUnit = signalType == 2 ? QStringLiteral("V") : QStringLiteral("mA");
    } else {
        c.signal = QString::number(signalRaw);
        c.signalUnit = QStringLiteral("0通1断");
    }
    return c;
}

MdataDecode decodeMdataRecord(QByteArrayView rec)
{
    MdataDecode d;
    if (isMdataEndMarker(rec)) {
        d.kind = MdataDecode::EndMarker;
        return d;
    }
    const std::optional<MdataRecord> m = parseMdataRecord(rec);
    if (!m) {
        d.reason = QCoreApplication::translate("yltx::RecordDecoders", "记录长 %1 字节，应为 %2 字节")
                       .arg(rec.size())
                       .arg(kMdataRecordSize);
        return d;
    }
    Reading &r = d.reading;
    r.time = mdataTime(m->timeOffset);
    if (!r.time.isValid()) {
        d.reason =
            QCoreApplication::translate("yltx::RecordDecoders", "时间偏移 %1 不是有效的日期时间").arg(m->timeOffset);
        return d;
    }
    const std::optional<double> pressure = insertPoint(padDigits(m->pressureRaw), m->pressureDecimals);
    if (!pressure) {
        d.reason = QCoreApplication::translate("yltx::RecordDecoders", "压力 %1（%2 位小数）不是有效的数")
                       .arg(m->pressureRaw)
                       .arg(m->pressureDecimals);
        return d;
    }
    r.pressure = *pressure;
    const std::optional<QString> unit = pressureUnitByIndex(m->unitIndex);
    if (!unit) {
        d.reason = QCoreApplication::translate("yltx::RecordDecoders", "单位序号 %1 没有对应的单位").arg(m->unitIndex);
        return d;
    }
    r.unit = *unit;
    const std::optional<SignalColumns> sig = signalColumns(m->signalRaw, m->signalType, m->signalDecimals);
    if (!sig) {
        d.reason = QCoreApplication::translate("yltx::RecordDecoders", "电信号 %1（%2 位小数）不是有效的数")
                       .arg(m->signalRaw)
                       .arg(m->signalDecimals);
        return d;
    }
    r.signal = sig->signal;
    r.signalUnit = sig->signalUnit;
    d.kind = MdataDecode::Stored;
    return d;
}

} // namespace yltx
