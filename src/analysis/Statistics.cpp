#include "analysis/Statistics.h"

#include <QDateTime>
#include <QStringList>

#include <QCoreApplication>
#include <cmath>

namespace yltx {

ChannelStats channelStats(const double *t, const double *v, size_t begin, size_t end)
{
    ChannelStats s;
    // Sums about the first reading's time and value, so that a million
    // readings at epoch milliseconds keep their precision.
    double t0 = 0, v0 = 0;
    double sumT = 0, sumV = 0, sumTT = 0, sumTV = 0, sumVV = 0;
    qint64 n = 0;
    for (size_t i = begin; i < end; ++i) {
        const double y = v[i];
        if (!hasValue(y))
            continue;
        const double x = t[i];
        if (n == 0) {
            t0 = x;
            v0 = y;
            s.first = y;
            s.firstTime = x;
            s.min = s.max = y;
            s.minTime = s.maxTime = x;
        } else {
            if (y < s.min) {
                s.min = y;
                s.minTime = x;
            }
            if (y > s.max) {
                s.max = y;
                s.maxTime = x;
            }
        }
        s.last = y;
        s.lastTime = x;
        const double dx = (x - t0) / 60000.0; // minutes
        const double dy = y - v0;
        sumT += dx;
        sumV += dy;
        sumTT += dx * dx;
        sumTV += dx * dy;
        sumVV += dy * dy;
        ++n;
    }
    s.count = n;
    if (n == 0)
        return s;
    const double nd = double(n);
    s.mean = v0 + sumV / nd;
    const double ssV = sumVV - sumV * sumV / nd;
    s.stddev = n > 1 ? std::sqrt(std::max(0.0, ssV) / (nd - 1)) : 0.0;
    s.change = s.last - s.first;
    const double ssT = sumTT - sumT * sumT / nd;
    if (n > 1 && ssT > 0) {
        s.ratePerMinute = (sumTV - sumT * sumV / nd) / ssT;
        s.ratePerHour = s.ratePerMinute * 60.0;
    }
    return s;
}

SpanStats spanStats(const SeriesSet &series, double from, double to)
{
    SpanStats out;
    out.from = from;
    out.to = to;
    size_t b = 0, e = 0;
    series.span(from, to, &b, &e);
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        const Channel &ch = series.channels[c];
        out.present[c] = ch.present;
        out.units[c] = ch.unit;
        out.names[c] = ch.name;
        if (ch.present)
            out.channels[c] = channelStats(series.t.data(), ch.v.data(), b, e);
    }
    return out;
}

SpanStats wholeStats(const SeriesSet &series)
{
    if (series.isEmpty()) {
        SpanStats s = spanStats(series, 0, -1);
        return s;
    }
    return spanStats(series, series.firstTime(), series.lastTime());
}

QString formatFigure(double v)
{
    if (!hasValue(v))
        return QStringLiteral("-");
    if (v == 0)
        return QStringLiteral("0"); // never "-0"
    return QString::number(v, 'g', 7);
}

QString formatWallClock(double ms)
{
    if (!hasValue(ms))
        return QStringLiteral("-");
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<StatLine> statLines(const SpanStats &stats)
{
    static const char *const channelKeys[] = {"pressure", "temperature", "signal"};
    QList<StatLine> lines;
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        if (!stats.present[c])
            continue;
        const ChannelStats &s = stats.channels[c];
        const QString unit = stats.units[c];
        const auto add = [&](const char *key, const char *label, double number, const QString &figUnit,
                             double time = kNoValue) {
            StatLine l;
            l.channelKey = QLatin1String(channelKeys[c]);
            l.channel = stats.names[c];
            l.key = QLatin1String(key);
            l.label = QCoreApplication::translate("yltx::Statistics", label);
            l.number = number;
            l.time = time;
            l.unit = figUnit;
            l.value = formatFigure(number);
            lines.append(l);
        };
        const QString perMin = unit.isEmpty() ? QStringLiteral("/min") : unit + QStringLiteral("/min");
        const QString perHour = unit.isEmpty() ? QStringLiteral("/h") : unit + QStringLiteral("/h");
        add("count", QT_TRANSLATE_NOOP("yltx::Statistics", "个数"), double(s.count), {});
        add("first", QT_TRANSLATE_NOOP("yltx::Statistics", "起始值"), s.first, unit, s.firstTime);
        add("last", QT_TRANSLATE_NOOP("yltx::Statistics", "结束值"), s.last, unit, s.lastTime);
        add("min", QT_TRANSLATE_NOOP("yltx::Statistics", "最小值"), s.min, unit, s.minTime);
        add("max", QT_TRANSLATE_NOOP("yltx::Statistics", "最大值"), s.max, unit, s.maxTime);
        add("mean", QT_TRANSLATE_NOOP("yltx::Statistics", "平均值"), s.mean, unit);
        add("stddev", QT_TRANSLATE_NOOP("yltx::Statistics", "标准差"), s.stddev, unit);
        add("change", QT_TRANSLATE_NOOP("yltx::Statistics", "总变化"), s.change, unit);
        add("rate_per_min", QT_TRANSLATE_NOOP("yltx::Statistics", "变化率"), s.ratePerMinute, perMin);
        add("rate_per_hour", QT_TRANSLATE_NOOP("yltx::Statistics", "变化率"), s.ratePerHour, perHour);
    }
    return lines;
}

QString statsText(const SpanStats &stats)
{
    QStringList out;
    out << QCoreApplication::translate("yltx::Statistics", "时段\t%1 至 %2")
               .arg(formatWallClock(stats.from), formatWallClock(stats.to));
    for (const StatLine &l : statLines(stats)) {
        QString line = l.channel + u'\t' + l.label + u'\t' + l.value;
        if (!l.unit.isEmpty())
            line += u' ' + l.unit;
        if (hasValue(l.time))
            line += QStringLiteral("\t") + formatWallClock(l.time);
        out << line;
    }
    return out.join(u'\n') + u'\n';
}

} // namespace yltx
