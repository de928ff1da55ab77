// A calibration's runs, verdict and due date.
#include "calibration/Calibration.h"

#include <QCoreApplication>

namespace yltx {

QString runKindName(RunKind kind)
{
    return kind == RunKind::AsFound ? QCoreApplication::translate("yltx::Calibration", "调整前")
                                    : QCoreApplication::translate("yltx::Calibration", "调整后");
}

CalibrationRun CalibrationRun::of(RunKind kind, const RunSequencer &sequencer)
{
    return {kind, sequencer.records(), sequencer.replaced()};
}

RunResult Calibration::judge(RunKind kind) const
{
    if (kind == RunKind::AsLeft && !asLeft) {
        RunResult none;
        none.problem = QCoreApplication::translate("yltx::Calibration", "这次检定没有调整后的一轮。");
        return none;
    }
    const CalibrationRun &run = kind == RunKind::AsLeft ? *asLeft : asFound;
    return judgeRun(gauge, standard, procedure, run.records);
}

Verdict Calibration::verdict() const
{
    const RunResult r = judge(asLeft ? RunKind::AsLeft : RunKind::AsFound);
    return r.problem.isEmpty() ? r.verdict : Verdict::Incomplete;
}

QDate Calibration::due() const
{
    return dueDate(calibratedOn, dueMonths);
}

QString Calibration::validate() const
{
    if (asFound.kind != RunKind::AsFound || (asLeft && asLeft->kind != RunKind::AsLeft))
        return QCoreApplication::translate("yltx::Calibration", "两轮的次序不对：先调整前，后调整后。");
    for (const RunKind kind : {RunKind::AsFound, RunKind::AsLeft}) {
        if (kind == RunKind::AsLeft && !asLeft)
            break;
        const RunResult r = judge(kind);
        if (!r.problem.isEmpty())
            return QStringLiteral("%1：%2").arg(runKindName(kind), r.problem);
    }
    return {};
}

} // namespace yltx
