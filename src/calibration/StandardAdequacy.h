#pragma once
// Whether the standard is good enough for the gauge under test: the usual
// rule is that its permissible error may be at most a quarter of the tested
// gauge's at every test point. Both are taken at the point's nominal
// pressure in the tested gauge's unit (the standard's own figure converted
// from its unit).

#include "calibration/Instruments.h"

#include <QList>
#include <QString>

namespace yltx {

struct AdequacyAtPoint
{
    double point = 0;         // in the tested gauge's unit
    double standardError = 0; // the standard's permissible error there, same unit
    double gaugeError = 0;    // the tested gauge's permissible error there
    double allowed = 0;       // a quarter of gaugeError
    double excess = 0;        // standardError - allowed (> 0: too large)
    double ratio = 0;         // standardError / gaugeError (infinite where gaugeError is 0)
    bool adequate = true;
};

struct StandardAdequacy
{
    QList<AdequacyAtPoint> points; // one per test point, in order
    int worst = -1;                // the point with the largest ratio among those too large; -1 if none

    bool isAdequate() const { return worst < 0; }
    // Empty when adequate; otherwise a warning that names the worst point,
    // both errors, the excess and how many points fail the rule.
    QString warning(int unit) const;
};

inline constexpr double kStandardShareOfGaugeError = 0.25;

StandardAdequacy checkStandardAdequacy(const GaugeUnderTest &gauge, const StandardGauge &standard,
                                       const QList<double> &points);

} // namespace yltx
