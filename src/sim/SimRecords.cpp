// The simulated gauge's stored readings and their encodings (see
// SimRecords.h).
#include "sim/SimRecords.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace yltx::sim {

using namespace yltx::protocol;

namespace {

void putLe(QByteArray &b, qsizetype at, quint32 v, int count)
{
    for (int k = 0; k < count; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xFF);
}

} // namespace

QByteArray encodeBlockRecord(const SimRecord &r)
{
    QByteArray b(14, '\0');
    const QDate d = r.time.date();
    const QTime t = r.time.time();
    b[0] = char(qBound(0, d.year() - 2000, 255));
    b[1] = char(d.month());
    b[2] = char(d.day());
    b[3] = char(t.hour());
    b[4] = char(t.minute());
    b[5] = char(t.second());
    b[6] = char(r.unit);
    b[7] = char(r.decimals);
    putLe(b, 8, quint32(r.value), 4);
    putLe(b, 12, quint32(r.tempTenths), 2);
    return b;
}

QByteArray encodeMdataRecord(const SimRecord &r)
{
    QByteArray b(kMdataRecordSize, '\0');
    const QDateTime epoch(QDate(2020, 1, 1), QTime(0, 0));
    putLe(b, 0, quint32(qint32(epoch.secsTo(r.time))), 4);
    putLe(b, 4, quint32(r.signal), 4);
    putLe(b, 8, quint32(r.value), 4);
    b[12] = char(r.unit);
    b[13] = char(r.decimals);
    b[14] = char(r.signalType);
    b[15] = char(r.signalDecimals);
    return b;
}

std::optional<QList<SimRecord>> loadRecords(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isArray()) {
        if (error)
            *error = QStringLiteral("%1: not a JSON array (%2)").arg(path, pe.errorString());
        return std::nullopt;
    }
    QList<SimRecord> out;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        SimRecord r;
        r.time =
            QDateTime::fromString(o.value(QLatin1String("time")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!r.time.isValid()) {
            if (error)
                *error = QStringLiteral("%1: a record without a valid time").arg(path);
            return std::nullopt;
        }
        r.value = qint32(o.value(QLatin1String("value")).toInteger());
        r.decimals = o.value(QLatin1String("decimals")).toInt(3);
        r.unit = o.value(QLatin1String("unit")).toInt(0);
        r.tempTenths = o.value(QLatin1String("temp_tenths")).toInt(250);
        r.signal = qint32(o.value(QLatin1String("signal")).toInteger());
        r.signalType = o.value(QLatin1String("signal_type")).toInt(3);
        r.signalDecimals = o.value(QLatin1String("signal_decimals")).toInt(3);
        out.append(r);
    }
    return out;
}

QList<SimRecord> generateRecords(int count, bool signalGauge)
{
    QList<SimRecord> out;
    const QDateTime first(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        SimRecord r;
        r.time = first.addSecs(60 * i);
        r.value = 101325 + 17 * i;
        r.decimals = 3;
        r.unit = signalGauge ? 1 : 0; // kPa in either table
        r.tempTenths = 250 + i % 10;
        r.signal = 4000 + 10 * i;
        r.signalType = 3;
        r.signalDecimals = 3;
        out.append(r);
    }
    return out;
}

QByteArray blockLayout(const QList<SimRecord> &records)
{
    QByteArray data;
    for (const SimRecord &r : records)
        data += encodeBlockRecord(r);
    return data;
}

QByteArray blockFrame(const QByteArray &data, int index, qint64 end, FrameMarks marks, bool impossibleHeader)
{
    const qint64 start = qint64(index) * kFramePayload;
    return makeFrame(impossibleHeader ? std::numeric_limits<qint32>::min() : qint32(start),
                     impossibleHeader ? std::numeric_limits<qint32>::max() : qint32(end),
                     data.mid(start, kFramePayload), marks);
}

QList<QByteArray> mdataReplies(const QList<SimRecord> &records)
{
    QList<QByteArray> replies;
    for (const SimRecord &r : records)
        replies << makeMdataReply(encodeMdataRecord(r));
    replies << makeMdataReply(mdataEndMarker());
    return replies;
}

} // namespace yltx::sim
