#pragma once
// Statistics over a span of readings: the figures of each quantity, their text, and an index of sums for many spans.

#include "analysis/Series.h"

#include <QList>
#include <QString>

#include <vector>

namespace yltx {

// The figures of one quantity over a span of readings. Readings where the
// quantity is missing are left out; count says how many were used. Every
// figure but count is NaN when count is 0; the standard deviation is the
// sample one (n - 1), 0 for a single reading; the rates come from the
// least-squares line through the readings and are NaN when the readings do
// not span any time.
struct ChannelStats
{
    qint64 count = 0;
    double first = kNoValue;
    double firstTime = kNoValue;
    double last = kNoValue;
    double lastTime = kNoValue;
    double min = kNoValue;
    double minTime = kNoValue; // the first time the minimum occurs
    double max = kNoValue;
    double maxTime = kNoValue; // the first time the maximum occurs
    double mean = kNoValue;
    double stddev = kNoValue;
    double change = kNoValue; // last - first
    double ratePerMinute = kNoValue;
    double ratePerHour = kNoValue;
    // The resolution of the readings used: the most decimals any carries
    // (readingDecimals), the decimals every figure in their unit is shown with.
    int decimals = 0;
};

// The figures of every quantity a download has over one span.
struct SpanStats
{
    double from = 0; // the span asked for (wall-clock ms)
    double to = 0;
    ChannelStats channels[SeriesSet::ChannelCount];
    bool present[SeriesSet::ChannelCount] = {};
    QString units[SeriesSet::ChannelCount];
    QString names[SeriesSet::ChannelCount];
};

// The figures of values v[begin, end) at times t (ascending).
ChannelStats channelStats(const double *t, const double *v, size_t begin, size_t end);

// The sums the figures of a run of readings are made of. Readings are taken
// in blocks of kStatsBlock counted from the first reading of the series; the
// figures of any span are put together from its blocks in order, so a block's
// sums can be kept and used again for another span with the same result.
inline constexpr size_t kStatsBlock = 1024;
struct StatsSums
{
    qint64 n = 0;
    double t0 = 0; // sums about the first reading's time (minutes) and value
    double v0 = 0;
    double sumT = 0, sumV = 0, sumTT = 0, sumTV = 0, sumVV = 0;
    double first = kNoValue, firstTime = kNoValue, last = kNoValue, lastTime = kNoValue;
    double min = kNoValue, minTime = kNoValue, max = kNoValue, maxTime = kNoValue;
    int decimals = 0; // the most any reading carries
};

// The sums of every block of each quantity of one series, for the figures of
// many spans of it (a chart showing those of the span shown on every zoom
// step) without visiting all their readings each time: only the readings at
// the span's ends are read again. Built in one pass; the figures are the
// same as without it.
class StatsIndex
{
public:
    StatsIndex() = default;
    explicit StatsIndex(const SeriesSet &series);
    size_t size() const { return m_n; }
    const std::vector<StatsSums> &blocks(int channel) const { return m_blocks[channel]; }

private:
    size_t m_n = 0;
    std::vector<StatsSums> m_blocks[SeriesSet::ChannelCount];
};

// The figures of every present quantity over from <= t <= to; with the index
// of the series (built from it, or from one with the same readings) faster.
SpanStats spanStats(const SeriesSet &series, double from, double to, const StatsIndex *index = nullptr);
// The same over the whole download.
SpanStats wholeStats(const SeriesSet &series);

// One figure as the statistics panel, the command line and the report show
// it. Its text follows the number rule (convert/Significant.h): the count a
// whole number; every figure in the quantity's unit — first, last, min, max,
// mean, standard deviation, change — with the decimals of the readings'
// resolution over the span, the same for all of them; the rates with the
// decimals at which one step of that resolution over the readings' time
// (per minute, per hour) shows. `number` keeps the full double.
struct StatLine
{
    QString channelKey;       // pressure, temperature, signal
    QString channel;          // 压力
    QString key;              // count, first, ... (machine-readable)
    QString label;            // 个数, 起始值, ...
    QString value;            // the figure as text, with its time where it has one
    QString unit;             // the figure's unit ("kPa", "kPa/min", empty for a count)
    double number = kNoValue; // the figure itself (count included)
    double time = kNoValue;   // its time (wall-clock ms) for first, last, min, max
};

// Every figure of every present quantity, in display order.
QList<StatLine> statLines(const SpanStats &stats);
// The figures as plain text, one per line, tab separated (for the clipboard).
QString statsText(const SpanStats &stats);

// A figure as text where no rule of its digits is known (a chart's axis
// label): up to 7 significant digits, "-" for NaN.
QString formatFigure(double v);
// A wall-clock time (ms) as "yyyy-MM-dd HH:mm:ss".
QString formatWallClock(double ms);

} // namespace yltx
