// The judgement of a calibration: each accuracy family's limits, a run's
// verdict and the failure it names, figures exactly at and just over their
// limits, the standard's adequacy and one reading's uncertainty budget, all
// against figures worked out by hand in the comments.
#include "calibration/AccuracyClass.h"
#include "calibration/Instruments.h"
#include "calibration/RunJudgement.h"
#include "calibration/StandardAdequacy.h"
#include "convert/PressureFactors.h"

#include <QTest>

#include <cmath>
#include <optional>

using namespace yltx;

namespace {

constexpr int kMPa = 6;
constexpr int kKpa = 7;
constexpr int kBar = 3;

// Equal to a relative eps (and an absolute 1e-12 about zero).
bool near(double a, double b, double eps = 1e-9)
{
    return std::fabs(a - b) <= eps * std::max(std::fabs(a), std::fabs(b)) + 1e-12;
}

GaugeUnderTest gauge(GaugeKind kind, PressureRange range, double resolution, AccuracyClass accuracy)
{
    GaugeUnderTest g;
    g.kind = kind;
    g.model = QStringLiteral("Y-100");
    g.serial = QStringLiteral("G1");
    g.range = range;
    g.resolution = resolution;
    g.accuracy = accuracy;
    return g;
}

StandardGauge standardOf(PressureRange range, StandardAccuracy accuracy)
{
    StandardGauge s;
    s.model = QStringLiteral("STD");
    s.range = range;
    s.accuracy = accuracy;
    return s;
}

// A comfortably accurate standard (0.02 % of 2.5 MPa) in kPa.
StandardGauge kpaStandard()
{
    return standardOf({0, 2500, kKpa}, {StandardAccuracy::Kind::PercentOfSpan, 0.02, 0});
}

Procedure procedureOf(QList<double> points, bool tapped, int cycles = 1)
{
    Procedure p;
    p.points = std::move(points);
    p.tapped = tapped;
    p.cycles = cycles;
    return p;
}

// Records in the run's order (up through the points, then down) from
// {standard, reading, reading after tapping}; a NaN standard leaves the step
// out.
struct Read
{
    double standard;
    double reading;
    double afterTap = std::nan("");
};

QList<PointRecord> recordsOf(const Procedure &procedure, const QList<Read> &reads)
{
    const QList<RunStep> order = runOrder(procedure);
    QList<PointRecord> out;
    for (qsizetype i = 0; i < reads.size() && i < order.size(); ++i) {
        if (std::isnan(reads[i].standard))
            continue;
        PointRecord r;
        r.step = order[i];
        r.standard = reads[i].standard;
        r.reading = reads[i].reading;
        r.readingAfterTap = reads[i].afterTap;
        out.append(r);
    }
    return out;
}

struct JudgeCase
{
    GaugeUnderTest gauge;
    StandardGauge standard;
    Procedure procedure;
    QList<Read> reads;
    Verdict verdict = Verdict::Pass;
    // The failure named (with verdict Fail).
    Criterion criterion = Criterion::Error;
    double pressure = 0;
    Direction direction = Direction::Up;
    double value = 0;
    double limit = 0;
    // The largest error (signed), hysteresis and tap shift (NaN: none).
    double largestError = std::nan("");
    double largestHysteresis = std::nan("");
    double largestTapShift = std::nan("");
};

} // namespace

Q_DECLARE_METATYPE(JudgeCase)
Q_DECLARE_METATYPE(yltx::AccuracyClass)
Q_DECLARE_METATYPE(yltx::PressureRange)
Q_DECLARE_METATYPE(yltx::GaugeUnderTest)
Q_DECLARE_METATYPE(yltx::StandardGauge)

