// The gauge's wire forms: command lines and the fields of replies (see Protocol.h).
#include "device/Protocol.h"

#include <QCoreApplication>
#include <cmath>

namespace yltx::protocol {

QByteArray writeCommand(const QString &name, const QString &value)
{
    // The name "A" with the value "5" gives "1:W:A:5:0" and the line end.
    return "1:W:" + name.toLatin1() + ':' + value.toLatin1() + ":0" + kLineEnd;
}

void splitText(const QString &text, const QString &separator, QStringList &target)
{
    target.clear();
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            target.append(text);
        return;
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        target.append(text.mid(from, at - from));
        from = at + separator.size();
    }
    if (from < text.size())
        target.append(text.mid(from));
}

void splitReplies(const QString &text, const QString &separator, QStringList &target)
{
    splitText(text, separator, target);
    for (qsizetype i = 1; i < target.size(); ++i)
        target[i].prepend(QStringLiteral("1:F"));
}

quint8 blockChecksum(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return quint8(sum & 0xFF);
}

bool blockChecksumOk(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    // The last byte is the checksum of those before it: FF 02 add up to 0x101, so 01 must follow.
    return blockChecksum(bytes.left(bytes.size() - 1)) == quint8(bytes.back());
}

qint32 hexBytesToInt(int first, int count, const QByteArray &bytes)
{
    quint32 v = 0;
    count = qBound(0, count, 4);
    for (int k = 0; k < count; ++k) {
        const qsizetype at = qsizetype(first) + k;
        const quint32 b = (at >= 0 && at < bytes.size()) ? quint8(bytes.at(at)) : 0u;
        v |= b << (8 * k);
    }
    return qint32(v);
}

QByteArray makeFrame(qint32 blockStart, qint32 blockEnd, const QByteArray &payload, FrameMarks marks)
{
    QByteArray f(kFrameSize, '\0');
    f[0] = char(marks.at0);
    for (int k = 0; k < 4; ++k) {
        f[kFrameStartAt + k] = char((quint32(blockStart) >> (8 * k)) & 0xFF);
        f[kFrameEndAt + k] = char((quint32(blockEnd) >> (8 * k)) & 0xFF);
    }
    f[5] = char(marks.at5);
    f[10] = char(marks.at10);
    const QByteArray p = payload.left(kFramePayload);
    f.replace(kFramePayloadAt, p.size(), p);
    f[kFrameSize - 1] = char(blockChecksum(f.left(kFrameSize - 1)));
    return f;
}

QByteArray makeMdataReply(const QByteArray &record)
{
    // Cut or filled with zeros, so that the record part has the same length in each reply.
    QByteArray r = record.left(kMdataRecordSize);
    r.append(QByteArray(kMdataRecordSize - r.size(), '\0'));
    return kMdataPrefix + r + ':';
}

bool isMdataEndMarker(const QByteArray &record)
{
    return record.size() >= 4 && quint8(record[0]) == 0x01 && quint8(record[1]) == 0x00 && quint8(record[2]) == 0x00 &&
           quint8(record[3]) == 0x80;
}

QByteArray mdataEndMarker()
{
    QByteArray r(kMdataRecordSize, '\0');
    r[0] = char(0x01);
    r[3] = char(0x80);
    return r;
}

QString keepNumeric(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (c.unicode() >= 46 && c.unicode() <= 57)
            kept.append(c);
    }
    return kept;
}

QString stripControl(const QString &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20)
        --e;
    return text.mid(b, e - b);
}

std::optional<double> numericValue(const QString &kept)
{
    int digits = 0;
    int points = 0;
    for (QChar c : kept) {
        if (c == u'.')
            ++points;
        else if (c.isDigit())
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double v = kept.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

RangeResult computeRange(const QString &low, const QString &high)
{
    RangeResult r;
    const std::optional<double> lo = numericValue(keepNumeric(low));
    if (!lo)
        return r;
    r.lowOk = true;
    r.info.low = std::fabs(*lo);
    const std::optional<double> hi = numericValue(keepNumeric(high));
    if (!hi)
        return r;
    r.highOk = true;
    r.info.high = *hi;
    double m = r.info.low;
    if (r.info.high > m)
        m = r.info.high;
    if (m > 1000) {
        m /= 1000;
        r.info.scale = 1000.0;
    } else {
        r.info.scale = 1.0;
    }
    if (m >= 10 && m < 100)
        r.info.format = QStringLiteral("0.000");
    else if (m >= 100)
        r.info.format = QStringLiteral("0.00");
    else
        r.info.format = QStringLiteral("0.0000");
    return r;
}

QString rangeTitle(const QString &low, const QString &high)
{
    return QCoreApplication::translate("yltx::Protocol", "KV36 数据下载软件   量程：") + low + QStringLiteral("～") +
           high + u' ' + QLatin1String(kRangeUnit);
}

bool isSignalModel(const QString &modelCode)
{
    // The prefix must stand at the very start, in capitals; a leading blank makes the answer
    // false.
    return modelCode.startsWith(QLatin1String("KV5")) || modelCode.startsWith(QLatin1String("3650"));
}

} // namespace yltx::protocol
