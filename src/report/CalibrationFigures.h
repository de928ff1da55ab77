// How a calibration's figures are written on its pages: every pressure in
// the tested gauge's unit with one number of decimals for the whole
// calibration, errors with their sign, % of span, and the uncertainty to a
// few significant digits.
#pragma once

#include "calibration/Calibration.h"

#include <QString>

namespace yltx {

class CalibrationFigures
{
public:
    // The decimals: one more than the gauge's resolution has, and as many as
    // any limit at a test point needs to be shown exactly (at most 6
    // significant digits), so that a figure and its limit never look alike
    // when one is over the other; at most kMaxDecimals.
    explicit CalibrationFigures(const Calibration &calibration);

    int decimals() const { return m_decimals; }
    // A pressure: "0.4100"; "—" when not known (NaN).
    QString pressure(double v) const;
    // A signed figure (an error): "+0.0100", "-0.0100", "0.0000".
    QString signedPressure(double v) const;
    // A limit of a signed figure: "±0.0256".
    QString plusMinus(double v) const;
    // The same with as many decimals as v needs (the standard's permissible
    // error, finer than the tested gauge's figures): "±0.00125".
    QString plusMinusExact(double v) const;
    // A % of span, signed, three decimals: "+0.625".
    static QString percent(double v);
    // v to `digits` significant digits without an exponent: 0.00577 for
    // 0.0057735 and 3; "—" when not known.
    static QString significant(double v, int digits);
    // The decimals v needs, to at most 6 significant digits.
    static int decimalsOf(double v);

    static constexpr int kMaxDecimals = 6;

private:
    int m_decimals = 3;
};

} // namespace yltx
