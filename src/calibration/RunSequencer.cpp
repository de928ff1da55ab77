// The order of a run's steps and their records.
#include "calibration/RunSequencer.h"

#include <QCoreApplication>
#include <cmath>

namespace yltx {

namespace {

} // namespace

double PointRecord::countedReading() const
{
    return std::isnan(readingAfterTap) ? reading : readingAfterTap;
}

bool PointRecord::operator==(const PointRecord &other) const
{
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return step == other.step && same(standard, other.standard) && same(standardSpread, other.standardSpread) &&
           standardCount == other.standardCount && same(reading, other.reading) &&
           same(readingAfterTap, other.readingAfterTap) && recordedAt == other.recordedAt;
}

QList<RunStep> runOrder(const Procedure &procedure)
{
    QList<RunStep> out;
    const int n = int(procedure.points.size());
    for (int c = 1; c <= procedure.cycles; ++c) {
        for (int i = 0; i < n; ++i)
            out.append({c, i, Direction::Up});
        for (int i = n - 1; i >= 0; --i)
            out.append({c, i, Direction::Down});
    }
    return out;
}

QString validateRecord(const PointRecord &record, const Procedure &procedure)
{
    if (record.step.cycle < 1 || record.step.cycle > procedure.cycles || record.step.point < 0 ||
        record.step.point >= procedure.points.size())
        return QCoreApplication::translate("yltx::RunSequencer",
                                           "这一步不在本次检定的步骤中：请按检定点和循环次数选择。");
    if (!std::isfinite(record.standard))
        return QCoreApplication::translate("yltx::RunSequencer", "没有标准器的稳定读数：请等待标准器稳定后再记录。");
    if (!(record.standardSpread >= 0) || record.standardCount < 0)
        return QCoreApplication::translate("yltx::RunSequencer",
                                           "标准器读数的分散性无效：请等待标准器重新稳定后再记录。");
    if (!std::isfinite(record.reading))
        return procedure.tapped ? QCoreApplication::translate("yltx::RunSequencer", "请输入被检表轻敲前的读数。")
                                : QCoreApplication::translate("yltx::RunSequencer", "请输入被检表的读数。");
    if (procedure.tapped && !std::isfinite(record.readingAfterTap))
        return QCoreApplication::translate("yltx::RunSequencer", "请输入被检表轻敲后的读数。");
    if (!procedure.tapped && !std::isnan(record.readingAfterTap))
        return QCoreApplication::translate("yltx::RunSequencer", "此被检表不轻敲：不应有轻敲后的读数。");
    return {};
}

RunSequencer::RunSequencer(Procedure procedure)
    : m_procedure(std::move(procedure)), m_order(runOrder(m_procedure)), m_records(m_order.size())
{
}

std::optional<RunStep> RunSequencer::current() const
{
    if (m_repeat)
        return m_repeat;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        if (!m_records[i])
            return m_order[i];
    }
    return std::nullopt;
}

double RunSequencer::target() const
{
    const std::optional<RunStep> step = current();
    return step ? m_procedure.points[step->point] : std::nan("");
}

bool RunSequencer::isComplete() const
{
    return !current().has_value();
}

int RunSequencer::recordedCount() const
{
    int n = 0;
    for (const std::optional<PointRecord> &r : m_records)
        n += r ? 1 : 0;
    return n;
}

QString RunSequencer::record(PointRecord record)
{
    const std::optional<RunStep> step = current();
    if (!step)
        return QCoreApplication::translate("yltx::RunSequencer", "本轮检定已完成，没有要记录的检定点。");
    record.step = *step;
    const QString problem = validateRecord(record, m_procedure);
    if (!problem.isEmpty())
        return problem;
    std::optional<PointRecord> &slot = m_records[positionOf(*step)];
    if (slot)
        m_replaced.append(*slot);
    slot = record;
    m_repeat.reset();
    return {};
}

QString RunSequencer::repeat(const RunStep &step)
{
    const qsizetype at = positionOf(step);
    if (at < 0)
        return QCoreApplication::translate("yltx::RunSequencer",
                                           "这一步不在本次检定的步骤中：请按检定点和循环次数选择。");
    if (!m_records[at])
        return QCoreApplication::translate("yltx::RunSequencer", "这一步还没有记录，无需重复：按顺序检定即可。");
    m_repeat = step;
    return {};
}

void RunSequencer::cancelRepeat()
{
    m_repeat.reset();
}

QList<PointRecord> RunSequencer::records() const
{
    QList<PointRecord> out;
    for (const std::optional<PointRecord> &r : m_records) {
        if (r)
            out.append(*r);
    }
    return out;
}

std::optional<PointRecord> RunSequencer::recordAt(const RunStep &step) const
{
    const qsizetype at = positionOf(step);
    return at < 0 ? std::nullopt : m_records[at];
}

qsizetype RunSequencer::positionOf(const RunStep &step) const
{
    return m_order.indexOf(step);
}

} // namespace yltx
