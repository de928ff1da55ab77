// Judging a run of a calibration: errors, hysteresis and tap shifts against
// their limits, the uncertainty of each reading, and the verdict.
#include "calibration/RunJudgement.h"

#include "analysis/Statistics.h"
#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace yltx {

namespace {

QString num(double v)
{
    return QString::number(v, 'g', 6);
}

Judged judged(double value, double limit, double tol)
{
    return {value, limit, !(std::fabs(value) > limit + tol)};
}

double ratioOf(double value, double limit)
{
    return limit > 0 ? value / limit : std::numeric_limits<double>::infinity();
}

// The records placed by their position in the run's order; a problem when one
// does not belong to the run or a step is recorded twice.
QString placeRecords(const Procedure &procedure, const QList<RunStep> &order, const QList<PointRecord> &records,
                     QList<const PointRecord *> *placed)
{
    placed->fill(nullptr, order.size());
    for (const PointRecord &r : records) {
        const QString problem = validateRecord(r, procedure);
        if (!problem.isEmpty())
            return problem;
        const qsizetype at = order.indexOf(r.step);
        if ((*placed)[at])
            return QCoreApplication::translate(
                       "yltx::RunJudgement",
                       "第 %1 次循环 %2 的%3读数记录了两次。请只保留一个（重复检定点会替换先前的记录）。")
                .arg(r.step.cycle)
                .arg(num(procedure.points[r.step.point]), directionName(r.step.direction));
        (*placed)[at] = &r;
    }
    return {};
}

QString inputProblem(const GaugeUnderTest &gauge, const StandardGauge &standard, const Procedure &procedure)
{
    QString problem = gauge.validate();
    if (problem.isEmpty())
        problem = standard.validate();
    if (problem.isEmpty())
        problem = procedure.validate(gauge.range);
    if (problem.isEmpty() && procedure.tapped != gauge.isTapped())
        problem = gauge.isTapped()
                      ? QCoreApplication::translate("yltx::RunJudgement",
                                                    "指针式压力表须记录轻敲前后的读数：请在检定步骤中选择轻敲。")
                      : QCoreApplication::translate(
                            "yltx::RunJudgement",
                            "只有指针式压力表才轻敲：请在检定步骤中取消轻敲，或把被检表类型改为指针式。");
    return problem;
}

void keepLargest(std::optional<Extreme> *largest, Criterion criterion, const RunStep &step, double pressure,
                 const Judged &figure)
{
    if (!figure.isKnown())
        return;
    if (!*largest || std::fabs(figure.value) > std::fabs((*largest)->figure.value))
        *largest = Extreme{criterion, step, pressure, figure};
}

void noteFailure(RunResult *out, Criterion criterion, const RunStep &step, double pressure, const Judged &figure)
{
    if (figure.passed)
        return;
    const double value = std::fabs(figure.value);
    out->failures.append({criterion, step, pressure, value, figure.limit, ratioOf(value, figure.limit)});
}

// The sample standard deviation of the errors at each point and direction
// over the cycles, where two or more cycles are recorded there.
QHash<int, double> repeatabilities(const QList<ReadingResult> &readings)
{
    QHash<int, std::vector<double>> errors;
    for (const ReadingResult &r : readings)
        errors[r.step.point * 2 + (r.step.direction == Direction::Down ? 1 : 0)].push_back(r.error.value);
    QHash<int, double> out;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        const std::vector<double> &e = it.value();
        if (e.size() < 2)
            continue;
        std::vector<double> index(e.size());
        for (std::size_t i = 0; i < e.size(); ++i)
            index[i] = double(i);
        out.insert(it.key(), channelStats(index.data(), e.data(), 0, e.size()).stddev);
    }
    return out;
}

ReadingResult readingResult(const GaugeUnderTest &gauge, const StandardGauge &standard, const Procedure &procedure,
                            const PointRecord &r)
{
    const PressureRange &range = gauge.range;
    const double tol = limitTolerance(gauge.resolution);
    ReadingResult out;
    out.step = r.step;
    out.point = procedure.points[r.step.point];
    out.standard = convertPressure(r.standard, standard.range.unit, range.unit);
    out.reading = r.countedReading();
    out.error = judged(out.reading - out.standard, gauge.accuracy.permissibleError(out.point, range), tol);
    out.errorPercentOfSpan = out.error.value / range.span() * 100.0;
    if (procedure.tapped)
        out.tapShift =
            judged(std::fabs(r.readingAfterTap - r.reading), gauge.accuracy.tapShiftLimit(out.point, range), tol);
    return out;
}

} // namespace

QString criterionName(Criterion criterion)
{
    switch (criterion) {
    case Criterion::Error:
        return QCoreApplication::translate("yltx::RunJudgement", "示值误差");
    case Criterion::Hysteresis:
        return QCoreApplication::translate("yltx::RunJudgement", "回程误差");
    case Criterion::TapShift:
        return QCoreApplication::translate("yltx::RunJudgement", "轻敲位移");
    }
    return {};
}