class TstCalibrationJudgement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void limits_data()
    {
        QTest::addColumn<AccuracyClass>("accuracy");
        QTest::addColumn<PressureRange>("range");
        QTest::addColumn<double>("pressure");
        QTest::addColumn<double>("permissible");
        QTest::addColumn<double>("tapShift");

        const PressureRange mpa16{0, 1.6, kMPa};
        const PressureRange kpa100{0, 100, kKpa};
        // General class 1.6 on 0-1.6 MPa: 1.6 % x 1.6 = 0.0256 MPa; tap shift half: 0.0128.
        QTest::newRow("general 1.6") << AccuracyClass::generalClass(1.6) << mpa16 << 0.8 << 0.0256 << 0.0128;
        // Industrial 0.25 on 0-10 MPa: 0.25 % x 10 = 0.025 MPa.
        QTest::newRow("industrial 0.25") << AccuracyClass::industrialClass(0.25) << PressureRange{0, 10, kMPa} << 5.0
                                         << 0.025 << 0.0125;
        // Grade 2A on 0-60 MPa: 0.5 % x 60 = 0.3 MPa.
        QTest::newRow("grade 2A") << *AccuracyClass::grade(QStringLiteral("2A")) << PressureRange{0, 60, kMPa} << 30.0
                                  << 0.3 << 0.15;
        // Zoned B on 0-100 kPa: 3 % (0-25), 2 % (25-75), 3 % (75-100) of 100 kPa.
        const AccuracyClass b = *AccuracyClass::zonedGrade(QStringLiteral("B"));
        QTest::newRow("zoned B first quarter") << b << kpa100 << 10.0 << 3.0 << 1.5;
        QTest::newRow("zoned B just below 25") << b << kpa100 << 24.9 << 3.0 << 1.5;
        QTest::newRow("zoned B on 25: the tighter") << b << kpa100 << 25.0 << 2.0 << 1.0;
        QTest::newRow("zoned B middle half") << b << kpa100 << 50.0 << 2.0 << 1.0;
        QTest::newRow("zoned B on 75: the tighter") << b << kpa100 << 75.0 << 2.0 << 1.0;
        QTest::newRow("zoned B last quarter") << b << kpa100 << 90.0 << 3.0 << 1.5;
        // Zoned A on -100..300 kPa: span 400, quarters end at 0 and 200;
        // 2 % x 400 = 8 kPa outside, 1 % x 400 = 4 kPa in the middle.
        const AccuracyClass a = *AccuracyClass::zonedGrade(QStringLiteral("a"));
        QTest::newRow("zoned A below zero") << a << PressureRange{-100, 300, kKpa} << -50.0 << 8.0 << 4.0;
        QTest::newRow("zoned A on 0 of -100..300") << a << PressureRange{-100, 300, kKpa} << 0.0 << 4.0 << 2.0;
        QTest::newRow("zoned A on 200 of -100..300") << a << PressureRange{-100, 300, kKpa} << 200.0 << 4.0 << 2.0;
        // Zoned D: 5 % throughout.
        QTest::newRow("zoned D") << *AccuracyClass::zonedGrade(QStringLiteral("D")) << kpa100 << 10.0 << 5.0 << 2.5;
        // 0.05 % of reading: at 800 kPa 0.4 kPa, at -200 kPa 0.1 kPa (a magnitude).
        QTest::newRow("% of reading") << AccuracyClass::percentOfReading(0.05) << PressureRange{0, 1000, kKpa} << 800.0
                                      << 0.4 << 0.2;
        QTest::newRow("% of reading below zero")
            << AccuracyClass::percentOfReading(0.05) << PressureRange{-500, 500, kKpa} << -200.0 << 0.1 << 0.05;
        // Custom 0.1 % of 2.5 MPa = 0.0025 MPa.
        QTest::newRow("% of span") << AccuracyClass::percentOfSpan(0.1) << PressureRange{0, 2.5, kMPa} << 1.0 << 0.0025
                                   << 0.00125;
    }

    // The permissible error at a pressure; the hysteresis may not exceed it
    // and the tap shift may not exceed half of it.
    void limits()
    {
        QFETCH(AccuracyClass, accuracy);
        QFETCH(PressureRange, range);
        QFETCH(double, pressure);
        QFETCH(double, permissible);
        QFETCH(double, tapShift);
        QVERIFY2(accuracy.validate().isEmpty(), qPrintable(accuracy.validate()));
        QVERIFY2(near(accuracy.permissibleError(pressure, range), permissible),
                 qPrintable(QString::number(accuracy.permissibleError(pressure, range), 'g', 17)));
        QVERIFY(near(accuracy.hysteresisLimit(pressure, range), permissible));
        QVERIFY(near(accuracy.tapShiftLimit(pressure, range), tapShift));
    }

    // A class from its preset words, and the faults a preset can have.
    void classFromPreset()
    {
        QString error;
        const std::optional<AccuracyClass> c =
            AccuracyClass::fromPreset(QStringLiteral("zoned"), QStringLiteral("B"), {3, 2, 3}, &error);
        QVERIFY2(c, qPrintable(error));
        QCOMPARE(*c, *AccuracyClass::zonedGrade(QStringLiteral("B")));
        QCOMPARE(c->values(), (QList<double>{3, 2, 3}));
        const std::optional<AccuracyClass> d =
            AccuracyClass::fromPreset(QStringLiteral("zoned"), QStringLiteral("D"), {5}, &error);
        QVERIFY(d);
        QCOMPARE(d->values(), (QList<double>{5, 5, 5}));

        struct Bad
        {
            const char *family;
            QList<double> values;
        };
        const Bad bad[] = {{"weight", {1}},   {"general", {1, 2}}, {"span", {0}},
                           {"reading", {-1}}, {"zoned", {2, 1}},   {"industrial", {}}};
        for (const Bad &b : bad) {
            error.clear();
            QVERIFY2(!AccuracyClass::fromPreset(QLatin1String(b.family), QStringLiteral("x"), b.values, &error),
                     b.family);
            QVERIFY2(!error.isEmpty(), b.family);
        }
    }

    void judgement_data()
    {
        QTest::addColumn<JudgeCase>("c");
        const double nan = std::nan("");
        const QList<double> mpaPoints{0, 0.4, 0.8, 1.2, 1.6};

        // General class 1.6 pointer gauge, 0-1.6 MPa, division 0.02:
        // permissible 1.6 % x 1.6 = 0.0256 MPa, tap shift 0.0128 MPa.
        {
            JudgeCase c;
            c.gauge = gauge(GaugeKind::Pointer, {0, 1.6, kMPa}, 0.02, AccuracyClass::generalClass(1.6));
            c.standard = standardOf({0, 2.5, kMPa}, {StandardAccuracy::Kind::PercentOfSpan, 0.02, 0});
            c.procedure = procedureOf(mpaPoints, true);
            // At 1.2 up the pointer moves 1.200 -> 1.215 when tapped: a shift
            // of 0.015 > 0.0128 fails, while the error after tapping
            // (1.215 - 1.2 = 0.015) is within 0.0256.
            c.reads = {{0, 0, 0},         {0.4, 0.40, 0.41}, {0.8, 0.80, 0.81}, {1.2, 1.20, 1.215}, {1.6, 1.60, 1.61},
                       {1.6, 1.61, 1.61}, {1.2, 1.21, 1.21}, {0.8, 0.81, 0.81}, {0.4, 0.41, 0.41},  {0, 0, 0}};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::TapShift;
            c.pressure = 1.2;
            c.value = 0.015;
            c.limit = 0.0128;
            c.largestError = 0.015; // after tapping at 1.2 up
            c.largestTapShift = 0.015;
            // Hysteresis: |0.01 - 0.01| = 0 at 0.4, 0.8 and 1.6; |0.015 - 0.01| = 0.005 at 1.2.
            c.largestHysteresis = 0.005;
            QTest::newRow("general class: tap shift over") << c;

            // The reading after tapping counts: before 0.82 (error 0.02,
            // within) but after 0.83 (error 0.03 > 0.0256) fails on the error.
            c.reads[2] = {0.8, 0.82, 0.83};
            c.reads[3] = {1.2, 1.20, 1.21};
            c.criterion = Criterion::Error;
            c.pressure = 0.8;
            c.value = 0.03;
            c.limit = 0.0256;
            c.largestError = 0.03;
            c.largestHysteresis = 0.02; // 0.8: |0.03 - 0.01|
            c.largestTapShift = 0.01;
            QTest::newRow("general class: after tapping over") << c;

            // And the other way round: before 0.83 (over) but after 0.82 (within) passes.
            c.reads[2] = {0.8, 0.83, 0.82};
            c.verdict = Verdict::Pass;
            c.largestError = 0.02;
            c.largestHysteresis = 0.01;
            QTest::newRow("general class: after tapping within") << c;
        }

        // Industrial class 0.25 digital gauge, 0-10 MPa, resolution 0.001:
        // permissible 0.25 % x 10 = 0.025 MPa.
        {
            JudgeCase c;
            c.gauge = gauge(GaugeKind::Digital, {0, 10, kMPa}, 0.001, AccuracyClass::industrialClass(0.25));
            c.standard = standardOf({0, 10, kMPa}, {StandardAccuracy::Kind::PercentOfSpan, 0.05, 0});
            c.procedure = procedureOf({0, 2.5, 5, 7.5, 10}, false);
            // Errors up .001 .01 .03 .01 .01, down .012 .012 .02 .012 .002:
            // 0.03 at 5 up is over 0.025; hysteresis at 5 |0.03 - 0.02| = 0.01.
            c.reads = {{0, 0.001},   {2.5, 2.51},  {5, 5.03}, {7.5, 7.51},  {10, 10.01},
                       {10, 10.012}, {7.5, 7.512}, {5, 5.02}, {2.5, 2.512}, {0, 0.002}};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::Error;
            c.pressure = 5;
            c.value = 0.03;
            c.limit = 0.025;
            c.largestError = 0.03;
            c.largestHysteresis = 0.01;
            QTest::newRow("industrial class: error over") << c;

            // Two failures: 0.03 at 2.5 up (1.2 x its limit) comes first,
            // 0.05 at 7.5 down (2 x) is the worst and is the one named.
            c.reads = {{0, 0},   {2.5, 2.53}, {5, 5}, {7.5, 7.5},  {10, 10},
                       {10, 10}, {7.5, 7.55}, {5, 5}, {2.5, 2.53}, {0, 0}};
            c.pressure = 7.5;
            c.direction = Direction::Down;
            c.value = 0.05;
            c.largestError = 0.05;
            c.largestHysteresis = 0.05;
            // The hysteresis at 7.5 is 0.05 too, 2 x its limit: the error,
            // found first at the same down reading, is named.
            QTest::newRow("industrial class: the worst failure named") << c;

            // A run with a step missing and nothing over: no verdict yet.
            c.reads = {{0, 0},   {2.5, 2.5}, {5, 5}, {7.5, 7.5}, {10, 10},
                       {10, 10}, {7.5, 7.5}, {5, 5}, {2.5, 2.5}, {nan, nan}};
            c.verdict = Verdict::Incomplete;
            c.largestError = 0;
            c.largestHysteresis = 0;
            QTest::newRow("incomplete run") << c;
            // A missing step and a failure: failed already.
            c.reads[2] = {5, 5.026};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::Error;
            c.pressure = 5;
            c.direction = Direction::Up;
            c.value = 0.026;
            c.largestError = 0.026;
            c.largestHysteresis = 0.026;
            QTest::newRow("incomplete run with a failure") << c;
        }

        // Zoned grade B digital gauge, 0-100 kPa, resolution 0.1: 3 kPa in
        // the first and last quarter, 2 kPa in the middle half.
        {
            JudgeCase c;
            c.gauge = gauge(GaugeKind::Digital, {0, 100, kKpa}, 0.1, *AccuracyClass::zonedGrade(QStringLiteral("B")));
            c.standard = standardOf({0, 100, kKpa}, {StandardAccuracy::Kind::PercentOfSpan, 0.05, 0});
            c.procedure = procedureOf({0, 10, 50, 90, 100}, false);
            // An error of 2.5 kPa at 10 kPa (first quarter, 3 kPa) passes; 1 elsewhere.
            c.reads = {{0, 1},     {10, 12.5}, {50, 51}, {90, 91},   {100, 101},
                       {100, 101}, {90, 91},   {50, 51}, {10, 12.5}, {0, 1}};
            c.verdict = Verdict::Pass;
            c.largestError = 2.5;
            c.largestHysteresis = 0;
            QTest::newRow("zoned grade: first quarter within") << c;

            // The same 2.5 kPa at 50 kPa (middle half, 2 kPa) fails.
            c.reads[1] = {10, 11};
            c.reads[8] = {10, 11};
            c.reads[2] = {50, 52.5};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::Error;
            c.pressure = 50;
            c.value = 2.5;
            c.limit = 2;
            c.largestHysteresis = 1.5; // at 50: |2.5 - 1|, within 2
            QTest::newRow("zoned grade: middle half over") << c;

            // On the quarter boundary (25 kPa) the middle half's 2 kPa holds.
            c.procedure = procedureOf({0, 25, 50, 75, 100}, false);
            c.reads = {{0, 1},     {25, 27.5}, {50, 51}, {75, 76}, {100, 101},
                       {100, 101}, {75, 76},   {50, 51}, {25, 26}, {0, 1}};
            c.pressure = 25;
            c.largestHysteresis = 1.5;
            QTest::newRow("zoned grade: on the boundary, the tighter") << c;
        }

        // 0.05 % of reading, 0-1000 kPa, resolution 0.01: 0.4 kPa at 800,
        // 0.1 kPa at 200.
        {
            JudgeCase c;
            c.gauge = gauge(GaugeKind::Digital, {0, 1000, kKpa}, 0.01, AccuracyClass::percentOfReading(0.05));
            c.standard = standardOf({0, 1000, kKpa}, {StandardAccuracy::Kind::PercentOfReading, 0.01, 0});
            c.procedure = procedureOf({200, 400, 600, 800, 1000}, false);
            // 0.35 at 800 up is within 0.4; 0.15 at 200 down is over 0.1.
            c.reads = {{200, 200.05},   {400, 400.05}, {600, 600.05}, {800, 800.35}, {1000, 1000.05},
                       {1000, 1000.05}, {800, 800.05}, {600, 600.05}, {400, 400.05}, {200, 200.15}};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::Error;
            c.pressure = 200;
            c.direction = Direction::Down;
            c.value = 0.15;
            c.limit = 0.1;
            c.largestError = 0.35;
            c.largestHysteresis = 0.3; // at 800: |0.35 - 0.05|, within 0.4
            QTest::newRow("% of reading") << c;
        }

        // Exactly at the limit, and just over. Industrial 1.6 on 0-1.6 MPa,
        // resolution 0.02: limit 0.0256 MPa. 1.2256 - 1.2 comes out as
        // 0.025600000000000067 in binary floating point, above 0.0256, and
        // 0.7744 - 0.8 as -0.025600000000000067: both exactly at the limit.
        {
            JudgeCase c;
            c.gauge = gauge(GaugeKind::Digital, {0, 1.6, kMPa}, 0.02, AccuracyClass::industrialClass(1.6));
            c.standard = standardOf({0, 2.5, kMPa}, {StandardAccuracy::Kind::PercentOfSpan, 0.02, 0});
            c.procedure = procedureOf(mpaPoints, false);
            c.reads = {{0, 0},     {0.4, 0.4}, {0.8, 0.8},    {1.2, 1.2256}, {1.6, 1.6},
                       {1.6, 1.6}, {1.2, 1.2}, {0.8, 0.7744}, {0.4, 0.4},    {0, 0}};
            c.verdict = Verdict::Pass;
            c.largestError = 0.0256;
            c.largestHysteresis = 0.0256; // at 1.2 and 0.8, exactly at its limit too
            QTest::newRow("at the limit") << c;

            // 1.22561: 0.00001 over (half a thousandth of a division) fails.
            c.reads[3] = {1.2, 1.22561};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::Error;
            c.pressure = 1.2;
            c.value = 0.02561;
            c.limit = 0.0256;
            c.largestError = 0.02561;
            c.largestHysteresis = 0.02561;
            QTest::newRow("just over the limit") << c;
        }

        // Hysteresis over while every error passes: industrial 2.5 on 0-1
        // MPa, limit 0.025. At 0.5 up -0.015, down +0.015: |-0.015 - 0.015|
        // = 0.03 > 0.025.
        {
            JudgeCase c;
            c.gauge = gauge(GaugeKind::Digital, {0, 1, kMPa}, 0.01, AccuracyClass::industrialClass(2.5));
            c.standard = standardOf({0, 1, kMPa}, {StandardAccuracy::Kind::PercentOfSpan, 0.05, 0});
            c.procedure = procedureOf({0, 0.25, 0.5, 0.75, 1}, false);
            c.reads = {{0, 0}, {0.25, 0.25}, {0.5, 0.485}, {0.75, 0.75}, {1, 1},
                       {1, 1}, {0.75, 0.75}, {0.5, 0.515}, {0.25, 0.25}, {0, 0}};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::Hysteresis;
            c.pressure = 0.5;
            c.direction = Direction::Down;
            c.value = 0.03;
            c.limit = 0.025;
            c.largestError = -0.015;
            c.largestHysteresis = 0.03;
            QTest::newRow("hysteresis over, errors within") << c;
        }

        // A bar gauge against a kPa standard: 0-16 bar, industrial 1.6,
        // limit 1.6 % x 16 = 0.256 bar. 800 kPa = 8 bar; reading 8.25
        // passes (0.25 bar), 8.26 fails (0.26 bar).
        {
            JudgeCase c;
            c.gauge = gauge(GaugeKind::Digital, {0, 16, kBar}, 0.01, AccuracyClass::industrialClass(1.6));
            c.standard = kpaStandard();
            c.procedure = procedureOf({0, 4, 8, 12, 16}, false);
            c.reads = {{0, 0},     {400, 4},   {800, 8.25}, {1200, 12}, {1600, 16},
                       {1600, 16}, {1200, 12}, {800, 8},    {400, 4},   {0, 0}};
            c.verdict = Verdict::Pass;
            c.largestError = 0.25;
            c.largestHysteresis = 0.25;
            QTest::newRow("bar gauge, kPa standard: within") << c;
            c.reads[2] = {800, 8.26};
            c.verdict = Verdict::Fail;
            c.criterion = Criterion::Error;
            c.pressure = 8;
            c.value = 0.26;
            c.limit = 0.256;
            c.largestError = 0.26;
            c.largestHysteresis = 0.26; // over too, but the error at the up reading came first
            QTest::newRow("bar gauge, kPa standard: over") << c;
        }
    }

    void judgement()
    {
        QFETCH(JudgeCase, c);
        const RunResult r = judgeRun(c.gauge, c.standard, c.procedure, recordsOf(c.procedure, c.reads));
        QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
        QCOMPARE(r.verdict, c.verdict);
        QCOMPARE(r.complete, c.verdict != Verdict::Incomplete && !std::isnan(c.reads.last().standard));
        if (c.verdict == Verdict::Fail) {
            QVERIFY(r.decisive);
            QCOMPARE(r.decisive->criterion, c.criterion);
            QVERIFY2(near(r.decisive->pressure, c.pressure), qPrintable(QString::number(r.decisive->pressure)));
            QCOMPARE(r.decisive->step.direction, c.direction);
            QVERIFY2(near(r.decisive->value, c.value), qPrintable(QString::number(r.decisive->value, 'g', 17)));
            QVERIFY2(near(r.decisive->limit, c.limit), qPrintable(QString::number(r.decisive->limit, 'g', 17)));
            // The summary names the verdict, the criterion and the point.
            const QString summary = r.summary(c.gauge.range.unit);
            QVERIFY2(summary.contains(verdictName(Verdict::Fail)), qPrintable(summary));
            QVERIFY2(summary.contains(criterionName(c.criterion)), qPrintable(summary));
            QVERIFY2(summary.contains(QString::number(c.pressure, 'g', 6) + QLatin1Char(' ') +
                                      pressureSymbol(c.gauge.range.unit)),
                     qPrintable(summary));
        } else {
            QVERIFY(!r.decisive);
            QVERIFY(r.failures.isEmpty());
            QCOMPARE(r.summary(c.gauge.range.unit), verdictName(c.verdict));
        }
        auto checkLargest = [](const std::optional<Extreme> &e, double expected, const char *what) {
            if (std::isnan(expected)) {
                QVERIFY2(!e, what);
                return;
            }
            QVERIFY2(e, what);
            QVERIFY2(near(e->figure.value, expected),
                     qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(e->figure.value, 0, 'g', 17)));
        };
        checkLargest(r.largestError, c.largestError, "error");
        checkLargest(r.largestHysteresis, c.largestHysteresis, "hysteresis");
        checkLargest(r.largestTapShift, c.largestTapShift, "tap shift");
        // Every figure's pass agrees with its value against its limit.
        for (const ReadingResult &x : r.readings) {
            QVERIFY(near(x.errorPercentOfSpan, x.error.value / c.gauge.range.span() * 100));
            QCOMPARE(x.tapShift.isKnown(), c.procedure.tapped);
        }
    }

    // Per reading figures of a bar gauge against a kPa standard: the
    // standard's 800 kPa is 8 bar, the error of 8.26 is 0.26 bar, 1.625 % of
    // the 16 bar span.
    void unitsConverted()
    {
        const GaugeUnderTest g = gauge(GaugeKind::Digital, {0, 16, kBar}, 0.01, AccuracyClass::industrialClass(1.6));
        const Procedure p = procedureOf({8}, false);
        const RunResult r = judgeRun(g, kpaStandard(), p, recordsOf(p, {{800, 8.26}, {800.5, 8.0}}));
        QCOMPARE(r.readings.size(), 2);
        QVERIFY(near(r.readings[0].standard, 8.0, 1e-15));
        QVERIFY(near(r.readings[0].error.value, 0.26, 1e-12));
        QVERIFY(near(r.readings[0].errorPercentOfSpan, 1.625, 1e-12));
        // 800.5 kPa = 8.005 bar: error -0.005; hysteresis |0.26 - -0.005| = 0.265.
        QVERIFY(near(r.readings[1].error.value, -0.005, 1e-10));
        QCOMPARE(r.hysteresis.size(), 1);
        QVERIFY(near(r.hysteresis[0].hysteresis.value, 0.265, 1e-10));
        // Conversions between decimal units come out as the decimal figure.
        QCOMPARE(convertPressure(1.5, kBar, kKpa), 150.0);
        QCOMPARE(convertPressure(2.5, kMPa, kKpa), 2500.0);
        QCOMPARE(convertPressure(800, kKpa, kBar), 8.0);
        QCOMPARE(convertPressure(0.4, kMPa, kBar), 4.0);
        // A transmitter's 4-20 mA over its range: 12 mA is mid-span.
        const PressureRange range{-20, 80, kKpa};
        QCOMPARE(transmitterPressure(4, range), -20.0);
        QCOMPARE(transmitterPressure(12, range), 30.0);
        QCOMPARE(transmitterPressure(20, range), 80.0);
        QCOMPARE(transmitterPressure(16, range), 55.0);
    }

    // Inputs that cannot be judged give no verdict and say why.
    void unjudgeable()
    {
        const GaugeUnderTest g = gauge(GaugeKind::Pointer, {0, 1.6, kMPa}, 0.02, AccuracyClass::generalClass(1.6));
        const Procedure tapped = procedureOf({0, 0.8, 1.6}, true);
        QList<PointRecord> records = recordsOf(tapped, {{0, 0, 0}, {0.8, 0.8, 0.8}});
        QVERIFY(judgeRun(g, kpaStandard(), tapped, records).problem.isEmpty());

        struct Bad
        {
            const char *name;
            GaugeUnderTest gauge;
            Procedure procedure;
            QList<PointRecord> records;
            StandardGauge standard = kpaStandard();
        };
        GaugeUnderTest noResolution = g;
        noResolution.resolution = 0;
        GaugeUnderTest badRange = g;
        badRange.range = {1.6, 0, kMPa};
        QList<PointRecord> twice = records;
        twice.append(records.first());
        QList<PointRecord> noAfterTap = records;
        noAfterTap[1].readingAfterTap = std::nan("");
        const Bad bad[] = {
            {"no resolution", noResolution, tapped, records},
            {"range upside down", badRange, tapped, records},
            {"pointer gauge not tapped", g, procedureOf({0, 0.8, 1.6}, false), {}},
            {"point outside the range", g, procedureOf({0, 0.8, 2}, true), {}},
            {"a step recorded twice", g, tapped, twice},
            {"no reading after tapping", g, tapped, noAfterTap},
            {"standard without accuracy", g, tapped, records, standardOf({0, 2500, kKpa}, {})},
            {"standard's error in no unit", g, tapped, records,
             standardOf({0, 2500, kKpa}, {StandardAccuracy::Kind::Absolute, 0.5, 0})},
        };
        for (const Bad &b : bad) {
            const RunResult r = judgeRun(b.gauge, b.standard, b.procedure, b.records);
            QVERIFY2(!r.problem.isEmpty(), b.name);
            QCOMPARE(r.verdict, Verdict::Incomplete);
            QVERIFY2(r.readings.isEmpty(), b.name);
        }
    }

    void adequacy_data()
    {
        QTest::addColumn<GaugeUnderTest>("tested");
        QTest::addColumn<StandardGauge>("standard");
        QTest::addColumn<QList<double>>("points");
        QTest::addColumn<int>("worst");       // -1: adequate
        QTest::addColumn<int>("failing");     // how many points fail the rule
        QTest::addColumn<double>("excess");   // at the worst point, in the tested gauge's unit
        QTest::addColumn<double>("stdError"); // the standard's error at the worst point

        // Industrial 0.25 on 0-1.6 MPa: 0.004 MPa, a quarter 0.001 MPa.
        const GaugeUnderTest g = gauge(GaugeKind::Digital, {0, 1.6, kMPa}, 0.001, AccuracyClass::industrialClass(0.25));
        const QList<double> points{0, 0.4, 0.8, 1.2, 1.6};
        using K = StandardAccuracy::Kind;
        // 0.02 % of 2500 kPa = 0.5 kPa = 0.0005 MPa: adequate.
        QTest::newRow("0.02 % of span") << g << kpaStandard() << points << -1 << 0 << 0.0 << 0.0;
        // 0.04 % of 2500 kPa = 1 kPa = 0.001 MPa: exactly a quarter, adequate.
        QTest::newRow("exactly a quarter")
            << g << standardOf({0, 2500, kKpa}, {K::PercentOfSpan, 0.04, 0}) << points << -1 << 0 << 0.0 << 0.0;
        // 0.05 % of 2500 kPa = 1.25 kPa = 0.00125 MPa at every point: 0.00025 over.
        QTest::newRow("0.05 % of span") << g << standardOf({0, 2500, kKpa}, {K::PercentOfSpan, 0.05, 0}) << points << 0
                                        << 5 << 0.00025 << 0.00125;
        // 0.1 % of reading: 0.0016 MPa at 1.6 (0.0006 over), 0.0012 at 1.2,
        // 0.0008 at 0.8 (within): the worst is 1.6 MPa.
        QTest::newRow("0.1 % of reading")
            << g << standardOf({0, 2500, kKpa}, {K::PercentOfReading, 0.1, 0}) << points << 4 << 2 << 0.0006 << 0.0016;
        // Absolute 1.1 kPa = 0.0011 MPa: 0.0001 over at every point, the first named.
        QTest::newRow("absolute in kPa") << g << standardOf({0, 2.5, kMPa}, {K::Absolute, 1.1, kKpa}) << points << 0
                                         << 5 << 0.0001 << 0.0011;
        // Zoned B on 0-100 kPa: a quarter of 3 kPa is 0.75, of 2 kPa 0.5. A
        // standard of ±0.6 kPa is too coarse only in the middle half: 0.1 over at 50.
        const GaugeUnderTest zoned =
            gauge(GaugeKind::Digital, {0, 100, kKpa}, 0.1, *AccuracyClass::zonedGrade(QStringLiteral("B")));
        // 5 mbar = 0.5 kPa: exactly a quarter in the middle, adequate; 6 mbar
        // = 0.6 kPa: within 0.75 in the outer quarters, 0.1 kPa over at 50.
        constexpr int kMbar = 5;
        QTest::newRow("zoned: a quarter of the middle") << zoned << standardOf({0, 160, kKpa}, {K::Absolute, 5, kMbar})
                                                        << QList<double>{0, 10, 50, 90, 100} << -1 << 0 << 0.0 << 0.0;
        QTest::newRow("zoned: too coarse for the middle")
            << zoned << standardOf({0, 160, kKpa}, {K::Absolute, 6, kMbar}) << QList<double>{0, 10, 50, 90, 100} << 2
            << 1 << 0.1 << 0.6;
        // A bar gauge (0-16 bar, industrial 0.25: 0.04 bar, a quarter 0.01
        // bar) against a 0.05 % of 2500 kPa standard: 1.25 kPa = 0.0125 bar,
        // 0.0025 bar over.
        QTest::newRow("bar gauge, kPa standard")
            << gauge(GaugeKind::Digital, {0, 16, kBar}, 0.001, AccuracyClass::industrialClass(0.25))
            << standardOf({0, 2500, kKpa}, {K::PercentOfSpan, 0.05, 0}) << QList<double>{0, 8, 16} << 0 << 3 << 0.0025
            << 0.0125;
    }

    // The standard's permissible error against a quarter of the tested
    // gauge's at each point: the worst point, its excess and the warning.
    void adequacy()
    {
        QFETCH(GaugeUnderTest, tested);
        QFETCH(StandardGauge, standard);
        QFETCH(QList<double>, points);
        QFETCH(int, worst);
        QFETCH(int, failing);
        QFETCH(double, excess);
        QFETCH(double, stdError);
        const StandardAdequacy a = checkStandardAdequacy(tested, standard, points);
        QCOMPARE(a.points.size(), points.size());
        QCOMPARE(a.worst, worst);
        int counted = 0;
        for (const AdequacyAtPoint &p : a.points)
            counted += p.adequate ? 0 : 1;
        QCOMPARE(counted, failing);
        const QString warning = a.warning(tested.range.unit);
        if (worst < 0) {
            QVERIFY(a.isAdequate());
            QVERIFY(warning.isEmpty());
            return;
        }
        const AdequacyAtPoint &p = a.points[worst];
        QVERIFY2(near(p.excess, excess, 1e-9), qPrintable(QString::number(p.excess, 'g', 17)));
        QVERIFY2(near(p.standardError, stdError, 1e-9), qPrintable(QString::number(p.standardError, 'g', 17)));
        QVERIFY(near(p.ratio, p.standardError / p.gaugeError));
        // The warning names the point, both errors and the excess.
        const QString unit = pressureSymbol(tested.range.unit);
        for (const double v : {p.point, p.standardError, p.gaugeError, p.excess})
            QVERIFY2(warning.contains(QString::number(v, 'g', 6)),
                     qPrintable(warning + QLatin1String(" / ") + QString::number(v, 'g', 6)));
        QVERIFY2(warning.contains(unit), qPrintable(warning));
        QVERIFY2(warning.contains(QString::number(failing)), qPrintable(warning));
    }

    // One reading's uncertainty budget worked by hand. Industrial 0.25 on
    // 0-1.6 MPa, resolution d = 0.001 MPa; the standard 0.02 % of 2500 kPa,
    // a = 0.5 kPa = 0.0005 MPa; its stable window s = 0.2 kPa = 0.0002 MPa
    // over n = 16 readings; two cycles at 0.8 MPa up, the pressure set a
    // little differently in each: the standard 800.0 and 800.2 kPa, the
    // gauge 0.8010 and 0.8018 MPa, errors 0.0010 and 0.0016 MPa.
    //   u1 = a/√3       = 0.0005/1.7320508 = 2.886751e-4
    //   u2 = (d/2)/√3   = 0.0005/1.7320508 = 2.886751e-4
    //   u3 = s/√n       = 0.0002/4         = 5.0e-5
    //   u4 = s_r        = |0.0016 - 0.0010|/√2 = 4.242641e-4
    //        (the sample deviation of two values is their difference over √2)
    //   u_c² = 8.333333e-8 + 8.333333e-8 + 2.5e-9 + 1.8e-7 = 3.491667e-7
    //   u_c = 5.909033e-4 MPa, U = 2 u_c = 1.181807e-3 MPa
    // With one cycle there is no u4: u_c² = 1.691667e-7, u_c = 4.112988e-4,
    // U = 8.225976e-4 MPa.
    void uncertaintyBudgetByHand()
    {
        const GaugeUnderTest g = gauge(GaugeKind::Digital, {0, 1.6, kMPa}, 0.001, AccuracyClass::industrialClass(0.25));
        const Procedure p = procedureOf({0.8}, false, 2);
        QList<PointRecord> records = recordsOf(p, {{800, 0.8010}, {800, 0.8003}, {800.2, 0.8018}, {800, 0.8001}});
        for (PointRecord &r : records) {
            r.standardSpread = 0.2;
            r.standardCount = 16;
        }
        const RunResult r = judgeRun(g, kpaStandard(), p, records);
        QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
        QCOMPARE(r.readings.size(), 4);
        const UncertaintyBudget &b = r.readings[0].uncertainty;
        QCOMPARE(b.contributions.size(), 4);
        const struct
        {
            UncertaintySource source;
            double input, u;
        } expected[] = {{UncertaintySource::StandardAccuracy, 0.0005, 2.886751345948129e-4},
                        {UncertaintySource::Resolution, 0.0005, 2.886751345948129e-4},
                        {UncertaintySource::StandardSpread, 0.0002, 5.0e-5},
                        {UncertaintySource::Repeatability, 4.242640687119285e-4, 4.242640687119285e-4}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(b.contributions[i].source, expected[i].source);
            QVERIFY2(near(b.contributions[i].input, expected[i].input, 1e-9),
                     qPrintable(QString::number(b.contributions[i].input, 'g', 17)));
            QVERIFY2(near(b.contributions[i].u, expected[i].u, 1e-9),
                     qPrintable(QString::number(b.contributions[i].u, 'g', 17)));
            QVERIFY(!b.contributions[i].name().isEmpty());
        }
        QVERIFY2(near(b.combined, 5.909032633745279e-4, 1e-9), qPrintable(QString::number(b.combined, 'g', 17)));
        QCOMPARE(b.k, 2.0);
        QVERIFY2(near(b.expanded, 1.1818065267490557e-3, 1e-9), qPrintable(QString::number(b.expanded, 'g', 17)));
        // The down readings have their own repeatability: errors 0.0003 and
        // 0.0001, s_r = 0.0002/√2.
        QVERIFY(near(r.readings[1].uncertainty.contributions[3].u, 0.0002 / std::sqrt(2.0), 1e-9));

        const Procedure once = procedureOf({0.8}, false, 1);
        QList<PointRecord> single = recordsOf(once, {{800, 0.8010}, {800, 0.8003}});
        single[0].standardSpread = 0.2;
        single[0].standardCount = 16;
        const UncertaintyBudget one = judgeRun(g, kpaStandard(), once, single).readings[0].uncertainty;
        QCOMPARE(one.contributions.size(), 3);
        QVERIFY(near(one.combined, 4.112987559751022e-4, 1e-9));
        QVERIFY(near(one.expanded, 8.225975119502044e-4, 1e-9));
        // An imported reading has no stable window: its spread adds nothing.
        const UncertaintyBudget imported = judgeRun(g, kpaStandard(), once, single).readings[1].uncertainty;
        QCOMPARE(imported.contributions[2].u, 0.0);
    }
};

QTEST_GUILESS_MAIN(TstCalibrationJudgement)
#include "tst_calibrationjudgement.moc"
