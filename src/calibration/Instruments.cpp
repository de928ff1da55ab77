// The gauge under test and the standard: their checks, their texts, and the
// standard's permissible error in either gauge's unit.
#include "calibration/Instruments.h"

#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <cmath>

namespace yltx {

namespace {

struct KindText
{
    GaugeKind kind;
    const char *key;
    const char *name;
};
constexpr KindText kKinds[] = {
    {GaugeKind::Pointer, "pointer", QT_TRANSLATE_NOOP("yltx::GaugeUnderTest", "指针式压力表")},
    {GaugeKind::Digital, "digital", QT_TRANSLATE_NOOP("yltx::GaugeUnderTest", "数字压力表")},
    {GaugeKind::Transmitter, "transmitter", QT_TRANSLATE_NOOP("yltx::GaugeUnderTest", "压力变送器（4～20 mA）")},
};

} // namespace

QString GaugeUnderTest::validate() const
{
    const QString rangeProblem = range.validate();
    if (!rangeProblem.isEmpty())
        return QCoreApplication::translate("yltx::GaugeUnderTest", "被检表：%1").arg(rangeProblem);
    if (!std::isfinite(resolution) || !(resolution > 0) || resolution > range.span())
        return QCoreApplication::translate("yltx::GaugeUnderTest",
                                           "被检表的分度值须大于 0 且不大于量程，请重新输入分度值。");
    const QString classProblem = accuracy.validate();
    if (!classProblem.isEmpty())
        return QCoreApplication::translate("yltx::GaugeUnderTest", "被检表：%1").arg(classProblem);
    return {};
}

QString GaugeUnderTest::kindName(GaugeKind kind)
{
    for (const KindText &k : kKinds) {
        if (k.kind == kind)
            return QCoreApplication::translate("yltx::GaugeUnderTest", k.name);
    }
    return {};
}

QString GaugeUnderTest::kindKey(GaugeKind kind)
{
    for (const KindText &k : kKinds) {
        if (k.kind == kind)
            return QString::fromLatin1(k.key);
    }
    return {};
}

std::optional<GaugeKind> GaugeUnderTest::kindFromKey(const QString &key)
{
    for (const KindText &k : kKinds) {
        if (key.trimmed().compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return std::nullopt;
}

double StandardAccuracy::permissibleError(double pressure, const PressureRange &standardRange) const
{
    switch (kind) {
    case Kind::PercentOfSpan:
        return value / 100.0 * standardRange.span();
    case Kind::PercentOfReading:
        return value / 100.0 * std::fabs(pressure);
    case Kind::Absolute:
        return convertPressure(value, unit, standardRange.unit);
    }
    return std::nan("");
}

QString StandardAccuracy::validate() const
{
    if (!std::isfinite(value) || !(value > 0))
        return QCoreApplication::translate("yltx::StandardAccuracy",
                                           "标准器的允许误差须大于 0，请输入标准器的准确度。");
    if (kind != Kind::Absolute && value > 100)
        return QCoreApplication::translate("yltx::StandardAccuracy",
                                           "标准器的允许误差百分数不能大于 100，请重新输入。");
    if (kind == Kind::Absolute && (unit < 1 || unit > kPressureUnitCount))
        return QCoreApplication::translate("yltx::StandardAccuracy",
                                           "标准器允许误差的单位无效：请选择 14 个压力单位之一。");
    return {};
}

QString StandardAccuracy::describe() const
{
    const QString v = QString::number(value, 'g', 10);
    switch (kind) {
    case Kind::PercentOfSpan:
        return QCoreApplication::translate("yltx::StandardAccuracy", "±%1 % 量程").arg(v);
    case Kind::PercentOfReading:
        return QCoreApplication::translate("yltx::StandardAccuracy", "±%1 % 读数").arg(v);
    case Kind::Absolute:
        return QStringLiteral("±%1 %2").arg(v, pressureSymbol(unit));
    }
    return {};
}

double StandardGauge::permissibleErrorIn(double pressure, int unit) const
{
    const double atStandard = convertPressure(pressure, unit, range.unit);
    return convertPressure(accuracy.permissibleError(atStandard, range), range.unit, unit);
}

QString StandardGauge::validate() const
{
    const QString rangeProblem = range.validate();
    if (!rangeProblem.isEmpty())
        return QCoreApplication::translate("yltx::StandardGauge", "标准器：%1").arg(rangeProblem);
    return accuracy.validate();
}

} // namespace yltx
