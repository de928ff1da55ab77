#pragma once
// The judgement of one run: per reading the error and the tap shift, per
// point and cycle the hysteresis, each against its limit; the largest of
// each; the uncertainty of each reading; the verdict.
//
// All figures are in the tested gauge's range unit (the standard's values
// converted from its own unit):
//  - error = counted reading - standard (the reading after tapping for a
//    tapped gauge), judged by its magnitude against the permissible error;
//  - tap shift = |after tapping - before tapping|, against half of it;
//  - hysteresis = |error up - error down| at the same point and cycle (the
//    difference of the errors, so that it holds whether the pressure is set
//    on the standard or the gauge's pointer is brought to its mark), against
//    the permissible error.
// A figure passes when it is at most its limit plus limitTolerance (a tiny
// fraction of the resolution): exactly at the limit passes, just over fails.
//
// The verdict: fail as soon as any recorded figure is over its limit; pass
// when every step of the run is recorded and none is; incomplete otherwise.
// The failure named is the worst one: the largest figure as a multiple of its
// limit, the first in the run's order among equals (a hysteresis counted at
// the down reading that completes it).

#include "calibration/Instruments.h"
#include "calibration/RunSequencer.h"
#include "calibration/Uncertainty.h"

#include <QList>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

namespace yltx {

enum class Criterion
{
    Error,
    Hysteresis,
    TapShift
};
// 示值误差 / 回程误差 / 轻敲位移.
QString criterionName(Criterion criterion);

enum class Verdict
{
    Incomplete,
    Pass,
    Fail
};
// 合格 / 不合格 / 未完成.
QString verdictName(Verdict verdict);

// A figure against its limit. A figure not known (a tap shift of an untapped
// gauge) is NaN and passes.
struct Judged
{
    double value = std::numeric_limits<double>::quiet_NaN();
    double limit = std::numeric_limits<double>::quiet_NaN();
    bool passed = true;

    bool isKnown() const { return !std::isnan(value); }
};

struct ReadingResult
{
    RunStep step;
    double point = 0;    // the nominal pressure
    double standard = 0; // the standard's value in the gauge's unit
    double reading = 0;  // the counted reading
    Judged error;        // signed; judged by magnitude
    double errorPercentOfSpan = 0;
    Judged tapShift;
    UncertaintyBudget uncertainty;
};

struct HysteresisResult
{
    int cycle = 1;
    int point = 0; // index into the points
    double pressure = 0;
    Judged hysteresis;
};

// Where a criterion's figure is largest (the error by magnitude, its sign kept).
struct Extreme
{
    Criterion criterion = Criterion::Error;
    RunStep step; // for hysteresis the direction is Down, the reading that completed it
    double pressure = 0;
    Judged figure;
};

struct Failure
{
    Criterion criterion = Criterion::Error;
    RunStep step;
    double pressure = 0;
    double value = 0; // the figure (the error's magnitude)
    double limit = 0;
    double ratio = 0; // value / limit (infinite for a limit of 0)

    // "回程误差 0.03 MPa 超过允许值 0.025 MPa（0.8 MPa，第 1 次循环）";
    // with decimals >= 0 the figure and its limit have that many (the
    // calibration's pages' number of decimals), else up to 6 significant
    // digits; the test point as it was given.
    QString describe(int unit, int decimals = -1) const;
};

struct RunResult
{
    QString problem;                    // non-empty: the inputs cannot be judged, and why (no verdict)
    QList<ReadingResult> readings;      // in the run's order
    QList<HysteresisResult> hysteresis; // by cycle, then point
    std::optional<Extreme> largestError, largestHysteresis, largestTapShift;
    QList<Failure> failures; // in the run's order
    std::optional<Failure> decisive;
    bool complete = false;
    Verdict verdict = Verdict::Incomplete;

    // "合格", or "不合格：<the decisive failure>", or "未完成"; decimals as
    // for Failure::describe.
    QString summary(int unit, int decimals = -1) const;
};

RunResult judgeRun(const GaugeUnderTest &gauge, const StandardGauge &standard, const Procedure &procedure,
                   const QList<PointRecord> &records);

} // namespace yltx
