// Test points and their checks.
#include "calibration/Procedure.h"

#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <cmath>

namespace yltx {

namespace {

QString num(double v)
{
    return QString::number(v, 'g', 10);
}

} // namespace

QString directionName(Direction direction)
{
    return direction == Direction::Up ? QCoreApplication::translate("yltx::Procedure", "上行")
                                      : QCoreApplication::translate("yltx::Procedure", "下行");
}

QString directionKey(Direction direction)
{
    return direction == Direction::Up ? QStringLiteral("up") : QStringLiteral("down");
}

QString Procedure::validate(const PressureRange &range) const
{
    if (cycles < kMinCycles || cycles > kMaxCycles)
        return QCoreApplication::translate("yltx::Procedure", "循环次数须为 %1 到 %2 次，请重新选择。")
            .arg(kMinCycles)
            .arg(kMaxCycles);
    return validateTestPoints(points, range);
}

QList<double> evenTestPoints(const PressureRange &range, int count)
{
    QList<double> out;
    if (count < 2)
        return {range.low};
    for (int i = 0; i < count; ++i) {
        const long double at = static_cast<long double>(range.low) +
                               static_cast<long double>(range.span()) * i / static_cast<long double>(count - 1);
        out.append(i == count - 1 ? range.high : roundedPressure(double(at)));
    }
    return out;
}

QString validateTestPoints(const QList<double> &points, const PressureRange &range)
{
    if (points.isEmpty())
        return QCoreApplication::translate("yltx::Procedure", "没有检定点：请至少给出一个检定点。");
    const QString u = pressureSymbol(range.unit);
    const double tol = range.samePressureTolerance();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double p = points[i];
        if (!std::isfinite(p))
            return QCoreApplication::translate("yltx::Procedure", "第 %1 个检定点不是数值，请输入数值。").arg(i + 1);
        if (!range.contains(p))
            return QCoreApplication::translate("yltx::Procedure",
                                               "检定点 %1 %2 超出被检表量程 %3，请给出量程内的检定点。")
                .arg(num(p), u, range.describe());
        if (i > 0 && std::fabs(p - points[i - 1]) <= tol)
            return QCoreApplication::translate("yltx::Procedure", "检定点 %1 %2 重复，请删去重复的一个。")
                .arg(num(p), u);
        if (i > 0 && p < points[i - 1])
            return QCoreApplication::translate("yltx::Procedure",
                                               "检定点须从小到大排列：%1 %2 排在 %3 %2 之后，请重新排序。")
                .arg(num(p), u, num(points[i - 1]));
    }
    return {};
}

int indexOfPoint(const QList<double> &points, double pressure, const PressureRange &range)
{
    const double tol = range.samePressureTolerance();
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (std::fabs(points[i] - pressure) <= tol)
            return int(i);
    }
    return -1;
}

} // namespace yltx
