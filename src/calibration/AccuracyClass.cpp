// The accuracy classes of a gauge under test and their limits.
#include "calibration/AccuracyClass.h"

#include <QCoreApplication>
#include <cmath>

namespace yltx {

namespace {

struct NamedGrade
{
    const char *name;
    double first, middle, last;
};
constexpr NamedGrade kGrades[] = {
    {"4A", 0.1, 0.1, 0.1}, {"3A", 0.25, 0.25, 0.25}, {"2A", 0.5, 0.5, 0.5}, {"1A", 1, 1, 1}};
constexpr NamedGrade kZonedGrades[] = {{"A", 2, 1, 2}, {"B", 3, 2, 3}, {"C", 4, 3, 4}, {"D", 5, 5, 5}};

struct FamilyText
{
    AccuracyFamily family;
    const char *key;
    const char *name;
};
constexpr FamilyText kFamilies[] = {
    {AccuracyFamily::GeneralClass, "general", QT_TRANSLATE_NOOP("yltx::AccuracyClass", "一般压力表准确度等级")},
    {AccuracyFamily::IndustrialClass, "industrial", QT_TRANSLATE_NOOP("yltx::AccuracyClass", "工业仪表准确度等级")},
    {AccuracyFamily::Grade, "grade", QT_TRANSLATE_NOOP("yltx::AccuracyClass", "精度等级（4A～1A）")},
    {AccuracyFamily::ZonedGrade, "zoned", QT_TRANSLATE_NOOP("yltx::AccuracyClass", "分段精度等级（A～D）")},
    {AccuracyFamily::PercentOfSpan, "span", QT_TRANSLATE_NOOP("yltx::AccuracyClass", "量程百分比")},
    {AccuracyFamily::PercentOfReading, "reading", QT_TRANSLATE_NOOP("yltx::AccuracyClass", "读数百分比")},
};

QString percentText(double v)
{
    return QString::number(v, 'g', 10);
}

// A general class keeps its decimal: 1.0 and 4.0, not 1 and 4.
QString generalClassName(double percent)
{
    return percent == std::floor(percent) ? QString::number(percent, 'f', 1) : percentText(percent);
}

std::optional<AccuracyClass> named(const NamedGrade *grades, std::size_t count, const QString &name, bool zoned)
{
    for (std::size_t i = 0; i < count; ++i) {
        const NamedGrade &g = grades[i];
        if (name.compare(QLatin1String(g.name), Qt::CaseInsensitive) != 0)
            continue;
        if (zoned)
            return AccuracyClass::zoned(QString::fromLatin1(g.name), g.first, g.middle, g.last);
        return AccuracyClass::fromPreset(AccuracyClass::familyKey(AccuracyFamily::Grade), QString::fromLatin1(g.name),
                                         {g.first}, nullptr);
    }
    return std::nullopt;
}

} // namespace

AccuracyClass::AccuracyClass(AccuracyFamily family, QString name, double first, double middle, double last)
    : m_family(family), m_name(std::move(name)), m_percent{first, middle, last}
{
}

AccuracyClass AccuracyClass::generalClass(double percent)
{
    return {AccuracyFamily::GeneralClass, generalClassName(percent), percent, percent, percent};
}

AccuracyClass AccuracyClass::industrialClass(double percent)
{
    return {AccuracyFamily::IndustrialClass, percentText(percent), percent, percent, percent};
}

std::optional<AccuracyClass> AccuracyClass::grade(const QString &name)
{
    return named(kGrades, std::size(kGrades), name.trimmed(), false);
}

std::optional<AccuracyClass> AccuracyClass::zonedGrade(const QString &name)
{
    return named(kZonedGrades, std::size(kZonedGrades), name.trimmed(), true);
}

AccuracyClass AccuracyClass::zoned(const QString &name, double firstQuarter, double middleHalf, double lastQuarter)
{
    return {AccuracyFamily::ZonedGrade, name, firstQuarter, middleHalf, lastQuarter};
}

AccuracyClass AccuracyClass::percentOfSpan(double percent)
{
    return {AccuracyFamily::PercentOfSpan, {}, percent, percent, percent};
}

AccuracyClass AccuracyClass::percentOfReading(double percent)
{
    return {AccuracyFamily::PercentOfReading, {}, percent, percent, percent};
}

std::optional<AccuracyClass> AccuracyClass::fromPreset(const QString &family, const QString &name,
                                                       const QList<double> &values, QString *error)
{
    const std::optional<AccuracyFamily> f = familyFromKey(family);
    QString why;
    if (!f) {
        why = QCoreApplication::translate(
                  "yltx::AccuracyClass",
                  "“%1”不是已知的准确度类别：应为 general、industrial、grade、zoned、span 或 reading。")
                  .arg(family);
    } else if (values.size() != 1 && !(*f == AccuracyFamily::ZonedGrade && values.size() == 3)) {
        why = *f == AccuracyFamily::ZonedGrade
                  ? QCoreApplication::translate(
                        "yltx::AccuracyClass",
                        "分段精度等级须给出 1 个或 3 个百分数（前四分之一、中间一半、后四分之一）。")
                  : QCoreApplication::translate("yltx::AccuracyClass", "此类准确度须给出 1 个百分数。");
    }
    if (why.isEmpty()) {
        const double first = values.first();
        const double middle = values.size() == 3 ? values[1] : first;
        const double last = values.size() == 3 ? values[2] : first;
        const AccuracyClass c(*f, name.trimmed(), first, middle, last);
        why = c.validate();
        if (why.isEmpty())
            return c;
    }
    if (error)
        *error = why;
    return std::nullopt;
}

QString AccuracyClass::familyKey(AccuracyFamily family)
{
    for (const FamilyText &f : kFamilies) {
        if (f.family == family)
            return QString::fromLatin1(f.key);
    }
    return {};
}

std::optional<AccuracyFamily> AccuracyClass::familyFromKey(const QString &key)
{
    for (const FamilyText &f : kFamilies) {
        if (key.trimmed().compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0)
            return f.family;
    }
    return std::nullopt;
}

QString AccuracyClass::familyName(AccuracyFamily family)
{
    for (const FamilyText &f : kFamilies) {
        if (f.family == family)
            return QCoreApplication::translate("yltx::AccuracyClass", f.name);
    }
    return {};
}

QList<double> AccuracyClass::values() const
{
    if (m_family == AccuracyFamily::ZonedGrade)
        return {m_percent[0], m_percent[1], m_percent[2]};
    return {m_percent[0]};
}

double AccuracyClass::permissibleError(double pressure, const PressureRange &range) const
{
    const double span = range.span();
    switch (m_family) {
    case AccuracyFamily::PercentOfReading:
        return std::fabs(pressure) * m_percent[0] / 100.0;
    case AccuracyFamily::ZonedGrade: {
        // On a boundary (within the tolerance) the middle half's limit holds.
        const double quarter = span / 4.0;
        const double tol = range.samePressureTolerance();
        if (pressure < range.low + quarter - tol)
            return m_percent[0] / 100.0 * span;
        if (pressure > range.high - quarter + tol)
            return m_percent[2] / 100.0 * span;
        return m_percent[1] / 100.0 * span;
    }
    default:
        return m_percent[0] / 100.0 * span;
    }
}

double AccuracyClass::hysteresisLimit(double pressure, const PressureRange &range) const
{
    return permissibleError(pressure, range);
}

double AccuracyClass::tapShiftLimit(double pressure, const PressureRange &range) const
{
    return permissibleError(pressure, range) / 2.0;
}

QString AccuracyClass::validate() const
{
    for (double p : m_percent) {
        if (!std::isfinite(p) || !(p > 0) || p > 100)
            return QCoreApplication::translate("yltx::AccuracyClass",
                                               "准确度的百分数须大于 0 且不大于 100，请重新输入。");
    }
    return {};
}

QString AccuracyClass::describe() const
{
    switch (m_family) {
    case AccuracyFamily::GeneralClass:
        return QCoreApplication::translate("yltx::AccuracyClass", "%1 级（一般压力表）").arg(m_name);
    case AccuracyFamily::IndustrialClass:
        return QCoreApplication::translate("yltx::AccuracyClass", "%1 级").arg(m_name);
    case AccuracyFamily::Grade:
        return QCoreApplication::translate("yltx::AccuracyClass", "%1 级（±%2 % 量程）")
            .arg(m_name, percentText(m_percent[0]));
    case AccuracyFamily::ZonedGrade:
        return QCoreApplication::translate("yltx::AccuracyClass", "%1 级（±%2 % / %3 % / %4 % 量程）")
            .arg(m_name, percentText(m_percent[0]), percentText(m_percent[1]), percentText(m_percent[2]));
    case AccuracyFamily::PercentOfSpan:
        return QCoreApplication::translate("yltx::AccuracyClass", "±%1 % 量程").arg(percentText(m_percent[0]));
    case AccuracyFamily::PercentOfReading:
        return QCoreApplication::translate("yltx::AccuracyClass", "±%1 % 读数").arg(percentText(m_percent[0]));
    }
    return {};
}

double limitTolerance(double resolution)
{
    return kLimitToleranceOfResolution * std::fabs(resolution);
}

} // namespace yltx
