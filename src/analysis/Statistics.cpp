// The figures of a span of readings, their text, and the kept sums that give them for many spans (see Statistics.h).
#include "analysis/Statistics.h"

#include "convert/Significant.h"

#include <QDateTime>
#include <QStringList>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

// The sums of v[begin, end), about its first reading with a value.
StatsSums sumsOf(const double *t, const double *v, size_t begin, size_t end)
{
    StatsSums s;
    for (size_t i = begin; i < end; ++i) {
        const double y = v[i];
        if (!hasValue(y))
            continue;
        const double x = t[i];
        if (s.n == 0) {
            s.t0 = x;
            s.v0 = y;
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
        s.decimals = std::max(s.decimals, decimalsOf(y));
        const double dx = (x - s.t0) / 60000.0; // minutes
        const double dy = y - s.v0;
        s.sumT += dx;
        s.sumV += dy;
        s.sumTT += dx * dx;
        s.sumTV += dx * dy;
        s.sumVV += dy * dy;
        ++s.n;
    }
    return s;
}

// Adds the sums of a later run b to a, moved to a's first reading. Sums
// about the first reading's time and value, so that a million readings at
// epoch milliseconds keep their precision.
void addSums(StatsSums &a, const StatsSums &b)
{
    if (b.n == 0)
        return;
    if (a.n == 0) {
        a = b;
        return;
    }
    if (b.min < a.min) {
        a.min = b.min;
        a.minTime = b.minTime;
    }
    if (b.max > a.max) {
        a.max = b.max;
        a.maxTime = b.maxTime;
    }
    a.last = b.last;
    a.lastTime = b.lastTime;
    a.decimals = std::max(a.decimals, b.decimals);
    const double n = double(b.n);
    const double d = (b.t0 - a.t0) / 60000.0;
    const double e = b.v0 - a.v0;
    a.sumTT += b.sumTT + 2 * d * b.sumT + n * d * d;
    a.sumTV += b.sumTV + d * b.sumV + e * b.sumT + n * d * e;
    a.sumVV += b.sumVV + 2 * e * b.sumV + n * e * e;
    a.sumT += b.sumT + n * d;
    a.sumV += b.sumV + n * e;
    a.n += b.n;
}

ChannelStats figuresOf(const StatsSums &s)
{
    ChannelStats out;
    out.count = s.n;
    if (s.n == 0)
        return out;
    out.first = s.first;
    out.firstTime = s.firstTime;
    out.last = s.last;
    out.lastTime = s.lastTime;
    out.min = s.min;
    out.minTime = s.minTime;
    out.max = s.max;
    out.maxTime = s.maxTime;
    out.decimals = s.decimals;
    const double nd = double(s.n);
    out.mean = s.v0 + s.sumV / nd;
    const double ssV = s.sumVV - s.sumV * s.sumV / nd;
    out.stddev = s.n > 1 ? std::sqrt(std::max(0.0, ssV) / (nd - 1)) : 0.0;
    out.change = s.last - s.first;
    const double ssT = s.sumTT - s.sumT * s.sumT / nd;
    if (s.n > 1 && ssT > 0) {
        out.ratePerMinute = (s.sumTV - s.sumT * s.sumV / nd) / ssT;
        out.ratePerHour = out.ratePerMinute * 60.0;
    }
    return out;
}

// The figures of v[begin, end), block by block; whole blocks from the kept
// sums when there are some.
ChannelStats blockStats(const double *t, const double *v, size_t n, size_t begin, size_t end,
                        const std::vector<StatsSums> *kept)
{
    StatsSums total;
    end = std::min(end, n);
    while (begin < end) {
        // Cuts fall at multiples of kStatsBlock whether or not sums are kept, so both ways add the
        // same pieces in the same order and round alike.
        const size_t block = begin / kStatsBlock;
        const size_t blockEnd = std::min(n, (block + 1) * kStatsBlock);
        const size_t stop = std::min(end, blockEnd);
        // A kept sum fits only if the piece covers its block entirely; the short last block of the
        // series counts as whole because blockEnd stops at n. A channel the index left out has an
        // empty list and is summed directly.
        if (kept && begin == block * kStatsBlock && stop == blockEnd && block < kept->size())
            addSums(total, (*kept)[block]);
        else
            addSums(total, sumsOf(t, v, begin, stop));
        begin = stop;
    }
    return figuresOf(total);
}

} // namespace

// A begin beyond end gives length 0 here instead of a wrapped size_t.
ChannelStats channelStats(const double *t, const double *v, size_t begin, size_t end)
{
    // Blocks counted from begin: the same figures as a series starting there.
    return blockStats(t + begin, v + begin, end - std::min(begin, end), 0, end - std::min(begin, end), nullptr);
}

