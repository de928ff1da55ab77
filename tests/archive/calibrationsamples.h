#pragma once
// Calibrations for the archive's tests, each using a different part of what
// a calibration holds, and a field-for-field comparison of two that names
// every field that differs.

#include "calibration/Calibration.h"

#include <QStringList>

#include <cmath>
#include <functional>

namespace yltx::test {

inline constexpr int kBar = 3;
inline constexpr int kMPa = 6;
inline constexpr int kKpa = 7;
inline constexpr int kKgCm2 = 14;

// A run through every step of `procedure`, each record made by `make` from
// its step and nominal pressure.
inline CalibrationRun fullRun(RunKind kind, const Procedure &procedure,
                              const std::function<PointRecord(const RunStep &, double)> &make)
{
    CalibrationRun run{kind, {}, {}};
    for (const RunStep &step : runOrder(procedure)) {
        PointRecord r = make(step, procedure.points[step.point]);
        r.step = step;
        run.records << r;
    }
    return run;
}

// A pointer gauge of class 1.6 on 0-1.6 MPa, tapped, against a standard in
// kPa: the as-found run fails (0.84 at 0.8 MPa going up) and had 1.2 MPa
// going up taken again; the as-left run after the adjustment passes. Times
// with and without milliseconds, the environment given.
inline Calibration pointerCalibration(const QDate &day = QDate(2025, 3, 10))
{
    Calibration c;
    c.gauge.kind = GaugeKind::Pointer;
    c.gauge.maker = QStringLiteral("上海自动化仪表");
    c.gauge.model = QStringLiteral("Y-100");
    c.gauge.serial = QStringLiteral("P-0421");
    c.gauge.range = {0, 1.6, kMPa};
    c.gauge.resolution = 0.02;
    c.gauge.accuracy = AccuracyClass::generalClass(1.6);
    c.standard.model = QStringLiteral("KV3650");
    c.standard.serial = QStringLiteral("S-17");
    c.standard.range = {0, 2500, kKpa};
    c.standard.accuracy = {StandardAccuracy::Kind::PercentOfSpan, 0.05, 0};
    c.procedure.points = {0, 0.4, 0.8, 1.2, 1.6};
    c.procedure.cycles = 1;
    c.procedure.tapped = true;
    c.stability = {1.25, 5000};
    const QDateTime start(day, QTime(9, 0, 0));
    int n = 0;
    c.asFound = fullRun(RunKind::AsFound, c.procedure, [&](const RunStep &s, double p) {
        PointRecord r;
        r.standard = p * 1000 + 0.25 * (n % 3);
        r.standardSpread = 0.1 + 0.01 * n;
        r.standardCount = 9 + n;
        const bool off = p == 0.8 && s.direction == Direction::Up;
        r.reading = off ? 0.835 : p + 0.004;
        r.readingAfterTap = off ? 0.84 : p + 0.006;
        r.recordedAt = start.addSecs(60 * ++n);
        return r;
    });
    // 1.2 MPa going up was read as 1.25 first, then taken again.
    PointRecord first = c.asFound.records[3];
    first.reading = 1.25;
    first.readingAfterTap = 1.252;
    first.recordedAt = start.addSecs(60 * 4 - 30);
    c.asFound.replaced << first;
    n = 0;
    c.asLeft = fullRun(RunKind::AsLeft, c.procedure, [&](const RunStep &, double p) {
        PointRecord r;
        r.standard = p * 1000 - 0.5;
        r.standardSpread = 0.05;
        r.standardCount = 12;
        r.reading = p + 0.002;
        r.readingAfterTap = p + 0.004;
        ++n;
        r.recordedAt = start.addSecs(1800 + 45 * n).addMSecs(125 * n);
        return r;
    });
    c.operatorName = QStringLiteral("王工");
    c.temperature = 20.5;
    c.humidity = 45;
    c.startedAt = start.addSecs(-120);
    c.finishedAt = start.addSecs(2400).addMSecs(500);
    c.calibratedOn = day;
    c.dueMonths = 6;
    return c;
}

// A digital gauge of zoned grade B on -100..100 kPa, two cycles, untapped,
// against a standard in MPa whose accuracy is an absolute figure in kPa; one
// run that passes; no environment, operator, maker or times (as imported).
inline Calibration digitalCalibration(const QDate &day = QDate(2025, 4, 2))
{
    Calibration c;
    c.gauge.kind = GaugeKind::Digital;
    c.gauge.model = QStringLiteral("DPG-2");
    c.gauge.serial = QStringLiteral("D-77");
    c.gauge.range = {-100, 100, kKpa};
    c.gauge.resolution = 0.1;
    c.gauge.accuracy = *AccuracyClass::zonedGrade(QStringLiteral("B"));
    c.standard.model = QStringLiteral("KV3660");
    c.standard.serial = QStringLiteral("S-9");
    c.standard.range = {-0.1, 0.6, kMPa};
    c.standard.accuracy = {StandardAccuracy::Kind::Absolute, 0.05, kKpa};
    c.procedure.points = {-100, -50, 0, 50, 100};
    c.procedure.cycles = 2;
    c.procedure.tapped = false;
    c.stability = {0.0002, 8000};
    c.asFound = fullRun(RunKind::AsFound, c.procedure, [](const RunStep &s, double p) {
        PointRecord r;
        r.standard = p / 1000 + (s.cycle == 2 ? 0.00001 : 0);
        r.reading = p + (s.direction == Direction::Up ? 0.3 : -0.2);
        return r;
    });
    c.calibratedOn = day;
    c.dueMonths = 12;
    return c;
}

// A transmitter judged by 0.5 % of reading on 0..10 kg/cm2 against a bar
// standard of 0.02 % of reading, with a cycle's worth of points of its own.
inline Calibration transmitterCalibration(const QDate &day = QDate(2025, 5, 20))
{
    Calibration c;
    c.gauge.kind = GaugeKind::Transmitter;
    c.gauge.maker = QStringLiteral("Rosemount");
    c.gauge.model = QStringLiteral("3051");
    c.gauge.serial = QStringLiteral("T-3051-8");
    c.gauge.range = {0, 10, kKgCm2};
    c.gauge.resolution = 0.001;
    c.gauge.accuracy = AccuracyClass::percentOfReading(0.5);
    c.standard.model = QStringLiteral("KV3650");
    c.standard.serial = QStringLiteral("S-17");
    c.standard.range = {0, 16, kBar};
    c.standard.accuracy = {StandardAccuracy::Kind::PercentOfReading, 0.02, 0};
    c.procedure.points = {1, 2.5, 7.5, 10};
    c.procedure.cycles = 1;
    c.stability = {0.002, 3000};
    c.asFound = fullRun(RunKind::AsFound, c.procedure, [&](const RunStep &, double p) {
        PointRecord r;
        r.standard = convertPressure(p, kKgCm2, kBar);
        r.standardSpread = 0.0004;
        r.standardCount = 6;
        r.reading = p * 1.001;
        r.recordedAt = QDateTime(day, QTime(13, 5, 7, 9));
        return r;
    });
    c.operatorName = QStringLiteral("Li");
    c.temperature = -2.25;
    c.humidity = 88.5;
    c.startedAt = QDateTime(day, QTime(13, 0));
    c.calibratedOn = day;
    c.dueMonths = 3;
    return c;
}

// A pointer gauge's calibration of one run for the register: model, serial,
// the day, the interval, whether it passes and when it started.
inline Calibration registerCalibration(const QString &model, const QString &serial, const QDate &day, int months,
                                       bool passes = true, const QTime &started = QTime(9, 0))
{
    Calibration c = pointerCalibration(day);
    c.gauge.model = model;
    c.gauge.serial = serial;
    c.asLeft.reset();
    c.asFound = fullRun(RunKind::AsFound, c.procedure, [&](const RunStep &, double p) {
        PointRecord r;
        r.standard = p * 1000;
        r.reading = p + (passes ? 0.002 : 0.05);
        r.readingAfterTap = r.reading;
        return r;
    });
    c.startedAt = QDateTime(day, started);
    c.finishedAt = {};
    c.dueMonths = months;
    return c;
}

// The fields in which two calibrations differ, named; empty when they are
// equal field for field (a missing figure, NaN, equal to a missing one).
inline QString calibrationDifferences(const Calibration &a, const Calibration &b)
{
    QStringList d;
    const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    const auto check = [&](bool equal, const char *field) {
        if (!equal)
            d << QString::fromLatin1(field);
    };
    check(a.gauge.kind == b.gauge.kind, "gauge kind");
    check(a.gauge.maker == b.gauge.maker, "gauge maker");
    check(a.gauge.model == b.gauge.model, "gauge model");
    check(a.gauge.serial == b.gauge.serial, "gauge serial");
    check(a.gauge.range == b.gauge.range, "gauge range");
    check(a.gauge.resolution == b.gauge.resolution, "gauge resolution");
    check(a.gauge.accuracy == b.gauge.accuracy, "gauge class");
    check(a.standard.model == b.standard.model, "standard model");
    check(a.standard.serial == b.standard.serial, "standard serial");
    check(a.standard.range == b.standard.range, "standard range");
    check(a.standard.accuracy == b.standard.accuracy, "standard accuracy");
    check(a.procedure.points == b.procedure.points, "points");
    check(a.procedure.cycles == b.procedure.cycles, "cycles");
    check(a.procedure.tapped == b.procedure.tapped, "tapping");
    check(a.stability == b.stability, "stability rule");
    const auto runs = [&](const CalibrationRun &x, const CalibrationRun &y, const char *name) {
        check(x.kind == y.kind, name);
        for (const auto &[xs, ys, which] : {std::tuple{&x.records, &y.records, "records"},
                                            std::tuple{&x.replaced, &y.replaced, "replaced records"}}) {
            if (xs->size() != ys->size()) {
                d << QStringLiteral("%1 %2: %3 against %4")
                         .arg(QLatin1String(name), QLatin1String(which))
                         .arg(xs->size())
                         .arg(ys->size());
                continue;
            }
            for (qsizetype i = 0; i < xs->size(); ++i) {
                if (!((*xs)[i] == (*ys)[i]))
                    d << QStringLiteral("%1 %2 #%3").arg(QLatin1String(name), QLatin1String(which)).arg(i);
            }
        }
    };
    runs(a.asFound, b.asFound, "as-found");
    check(a.asLeft.has_value() == b.asLeft.has_value(), "as-left run");
    if (a.asLeft && b.asLeft)
        runs(*a.asLeft, *b.asLeft, "as-left");
    check(a.operatorName == b.operatorName, "operator");
    check(same(a.temperature, b.temperature), "temperature");
    check(same(a.humidity, b.humidity), "humidity");
    check(a.startedAt == b.startedAt, "started");
    check(a.finishedAt == b.finishedAt, "finished");
    check(a.calibratedOn == b.calibratedOn, "date");
    check(a.dueMonths == b.dueMonths, "due interval");
    check(a.certificateNumber == b.certificateNumber, "certificate number");
    return d.join(QStringLiteral(", "));
}

} // namespace yltx::test
