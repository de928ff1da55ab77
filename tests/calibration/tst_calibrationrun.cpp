// Taking a run point by point: the procedure's points, the sequencer's order,
// a repeated point and a finished run, and the standard's stability over its
// live readings (a ramp, a noisy plateau, a gap).
#include "../testseed.h"
#include "calibration/Calibration.h"
#include "calibration/Procedure.h"
#include "calibration/RunSequencer.h"
#include "calibration/StabilityMonitor.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace yltx;

namespace {

constexpr int kMPa = 6;
constexpr int kKpa = 7;

PointRecord reading(double standard, double value, double afterTap = std::nan(""))
{
    PointRecord r;
    r.standard = standard;
    r.standardSpread = 0.001;
    r.standardCount = 10;
    r.reading = value;
    r.readingAfterTap = afterTap;
    return r;
}

QString stepText(const RunStep &s)
{
    return QStringLiteral("%1%2%3")
        .arg(s.cycle)
        .arg(QLatin1Char(s.direction == Direction::Up ? 'u' : 'd'))
        .arg(s.point);
}

QString orderText(const QList<RunStep> &steps)
{
    QStringList out;
    for (const RunStep &s : steps)
        out << stepText(s);
    return out.join(u' ');
}

} // namespace

Q_DECLARE_METATYPE(yltx::PressureRange)

class TstCalibrationRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evenPoints_data()
    {
        QTest::addColumn<PressureRange>("range");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("points");
        // 0-1.6 MPa in four steps of 0.4: 1.6 x 3 / 4 is 1.2000000000000002
        // in binary, shown (and kept) as the 1.2 a user types.
        QTest::newRow("0-1.6 MPa") << PressureRange{0, 1.6, kMPa} << 5 << QList<double>{0, 0.4, 0.8, 1.2, 1.6};
        QTest::newRow("-100-300 kPa") << PressureRange{-100, 300, kKpa} << 5 << QList<double>{-100, 0, 100, 200, 300};
        QTest::newRow("0.1-0.7 MPa, 4 points")
            << PressureRange{0.1, 0.7, kMPa} << 4 << QList<double>{0.1, 0.3, 0.5, 0.7};
    }

    void evenPoints()
    {
        QFETCH(PressureRange, range);
        QFETCH(int, count);
        QFETCH(QList<double>, points);
        const QList<double> got = evenTestPoints(range, count);
        QCOMPARE(got, points);
        QVERIFY(validateTestPoints(got, range).isEmpty());
    }

    // A list of points is refused when it is empty, leaves the range, is not
    // ascending or has a point twice; the message names the point.
    void pointsValidated_data()
    {
        QTest::addColumn<QList<double>>("points");
        QTest::addColumn<QString>("named"); // a text the message holds; empty: accepted
        QTest::newRow("any list within") << QList<double>{0.1, 0.25, 1.6} << QString();
        QTest::newRow("an end within rounding") << QList<double>{0, 1.600000000001} << QString();
        QTest::newRow("empty") << QList<double>{} << QString();
        QTest::newRow("above the range") << QList<double>{0, 0.8, 1.7} << QStringLiteral("1.7");
        QTest::newRow("below the range") << QList<double>{-0.1, 0.8} << QStringLiteral("-0.1");
        QTest::newRow("not ascending") << QList<double>{0, 0.8, 0.4} << QStringLiteral("0.4");
        QTest::newRow("twice") << QList<double>{0, 0.8, 0.8, 1.6} << QStringLiteral("0.8");
        QTest::newRow("not a number") << QList<double>{0, std::nan("")} << QStringLiteral("2");
    }

    void pointsValidated()
    {
        QFETCH(QList<double>, points);
        QFETCH(QString, named);
        const QString problem = validateTestPoints(points, {0, 1.6, kMPa});
        if (named.isEmpty() && !points.isEmpty()) {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            return;
        }
        QVERIFY(!problem.isEmpty());
        QVERIFY2(problem.contains(named), qPrintable(problem));
    }

    // Up through the points, then down, cycle by cycle, the ends read both ways.
    void order()
    {
        Procedure p;
        p.points = {0, 0.8, 1.6};
        p.cycles = 2;
        QCOMPARE(orderText(runOrder(p)), QStringLiteral("1u0 1u1 1u2 1d2 1d1 1d0 2u0 2u1 2u2 2d2 2d1 2d0"));
        // 1 to 3 cycles.
        for (const int cycles : {0, 1, 3, 4}) {
            p.cycles = cycles;
            QCOMPARE(p.validate({0, 1.6, kMPa}).isEmpty(), cycles >= 1 && cycles <= 3);
        }
    }

    // The sequencer walks the order, takes a point again on request (the new
    // record replaces the old one, kept as history), goes on where it was and
    // knows when the run is done.
    void sequencer()
    {
        Procedure p;
        p.points = {0, 0.8, 1.6};
        p.cycles = 1;
        p.tapped = true;
        RunSequencer seq(p);
        QCOMPARE(seq.order().size(), 6);
        QCOMPARE(seq.target(), 0.0);

        // A record without the reading after tapping is refused; nothing moves.
        QVERIFY(!seq.record(reading(0, 0)).isEmpty());
        QCOMPARE(seq.recordedCount(), 0);
        QVERIFY(!seq.record(reading(std::nan(""), 0, 0)).isEmpty());

        const double targets[] = {0, 0.8, 1.6, 1.6, 0.8};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(seq.target(), targets[i]);
            QVERIFY(seq.record(reading(targets[i], targets[i] + 0.01, targets[i] + 0.01)).isEmpty());
        }
        QCOMPARE(stepText(*seq.current()), QStringLiteral("1d0"));

        // A step not yet recorded cannot be repeated; a recorded one can.
        QVERIFY(!seq.repeat({1, 0, Direction::Down}).isEmpty());
        QVERIFY(!seq.repeat({2, 0, Direction::Up}).isEmpty());
        const RunStep again{1, 1, Direction::Up};
        QVERIFY(seq.repeat(again).isEmpty());
        QCOMPARE(*seq.current(), again);
        QCOMPARE(seq.target(), 0.8);
        // A refused record leaves the repeat pending.
        QVERIFY(!seq.record(reading(0.8, 0.8)).isEmpty());
        QCOMPARE(*seq.current(), again);
        QVERIFY(seq.record(reading(0.8, 0.79, 0.8)).isEmpty());
        QCOMPARE(seq.recordAt(again)->reading, 0.79);
        QCOMPARE(seq.replaced().size(), 1);
        QCOMPARE(seq.replaced().first().step, again);
        QCOMPARE(seq.replaced().first().reading, 0.81);
        QVERIFY(!seq.pendingRepeat());
        // ... and the run goes on where it was.
        QCOMPARE(stepText(*seq.current()), QStringLiteral("1d0"));
        QVERIFY(!seq.isComplete());

        // A repeat asked for and dropped changes nothing.
        QVERIFY(seq.repeat({1, 2, Direction::Up}).isEmpty());
        seq.cancelRepeat();
        QCOMPARE(stepText(*seq.current()), QStringLiteral("1d0"));

        QVERIFY(seq.record(reading(0, 0, 0)).isEmpty());
        QVERIFY(seq.isComplete());
        QVERIFY(!seq.current());
        QVERIFY(std::isnan(seq.target()));
        QVERIFY(!seq.record(reading(0, 0, 0)).isEmpty());
        QCOMPARE(seq.records().size(), 6);
        // The records come in the run's order, each with its step.
        const QList<RunStep> order = seq.order();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(seq.records()[i].step, order[i]);

        // A repeat after the end reopens the run for that step only.
        QVERIFY(seq.repeat({1, 2, Direction::Down}).isEmpty());
        QVERIFY(!seq.isComplete());
        QVERIFY(seq.record(reading(1.6, 1.6, 1.6)).isEmpty());
        QVERIFY(seq.isComplete());
        QCOMPARE(seq.replaced().size(), 2);

        // As found and as left are two runs of the same procedure.
        Calibration cal;
        cal.asFound = CalibrationRun::of(RunKind::AsFound, seq);
        QCOMPARE(cal.asFound.records, seq.records());
        QCOMPARE(cal.asFound.replaced, seq.replaced());
    }

    // The calibration's verdict is the as-left run's when there is one.
    void asFoundAndAsLeft()
    {
        Calibration cal;
        cal.gauge.kind = GaugeKind::Digital;
        cal.gauge.range = {0, 1.6, kMPa};
        cal.gauge.resolution = 0.001;
        cal.gauge.accuracy = AccuracyClass::industrialClass(0.25); // 0.004 MPa
        cal.standard.range = {0, 2500, kKpa};
        cal.standard.accuracy = {StandardAccuracy::Kind::PercentOfSpan, 0.02, 0};
        cal.procedure.points = {0, 0.8, 1.6};
        auto run = [&](double errorAt08) {
            RunSequencer seq(cal.procedure);
            while (!seq.isComplete()) {
                const double p = seq.target();
                seq.record(reading(p * 1000, p + (p == 0.8 ? errorAt08 : 0)));
            }
            return seq;
        };
        cal.asFound = CalibrationRun::of(RunKind::AsFound, run(0.006)); // over 0.004
        QVERIFY(cal.validate().isEmpty());
        QCOMPARE(cal.verdict(), Verdict::Fail);
        QCOMPARE(cal.judge(RunKind::AsFound).decisive->pressure, 0.8);
        QVERIFY(!cal.judge(RunKind::AsLeft).problem.isEmpty());
        cal.asLeft = CalibrationRun::of(RunKind::AsLeft, run(0.001));
        QCOMPARE(cal.judge(RunKind::AsFound).verdict, Verdict::Fail);
        QCOMPARE(cal.judge(RunKind::AsLeft).verdict, Verdict::Pass);
        QCOMPARE(cal.verdict(), Verdict::Pass);
        // A gauge adjusted and still out fails.
        cal.asLeft = CalibrationRun::of(RunKind::AsLeft, run(0.0045));
        QCOMPARE(cal.verdict(), Verdict::Fail);
        cal.calibratedOn = QDate(2025, 8, 31);
        QCOMPARE(cal.due(), QDate(2026, 2, 28));
    }

    // A ramp never settles; a plateau with noise settles once its readings
    // cover the window, with the window's mean, spread and count. Worked by
    // hand: readings every second at 100.0, 100.2, 99.8, 100.1, 99.9, 100.0
    // over a 5 s window, allowed change 0.5: the change is 100.2 - 99.8 =
    // 0.4; the mean 600 / 6 = 100; the squared deviations 0 + 0.04 + 0.04 +
    // 0.01 + 0.01 + 0 = 0.10, s = sqrt(0.10 / 5) = 0.1414214, s/√6 = 0.0577350.
    void stability()
    {
        StabilityMonitor m({0.5, 5000});
        // A ramp of 0.2 a second: 1.0 over every 5 s window.
        for (int i = 0; i <= 20; ++i) {
            m.add(1000 * i, 90.0 + 0.2 * i);
            QVERIFY2(!m.isStable(), qPrintable(QString::number(i)));
        }
        QVERIFY(std::fabs(m.window().change - 1.0) < 1e-9);
        QCOMPARE(m.window().count, 6);

        m.reset();
        const double plateau[] = {100.0, 100.2, 99.8, 100.1, 99.9, 100.0};
        for (int i = 0; i < 6; ++i) {
            // Not stable until the readings cover the whole 5 s.
            QVERIFY2(!m.isStable(), qPrintable(QString::number(i)));
            m.add(30000 + 1000 * i, plateau[i]);
        }
        StableWindow w = m.window();
        QVERIFY(w.stable);
        QCOMPARE(w.count, 6);
        QCOMPARE(w.fromMs, qint64(30000));
        QCOMPARE(w.toMs, qint64(35000));
        QVERIFY(std::fabs(w.mean - 100.0) < 1e-12);
        QVERIFY(std::fabs(w.stddev - 0.14142135623730950) < 1e-12);
        QVERIFY(std::fabs(w.standardDeviationOfMean() - 0.05773502691896258) < 1e-12);
        QVERIFY(std::fabs(w.change - 0.4) < 1e-12);

        // The next reading pushes the first out of the window: 100.2, 99.8,
        // 100.1, 99.9, 100.0, 100.3 (mean 600.3 / 6 = 100.05).
        m.add(36000, 100.3);
        w = m.window();
        QCOMPARE(w.count, 6);
        QCOMPARE(w.fromMs, qint64(31000));
        QVERIFY(std::fabs(w.mean - 100.05) < 1e-12);
        QVERIFY(!w.stable); // 100.3 - 99.8 = 0.5: not less than the allowed 0.5
    }

    // The edges of stability: a change equal to the allowed one is not
    // stable; a reading missing, or a clock that goes back, starts anew;
    // readings further apart than the window still cover it.
    void stabilityEdges()
    {
        StabilityMonitor m({0.2, 2000});
        m.add(0, 10.0);
        m.add(1000, 10.1);
        m.add(2000, 10.2); // 10.2 - 10.0 = 0.2, not less than 0.2
        QVERIFY(!m.isStable());
        m.add(3000, 10.1); // 10.0 out: 10.1, 10.2, 10.1 change 0.1
        QVERIFY(m.isStable());
        m.add(3500, std::nan(""));
        QVERIFY(!m.isStable());
        QCOMPARE(m.window().count, 0);
        m.add(4000, 10.1);
        m.add(6000, 10.1);
        QVERIFY(m.isStable());
        m.add(5000, 10.1); // earlier than the last: a new window
        QVERIFY(!m.isStable());
        QCOMPARE(m.window().count, 1);
        // A rule with no change or no time is refused.
        QVERIFY(!StabilityRule({0, 1000}).validate().isEmpty());
        QVERIFY(!StabilityRule({0.1, 0}).validate().isEmpty());
        QVERIFY(StabilityRule({0.1, 1000}).validate().isEmpty());
    }

    // A noisy plateau drawn at random (the seed printed) is stable, and the
    // window's figures are those of the readings it holds.
    void stabilityOfRandomNoise()
    {
        QRandomGenerator rng(quint32(test::testSeed()));
        StabilityMonitor m({0.05, 10000});
        std::vector<double> values;
        for (int i = 0; i <= 100; ++i) {
            const double v = 1000.0 + (rng.generateDouble() - 0.5) * 0.04; // within ±0.02
            m.add(600 * i, v);
            values.push_back(v);
        }
        const StableWindow w = m.window();
        QVERIFY(w.stable);
        // Readings every 600 ms: the window from 60000 - 10000 = 50000 holds
        // the readings at 49800 (the last at or before its start) to 60000.
        QCOMPARE(w.fromMs, qint64(49800));
        QCOMPARE(w.count, 18);
        double sum = 0;
        for (std::size_t i = values.size() - 18; i < values.size(); ++i)
            sum += values[i];
        const double mean = sum / 18;
        double ss = 0;
        for (std::size_t i = values.size() - 18; i < values.size(); ++i)
            ss += (values[i] - mean) * (values[i] - mean);
        QVERIFY(std::fabs(w.mean - mean) < 1e-9);
        QVERIFY(std::fabs(w.stddev - std::sqrt(ss / 17)) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TstCalibrationRun)
#include "tst_calibrationrun.moc"
