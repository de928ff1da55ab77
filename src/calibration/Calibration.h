#pragma once
// A calibration as a whole: the two gauges, the procedure, the standard's
// stability rule, the as-found run and, after an adjustment, the as-left run
// over the same points, with who, where, when and the certificate. What the
// window keeps, the archive stores and the reports print.
//
// The calibration's verdict is that of its last run: the as-left run's when
// there is one (the gauge as it is handed back), otherwise the as-found's.

#include "calibration/CertificateNumber.h"
#include "calibration/Instruments.h"
#include "calibration/Procedure.h"
#include "calibration/RunJudgement.h"
#include "calibration/RunSequencer.h"
#include "calibration/StabilityMonitor.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <limits>
#include <optional>

namespace yltx {

enum class RunKind
{
    AsFound, // as the gauge came in
    AsLeft   // after an adjustment
};
// 调整前 / 调整后.
QString runKindName(RunKind kind);

struct CalibrationRun
{
    RunKind kind = RunKind::AsFound;
    QList<PointRecord> records;  // the records judged, in the run's order
    QList<PointRecord> replaced; // records a repeat replaced, oldest first

    // The run as a sequencer holds it.
    static CalibrationRun of(RunKind kind, const RunSequencer &sequencer);
};

struct Calibration
{
    GaugeUnderTest gauge;
    StandardGauge standard;
    Procedure procedure;
    StabilityRule stability;
    CalibrationRun asFound;
    std::optional<CalibrationRun> asLeft;

    QString operatorName;
    double temperature = std::numeric_limits<double>::quiet_NaN(); // °C
    double humidity = std::numeric_limits<double>::quiet_NaN();    // % RH
    QDateTime startedAt;
    QDateTime finishedAt;
    QDate calibratedOn;
    int dueMonths = kDefaultDueMonths;
    QString certificateNumber;

    RunResult judge(RunKind kind) const;
    // The last run's verdict.
    Verdict verdict() const;
    // calibratedOn + dueMonths (dueDate).
    QDate due() const;
    // Empty when both runs (the as-left one if there is one) can be judged;
    // otherwise why not.
    QString validate() const;
};

} // namespace yltx
