// A calibration's figures as its pages write them (see CalibrationFigures.h).
#include "report/CalibrationFigures.h"

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

const QString kUnknown = QStringLiteral("—");

// Whether a figure's text shows nothing but zeros ("0.000").
bool isZeroText(const QString &text)
{
    return text.count(u'0') + text.count(u'.') == text.size();
}

// A fixed text with its sign only when it is not zero as shown.
QString signedText(double v, int decimals)
{
    const QString text = QString::number(std::fabs(v), 'f', decimals);
    return isZeroText(text) ? text : (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + text;
}

} // namespace

int CalibrationFigures::decimalsOf(double v)
{
    if (!std::isfinite(v) || v == 0)
        return 0;
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    QString text = QString::number(std::fabs(v), 'f', std::clamp(5 - magnitude, 0, 15));
    if (!text.contains(u'.'))
        return 0;
    while (text.endsWith(u'0'))
        text.chop(1);
    return int(text.size() - text.indexOf(u'.') - 1);
}

CalibrationFigures::CalibrationFigures(const Calibration &calibration)
{
    const GaugeUnderTest &g = calibration.gauge;
    int d = decimalsOf(g.resolution) + 1;
    for (double p : calibration.procedure.points) {
        d = std::max({d, decimalsOf(g.accuracy.permissibleError(p, g.range)),
                      decimalsOf(g.accuracy.hysteresisLimit(p, g.range))});
        if (calibration.procedure.tapped)
            d = std::max(d, decimalsOf(g.accuracy.tapShiftLimit(p, g.range)));
    }
    m_decimals = std::min(d, kMaxDecimals);
}

QString CalibrationFigures::pressure(double v) const
{
    if (std::isnan(v))
        return kUnknown;
    const QString magnitude = QString::number(std::fabs(v), 'f', m_decimals);
    // Never "-0.000".
    return v < 0 && !isZeroText(magnitude) ? QStringLiteral("-") + magnitude : magnitude;
}

QString CalibrationFigures::signedPressure(double v) const
{
    return std::isnan(v) ? kUnknown : signedText(v, m_decimals);
}

QString CalibrationFigures::plusMinus(double v) const
{
    return std::isnan(v) ? kUnknown : QStringLiteral("±") + QString::number(std::fabs(v), 'f', m_decimals);
}

QString CalibrationFigures::plusMinusExact(double v) const
{
    if (std::isnan(v))
        return kUnknown;
    const int decimals = std::clamp(std::max(m_decimals, decimalsOf(v)), 0, kMaxDecimals);
    return QStringLiteral("±") + QString::number(std::fabs(v), 'f', decimals);
}

QString CalibrationFigures::percent(double v)
{
    return std::isnan(v) ? kUnknown : signedText(v, 3);
}

QString CalibrationFigures::significant(double v, int digits)
{
    if (std::isnan(v))
        return kUnknown;
    if (v == 0)
        return QStringLiteral("0");
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    return QString::number(v, 'f', std::clamp(digits - 1 - magnitude, 0, 15));
}

} // namespace yltx
