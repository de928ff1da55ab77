// One run of a calibration as a table of its steps and their figures.
#include "windows/CalibrationPointsModel.h"

#include "convert/PressureFactors.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <cmath>

namespace yltx {

namespace {

QColor overColor()
{
    return {0xF8, 0xC8, 0xC8};
}

QColor withinColor()
{
    return {0xD4, 0xF0, 0xD4};
}

QColor currentColor()
{
    return {0xFF, 0xF3, 0xB0};
}

const CalibrationRun &runOf(const Calibration &c, RunKind kind)
{
    return kind == RunKind::AsLeft && c.asLeft ? *c.asLeft : c.asFound;
}

} // namespace

CalibrationPointsModel::CalibrationPointsModel(QObject *parent) : QAbstractTableModel(parent) {}

void CalibrationPointsModel::show(const Calibration &calibration, RunKind kind, std::optional<RunStep> current)
{
    beginResetModel();
    m_calibration = calibration;
    m_kind = kind;
    m_current = current;
    m_result = m_calibration.judge(kind);
    m_figures.emplace(m_calibration);
    m_order = runOrder(m_calibration.procedure);
    m_records.fill(-1, m_order.size());
    m_readings.fill(-1, m_order.size());
    m_hysteresis.fill(-1, m_order.size());
    const QList<PointRecord> &records = runOf(m_calibration, kind).records;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (const qsizetype row = m_order.indexOf(records[i].step); row >= 0)
            m_records[row] = i;
    }
    for (qsizetype i = 0; i < m_result.readings.size(); ++i) {
        if (const qsizetype row = m_order.indexOf(m_result.readings[i].step); row >= 0)
            m_readings[row] = i;
    }
    for (qsizetype i = 0; i < m_result.hysteresis.size(); ++i) {
        const HysteresisResult &h = m_result.hysteresis[i];
        if (const qsizetype row = m_order.indexOf(RunStep{h.cycle, h.point, Direction::Down}); row >= 0)
            m_hysteresis[row] = i;
    }
    endResetModel();
}

const ReadingResult *CalibrationPointsModel::readingAt(int row) const
{
    if (row < 0 || row >= m_readings.size() || m_readings[row] < 0)
        return nullptr;
    return &m_result.readings[m_readings[row]];
}

int CalibrationPointsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int CalibrationPointsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const Judged *CalibrationPointsModel::judgedAt(int row, int column) const
{
    const ReadingResult *r = readingAt(row);
    switch (column) {
    case ColError:
    case ColErrorPercent:
        return r ? &r->error : nullptr;
    case ColTapShift:
        return r && r->tapShift.isKnown() ? &r->tapShift : nullptr;
    case ColHysteresis:
        return m_hysteresis[row] >= 0 ? &m_result.hysteresis[m_hysteresis[row]].hysteresis : nullptr;
    default:
        return nullptr;
    }
}

QString CalibrationPointsModel::text(int row, int column) const
{
    const RunStep &s = m_order[row];
    const CalibrationFigures &f = *m_figures;
    const double point = m_calibration.procedure.points[s.point];
    const qsizetype recordAt = m_records[row];
    const PointRecord *rec = recordAt >= 0 ? &runOf(m_calibration, m_kind).records[recordAt] : nullptr;
    const ReadingResult *r = readingAt(row);
    const Judged *j = judgedAt(row, column);
    switch (column) {
    case ColCycle:
        return QString::number(s.cycle);
    case ColPoint:
        return QString::number(point, 'g', 10);
    case ColDirection:
        return directionName(s.direction);
    case ColStandard:
        return r ? f.pressure(r->standard) : QString();
    case ColReading:
        return rec ? f.pressure(rec->reading) : QString();
    case ColAfterTap:
        return rec && m_calibration.procedure.tapped ? f.pressure(rec->readingAfterTap) : QString();
    case ColError:
        return j ? f.signedPressure(j->value) : QString();
    case ColErrorPercent:
        return r ? CalibrationFigures::percent(r->errorPercentOfSpan) : QString();
    case ColLimit:
        return f.plusMinus(m_calibration.gauge.accuracy.permissibleError(point, m_calibration.gauge.range));
    case ColHysteresis:
    case ColTapShift:
        return j ? f.pressure(j->value) : QString();
    case ColUncertainty:
        return r ? CalibrationFigures::significant(r->uncertainty.expanded, 2) : QString();
    default:
        return {};
    }
}

QVariant CalibrationPointsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size() || index.column() >= ColumnCount)
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool current = m_current && *m_current == m_order[row];
    const Judged *j = judgedAt(row, column);
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::TextAlignmentRole:
        return int((column == ColDirection ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (j)
            return QBrush(j->passed ? withinColor() : overColor());
        return current ? QVariant(QBrush(currentColor())) : QVariant();
    case Qt::FontRole: {
        if (!current && !(j && !j->passed))
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::ToolTipRole:
        if (!j)
            return {};
        return tr("允许值 %1 %2：%3")
            .arg(column == ColError || column == ColErrorPercent ? m_figures->plusMinus(j->limit)
                                                                 : m_figures->pressure(j->limit),
                 pressureSymbol(m_calibration.gauge.range.unit),
                 verdictName(j->passed ? Verdict::Pass : Verdict::Fail));
    default:
        return {};
    }
}

QVariant CalibrationPointsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr const char *kTitles[ColumnCount] = {
        QT_TR_NOOP("循环"),     QT_TR_NOOP("检定点"),   QT_TR_NOOP("方向"),     QT_TR_NOOP("标准器"),
        QT_TR_NOOP("被检示值"), QT_TR_NOOP("轻敲后"),   QT_TR_NOOP("示值误差"), QT_TR_NOOP("误差 %FS"),
        QT_TR_NOOP("允许误差"), QT_TR_NOOP("回程误差"), QT_TR_NOOP("轻敲位移"), QT_TR_NOOP("U (k=2)")};
    if (section < 0 || section >= ColumnCount)
        return {};
    return tr(kTitles[section]);
}

} // namespace yltx
