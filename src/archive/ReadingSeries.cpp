// Turning stored readings into an analysis series and back (see
// ReadingSeries.h).
#include "archive/ReadingSeries.h"

#include "archive/WallClock.h"
#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace yltx {

namespace {

// The number a stored text holds, NaN when it holds none or more than one.
// Read without copying: a series is made from a million of them.
double numberOf(const QString &text, const QString &unit = {})
{
    QStringView s = QStringView(text).trimmed();
    if (s.isEmpty())
        return kNoValue;
    // A unit after the number ("21.5℃", "12.0 mA"); a number ends in a digit or a point.
    if (const QChar last = s.back(); !last.isDigit() && last != u'.') {
        // At most one suffix is removed: "12.0 mA" with the unit "mA" leaves "12.0". An empty unit
        // is skipped, since every text ends with the empty string.
        for (const QString &suffix : {QStringLiteral("℃"), QStringLiteral("°C"), unit}) {
            if (!suffix.isEmpty() && s.endsWith(suffix)) {
                s.chop(suffix.size());
                s = s.trimmed();
                break;
            }
        }
    }
    // Plain ASCII numbers by std::from_chars (QString's parser is many times
    // slower); anything else the general way.
    char buf[64];
    if (s.size() < qsizetype(sizeof buf)) {
        qsizetype n = 0;
        bool ascii = true;
        for (const QChar c : s) {
            if (c.unicode() > 0x7f) {
                ascii = false;
                break;
            }
            buf[n++] = char(c.unicode());
        }
        if (ascii) {
            const char *begin = buf;
            // from_chars does not take a leading plus sign.
            if (n > 0 && *begin == '+')
                ++begin;
            double v = 0;
            const auto [end, ec] = std::from_chars(begin, buf + n, v);
            // Stopping before the end means there is text after the number, which gives no value.
            // from_chars also reads "inf" and "nan"; isfinite() keeps those out.
            return ec == std::errc() && end == buf + n && std::isfinite(v) ? v : kNoValue;
        }
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? v : kNoValue;
}

} // namespace

double wallClockMs(const QDateTime &time)
{
    return double(QDateTime(time.date(), time.time(), Qt::UTC).toMSecsSinceEpoch());
}

QDateTime wallClockFromMs(double ms)
{
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC);
    return wallClock(utc.date(), utc.time());
}

SeriesSet seriesFromReadings(const QList<Reading> &readings)
{
    SeriesSet s;
    s.pressure().name = QCoreApplication::translate("yltx::ReadingSeries", "压力");
    s.temperature().name = QCoreApplication::translate("yltx::ReadingSeries", "温度");
    s.temperature().unit = QStringLiteral("°C");
    s.signal().name = QCoreApplication::translate("yltx::ReadingSeries", "电信号");

    std::vector<double> times;
    std::vector<qsizetype> order;
    times.reserve(size_t(readings.size()));
    order.reserve(size_t(readings.size()));
    for (qsizetype i = 0; i < readings.size(); ++i) {
        if (!readings[i].time.isValid())
            continue;
        times.push_back(wallClockMs(readings[i].time));
        order.push_back(i);
    }
    std::vector<size_t> idx(order.size());
    std::iota(idx.begin(), idx.end(), size_t(0));
    if (!std::is_sorted(times.begin(), times.end()))
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });

    const size_t n = idx.size();
    s.t.resize(n);
    for (Channel &c : s.channels)
        c.v.assign(n, kNoValue);
    int pressureUnit = 0;
    bool pressureUnitSet = false;
    bool signalUnitSet = false;
    for (size_t k = 0; k < n; ++k) {
        const Reading &r = readings[order[idx[k]]];
        s.t[k] = times[idx[k]];
        if (!pressureUnitSet) {
            s.pressure().unit = r.unit;
            pressureUnit = pressureUnitBySymbol(r.unit);
            pressureUnitSet = true;
        }
        // Stored texts of one download mostly share one string: same data, same unit.
        if (r.unit.constData() == s.pressure().unit.constData() || r.unit == s.pressure().unit) {
            s.pressure().v[k] = r.pressure;
        } else if (const int u = pressureUnitBySymbol(r.unit); u && pressureUnit) {
            s.pressure().v[k] = double(fromPascal(toPascal(r.pressure, u), pressureUnit));
        }
        s.temperature().v[k] = numberOf(r.temperature);
        if (!r.signal.isEmpty()) {
            if (!signalUnitSet && !r.signalUnit.isEmpty()) {
                s.signal().unit = r.signalUnit;
                signalUnitSet = true;
            }
            if (r.signalUnit.isEmpty() || r.signalUnit == s.signal().unit)
                s.signal().v[k] = numberOf(r.signal, r.signalUnit);
        }
    }
    for (Channel &c : s.channels)
        c.present = std::any_of(c.v.begin(), c.v.end(), [](double v) { return hasValue(v); });
    return s;
}

} // namespace yltx
