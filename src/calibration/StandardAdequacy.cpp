// The standard's permissible error against a quarter of the tested gauge's.
#include "calibration/StandardAdequacy.h"

#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace yltx {

StandardAdequacy checkStandardAdequacy(const GaugeUnderTest &gauge, const StandardGauge &standard,
                                       const QList<double> &points)
{
    StandardAdequacy out;
    const int unit = gauge.range.unit;
    const double tol = limitTolerance(gauge.resolution);
    for (double p : points) {
        AdequacyAtPoint a;
        a.point = p;
        a.standardError = standard.permissibleErrorIn(p, unit);
        a.gaugeError = gauge.accuracy.permissibleError(p, gauge.range);
        a.allowed = kStandardShareOfGaugeError * a.gaugeError;
        a.excess = a.standardError - a.allowed;
        a.ratio = a.gaugeError > 0 ? a.standardError / a.gaugeError : std::numeric_limits<double>::infinity();
        // A standard exactly at a quarter is adequate, as a figure at its limit passes.
        a.adequate = !(a.standardError > a.allowed + tol);
        if (!a.adequate && (out.worst < 0 || a.ratio > out.points[out.worst].ratio))
            out.worst = int(out.points.size());
        out.points.append(a);
    }
    return out;
}

QString StandardAdequacy::warning(int unit) const
{
    if (worst < 0)
        return {};
    const AdequacyAtPoint &a = points[worst];
    const QString u = pressureSymbol(unit);
    auto num = [](double v) { return QString::number(v, 'g', 6); };
    qsizetype failing = 0;
    for (const AdequacyAtPoint &p : points)
        failing += p.adequate ? 0 : 1;
    const QString ratio = std::isfinite(a.ratio) ? QString::number(a.ratio, 'f', 2) : QStringLiteral("∞");
    return QCoreApplication::translate("yltx::StandardAdequacy",
                                       "标准器不够准确：在 %1 %2 处，标准器的允许误差 ±%3 %2 是被检表允许误差 ±%4 %2 "
                                       "的 %5 倍，超过四分之一（±%6 %2）%7 %2；共 %8 个检定点不满足。"
                                       "请选用允许误差不大于被检表四分之一的标准器。")
        .arg(num(a.point), u, num(a.standardError), num(a.gaugeError), ratio, num(a.allowed), num(a.excess))
        .arg(failing);
}

} // namespace yltx
