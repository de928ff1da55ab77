// The live trend on the offscreen platform: round ticks on every axis (a
// flat line's included), labels that never touch one another or leave the
// chart, a line broken where the readings break off or the connection was
// lost, and nothing but a word before the first reading.
#include "ui/TrendChart.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <functional>

using namespace yltx;
using Label = TrendChart::Label;

namespace {

// Ten o'clock and a bit: no reading falls on a round time by itself.
const qint64 kStart = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 3, 250)).toMSecsSinceEpoch();

struct Line
{
    int count = 60;
    qint64 stepMs = 1000;
    std::function<double(int)> pressure;
    std::function<double(int)> signal; // none: a gauge without a signal
};

QList<live::TrendPoint> pointsOf(const Line &line)
{
    QList<live::TrendPoint> points;
    for (int i = 0; i < line.count; ++i) {
        live::TrendPoint p;
        p.t = kStart + i * line.stepMs;
        p.lo = p.hi = line.pressure(i);
        if (line.signal)
            p.sigLo = p.sigHi = line.signal(i);
        points << p;
    }
    return points;
}

// A chart of that size drawing the points over the minute (or the whole
// span) up to a little after the last one, as the trend page gives them.
struct Drawn
{
    TrendChart chart;
    Drawn(const QSize &size, const QList<live::TrendPoint> &points, qint64 spanMs,
          const QString &unit = QStringLiteral("MPa"))
    {
        chart.resize(size);
        const qint64 now = points.isEmpty() ? kStart : points.last().t + 300;
        chart.setPoints(points, spanMs > 0 ? now - spanMs : points.value(0).t, now, unit, QStringLiteral("mA"));
    }
    QList<Label> of(Label::Kind kind) const
    {
        QList<Label> out;
        for (const Label &l : chart.labels()) {
            if (l.kind == kind)
                out << l;
        }
        return out;
    }
};

// 1, 2 or 5 times a power of ten.
bool roundStep(double step)
{
    const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-12));
    return std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6 || std::fabs(m - 10) < 1e-6;
}

// The value labels of one axis: each a multiple of a round step, all with
// the same decimals, covering the line. Empty when they are.
QString valueLabelsWrong(const QList<Label> &labels, double lo, double hi)
{
    if (labels.size() < 2)
        return QStringLiteral("fewer than two labels");
    QList<double> values;
    const int decimals = int(labels.first().text.section(u'.', 1).size());
    for (const Label &l : labels) {
        bool ok = false;
        values << l.text.toDouble(&ok);
        if (!ok)
            return QStringLiteral("not a number: ") + l.text;
        if (l.text.section(u'.', 1).size() != decimals)
            return QStringLiteral("decimals differ: ") + l.text;
    }
    const double step = values[1] - values[0];
    if (!(step > 0) || !roundStep(step))
        return QStringLiteral("step %1 is not round").arg(step);
    for (int i = 0; i < values.size(); ++i) {
        if (std::fabs(values[i] / step - std::round(values[i] / step)) > 1e-6)
            return QStringLiteral("%1 is not a multiple of %2").arg(values[i]).arg(step);
        if (i > 0 && std::fabs(values[i] - values[i - 1] - step) > step * 1e-6)
            return QStringLiteral("uneven steps at %1").arg(values[i]);
    }
    if (values.first() > lo || values.last() < hi)
        return QStringLiteral("%1..%2 does not cover %3..%4").arg(values.first()).arg(values.last()).arg(lo).arg(hi);
    return {};
}

// The time labels: at round times of the day, evenly apart.
QString timeLabelsWrong(const QList<Label> &labels)
{
    if (labels.size() < 2)
        return QStringLiteral("fewer than two time labels");
    QList<int> ms;
    for (const Label &l : labels) {
        const QString clock = l.text.section(u' ', -1); // "MM-dd HH:mm" carries its date first
        QTime t = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(clock, QStringLiteral("HH:mm"));
        if (!t.isValid())
            return QStringLiteral("not a time: ") + l.text;
        ms << t.msecsSinceStartOfDay();
    }
    const int day = 24 * 3600 * 1000;
    const int step = (ms[1] - ms[0] + day) % day;
    for (int i = 1; i < ms.size(); ++i) {
        if ((ms[i] - ms[i - 1] + day) % day % step != 0)
            return QStringLiteral("uneven at ") + labels[i].text;
    }
    for (int i = 0; i < ms.size(); ++i) {
        if (ms[i] % step != 0)
            return QStringLiteral("%1 is not a multiple of %2 ms").arg(labels[i].text).arg(step);
    }
    return {};
}

} // namespace

class TstTrendChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void axesAndLabels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<qint64>("spanMs");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("slope");
        QTest::addColumn<bool>("signal");
        QTest::newRow("flat, the last minute")
            << QSize(600, 250) << 60 << qint64(1000) << qint64(60000) << 0.1013 << 0.0 << false;
        QTest::newRow("flat with a flat signal, smallest")
            << QSize(320, 180) << 30 << qint64(1000) << qint64(60000) << 101.325 << 0.0 << true;
        QTest::newRow("falling, the last hour")
            << QSize(500, 200) << 360 << qint64(10000) << qint64(3600000) << 1000.125 << -0.0375 << false;
        QTest::newRow("rising through zero, wide")
            << QSize(900, 300) << 120 << qint64(1000) << qint64(0) << -0.5 << 0.0071 << true;
        QTest::newRow("over midnight") << QSize(700, 260) << 60 << qint64(16 * 3600 * 1000 / 60) << qint64(0) << 20.0
                                       << 0.5 << false;
    }
    // Round ticks on each axis, round times, and no label on another or
    // outside the chart (the lowest value's label and the first time's
    // among them).
    void axesAndLabels()
    {
        QFETCH(QSize, size);
        QFETCH(int, count);
        QFETCH(qint64, stepMs);
        QFETCH(qint64, spanMs);
        QFETCH(double, base);
        QFETCH(double, slope);
        QFETCH(bool, signal);
        Line line;
        line.count = count;
        line.stepMs = stepMs;
        line.pressure = [=](int i) { return base + slope * i; };
        if (signal)
            line.signal = [](int) { return 12.0; };
        Drawn d(size, pointsOf(line), spanMs);
        const double lo = std::min(base, base + slope * (count - 1));
        const double hi = std::max(base, base + slope * (count - 1));
        QString wrong = valueLabelsWrong(d.of(Label::Kind::Value), lo, hi);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(d.chart.showsSignal(), signal);
        if (signal) {
            wrong = valueLabelsWrong(d.of(Label::Kind::Signal), 12.0, 12.0);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("signal: ") + wrong));
        }
        wrong = timeLabelsWrong(d.of(Label::Kind::Time));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        const QList<Label> &all = d.chart.labels();
        const QRectF inside(QPointF(0, 0), QSizeF(size));
        for (int i = 0; i < all.size(); ++i) {
            QVERIFY2(inside.contains(all[i].rect), qPrintable(QStringLiteral("outside the chart: ") + all[i].text));
            for (int j = i + 1; j < all.size(); ++j)
                QVERIFY2(!all[i].rect.intersects(all[j].rect),
                         qPrintable(QStringLiteral("\"%1\" touches \"%2\"").arg(all[i].text, all[j].text)));
        }
        QCOMPARE(d.of(Label::Kind::Title).value(0).text, QStringLiteral("压力 (MPa)"));
    }

    // Before the first reading: one word, no axis, no time, no unit in
    // empty brackets; a gauge whose unit is not known yet gets no brackets.
    void emptyAndWithoutUnit()
    {
        TrendChart fresh;
        fresh.resize(400, 200);
        QCOMPARE(fresh.labels().size(), 1);
        QCOMPARE(fresh.labels().first().kind, Label::Kind::Message);
        QCOMPARE(fresh.labels().first().text, TrendChart::emptyText());
        QVERIFY(fresh.pressurePieces().isEmpty());

        Line line;
        line.pressure = [](int) { return 1.0; };
        Drawn d(QSize(400, 200), pointsOf(line), 60000);
        d.chart.setPoints({}, 0, 0, QString(), QString());
        QCOMPARE(d.chart.labels().size(), 1);
        QCOMPARE(d.chart.labels().first().text, TrendChart::emptyText());

        Drawn unknown(QSize(400, 200), pointsOf(line), 60000, QString());
        QCOMPARE(unknown.of(Label::Kind::Title).value(0).text, QStringLiteral("压力"));
        for (const Label &l : unknown.chart.labels())
            QVERIFY2(!l.text.contains(QStringLiteral("()")), qPrintable(l.text));
    }

    // Where the line is broken: where the readings break off (a single read,
    // then a recording half a minute later), where the connection was lost,
    // and nowhere in a slow but steady run.
    void breaks_data()
    {
        QTest::addColumn<QList<qint64>>("offsetsMs");
        QTest::addColumn<int>("markedBefore"); // a point after a lost connection (-1: none)
        QTest::addColumn<int>("pieces");
        QList<qint64> single{0};
        for (int i = 0; i < 10; ++i)
            single << 30000 + i * 1000;
        QList<qint64> steady;
        for (int i = 0; i < 20; ++i)
            steady << i * 1000;
        QList<qint64> slow;
        for (int i = 0; i < 12; ++i)
            slow << i * 10000 + (i >= 6 ? 15000 : 0); // one step of 25 s among 10 s
        QTest::newRow("a single read, then a recording") << single << -1 << 2;
        QTest::newRow("a steady run") << steady << -1 << 1;
        QTest::newRow("a lost connection") << steady << 8 << 2;
        QTest::newRow("slow and a little late") << slow << -1 << 1;
    }
    void breaks()
    {
        QFETCH(QList<qint64>, offsetsMs);
        QFETCH(int, markedBefore);
        QFETCH(int, pieces);
        QList<live::TrendPoint> points;
        for (int i = 0; i < offsetsMs.size(); ++i) {
            live::TrendPoint p;
            p.t = kStart + offsetsMs[i];
            p.lo = p.hi = 100 + i;
            p.gapBefore = i == markedBefore;
            points << p;
        }
        TrendChart chart;
        chart.resize(600, 250);
        chart.setPoints(points, points.first().t, points.last().t + 300, QStringLiteral("kPa"), QString());
        QCOMPARE(chart.pressurePieces().size(), qsizetype(pieces));
        qsizetype drawn = 0;
        for (const QPolygonF &piece : chart.pressurePieces())
            drawn += piece.size();
        QCOMPARE(drawn, offsetsMs.size()); // every reading is on the line
    }
    // Several lines on one pressure axis, one of them on the right axis in
    // a unit of its own: the pressure axis covers both lines on it and not
    // the right one, each line is drawn at its own heights on its own axis,
    // broken where its own readings break off, and the right axis carries
    // the title given.
    void severalLines()
    {
        const auto steady = [](double value, int count, qint64 pauseAt) {
            QList<live::TrendPoint> points;
            for (int i = 0; i < count; ++i) {
                live::TrendPoint p;
                p.t = kStart + i * 1000 + (i >= pauseAt ? 40000 : 0);
                p.lo = p.hi = value + i * 0.01;
                points << p;
            }
            return points;
        };
        const QList<TrendChart::Line> lines{
            {steady(10, 30, 30), Qt::red, false},
            {steady(30, 30, 15), Qt::blue, false},
            {steady(-2, 30, 30), Qt::black, true},
        };
        TrendChart chart;
        chart.resize(600, 300);
        chart.setLines(lines, kStart, kStart + 80000, QStringLiteral("kPa"), QStringLiteral("差值（bar）"));
        QCOMPARE(chart.lineCount(), 3);
        QVERIFY(chart.showsSignal());
        QVERIFY(chart.pressureAxis().min <= 10 && chart.pressureAxis().max >= 30.29);
        QVERIFY(chart.pressureAxis().min > -2); // the right line is not on it
        QVERIFY(chart.signalAxis().min <= -2 && chart.signalAxis().max >= -1.71);
        QCOMPARE(chart.linePieces(0).size(), 1);
        QCOMPARE(chart.linePieces(1).size(), 2); // its readings pause for 40 s
        QCOMPARE(chart.linePieces(2).size(), 1);
        const QRectF plot = chart.plotArea();
        const auto valueAt = [&](const ValueAxisTicks &axis, double y) {
            return axis.min + (plot.bottom() - y) / plot.height() * (axis.max - axis.min);
        };
        const ValueAxisTicks *axes[] = {&chart.pressureAxis(), &chart.pressureAxis(), &chart.signalAxis()};
        for (qsizetype n = 0; n < 3; ++n) {
            qsizetype i = 0;
            for (const QPolygonF &piece : chart.linePieces(n)) {
                for (const QPointF &pt : piece) {
                    const double expected = lines[n].points[i++].lo;
                    QVERIFY2(std::abs(valueAt(*axes[n], pt.y()) - expected) < 1e-6,
                             qPrintable(QStringLiteral("line %1 point %2").arg(n).arg(i)));
                }
            }
            QCOMPARE(i, lines[n].points.size());
        }
        bool titled = false;
        for (const Label &l : chart.labels())
            titled = titled || (l.kind == Label::Kind::SignalTitle && l.text == QStringLiteral("差值（bar）"));
        QVERIFY(titled);
        // Lines without points: nothing but the word.
        chart.setLines({{{}, Qt::red, false}}, kStart, kStart + 1000, QStringLiteral("kPa"));
        QVERIFY(chart.isEmpty());
        QCOMPARE(chart.labels().size(), 1);
    }
};

QTEST_MAIN(TstTrendChart)
#include "tst_trendchart.moc"
