#pragma once
// What the archive keeps of calibrations, as its callers see it: a
// calibration stored whole with what the archive gave it, a line of the list,
// the list's filters, and an entry of the instrument register (every gauge
// ever calibrated, with its last calibration). The reads and stores are
// Archive's (ArchiveCalibrations.cpp, ArchiveCalibrationRead.cpp).

#include "calibration/Calibration.h"

#include <QDate>
#include <QString>

#include <optional>

namespace yltx {

// A calibration as the archive holds it.
struct StoredCalibration
{
    qint64 id = 0;
    QString uuid; // the same wherever the archive is copied
    // Whole: both gauges, the procedure, the runs with every record (and the
    // records a repeat replaced), who, when, and the certificate number the
    // archive gave it.
    Calibration calibration;
    // As judged when it was stored: the last run's verdict and, when it
    // failed, the failure it names (of that run). A stored calibration is
    // never Incomplete.
    Verdict verdict = Verdict::Incomplete;
    std::optional<Failure> failure;
    QDate dueDate; // calibration.due()
};

// One calibration in a list: who was calibrated when, its verdict and
// certificate, without its runs.
struct CalibrationSummary
{
    qint64 id = 0;
    QString uuid;
    QString certificateNumber;
    QDate calibratedOn;
    QDate dueDate;
    int dueMonths = 0;
    QDateTime startedAt;
    QDateTime finishedAt;
    QString operatorName;
    Verdict verdict = Verdict::Incomplete;
    std::optional<Failure> failure; // in the gauge's unit (range.unit)
    bool adjusted = false;          // has an as-left run
    GaugeKind kind = GaugeKind::Pointer;
    QString maker;
    QString model;
    QString serial;
    PressureRange range;

    // Days from `today` to the due date: negative once it has passed.
    qint64 daysUntilDue(const QDate &today) const { return today.daysTo(dueDate); }
    // Due before `today` (a gauge due today is not overdue yet).
    bool isOverdue(const QDate &today) const { return dueDate < today; }
};

// Which calibrations a list gives, or which gauges the register gives. The
// due filters look at the last calibration of each gauge (a gauge is known
// by its model and serial number): an earlier one is followed by it and no
// longer says when the gauge is due. Given both, a calibration passes when
// it is due within the days or overdue.
struct CalibrationFilter
{
    QString serial;                   // the gauge's serial number (编号), exactly; empty: any
    std::optional<int> dueWithinDays; // due from `today` to `today` + N days, not yet overdue
    bool overdue = false;             // due before `today`
    QDate today;                      // the day the due filters count from; invalid: the computer's date

    // Empty when the filter can be used, otherwise what to change.
    QString validate() const;
    // today, or the computer's date when it is not set.
    QDate day() const;
};

// A gauge of the instrument register: its last calibration (newest by the
// date calibrated, then by when it started) and how often it was calibrated.
struct RegisterEntry
{
    CalibrationSummary last;
    int calibrationCount = 0;
};

} // namespace yltx