StatsIndex::StatsIndex(const SeriesSet &series) : m_n(series.size())
{
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        const Channel &ch = series.channels[c];
        // A skipped channel still has its empty list, which blockStats takes as nothing kept.
        if (!ch.present || ch.v.size() != m_n)
            continue;
        m_blocks[c].reserve((m_n + kStatsBlock - 1) / kStatsBlock);
        for (size_t b = 0; b < m_n; b += kStatsBlock)
            m_blocks[c].push_back(sumsOf(series.t.data(), ch.v.data(), b, std::min(m_n, b + kStatsBlock)));
    }
}

SpanStats spanStats(const SeriesSet &series, double from, double to, const StatsIndex *index)
{
    SpanStats out;
    out.from = from;
    out.to = to;
    size_t b = 0, e = 0;
    series.span(from, to, &b, &e);
    if (index && index->size() != series.size())
        index = nullptr; // made for another series
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        const Channel &ch = series.channels[c];
        out.present[c] = ch.present;
        out.units[c] = ch.unit;
        out.names[c] = ch.name;
        if (ch.present)
            out.channels[c] =
                blockStats(series.t.data(), ch.v.data(), series.size(), b, e, index ? &index->blocks(c) : nullptr);
    }
    return out;
}

SpanStats wholeStats(const SeriesSet &series)
{
    // The reversed span 0 to -1 selects nothing, yet the channels' names and units are still
    // filled in.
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
    // The times count the gauge's wall clock as if it were UTC, so formatting in local time would
    // shift them.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<StatLine> statLines(const SpanStats &stats)
{
    static const char *const kChannelKeys[] = {"pressure", "temperature", "signal"};
    QList<StatLine> lines;
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        if (!stats.present[c])
            continue;
        const ChannelStats &s = stats.channels[c];
        const QString unit = stats.units[c];
        // The readings' resolution, and what it gives a change per minute and
        // per hour over the time the readings span.
        const int d = s.decimals;
        const double minutes = (s.lastTime - s.firstTime) / 60000.0;
        const int perMinute = minutes > 0 ? scaledDecimals(d, 1.0L / minutes) : d;
        const int perHourDecimals = minutes > 0 ? scaledDecimals(d, 60.0L / minutes) : d;
        const auto add = [&](const char *key, const char *label, double number, const QString &figUnit, int decimals,
                             double time = kNoValue) {
            StatLine l;
            l.channelKey = QLatin1String(kChannelKeys[c]);
            l.channel = stats.names[c];
            l.key = QLatin1String(key);
            l.label = QCoreApplication::translate("yltx::Statistics", label);
            l.number = number;
            l.time = time;
            l.unit = figUnit;
            l.value = decimals < 0 ? QString::number(qint64(number)) : fixedText(number, decimals);
            lines.append(l);
        };
        const QString perMin = unit.isEmpty() ? QStringLiteral("/min") : unit + QStringLiteral("/min");
        const QString perHour = unit.isEmpty() ? QStringLiteral("/h") : unit + QStringLiteral("/h");
        add("count", QT_TRANSLATE_NOOP("yltx::Statistics", "个数"), double(s.count), {}, -1);
        add("first", QT_TRANSLATE_NOOP("yltx::Statistics", "起始值"), s.first, unit, d, s.firstTime);
        add("last", QT_TRANSLATE_NOOP("yltx::Statistics", "结束值"), s.last, unit, d, s.lastTime);
        add("min", QT_TRANSLATE_NOOP("yltx::Statistics", "最小值"), s.min, unit, d, s.minTime);
        add("max", QT_TRANSLATE_NOOP("yltx::Statistics", "最大值"), s.max, unit, d, s.maxTime);
        add("mean", QT_TRANSLATE_NOOP("yltx::Statistics", "平均值"), s.mean, unit, d);
        add("stddev", QT_TRANSLATE_NOOP("yltx::Statistics", "标准差"), s.stddev, unit, d);
        add("change", QT_TRANSLATE_NOOP("yltx::Statistics", "总变化"), s.change, unit, d);
        add("rate_per_min", QT_TRANSLATE_NOOP("yltx::Statistics", "变化率"), s.ratePerMinute, perMin, perMinute);
        add("rate_per_hour", QT_TRANSLATE_NOOP("yltx::Statistics", "变化率"), s.ratePerHour, perHour, perHourDecimals);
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
        // Only figures that belong to one reading, such as the minimum, have a time; the others
        // end after the value and unit.
        if (hasValue(l.time))
            line += QStringLiteral("\t") + formatWallClock(l.time);
        out << line;
    }
    return out.join(u'\n') + u'\n';
}

} // namespace yltx
