#pragma once
// One run of a calibration as a table: every step of the procedure in the
// run's order, recorded or not, with the figures the judgement gives for
// what is recorded, each coloured against its limit.

#include "calibration/Calibration.h"
#include "report/CalibrationFigures.h"

#include <QAbstractTableModel>

#include <optional>

namespace yltx {

// Rows: the run's steps (runOrder). Columns: cycle, point, direction, the
// standard's value, the gauge's reading (before tapping for a tapped gauge)
// and after tapping, the error in the range's unit and in % of span, the
// permissible error, the hysteresis (on the down reading that completes
// it), the tap shift and the expanded uncertainty. Every figure is the
// judgement's (Calibration::judge), written as the calibration's documents
// write it (CalibrationFigures); a figure over its limit is red, one within
// it green, and its tooltip names the limit. The step to record next is
// shown in bold on a yellow ground.
class CalibrationPointsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColCycle,
        ColPoint,
        ColDirection,
        ColStandard,
        ColReading,
        ColAfterTap,
        ColError,
        ColErrorPercent,
        ColLimit,
        ColHysteresis,
        ColTapShift,
        ColUncertainty,
        ColumnCount
    };

    explicit CalibrationPointsModel(QObject *parent = nullptr);

    // Shows the run `kind` of calibration (the as-left run must be there for
    // AsLeft); `current` is the step to record next (none when complete).
    void show(const Calibration &calibration, RunKind kind, std::optional<RunStep> current);
    const RunResult &result() const { return m_result; }
    RunKind kind() const { return m_kind; }

    // The step of a row, and the row of a step (-1 when not in the run).
    RunStep stepAt(int row) const { return m_order.value(row); }
    int rowOf(const RunStep &step) const { return int(m_order.indexOf(step)); }
    // The judged reading at a row; nullptr when the step is not recorded.
    const ReadingResult *readingAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString text(int row, int column) const;
    // The figure a judged column shows at a row (nullptr: none there).
    const Judged *judgedAt(int row, int column) const;

    Calibration m_calibration;
    RunKind m_kind = RunKind::AsFound;
    RunResult m_result;
    QList<RunStep> m_order;
    QList<qsizetype> m_records;    // by row: index into the run's records, -1 when not recorded
    QList<qsizetype> m_readings;   // by row: index into m_result.readings, -1 when none
    QList<qsizetype> m_hysteresis; // by row: index into m_result.hysteresis, -1 when none
    std::optional<RunStep> m_current;
    std::optional<CalibrationFigures> m_figures;
};

} // namespace yltx
