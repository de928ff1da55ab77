// The pressure-hold verdict: a criterion's text, and a span of readings judged against it (see HoldTest.h).
#include "analysis/HoldTest.h"

#include "convert/PressureFactors.h"
#include "convert/Significant.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace yltx {

QString HoldCriterion::describe() const
{
    if (kind == Kind::Percent)
        return QCoreApplication::translate("yltx::HoldTest", "≤ %1 % 起始压力").arg(QString::number(value, 'g', 7));
    return QStringLiteral("≤ %1 %2").arg(QString::number(value, 'g', 7), pressureSymbol(unit));
}

QString HoldResult::verdictText() const
{
    if (!ok)
        return {};
    return passed ? QCoreApplication::translate("yltx::HoldTest", "合格")
                  : QCoreApplication::translate("yltx::HoldTest", "不合格");
}

HoldResult runHoldTest(const double *t, const double *p, const double *temp, size_t n, const QString &unit,
                       const HoldSpan &span, const HoldCriterion &criterion)
{
    HoldResult r;
    r.unit = unit;
    if (!(criterion.value >= 0) || !std::isfinite(criterion.value)) {
        r.error = QCoreApplication::translate("yltx::HoldTest", "允许压降必须是不小于 0 的数值。");
        return r;
    }
    if (!(span.stabiliseMs >= 0) || !(span.end > span.start)) {
        r.error =
            QCoreApplication::translate("yltx::HoldTest", "保压时段无效：结束时间须晚于开始时间，稳定时间不能为负。");
        return r;
    }
    const double from = span.start + span.stabiliseMs;
    if (from >= span.end) {
        r.error = QCoreApplication::translate("yltx::HoldTest", "稳定时间不短于保压时段，没有可判定的读数。");
        return r;
    }
    double perDataUnit = 0; // data units per criterion unit
    if (criterion.kind == HoldCriterion::Kind::Absolute) {
        const int dataUnit = pressureUnitBySymbol(unit); // the gauges' own names too
        if (criterion.unit < 1 || criterion.unit > kPressureUnitCount) {
            r.error = QCoreApplication::translate("yltx::HoldTest", "允许压降的单位无效。");
            return r;
        }
        if (dataUnit == 0) {
            r.error = QCoreApplication::translate("yltx::HoldTest", "读数的压力单位“%1”无法换算，请改用百分比判据。")
                          .arg(unit);
            return r;
        }
        perDataUnit = double(unitRatio(criterion.unit, dataUnit));
    }
    const size_t b = size_t(std::lower_bound(t, t + n, from) - t);
    const size_t e = size_t(std::upper_bound(t + b, t + n, span.end) - t);
    size_t first = e, last = e;
    for (size_t i = b; i < e; ++i) {
        if (!hasValue(p[i]))
            continue;
        if (first == e)
            first = i;
        last = i;
        ++r.count;
    }
    if (r.count < 2 || t[last] <= t[first]) {
        r.error = QCoreApplication::translate("yltx::HoldTest", "保压时段内的压力读数不足两个，无法判定。");
        return r;
    }
    r.judgedFrom = t[first];
    r.judgedTo = t[last];
    r.pressureDecimals = readingDecimals(p + b, qsizetype(e - b));
    r.startPressure = p[first];
    r.endPressure = p[last];
    r.drop = r.startPressure - r.endPressure;
    const double minutes = (r.judgedTo - r.judgedFrom) / 60000.0;
    r.dropRatePerMinute = r.drop / minutes;
    r.dropRatePerHour = r.dropRatePerMinute * 60.0;
    r.allowedDrop = criterion.kind == HoldCriterion::Kind::Percent
                        ? std::fabs(r.startPressure) * criterion.value / 100.0
                        : criterion.value * perDataUnit;
    // A drop equal to the allowed drop passes; the tolerance absorbs the
    // rounding of a unit conversion or a percentage, not a real difference.
    const double tolerance = 1e-9 * std::max({std::fabs(r.allowedDrop), std::fabs(r.startPressure), 1e-12});
    r.passed = r.drop <= r.allowedDrop + tolerance;
    r.ok = true;
    if (temp) {
        double t0 = kNoValue, t1 = kNoValue;
        for (size_t i = b; i < e; ++i) {
            if (!hasValue(temp[i]))
                continue;
            if (!hasValue(t0))
                t0 = temp[i];
            t1 = temp[i];
        }
        if (hasValue(t0)) {
            r.hasTemperature = true;
            r.temperatureDecimals = readingDecimals(temp + b, qsizetype(e - b));
            r.temperatureStart = t0;
            r.temperatureEnd = t1;
            r.temperatureChange = t1 - t0;
        }
    }
    return r;
}

HoldFigureTexts holdFigureTexts(const HoldResult &r)
{
    HoldFigureTexts out;
    const int p = r.pressureDecimals;
    out.startPressure = fixedText(r.startPressure, p);
    out.endPressure = fixedText(r.endPressure, p);
    out.drop = fixedText(r.drop, p);
    out.allowedDrop = limitText(r.allowedDrop);
    const double minutes = (r.judgedTo - r.judgedFrom) / 60000.0;
    const bool timed = hasValue(minutes) && minutes > 0;
    out.dropRatePerMinute =
        timed ? fixedText(r.dropRatePerMinute, scaledDecimals(p, 1.0L / minutes)) : QStringLiteral("-");
    out.dropRatePerHour =
        timed ? fixedText(r.dropRatePerHour, scaledDecimals(p, 60.0L / minutes)) : QStringLiteral("-");
    const int t = r.temperatureDecimals;
    out.temperatureStart = r.hasTemperature ? fixedText(r.temperatureStart, t) : QStringLiteral("-");
    out.temperatureEnd = r.hasTemperature ? fixedText(r.temperatureEnd, t) : QStringLiteral("-");
    out.temperatureChange = r.hasTemperature ? fixedText(r.temperatureChange, t) : QStringLiteral("-");
    return out;
}

HoldResult runHoldTest(const SeriesSet &series, const HoldSpan &span, const HoldCriterion &criterion)
{
    const Channel &temp = series.temperature();
    return runHoldTest(series.t.data(), series.pressure().v.data(), temp.present ? temp.v.data() : nullptr,
                       series.size(), series.pressure().unit, span, criterion);
}

} // namespace yltx
