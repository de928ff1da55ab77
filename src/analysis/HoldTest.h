#pragma once
// The pressure-hold test: how much a held pressure may fall, and the verdict on a span of readings.

#include "analysis/Series.h"

#include <QString>

namespace yltx {

// How much a held pressure may fall: an absolute drop in one of the 14 units
// (PressureFactors numbering), or a percentage of the starting pressure.
struct HoldCriterion
{
    enum class Kind
    {
        Absolute,
        Percent
    };
    Kind kind = Kind::Absolute;
    double value = 0; // the allowed drop (>= 0)
    int unit = 0;     // for Absolute: the unit of value, 1..14
    QString name;     // a preset's name, when the criterion is one

    // "≤ 0.5 kPa" or "≤ 2 % 起始压力".
    QString describe() const;
};

// A hold test over a span of readings: the readings from start + stabilise
// to end are judged; the drop is start pressure - end pressure (a rise is a
// negative drop), the test passes when the drop is at most the allowed drop.
struct HoldSpan
{
    double start = 0;       // wall-clock ms
    double end = 0;         // wall-clock ms
    double stabiliseMs = 0; // excluded from the start
};

struct HoldResult
{
    bool ok = false; // false: no verdict, error says why
    QString error;
    double judgedFrom = kNoValue; // the first and last reading judged
    double judgedTo = kNoValue;
    qint64 count = 0;
    double startPressure = kNoValue;
    double endPressure = kNoValue;
    double drop = kNoValue;              // in the readings' unit
    double dropRatePerMinute = kNoValue; // drop / elapsed time
    double dropRatePerHour = kNoValue;
    double allowedDrop = kNoValue; // the criterion in the readings' unit
    QString unit;                  // the readings' pressure unit
    bool passed = false;
    bool hasTemperature = false;
    double temperatureStart = kNoValue;
    double temperatureEnd = kNoValue;
    double temperatureChange = kNoValue;
    // The resolution of the readings judged (readingDecimals): the pressure's
    // and the temperature's.
    int pressureDecimals = 0;
    int temperatureDecimals = 0;

    // 合格 or 不合格 (empty without a verdict).
    QString verdictText() const;
};

// A hold test's figures as text, by the number rule (Significant.h): the
// start and end pressure and the drop with the readings' decimals, the rates
// with the decimals the readings' resolution over the judged time
// justifies, the allowed drop as the limit it is, the temperatures with
// theirs. "-" for a figure the result does not have.
struct HoldFigureTexts
{
    QString startPressure;
    QString endPressure;
    QString drop;
    QString allowedDrop;
    QString dropRatePerMinute;
    QString dropRatePerHour;
    QString temperatureStart;
    QString temperatureEnd;
    QString temperatureChange;
};
HoldFigureTexts holdFigureTexts(const HoldResult &result);

// The one hold-test rule, shared by the chart, the report, the command line
// and a live test: times t (ascending) with pressures p and optional
// temperatures temp (nullptr, or NaN where missing), n readings in `unit`.
HoldResult runHoldTest(const double *t, const double *p, const double *temp, size_t n, const QString &unit,
                       const HoldSpan &span, const HoldCriterion &criterion);

// The same over a download's readings.
HoldResult runHoldTest(const SeriesSet &series, const HoldSpan &span, const HoldCriterion &criterion);

} // namespace yltx
