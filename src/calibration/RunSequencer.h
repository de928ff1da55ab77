#pragma once
// One run of a calibration point by point: which point and direction is
// next, the record of each, a point taken again, and when the run is done.
//
// The steps go cycle by cycle, up through the points and then down. A step
// already recorded may be asked for again (repeat): it becomes the next step
// until it is recorded; the new record replaces the earlier one, which is
// kept, in the order replaced, as the run's history (replaced()) — a record
// of what was read, never used for the judgement. After it the run goes on
// with the first step still without a record.

#include "calibration/Procedure.h"

#include <QDateTime>
#include <QList>

#include <limits>
#include <optional>

namespace yltx {

struct RunStep
{
    int cycle = 1; // 1..cycles
    int point = 0; // index into the procedure's points
    Direction direction = Direction::Up;

    bool operator==(const RunStep &) const = default;
};

// What was read at one step.
struct PointRecord
{
    RunStep step;
    // The standard's value in its own unit: the mean of its stable window,
    // with the standard deviation of the readings in that window and their
    // number (0 when not known, as for an imported run).
    double standard = std::numeric_limits<double>::quiet_NaN();
    double standardSpread = 0;
    int standardCount = 0;
    // The tested gauge's reading in its range's unit: before tapping for a
    // tapped gauge, with the reading after tapping beside it (NaN otherwise).
    double reading = std::numeric_limits<double>::quiet_NaN();
    double readingAfterTap = std::numeric_limits<double>::quiet_NaN();
    QDateTime recordedAt; // invalid when not known

    // The reading the error is judged by: after tapping when there is one.
    double countedReading() const;
    // Field for field, a missing reading (NaN) equal to a missing reading.
    bool operator==(const PointRecord &other) const;
};

// Every step of a run of `procedure`, in order.
QList<RunStep> runOrder(const Procedure &procedure);

// Empty when `record` may be recorded in a run of `procedure`, otherwise what
// is missing and what to do.
QString validateRecord(const PointRecord &record, const Procedure &procedure);

class RunSequencer
{
public:
    explicit RunSequencer(Procedure procedure);

    const Procedure &procedure() const { return m_procedure; }
    const QList<RunStep> &order() const { return m_order; }

    // The step to record next; nullopt when the run is complete.
    std::optional<RunStep> current() const;
    // The nominal pressure of the current step (NaN when complete).
    double target() const;
    bool isComplete() const;
    int recordedCount() const;

    // Records at the current step (the record's own step is set to it).
    // Empty when recorded; otherwise why not, and nothing changes.
    QString record(PointRecord record);
    // Asks for a recorded step again. Empty when done; otherwise why not.
    QString repeat(const RunStep &step);
    // Drops a pending repeat: the earlier record stays.
    void cancelRepeat();
    std::optional<RunStep> pendingRepeat() const { return m_repeat; }

    // The records in the run's order (only the steps recorded).
    QList<PointRecord> records() const;
    std::optional<PointRecord> recordAt(const RunStep &step) const;
    // Records replaced by a repeat, oldest first.
    const QList<PointRecord> &replaced() const { return m_replaced; }

private:
    qsizetype positionOf(const RunStep &step) const;

    Procedure m_procedure;
    QList<RunStep> m_order;
    QList<std::optional<PointRecord>> m_records; // by position in m_order
    QList<PointRecord> m_replaced;
    std::optional<RunStep> m_repeat;
};

} // namespace yltx
