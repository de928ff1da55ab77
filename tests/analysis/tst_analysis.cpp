// The analysis core: statistics, the hold-test verdict, time-axis ticks, the
// charts' value axis and min/max decimation, each over series whose right
// answers are known.
#include "analysis/Decimate.h"
#include "analysis/HoldTest.h"
#include "analysis/Statistics.h"
#include "analysis/TimeTicks.h"
#include "analysis/ValueAxis.h"
#include "convert/PressureFactors.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace yltx;

namespace {

// One minute in milliseconds. Series times are milliseconds since the epoch held as doubles, which
// are exact for whole numbers of this size.
constexpr double kMin = 60000.0;
// The base time is given in UTC, so the clock times expected below, such as 08:03:00, do not
// depend on the time zone of the machine.
const double kBase = double(QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch());

// The tolerance is relative for figures above 1 and absolute below: against 1000 the default
// allows 1e-6, against 0.5 it allows 1e-9. NaN needs its own branch because it compares unequal
// even to itself; here it matches only another NaN.
bool near(double a, double b, double eps = 1e-9)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= eps * std::max(1.0, std::fabs(b));
}

// A series of pressures in `unit` at minutes (from kBase).
SeriesSet pressures(const QList<double> &minutes, const QList<double> &values,
                    const QString &unit = QStringLiteral("kPa"), const QList<double> &temps = {})
{
    // The time list and the value lists grow together, one entry per reading, so an index means
    // the same reading in each. Missing temperatures are padded with kNoValue, and the signal
    // holds nothing else. `values` must be at least as long as `minutes`.
    SeriesSet s;
    s.pressure().name = QStringLiteral("压力");
    s.pressure().unit = unit;
    s.temperature().name = QStringLiteral("温度");
    s.temperature().unit = QStringLiteral("°C");
    for (qsizetype i = 0; i < minutes.size(); ++i) {
        s.t.push_back(kBase + minutes[i] * kMin);
        s.pressure().v.push_back(values[i]);
        s.temperature().v.push_back(i < temps.size() ? temps[i] : kNoValue);
        s.signal().v.push_back(kNoValue);
    }
    // Presence follows from the list being given, not from its contents: a list holding only
    // missing values would still count as present.
    s.pressure().present = !values.isEmpty();
    s.temperature().present = !temps.isEmpty();
    return s;
}

} // namespace

class TstAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The ten expected figures are read by position in statistics(), so a new figure must be added
    // in step there. Positions 3 and 5 are minutes, not times, and NaN stands for a figure that
    // cannot be given.
    void statistics_data()
    {
        QTest::addColumn<QList<double>>("minutes");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<qint64>("count");
        // first, last, min, minute of min, max, minute of max, mean, stddev, change, rate per minute
        QTest::addColumn<QList<double>>("expected");
        const double nan = kNoValue;
        // With all values equal, both extremes are reported at minute 0: the earliest of equal
        // readings wins.
        QTest::newRow("constant") << QList<double>{0, 1, 2, 3} << QList<double>{5, 5, 5, 5} << qint64(4)
                                  << QList<double>{5, 5, 5, 0, 5, 0, 5, 0, 0, 0};
        // Deviations -4,-2,0,2,4: sample variance 40/4 = 10.
        QTest::newRow("linear rise") << QList<double>{0, 1, 2, 3, 4} << QList<double>{10, 12, 14, 16, 18} << qint64(5)
                                     << QList<double>{10, 18, 10, 0, 18, 4, 14, std::sqrt(10.0), 8, 2};
        // Deviations -1.6 x4 and 6.4: variance 51.2/4 = 12.8; symmetric, so no slope.
        QTest::newRow("one spike") << QList<double>{0, 1, 2, 3, 4} << QList<double>{1, 1, 9, 1, 1} << qint64(5)
                                   << QList<double>{1, 1, 1, 0, 9, 2, 2.6, std::sqrt(12.8), 0, 0};
        // Uneven times: Sxy = 8, Sxx = 14/3, slope 12/7 per minute; deviations -2,-1,3: variance 7.
        QTest::newRow("hand-computed slope") << QList<double>{0, 1, 3} << QList<double>{1, 2, 6} << qint64(3)
                                             << QList<double>{1, 6, 1, 0, 6, 3, 3, std::sqrt(7.0), 5, 12.0 / 7.0};
        // Deviations 100, 0, -100: variance 20000/2, so the deviation is 100. The change is last
        // minus first, -200 over 20 minutes, which gives the rate of -10.
        QTest::newRow("a fall, minimum at the end")
            << QList<double>{0, 10, 20} << QList<double>{300, 200, 100} << qint64(3)
            << QList<double>{300, 100, 100, 20, 300, 0, 200, 100, -200, -10};
        // One reading has a spread and a change of 0, but no rate, since a slope needs two
        // different times.
        QTest::newRow("single reading") << QList<double>{7} << QList<double>{42.5} << qint64(1)
                                        << QList<double>{42.5, 42.5, 42.5, 7, 42.5, 7, 42.5, 0, 0, nan};
        // The missing reading is not counted: the mean is 4/2 = 2, the variance (1 + 1)/1 = 2, and
        // the slope 2 over two minutes.
        QTest::newRow("missing values left out") << QList<double>{0, 1, 2} << QList<double>{1, nan, 3} << qint64(2)
                                                 << QList<double>{1, 3, 1, 0, 3, 2, 2, std::sqrt(2.0), 2, 1};
        // With no readings the count is 0 and each figure is NaN rather than 0, which could pass
        // for a measured value.
        QTest::newRow("empty span") << QList<double>{} << QList<double>{} << qint64(0)
                                    << QList<double>{nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
    }
    void statistics()
    {
        QFETCH(QList<double>, minutes);
        QFETCH(QList<double>, values);
        QFETCH(qint64, count);
        QFETCH(QList<double>, expected);
        // The span runs from one minute before the base to 100 minutes after it and so takes in
        // each row's readings, the latest of which lies at minute 20.
        const SeriesSet s = pressures(minutes, values);
        const ChannelStats st = spanStats(s, kBase - kMin, kBase + 100 * kMin).channels[SeriesSet::Pressure];
        QCOMPARE(st.count, count);
        // Minutes become epoch milliseconds here. At this size the relative tolerance of near()
        // comes to about 1.7 seconds, which still tells readings a minute apart from each other.
        const double minTime = count ? kBase + expected[3] * kMin : kNoValue;
        const double maxTime = count ? kBase + expected[5] * kMin : kNoValue;
        const QList<std::pair<const char *, std::pair<double, double>>> figures = {
            {"first", {st.first, expected[0]}},
            {"last", {st.last, expected[1]}},
            {"min", {st.min, expected[2]}},
            {"min time", {st.minTime, minTime}},
            {"max", {st.max, expected[4]}},
            {"max time", {st.maxTime, maxTime}},
            {"mean", {st.mean, expected[6]}},
            {"stddev", {st.stddev, expected[7]}},
            {"change", {st.change, expected[8]}},
            {"rate per minute", {st.ratePerMinute, expected[9]}},
            {"rate per hour", {st.ratePerHour, expected[9] * 60}},
        };
        // The name goes into the failure message, since one loop checks all the figures.
        for (const auto &[name, pair] : figures)
            QVERIFY2(near(pair.first, pair.second), qPrintable(QStringLiteral("%1: %2, expected %3")
                                                                   .arg(QLatin1String(name))
                                                                   .arg(pair.first, 0, 'g', 17)
                                                                   .arg(pair.second, 0, 'g', 17)));
    }

    // A span takes exactly the readings inside it (both ends included), and
    // the lines name every present quantity with its unit.
    void spanAndLines()
    {
        const SeriesSet s =
            pressures({0, 1, 2, 3, 4}, {10, 20, 30, 40, 50}, QStringLiteral("kPa"), {20, 21, 22, 23, 24});
        const SpanStats st = spanStats(s, kBase + 1 * kMin, kBase + 3 * kMin);
        QCOMPARE(st.channels[SeriesSet::Pressure].count, qint64(3));
        QCOMPARE(st.channels[SeriesSet::Pressure].first, 20.0);
        QCOMPARE(st.channels[SeriesSet::Pressure].last, 40.0);
        QCOMPARE(st.channels[SeriesSet::Temperature].mean, 22.0);
        const QList<StatLine> lines = statLines(st);
        QStringList keys;
        for (const StatLine &l : lines)
            keys << l.channelKey + u'.' + l.key;
        QVERIFY(keys.contains(QStringLiteral("pressure.rate_per_hour")));
        QVERIFY(keys.contains(QStringLiteral("temperature.max")));
        QVERIFY(!keys.join(u' ').contains(QStringLiteral("signal"))); // no signal in this download
        const QString text = statsText(st);
        QVERIFY(text.contains(QStringLiteral("压力\t最大值\t40 kPa\t2024-05-01 08:03:00")));
        // Readings of whole kPa over two minutes: a rate known to 0.5 kPa/min.
        QVERIFY(text.contains(QStringLiteral("压力\t变化率\t10.0 kPa/min")));
    }

    // The figures' texts by the number rule: every figure in the readings'
    // unit with the readings' decimals (the same down the column, whatever
    // the magnitudes), the rates with the decimals one step of them over the
    // readings' time justifies, the count whole. Worked out apart from the
    // program with exact arithmetic.
    void figureTexts_data()
    {
        QTest::addColumn<QList<double>>("minutes");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("temperature"); // the values are temperatures (a pressure beside them)
        // count, first, last, min, max, mean, stddev, change, rate per minute, rate per hour
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("mixed magnitudes, three decimals down the column")
            << QList<double>{0, 1, 2, 3} << QList<double>{0.5, 101.325, 1500.25, 99.9} << false
            << QStringList{"4",       "0.500",   "99.900", "0.500",    "1500.250",
                           "425.494", "718.057", "99.400", "169.7125", "10182.75"};
        QTest::newRow("temperatures 25 beside 25.5")
            << QList<double>{0, 1, 2} << QList<double>{25, 25.5, 26} << true
            << QStringList{"3", "25.0", "26.0", "25.0", "26.0", "25.5", "0.5", "1.0", "0.50", "30"};
        QTest::newRow("a slow rise over an hour: its rate to the digit it has")
            << QList<double>{0, 30, 60} << QList<double>{101.325, 101.325, 101.326} << false
            << QStringList{"3",       "101.325", "101.326", "101.325", "101.326",
                           "101.325", "0.001",   "0.001",   "0.00002", "0.001"};
        QTest::newRow("whole readings stay whole")
            << QList<double>{0, 1} << QList<double>{100, 104} << false
            << QStringList{"2", "100", "104", "100", "104", "102", "3", "4", "4", "240"};
    }
    void figureTexts()
    {
        QFETCH(QList<double>, minutes);
        QFETCH(QList<double>, values);
        QFETCH(bool, temperature);
        QFETCH(QStringList, expected);
        QList<double> pressure(values.size(), 101.3);
        const SeriesSet s =
            temperature ? pressures(minutes, pressure, QStringLiteral("kPa"), values) : pressures(minutes, values);
        const QString channel = temperature ? QStringLiteral("temperature") : QStringLiteral("pressure");
        const QStringList keys{"count", "first",  "last",   "min",          "max",
                               "mean",  "stddev", "change", "rate_per_min", "rate_per_hour"};
        QStringList got;
        for (const QString &key : keys) {
            for (const StatLine &l : statLines(wholeStats(s))) {
                if (l.channelKey == channel && l.key == key)
                    got << l.value;
            }
        }
        QCOMPARE(got, expected);
    }

    // Equal and just-over cases come in pairs, which pins the limit from both sides: a drop of
    // exactly the allowance passes, a slightly larger one fails.
    void holdVerdict_data()
    {
        QTest::addColumn<QList<double>>("values"); // at minutes 0, 1, 2, ...
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("kind"); // 0 absolute, 1 percent
        QTest::addColumn<double>("allowed");
        QTest::addColumn<QString>("allowedUnit");
        QTest::addColumn<double>("stabiliseMinutes");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<double>("drop");
        QTest::newRow("drop equals the allowed drop") << QList<double>{100, 99.8, 99.5} << QStringLiteral("kPa") << 0
                                                      << 0.5 << QStringLiteral("kPa") << 0.0 << true << 0.5;
        QTest::newRow("drop just over") << QList<double>{100, 99.8, 99.4999} << QStringLiteral("kPa") << 0 << 0.5
                                        << QStringLiteral("kPa") << 0.0 << false << 0.5001;
        // The percentage is taken of the start pressure: 2 % of 200 allows 4, so a fall to 196
        // passes, while a fall to 195.9 in the next row is 4.1 and fails.
        QTest::newRow("percent, equal") << QList<double>{200, 198, 196} << QStringLiteral("kPa") << 1 << 2.0
                                        << QString() << 0.0 << true << 4.0;
        QTest::newRow("percent, over") << QList<double>{200, 198, 195.9} << QStringLiteral("kPa") << 1 << 2.0
                                       << QString() << 0.0 << false << 4.1;
        // The allowance is converted to the unit of the readings: 0.001 MPa is 1 kPa, exactly the
        // drop from 1000 to 999. The conversion must not let rounding tip this equal case into a
        // failure.
        QTest::newRow("other unit, equal") << QList<double>{1000, 999.5, 999} << QStringLiteral("kPa") << 0 << 0.001
                                           << QStringLiteral("MPa") << 0.0 << true << 1.0;
        QTest::newRow("other unit, over") << QList<double>{1000, 999.5, 998.9} << QStringLiteral("kPa") << 0 << 1000.0
                                          << QStringLiteral("Pa") << 0.0 << false << 1.1;
        // The readings are in mbar here: 0.1 kPa is 1 mbar, again equal to the drop.
        QTest::newRow("gauge's own unit name") << QList<double>{1000, 999} << QStringLiteral("mbar") << 0 << 0.1
                                               << QStringLiteral("kPa") << 0.0 << true << 1.0;
        // The drop is start minus end, so a rise from 100 to 101 counts as -1 and stays under an
        // allowance of 0.
        QTest::newRow("a rise passes a zero drop") << QList<double>{100, 100.5, 101} << QStringLiteral("kPa") << 0
                                                   << 0.0 << QStringLiteral("kPa") << 0.0 << true << -1.0;
        // The settling fall in the first two minutes is not judged.
        QTest::newRow("stabilisation excluded") << QList<double>{120, 101, 100, 100, 99.9} << QStringLiteral("kPa") << 0
                                                << 0.2 << QStringLiteral("kPa") << 2.0 << true << 0.1;
        // Judged from minute 0 the drop is 120 - 99.9 = 20.1. In the row above, judging starts at
        // minute 2 with 100, which leaves 0.1.
        QTest::newRow("same without stabilisation") << QList<double>{120, 101, 100, 100, 99.9} << QStringLiteral("kPa")
                                                    << 0 << 0.2 << QStringLiteral("kPa") << 0.0 << false << 20.1;
    }
    void holdVerdict()
    {
        QFETCH(QList<double>, values);
        QFETCH(QString, unit);
        QFETCH(int, kind);
        QFETCH(double, allowed);
        QFETCH(QString, allowedUnit);
        QFETCH(double, stabiliseMinutes);
        QFETCH(bool, passed);
        QFETCH(double, drop);
        QList<double> minutes;
        QList<double> temps;
        // Readings lie one minute apart, so an index is also a minute. The temperature climbs by
        // 0.5 a minute, which gives the expected temperature change below.
        for (qsizetype i = 0; i < values.size(); ++i) {
            minutes << double(i);
            temps << 20.0 + 0.5 * double(i);
        }
        const SeriesSet s = pressures(minutes, values, unit, temps);
        HoldCriterion c;
        c.kind = kind ? HoldCriterion::Kind::Percent : HoldCriterion::Kind::Absolute;
        c.value = allowed;
        // A percentage has no unit, and its rows leave the unit column empty, so the symbol is
        // looked up only for an absolute allowance.
        c.unit = kind ? 0 : pressureUnitBySymbol(allowedUnit);
        // The span ends on the last reading: three values end at minute 2. The stabilisation time
        // is handed over in milliseconds, like the two times.
        HoldSpan span{kBase, kBase + double(values.size() - 1) * kMin, stabiliseMinutes * kMin};
        const HoldResult r = runHoldTest(s, span, c);
        // Checked first, so that a refused test reports its reason and not just a wrong verdict.
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.passed, passed);
        QCOMPARE(r.verdictText(), passed ? QStringLiteral("合格") : QStringLiteral("不合格"));
        // Differences such as 100 - 99.9 are not exact in binary, so the drop is compared with a
        // tolerance.
        QVERIFY2(near(r.drop, drop, 1e-9), qPrintable(QString::number(r.drop, 'g', 17)));
        // Only the time after stabilisation counts: five readings with two minutes left out give 4
        // - 2 = 2 minutes, and a drop of 0.1 becomes 0.05 per minute.
        const double minutesJudged = double(values.size() - 1) - stabiliseMinutes;
        QVERIFY(near(r.dropRatePerMinute, drop / minutesJudged, 1e-9));
        QVERIFY(near(r.temperatureChange, 0.5 * minutesJudged));
        // The start pressure is the reading on which the stabilisation time ends, found by using
        // its minutes as an index.
        QCOMPARE(r.startPressure, values[qsizetype(stabiliseMinutes)]);
        QCOMPARE(r.endPressure, values.last());
    }

    // The resolution of a long download is that of all its readings, made up
    // block by block: the one reading with three decimals, in the third
    // block of sums, gives every figure its three, with the panel's kept
    // sums as without them.
    void resolutionOverBlocks()
    {
        QList<double> minutes;
        QList<double> values;
        for (int i = 0; i < 3000; ++i) {
            minutes << double(i) / 60; // a second apart
            values << (i == 2500 ? 100.125 : 100.0);
        }
        const SeriesSet s = pressures(minutes, values);
        const StatsIndex index(s);
        for (const StatsIndex *kept : {static_cast<const StatsIndex *>(nullptr), &index}) {
            const SpanStats st = spanStats(s, s.firstTime(), s.lastTime(), kept);
            QCOMPARE(st.channels[SeriesSet::Pressure].decimals, 3);
            QCOMPARE(statLines(st).value(1).value, QStringLiteral("100.000")); // the first reading
        }
        // A span of whole readings only has none.
        const SpanStats early = spanStats(s, s.firstTime(), s.t[2000], &index);
        QCOMPARE(statLines(early).value(1).value, QStringLiteral("100"));
    }

    // The hold test's figures as the panel, the report and a recording's note
    // show them: start, end and drop with the readings' decimals, the rates
    // scaled to the judged time, the allowed drop as the limit it is.
    void holdFigures_data()
    {
        QTest::addColumn<QList<double>>("values"); // at minutes 0, 1, 2, ...
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("allowed"); // in kPa, or percent
        // start, end, drop, allowed, rate per minute, rate per hour, temperature start, end, change
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("kPa, 2 % of the start")
            << QList<double>{101.325, 101.3, 101.28} << "kPa" << true << 2.0
            << QStringList{"101.325", "101.280", "0.045", "2.0265", "0.0225", "1.35", "20.0", "21.0", "1.0"};
        QTest::newRow("MPa readings, 0.5 kPa allowed")
            << QList<double>{0.101325, 0.1013} << "MPa" << false << 0.5
            << QStringList{"0.101325", "0.101300", "0.000025", "0.0005", "0.000025", "0.00150", "20.0", "20.5", "0.5"};
    }
    void holdFigures()
    {
        QFETCH(QList<double>, values);
        QFETCH(QString, unit);
        QFETCH(bool, percent);
        QFETCH(double, allowed);
        QFETCH(QStringList, expected);
        QList<double> minutes;
        QList<double> temps;
        for (qsizetype i = 0; i < values.size(); ++i) {
            minutes << double(i);
            temps << 20.0 + 0.5 * double(i);
        }
        HoldCriterion c;
        c.kind = percent ? HoldCriterion::Kind::Percent : HoldCriterion::Kind::Absolute;
        c.value = allowed;
        c.unit = percent ? 0 : kUnitKpa;
        const HoldResult r = runHoldTest(pressures(minutes, values, unit, temps),
                                         HoldSpan{kBase, kBase + double(values.size() - 1) * kMin, 0}, c);
        QVERIFY2(r.ok, qPrintable(r.error));
        const HoldFigureTexts f = holdFigureTexts(r);
        QCOMPARE((QStringList{f.startPressure, f.endPressure, f.drop, f.allowedDrop, f.dropRatePerMinute,
                              f.dropRatePerHour, f.temperatureStart, f.temperatureEnd, f.temperatureChange}),
                 expected);
    }

    // No verdict without enough readings or with a criterion that cannot be applied.
    void holdErrors_data()
    {
        // Each message is a fragment that the error must contain, so it has to be distinctive
        // enough to tell one refusal from another.
        QTest::addColumn<double>("startMinute");
        QTest::addColumn<double>("endMinute");
        QTest::addColumn<double>("stabiliseMinutes");
        QTest::addColumn<double>("allowed");
        QTest::addColumn<QString>("dataUnit");
        QTest::addColumn<QString>("message");
        // Of the readings at minutes 0 to 4, only the last lies between 3.5 and 4.5.
        QTest::newRow("one reading in the span")
            << 3.5 << 4.5 << 0.0 << 1.0 << QStringLiteral("kPa") << QStringLiteral("不足两个");
        // A stabilisation of two minutes uses up the whole two-minute span and leaves nothing to
        // judge.
        QTest::newRow("stabilisation covers the span")
            << 0.0 << 2.0 << 2.0 << 1.0 << QStringLiteral("kPa") << QStringLiteral("稳定时间");
        QTest::newRow("end before start")
            << 3.0 << 1.0 << 0.0 << 1.0 << QStringLiteral("kPa") << QStringLiteral("保压时段无效");
        QTest::newRow("negative allowance")
            << 0.0 << 4.0 << 0.0 << -1.0 << QStringLiteral("kPa") << QStringLiteral("不小于 0");
        // An allowance in kPa cannot be compared with readings in a unit that has no known factor,
        // and the error has to mention the percentage, which needs no conversion.
        QTest::newRow("readings in an unknown unit")
            << 0.0 << 4.0 << 0.0 << 1.0 << QStringLiteral("格") << QStringLiteral("百分比");
    }
    void holdErrors()
    {
        QFETCH(double, startMinute);
        QFETCH(double, endMinute);
        QFETCH(double, stabiliseMinutes);
        QFETCH(double, allowed);
        QFETCH(QString, dataUnit);
        QFETCH(QString, message);
        const SeriesSet s = pressures({0, 1, 2, 3, 4}, {5, 4, 3, 2, 1}, dataUnit);
        // The kind is left at its default; only the amount and its unit are set.
        HoldCriterion c;
        c.value = allowed;
        c.unit = kUnitKpa;
        const HoldResult r =
            runHoldTest(s, {kBase + startMinute * kMin, kBase + endMinute * kMin, stabiliseMinutes * kMin}, c);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        // A refused test must not carry a verdict, neither passed nor failed.
        QVERIFY(r.verdictText().isEmpty());
    }

    void tickSteps_data()
    {
        // Span divided by step is at most 8 in each row, the number of ticks asked for: 10 s at 2
        // s makes 5, and 2 h at 15 min makes 8. For 4 min 45 s a 30 s step would make 9.5, hence
        // the full minute.
        QTest::addColumn<double>("spanSeconds");
        QTest::addColumn<double>("stepSeconds");
        QTest::newRow("10 s") << 10.0 << 2.0;
        QTest::newRow("1 min") << 60.0 << 10.0;
        QTest::newRow("4 min 45 s") << 285.0 << 60.0;
        QTest::newRow("15 min") << 900.0 << 120.0;
        QTest::newRow("1 h") << 3600.0 << 600.0;
        QTest::newRow("2 h") << 7200.0 << 900.0;
        QTest::newRow("8 h") << 28800.0 << 3600.0;
        QTest::newRow("1 day") << 86400.0 << 10800.0;
        QTest::newRow("3 days") << 259200.0 << 43200.0;
        QTest::newRow("7 days") << 604800.0 << 86400.0;
        QTest::newRow("30 days") << 2592000.0 << 432000.0;
    }
    void tickSteps()
    {
        QFETCH(double, spanSeconds);
        QFETCH(double, stepSeconds);
        QCOMPARE(timeTickStep(spanSeconds * 1000, 8), qint64(stepSeconds * 1000));
        // The ticks fall on multiples of the step from midnight, within the span.
        const double from = kBase + 17'321; // 08:00:17.321
        const QList<TimeTick> ticks = timeTicks(from, from + spanSeconds * 1000, 8);
        // A span of s steps holds either floor(s) or floor(s) + 1 ticks. The rows run from 4.75 to
        // 8 steps, which gives the bounds 4 and 9.
        QVERIFY(ticks.size() >= 4 && ticks.size() <= 9);
        for (const TimeTick &t : ticks) {
            QVERIFY(t.t >= from && t.t <= from + spanSeconds * 1000);
            // The remainder can be taken on the epoch time directly because the epoch began at
            // midnight UTC. Steps longer than a day are likewise counted from the epoch.
            QCOMPARE(std::fmod(t.t, stepSeconds * 1000), 0.0);
        }
    }

    void tickLabels_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("labels");
        // Ten seconds get a 2 s step. The span runs from 08:00:03 to 08:00:13, so the first tick
        // is rounded up to :04 and the last one inside is :12.
        QTest::newRow("seconds") << QDateTime(QDate(2024, 5, 1), QTime(8, 0, 3), Qt::UTC) << 10
                                 << QStringList{QStringLiteral("08:00:04"), QStringLiteral("08:00:06"),
                                                QStringLiteral("08:00:08"), QStringLiteral("08:00:10"),
                                                QStringLiteral("08:00:12")};
        // The date appears on the first tick and again on the first tick of a new day; the others
        // carry the time alone. Half an hour at a 5 min step has seven ticks, as both ends fall on
        // one.
        QTest::newRow("across midnight") << QDateTime(QDate(2024, 12, 31), QTime(23, 50), Qt::UTC) << 1800
                                         << QStringList{QStringLiteral("12-31 23:50"), QStringLiteral("23:55"),
                                                        QStringLiteral("01-01 00:00"), QStringLiteral("00:05"),
                                                        QStringLiteral("00:10"),       QStringLiteral("00:15"),
                                                        QStringLiteral("00:20")};
        // With a step of a whole day the label is just the date. The span starts at noon, so the
        // first tick is the following midnight.
        QTest::newRow("days") << QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC) << 5 * 86400
                              << QStringList{QStringLiteral("05-02"), QStringLiteral("05-03"), QStringLiteral("05-04"),
                                             QStringLiteral("05-05"), QStringLiteral("05-06")};
    }
    void tickLabels()
    {
        QFETCH(QDateTime, from);
        QFETCH(int, seconds);
        QFETCH(QStringList, labels);
        const double f = double(from.toMSecsSinceEpoch());
        QStringList got;
        for (const TimeTick &t : timeTicks(f, f + seconds * 1000.0, 8))
            got << t.label;
        // Comparing the whole lists also catches a tick too many or too few at either end.
        QCOMPARE(got, labels);
    }

    // Every label of a value axis has the same decimals, the fewest that show
    // each tick and the step whole: the labels read as one column.
    void valueTickLabels_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("a flat line near 0.1 MPa")
            << 0.1001 << 0.1009 << QStringList{"0.1000", "0.1002", "0.1004", "0.1006", "0.1008", "0.1010"};
        QTest::newRow("whole fifties") << 120.0 << 480.0
                                       << QStringList{"100", "150", "200", "250", "300", "350", "400", "450", "500"};
        QTest::newRow("across zero") << -0.9 << 0.9 << QStringList{"-1.0", "-0.5", "0.0", "0.5", "1.0"};
        QTest::newRow("a step finer than the ticks' own digits")
            << 99.9 << 101.1 << QStringList{"99.8", "100.0", "100.2", "100.4", "100.6", "100.8", "101.0", "101.2"};
        QTest::newRow("tiny") << 0.0 << 2e-6
                              << QStringList{"0.0000000", "0.0000005", "0.0000010", "0.0000015", "0.0000020"};
    }
    void valueTickLabels()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QStringList, labels);
        const ValueAxisTicks axis = niceValueTicks(lo, hi, 8);
        const int decimals = tickDecimals(axis);
        QStringList shown;
        for (double v : axis.ticks)
            shown << tickLabel(v, decimals);
        QCOMPARE(shown, labels);
    }

    // The value axis both charts use, over the points decimation hands them
    // (the nearest reading on either side of the span included): what the
    // span shows decides, a span with no reading inside takes its
    // neighbours, a flat line gets a height, no readings 0..1; all padded out
    // to round ticks (at most 5 asked for here).
    void valueAxis_data()
    {
        QTest::addColumn<QList<double>>("seconds"); // reading times from kBase
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("fromSecond");
        QTest::addColumn<double>("toSecond");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        using L = QList<double>;
        QTest::newRow("what the span shows, not the neighbours")
            << L{0, 10, 20, 30} << L{100, 5, 7, 200} << 5.0 << 25.0 << 5.0 << 7.0 << 0.5;
        QTest::newRow("between two readings: the line through them")
            << L{0, 60} << L{100, 104} << 20.0 << 40.0 << 100.0 << 104.0 << 1.0;
        QTest::newRow("between two readings among others")
            << L{0, 10, 70, 80} << L{1, 30, 34, 90} << 20.0 << 60.0 << 30.0 << 34.0 << 1.0;
        QTest::newRow("beyond the last reading: the last one")
            << L{0, 60} << L{100, 104} << 100.0 << 200.0 << 102.5 << 105.5 << 0.5;
        QTest::newRow("flat line") << L{0, 10, 20} << L{50, 50, 50} << 0.0 << 20.0 << 49.4 << 50.6 << 0.2;
        QTest::newRow("flat at zero") << L{0, 10} << L{0, 0} << 0.0 << 10.0 << -1e-6 << 1e-6 << 5e-7;
        QTest::newRow("single reading") << L{30} << L{20} << 0.0 << 60.0 << 19.8 << 20.2 << 0.1;
        QTest::newRow("single reading beside the span") << L{0} << L{20} << 30.0 << 60.0 << 19.8 << 20.2 << 0.1;
        QTest::newRow("below zero") << L{0, 10} << L{-3, -1.2} << 0.0 << 10.0 << -3.0 << -1.0 << 0.5;
        QTest::newRow("no readings") << L{} << L{} << 0.0 << 60.0 << 0.0 << 1.0 << 0.2;
        QTest::newRow("a value too large to draw") << L{0, 10} << L{1, INFINITY} << 0.0 << 10.0 << 0.0 << 1.0 << 0.2;
    }
    void valueAxis()
    {
        QFETCH(QList<double>, seconds);
        QFETCH(QList<double>, values);
        QFETCH(double, fromSecond);
        QFETCH(double, toSecond);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        std::vector<double> t;
        for (double s : std::as_const(seconds))
            t.push_back(kBase + s * 1000);
        const double from = kBase + fromSecond * 1000, to = kBase + toSecond * 1000;
        const QList<QPointF> points = decimateMinMax(t.data(), values.constData(), t.size(), from, to, 500);
        const ValueAxisTicks axis = chartValueAxis(points, from, to, 5);
        QVERIFY2(near(axis.min, min, 1e-12) && near(axis.max, max, 1e-12) && near(axis.step, step, 1e-12),
                 qPrintable(QStringLiteral("%1 .. %2 step %3").arg(axis.min).arg(axis.max).arg(axis.step)));
        // Round ticks from one end to the other.
        QVERIFY(!axis.ticks.isEmpty());
        QVERIFY(near(axis.ticks.first(), min, 1e-12) && near(axis.ticks.last(), max, 1e-12));
        for (qsizetype k = 1; k < axis.ticks.size(); ++k)
            QVERIFY(near(axis.ticks[k] - axis.ticks[k - 1], step, 1e-6));
    }

    // Every pixel column keeps its lowest and highest reading, in time order;
    // a single spike among a million readings survives.
    void decimation_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("fromFraction");
        QTest::addColumn<double>("toFraction");
        QTest::newRow("a million, whole") << 1'000'000 << 800 << 0.0 << 1.0;
        // The window covers 2.01 % of the series, about 20,100 readings or 31 per column, and has
        // readings beyond both of its edges.
        QTest::newRow("a million, zoomed") << 1'000'000 << 640 << 0.31 << 0.3301;
        // 100,003 readings over 333 columns make about 300.3 each, so column edges and readings do
        // not line up.
        QTest::newRow("uneven columns") << 100'003 << 333 << 0.0 << 1.0;
        // 1000 readings are fewer than the 1600 points that 800 columns may return, so nothing
        // needs to be dropped.
        QTest::newRow("few readings, all kept") << 1000 << 800 << 0.0 << 1.0;
    }
    void decimation()
    {
        QFETCH(int, n);
        QFETCH(int, columns);
        QFETCH(double, fromFraction);
        QFETCH(double, toFraction);
        const size_t count = static_cast<size_t>(n);
        std::vector<double> t(count), v(count);
        QRandomGenerator rng(13);
        for (int i = 0; i < n; ++i) {
            t[size_t(i)] = kBase + i * 1000.0;
            // The ordinary values stay between 90 and 111, so the spikes of 500 and -500 set below
            // are certain to be the extremes of their columns.
            v[size_t(i)] = 100 + std::sin(i / 5000.0) * 10 + rng.generateDouble();
        }
        v[size_t(n) / 3 + 7] = 500;  // one spike up
        v[size_t(n) / 3 + 9] = -500; // and one down, two readings later
        v[size_t(n) / 2] = kNoValue;
        // Fractions 0 and 1 give exactly the first and last times, so the rows for the whole
        // series have no readings outside the window.
        const double from = t.front() + (t.back() - t.front()) * fromFraction;
        const double to = t.front() + (t.back() - t.front()) * toFraction;
        const QList<QPointF> out = decimateMinMax(t.data(), v.data(), size_t(n), from, to, columns);
        // Two points per column, plus one reading beyond each edge of the window.
        QVERIFY(out.size() <= 2 * columns + 2);
        // Strictly increasing: a reading that is both the lowest and the highest of its column
        // must appear only once.
        for (qsizetype i = 1; i < out.size(); ++i)
            QVERIFY(out[i - 1].x() < out[i].x());
        // Times are unique in this series, so a time is enough to identify a kept reading.
        QSet<double> kept;
        for (const QPointF &p : out) {
            QVERIFY(!std::isnan(p.y()));
            kept.insert(p.x());
        }
        // The extremes of every column, and one reading beyond each edge.
        const double width = (to - from) / columns;
        // Maps a column to the indexes of its lowest and highest reading, worked out here by going
        // through the whole series.
        QHash<int, std::pair<size_t, size_t>> extremes;
        // `before` ends as the last valid reading ahead of the window and `after` as the first one
        // behind it. An `after` of 0 means none found yet, which works because reading 0 never
        // lies behind the window.
        size_t before = 0, after = 0;
        for (size_t i = 0; i < size_t(n); ++i) {
            if (std::isnan(v[i]))
                continue;
            if (t[i] < from) {
                before = i;
                continue;
            }
            if (t[i] > to) {
                if (!after)
                    after = i;
                continue;
            }
            // A reading exactly at `to` would land in column `columns`, one past the end, so it is
            // put in the last one: with 800 columns, 800 becomes 799.
            const int c = std::min(columns - 1, int((t[i] - from) / width));
            auto it = extremes.find(c);
            if (it == extremes.end()) {
                extremes.insert(c, {i, i});
                continue;
            }
            // Strict comparisons keep the earliest of equal readings.
            if (v[i] < v[it->first])
                it->first = i;
            if (v[i] > v[it->second])
                it->second = i;
        }
        for (auto it = extremes.cbegin(); it != extremes.cend(); ++it) {
            QVERIFY2(kept.contains(t[it->first]),
                     qPrintable(QStringLiteral("column %1 lost its minimum").arg(it.key())));
            QVERIFY2(kept.contains(t[it->second]),
                     qPrintable(QStringLiteral("column %1 lost its maximum").arg(it.key())));
        }
        // The nearest reading on each side must be kept, so a line through the points runs on past
        // the edges of the window. With a fraction of 0 or 1 there is no reading beyond that edge.
        if (fromFraction > 0)
            QVERIFY(kept.contains(t[before]));
        if (toFraction < 1)
            QVERIFY(kept.contains(t[after]));
        // In the zoomed row the spikes lie near fraction 0.3333, behind the window's end at
        // 0.3301, so this check does not apply there.
        if (from <= t[size_t(n) / 3 + 7] && t[size_t(n) / 3 + 9] <= to) {
            QVERIFY(out.contains(QPointF(t[size_t(n) / 3 + 7], 500)));
            QVERIFY(out.contains(QPointF(t[size_t(n) / 3 + 9], -500)));
        }
        if (n <= columns * 2)
            QCOMPARE(out.size(), qsizetype(n - 1)); // all but the missing one
    }

    // The kept extremes answer for any run of values as reading them all
    // would: the earliest of equal values, missing ones never, runs that
    // start and end inside blocks of every level; and a decimation through
    // them draws exactly the points one without them draws.
    void minMaxIndex_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("shorter than a block") << 11;
        QTest::newRow("one block and one more") << 17;
        QTest::newRow("three levels and a rest") << 4096 * 2 + 37;
        QTest::newRow("a hundred thousand") << 100'003;
    }
    void minMaxIndex()
    {
        QFETCH(int, n);
        const size_t count = size_t(n);
        // The row's size is the seed, so each row has its own series and the same one on every
        // run.
        QRandomGenerator rng{quint32(n)};
        std::vector<double> t(count), v(count);
        for (size_t i = 0; i < count; ++i) {
            t[i] = kBase + double(i) * 1000.0;
            v[i] = double(rng.bounded(12)); // few distinct values: many ties
        }
        // Missing: a long run (whole blocks of every small level) and a few alone.
        for (size_t i = count / 3; i < std::min(count, count / 3 + 300); ++i)
            v[i] = kNoValue;
        // In the shortest row the loop above has already emptied readings 3 to 10, so only 0 to 2
        // hold a value and many of the runs tried below have no answer.
        for (size_t i = 5; i < count; i += 997)
            v[i] = kNoValue;
        const MinMaxIndex index(v.data(), count);
        // All of it and nearly all (whole blocks of the top level), then anywhere.
        QList<std::pair<size_t, size_t>> runs = {{0, count}, {1, count - 1}, {count / 2, count}, {0, 0}};
        // Runs are half-open, and bounded(n + 1) can return n, so a run may reach the very end.
        // Two equal draws give an empty run.
        for (int k = 0; k < 400; ++k) {
            size_t b = rng.bounded(n + 1);
            size_t e = rng.bounded(n + 1);
            runs.append({std::min(b, e), std::max(b, e)});
        }
        for (const auto &[b, e] : runs) {
            // The slow reference: with an empty run or only missing values, both stay kNone, and
            // strict comparisons keep the earliest of equal values.
            size_t lo = MinMaxIndex::kNone, hi = MinMaxIndex::kNone;
            for (size_t i = b; i < e; ++i) {
                if (std::isnan(v[i]))
                    continue;
                if (lo == MinMaxIndex::kNone || v[i] < v[lo])
                    lo = i;
                if (hi == MinMaxIndex::kNone || v[i] > v[hi])
                    hi = i;
            }
            // Started at 0 and not at kNone, so find() itself has to write kNone when a run holds
            // no value.
            size_t gotLo = 0, gotHi = 0;
            index.find(v.data(), b, e, &gotLo, &gotHi);
            QVERIFY2(gotLo == lo && gotHi == hi,
                     qPrintable(QStringLiteral("[%1, %2): lowest %3 (not %4), highest %5 (not %6)")
                                    .arg(b)
                                    .arg(e)
                                    .arg(gotLo)
                                    .arg(lo)
                                    .arg(gotHi)
                                    .arg(hi)));
        }
        for (int k = 0; k < 60; ++k) {
            double from = t.front() + rng.generateDouble() * (t.back() - t.front());
            double to = t.front() + rng.generateDouble() * (t.back() - t.front());
            if (from > to)
                std::swap(from, to);
            int columns = 1 + int(rng.bounded(900));
            // The first three rounds draw the whole series in 1, 2 and 3 columns, which makes each
            // column as long as it can be; the other rounds use random windows with up to 900
            // columns.
            if (k < 3) { // the whole series in a column or three
                from = t.front();
                to = t.back();
                columns = k + 1;
            }
            // The points must agree exactly and in the same order, with and without the index.
            QCOMPARE(decimateMinMax(t.data(), v.data(), count, from, to, columns, &index),
                     decimateMinMax(t.data(), v.data(), count, from, to, columns));
        }
        // An index made for other values is not used.
        const MinMaxIndex other(v.data(), count / 2);
        // This index covers only half of the readings. The result must be the one obtained with no
        // index at all.
        QCOMPARE(decimateMinMax(t.data(), v.data(), count, t.front(), t.back(), 7, &other),
                 decimateMinMax(t.data(), v.data(), count, t.front(), t.back(), 7));
    }

    // The figures of a span put together from kept sums of blocks are those
    // of reading the span, to the last bit, and those are right: checked
    // against sums in long double over readings at epoch milliseconds with
    // missing values, a block with none at all, spans that start and end
    // inside blocks or on their edges.
    void statsIndex()
    {
        // Five full blocks and a remainder, so the kept sums are also tested on readings that do
        // not fill a block.
        const size_t n = kStatsBlock * 5 + 333;
        QRandomGenerator rng(7);
        SeriesSet s = pressures({}, {});
        for (size_t i = 0; i < n; ++i) {
            // Steps of 1500 ms with up to 399 ms added stay in increasing order, at least 1101 ms
            // apart, but are uneven.
            s.t.push_back(kBase + double(i) * 1500.0 + rng.bounded(400));
            s.pressure().v.push_back(i % 101 == 3 ? kNoValue : 2500 + 0.01 * double(i) + rng.generateDouble());
            // The third block has no temperature at all, so its kept sums are those of zero
            // readings.
            const bool noTemperature = i >= kStatsBlock * 2 && i < kStatsBlock * 3;
            s.temperature().v.push_back(noTemperature ? kNoValue : 15 + std::sin(double(i) / 300.0));
            s.signal().v.push_back(kNoValue);
        }
        // The series was started from empty lists, which left both marked as absent, and the
        // readings were then added directly.
        s.pressure().present = s.temperature().present = true;
        // Built only after the series is complete, because the index must describe the same
        // readings it is later used with.
        const StatsIndex index(s);
        // Works in two passes, first the means and then the sums of deviations from them. Times
        // are taken as minutes from the base, which keeps the numbers small and makes the slope a
        // rate per minute. It needs at least two valid readings, since it divides by n - 1.
        const auto reference = [&](const std::vector<double> &v, size_t b, size_t e) {
            long double n = 0, st = 0, sv = 0;
            for (size_t i = b; i < e; ++i) {
                if (std::isnan(v[i]))
                    continue;
                ++n;
                st += (s.t[i] - kBase) / kMin;
                sv += v[i];
            }
            const long double mt = st / n, mv = sv / n;
            long double stt = 0, stv = 0, svv = 0;
            for (size_t i = b; i < e; ++i) {
                if (std::isnan(v[i]))
                    continue;
                const long double dt = (s.t[i] - kBase) / kMin - mt, dv = v[i] - mv;
                stt += dt * dt;
                stv += dt * dv;
                svv += dv * dv;
            }
            return std::tuple<double, double, double>(double(mv), double(std::sqrt(svv / (n - 1))), double(stv / stt));
        };
        // The whole series, a span exactly on block edges, and one that starts and ends inside
        // blocks.
        QList<std::pair<size_t, size_t>> spans = {{0, n}, {kStatsBlock, kStatsBlock * 4}, {17, n - 5}};
        for (int k = 0; k < 40; ++k) {
            const size_t b = rng.bounded(int(n));
            const size_t e = rng.bounded(int(n));
            // Adding 3 keeps a span from being empty when both draws are equal. The end can then
            // lie past the series, so it is cut back to n wherever it is used.
            spans.append({std::min(b, e), std::max(b, e) + 3});
        }
        for (const auto &[b, e] : spans) {
            // The limits are the times of the first and last reading wanted. Both ends belong to a
            // span, and times increase strictly, so it holds exactly the readings from b up to the
            // cut end.
            const double from = s.t[b];
            const double to = s.t[std::min(e, n) - 1];
            const SpanStats kept = spanStats(s, from, to, &index);
            const SpanStats read = spanStats(s, from, to);
            // The signal is left out, since it has no values in this series.
            for (int c : {int(SeriesSet::Pressure), int(SeriesSet::Temperature)}) {
                const ChannelStats &a = kept.channels[c];
                const ChannelStats &r = read.channels[c];
                const QString where = QStringLiteral("channel %1, readings [%2, %3)").arg(c).arg(b).arg(e);
                // Equal to the last bit, or both missing.
                const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
                QVERIFY2(a.count == r.count && same(a.first, r.first) && same(a.last, r.last) && same(a.min, r.min) &&
                             same(a.minTime, r.minTime) && same(a.max, r.max) && same(a.maxTime, r.maxTime) &&
                             same(a.mean, r.mean) && same(a.stddev, r.stddev) && same(a.ratePerMinute, r.ratePerMinute),
                         qPrintable(where));
                // A span inside the block without temperatures can have a count of 0, for which
                // the reference would divide by zero. Such spans have already been compared with
                // and without the index above.
                if (r.count < 3)
                    continue;
                const auto [mean, sd, slope] = reference(s.channels[c].v, b, std::min(e, n));
                // The mean is held to 1e-12. The deviation and the rate come from sums of squares
                // and products and are allowed 1e-7.
                QVERIFY2(near(r.mean, mean, 1e-12), qPrintable(where));
                QVERIFY2(
                    near(r.stddev, sd, 1e-7),
                    qPrintable(where + QStringLiteral(": %1, not %2").arg(r.stddev, 0, 'g', 17).arg(sd, 0, 'g', 17)));
                QVERIFY2(
                    near(r.ratePerMinute, slope, 1e-7),
                    qPrintable(
                        where +
                        QStringLiteral(": rate %1, not %2").arg(r.ratePerMinute, 0, 'g', 17).arg(slope, 0, 'g', 17)));
            }
        }
    }
};

// Runs on QCoreApplication alone, so the tests need no display.
QTEST_GUILESS_MAIN(TstAnalysis)
#include "tst_analysis.moc"
