// A hold test judged on a live recording while it runs.
#include "live/LiveHoldTest.h"

#include "analysis/Statistics.h"
#include "convert/Significant.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace yltx::live {

bool LiveHoldTest::start(const HoldCriterion &criterion, double startMs, double durationMs, double stabiliseMs,
                         QString *error)
{
    if (!(durationMs > 0) || !(stabiliseMs >= 0) || !(stabiliseMs < durationMs) || !std::isfinite(durationMs)) {
        if (error)
            *error = tr("保压时长须大于稳定时间。");
        return false;
    }
    if (!(criterion.value >= 0) || !std::isfinite(criterion.value)) {
        if (error)
            *error = tr("允许压降必须是不小于 0 的数值。");
        return false;
    }
    m_criterion = criterion;
    m_span = HoldSpan{startMs, startMs + durationMs, stabiliseMs};
    m_unit.clear();
    m_t.clear();
    m_p.clear();
    m_decimals = 0;
    m_result = HoldResult{};
    m_abortReason.clear();
    m_state = State::Running;
    return true;
}

void LiveHoldTest::add(double timeMs, double pressure, const QString &unit)
{
    if (m_state != State::Running || !std::isfinite(pressure) || timeMs < m_span.start || timeMs > m_span.end)
        return;
    if (m_unit.isEmpty()) {
        m_unit = unit;
    } else if (unit != m_unit) {
        abort(tr("压力单位在保压期间由 %1 改为 %2").arg(m_unit, unit));
        return;
    }
    // The readings come in time order; one out of order is left out rather
    // than judged in the wrong place.
    if (!m_t.empty() && timeMs < m_t.back())
        return;
    m_t.push_back(timeMs);
    m_p.push_back(pressure);
    if (timeMs >= m_span.start + m_span.stabiliseMs) // judged, as the verdict's figures are
        m_decimals = std::max(m_decimals, decimalsOf(pressure));
}

bool LiveHoldTest::finishIfDue(double nowMs)
{
    if (m_state != State::Running || nowMs < m_span.end)
        return false;
    m_result = runHoldTest(m_t.data(), m_p.data(), nullptr, m_t.size(), m_unit, m_span, m_criterion);
    m_state = State::Finished;
    // The readings are judged; they are not needed any more.
    m_t = {};
    m_p = {};
    return true;
}

void LiveHoldTest::abort(const QString &why)
{
    if (m_state != State::Running)
        return;
    m_abortReason = why;
    m_state = State::Aborted;
    m_t = {};
    m_p = {};
}

// Readings at or after the end of the stabilisation time. With start 0, stabilisation 60000 and
// times 30000, 60000 and 90000 the result is 2.
qint64 LiveHoldTest::judged() const
{
    const double from = m_span.start + m_span.stabiliseMs;
    return qint64(m_t.end() - std::lower_bound(m_t.begin(), m_t.end(), from));
}

double LiveHoldTest::startPressure() const
{
    const double from = m_span.start + m_span.stabiliseMs;
    const auto it = std::lower_bound(m_t.begin(), m_t.end(), from);
    return it == m_t.end() ? kNoValue : m_p[size_t(it - m_t.begin())];
}

double LiveHoldTest::dropSoFar() const
{
    const double p0 = startPressure();
    // A start pressure exists only if a reading was stored, so m_p.back() has an element here.
    return hasValue(p0) ? p0 - m_p.back() : kNoValue;
}

qint64 LiveHoldTest::remainingMs(double nowMs) const
{
    if (m_state != State::Running)
        return 0;
    // Rounded up so that 0 appears only when the test is due: 0.4 ms left gives 1.
    return std::max<qint64>(0, qint64(std::ceil(m_span.end - nowMs)));
}

QString LiveHoldTest::summary() const
{
    const QString span = tr("保压测试 %1 至 %2（稳定 %3 min），判据 %4")
                             .arg(formatWallClock(m_span.start), formatWallClock(m_span.end),
                                  QString::number(m_span.stabiliseMs / 60000.0, 'g', 6), m_criterion.describe());
    switch (m_state) {
    case State::Idle:
    case State::Running:
        return {};
    case State::Aborted:
        return span + tr("：未完成（%1）").arg(m_abortReason);
    case State::Finished:
        break;
    }
    const HoldResult &r = m_result;
    if (!r.ok)
        return span + tr("：无法判定（%1）").arg(r.error);
    const HoldFigureTexts f = holdFigureTexts(r);
    return span + tr("：起始压力 %1 %2，结束压力 %3 %2，压降 %4 %2（允许 %5 %2），%6")
                      .arg(f.startPressure, r.unit, f.endPressure, f.drop, f.allowedDrop, r.verdictText());
}

} // namespace yltx::live
