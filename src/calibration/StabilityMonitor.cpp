// The standard's stability over a moving window of its live readings.
#include "calibration/StabilityMonitor.h"

#include "analysis/Statistics.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace yltx {

QString StabilityRule::validate() const
{
    if (!std::isfinite(maxChange) || !(maxChange > 0))
        return QCoreApplication::translate("yltx::StabilityMonitor", "稳定判据的变化量须大于 0，请重新输入。");
    if (windowMs <= 0)
        return QCoreApplication::translate("yltx::StabilityMonitor", "稳定判据的时间须大于 0 秒，请重新输入。");
    return {};
}

double StableWindow::standardDeviationOfMean() const
{
    return count > 1 ? stddev / std::sqrt(double(count)) : 0.0;
}

StabilityMonitor::StabilityMonitor(const StabilityRule &rule) : m_rule(rule) {}

void StabilityMonitor::setRule(const StabilityRule &rule)
{
    m_rule = rule;
    trim();
}

void StabilityMonitor::add(qint64 ms, double value)
{
    if (std::isnan(value) || (!m_t.empty() && double(ms) < m_t.back())) {
        reset();
        if (std::isnan(value))
            return;
    }
    m_t.push_back(double(ms));
    m_v.push_back(value);
    trim();
}

void StabilityMonitor::reset()
{
    m_t.clear();
    m_v.clear();
}

// Keeps the readings since the last one at or before the window's start.
void StabilityMonitor::trim()
{
    if (m_t.empty())
        return;
    const double start = m_t.back() - double(m_rule.windowMs);
    std::size_t drop = 0;
    while (drop + 1 < m_t.size() && m_t[drop + 1] <= start)
        ++drop;
    m_t.erase(m_t.begin(), m_t.begin() + std::ptrdiff_t(drop));
    m_v.erase(m_v.begin(), m_v.begin() + std::ptrdiff_t(drop));
}

StableWindow StabilityMonitor::window() const
{
    StableWindow w;
    if (m_t.empty())
        return w;
    const ChannelStats s = channelStats(m_t.data(), m_v.data(), 0, m_t.size());
    w.count = int(s.count);
    w.mean = s.mean;
    w.stddev = s.stddev;
    w.change = s.max - s.min;
    w.fromMs = qint64(m_t.front());
    w.toMs = qint64(m_t.back());
    const bool covered = m_rule.windowMs > 0 && m_t.back() - m_t.front() >= double(m_rule.windowMs);
    // "Moved less than": a change equal to the set amount (within rounding) is not stable.
    const double tol = 1e-9 * std::max({std::fabs(s.max), std::fabs(s.min), m_rule.maxChange});
    w.stable = covered && w.change < m_rule.maxChange - tol;
    return w;
}

} // namespace yltx