QString verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass:
        return QCoreApplication::translate("yltx::RunJudgement", "合格");
    case Verdict::Fail:
        return QCoreApplication::translate("yltx::RunJudgement", "不合格");
    case Verdict::Incomplete:
        return QCoreApplication::translate("yltx::RunJudgement", "未完成");
    }
    return {};
}

QString Failure::describe(int unit, int decimals) const
{
    const auto figure = [decimals](double v) { return decimals >= 0 ? QString::number(v, 'f', decimals) : num(v); };
    const QString u = pressureSymbol(unit);
    const QString where = criterion == Criterion::Hysteresis
                              ? QCoreApplication::translate("yltx::RunJudgement", "%1 %2，第 %3 次循环")
                                    .arg(num(pressure), u)
                                    .arg(step.cycle)
                              : QCoreApplication::translate("yltx::RunJudgement", "%1 %2 %3，第 %4 次循环")
                                    .arg(num(pressure), u, directionName(step.direction))
                                    .arg(step.cycle);
    return QCoreApplication::translate("yltx::RunJudgement", "%1 %2 %3 超过允许值 %4 %3（%5）")
        .arg(criterionName(criterion), figure(value), u, figure(limit), where);
}

QString RunResult::summary(int unit, int decimals) const
{
    if (verdict == Verdict::Fail && decisive)
        return QCoreApplication::translate("yltx::RunJudgement", "%1：%2")
            .arg(verdictName(verdict), decisive->describe(unit, decimals));
    return verdictName(verdict);
}

RunResult judgeRun(const GaugeUnderTest &gauge, const StandardGauge &standard, const Procedure &procedure,
                   const QList<PointRecord> &records)
{
    RunResult out;
    out.problem = inputProblem(gauge, standard, procedure);
    const QList<RunStep> order = runOrder(procedure);
    QList<const PointRecord *> placed;
    if (out.problem.isEmpty())
        out.problem = placeRecords(procedure, order, records, &placed);
    if (!out.problem.isEmpty())
        return out;

    QHash<int, qsizetype> upAt; // (cycle, point) -> index into out.readings
    const double tol = limitTolerance(gauge.resolution);
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (!placed[i])
            continue;
        const ReadingResult r = readingResult(gauge, standard, procedure, *placed[i]);
        const RunStep &s = r.step;
        out.readings.append(r);
        noteFailure(&out, Criterion::Error, s, r.point, r.error);
        noteFailure(&out, Criterion::TapShift, s, r.point, r.tapShift);
        keepLargest(&out.largestError, Criterion::Error, s, r.point, r.error);
        keepLargest(&out.largestTapShift, Criterion::TapShift, s, r.point, r.tapShift);
        const int key = s.cycle * 100000 + s.point;
        if (s.direction == Direction::Up) {
            upAt.insert(key, out.readings.size() - 1);
        } else if (upAt.contains(key)) {
            const ReadingResult &up = out.readings[upAt.value(key)];
            const double limit = gauge.accuracy.hysteresisLimit(r.point, gauge.range);
            const HysteresisResult h{s.cycle, s.point, r.point,
                                     judged(std::fabs(up.error.value - r.error.value), limit, tol)};
            out.hysteresis.append(h);
            noteFailure(&out, Criterion::Hysteresis, s, r.point, h.hysteresis);
            keepLargest(&out.largestHysteresis, Criterion::Hysteresis, s, r.point, h.hysteresis);
        }
    }
    std::sort(out.hysteresis.begin(), out.hysteresis.end(), [](const HysteresisResult &a, const HysteresisResult &b) {
        return a.cycle != b.cycle ? a.cycle < b.cycle : a.point < b.point;
    });

    const QHash<int, double> spread = repeatabilities(out.readings);
    for (qsizetype i = 0, k = 0; i < order.size(); ++i) {
        if (!placed[i])
            continue;
        const PointRecord &rec = *placed[i];
        ReadingResult &r = out.readings[k++];
        const int key = r.step.point * 2 + (r.step.direction == Direction::Down ? 1 : 0);
        const std::optional<double> repeat = spread.contains(key) ? std::optional(spread.value(key)) : std::nullopt;
        r.uncertainty = uncertaintyBudget(standard.permissibleErrorIn(r.point, gauge.range.unit), gauge.resolution,
                                          convertPressure(rec.standardSpread, standard.range.unit, gauge.range.unit),
                                          rec.standardCount, repeat);
    }

    for (const Failure &f : out.failures) {
        if (!out.decisive || f.ratio > out.decisive->ratio)
            out.decisive = f;
    }
    out.complete = out.readings.size() == order.size();
    out.verdict = !out.failures.isEmpty() ? Verdict::Fail : out.complete ? Verdict::Pass : Verdict::Incomplete;
    return out;
}

} // namespace yltx
