// A hold test across the gauges of a running group recording (see
// GroupHoldTest.h).
#include "live/GroupHoldTest.h"

#include "analysis/Statistics.h"
#include "archive/ReadingSeries.h"
#include "live/GroupRecording.h"
#include "live/LiveRules.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

namespace yltx::live {

GroupHoldTest::GroupHoldTest(GroupRecording &recording, QObject *parent) : QObject(parent), m_recording(recording)
{
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &GroupHoldTest::checkDue);
}

GroupHoldTest::~GroupHoldTest() = default;

double GroupHoldTest::nowMs() const
{
    return wallClockMs(QDateTime::currentDateTime());
}

bool GroupHoldTest::start(const QList<HoldCriterion> &criteria, double durationMs, double stabiliseMs, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_running)
        return fail(tr("保压测试已在进行。"));
    const qsizetype n = m_recording.memberCount();
    if (!m_recording.isRunning() || n == 0)
        return fail(tr("在正在进行的多台仪表记录上才能开始保压测试。"));
    if (criteria.size() != 1 && criteria.size() != n)
        return fail(tr("判据须为一条（各仪表相同）或每台仪表一条（%1 条）。").arg(n));
    const double now = nowMs();
    std::vector<LiveHoldTest> tests(static_cast<size_t>(n));
    for (qsizetype m = 0; m < n; ++m) {
        QString why;
        const HoldCriterion &c = criteria.size() == 1 ? criteria.first() : criteria[m];
        if (!tests[size_t(m)].start(c, now, durationMs, stabiliseMs, &why))
            return fail(criteria.size() == 1 ? why : tr("仪表 %1：%2").arg(m_recording.gaugeOf(m) + 1).arg(why));
    }
    m_tests = std::move(tests);
    m_over.assign(size_t(n), false);
    m_noteErrors.clear();
    m_verdict = Verdict::Running;
    m_running = true;
    m_links = {connect(&m_recording, &GroupRecording::readingTaken, this, &GroupHoldTest::onReading),
               connect(&m_recording, &GroupRecording::memberEnded, this, [this](qsizetype m) {
                   // A member whose recording ended has no more readings coming.
                   if (m_running && m < memberCount() && m_tests[size_t(m)].isRunning()) {
                       if (!m_tests[size_t(m)].finishIfDue(nowMs()))
                           m_tests[size_t(m)].abort(tr("记录已结束"));
                       memberOver(m);
                   }
               })};
    // The end is checked when it falls due, whether or not readings come.
    m_due.start(int(std::ceil(durationMs)) + 1);
    return true;
}

void GroupHoldTest::onReading(qsizetype m, const StampedReading &r)
{
    if (!m_running || m >= memberCount() || !r.stored)
        return;
    LiveHoldTest &t = m_tests[size_t(m)];
    t.add(wallClockMs(r.time), r.value, r.shown.unit);
    if (!t.isRunning()) {
        memberOver(m); // ended by the reading (its unit changed)
        return;
    }
    if (t.finishIfDue(nowMs()))
        memberOver(m);
}

void GroupHoldTest::checkDue()
{
    if (!m_running)
        return;
    const double now = nowMs();
    qint64 left = 0;
    for (qsizetype m = 0; m < memberCount() && m_running; ++m) {
        LiveHoldTest &t = m_tests[size_t(m)];
        if (t.finishIfDue(now))
            memberOver(m);
        else if (t.isRunning())
            left = std::max(left, t.remainingMs(now));
    }
    // The timer's clock and the wall clock may differ by a little.
    if (m_running)
        m_due.start(int(std::max<qint64>(1, left)));
}

void GroupHoldTest::stop(const QString &why)
{
    if (!m_running)
        return;
    for (qsizetype m = 0; m < memberCount(); ++m) {
        if (m_tests[size_t(m)].isRunning()) {
            m_tests[size_t(m)].abort(why);
            memberOver(m);
        }
    }
}

void GroupHoldTest::memberOver(qsizetype m)
{
    if (m_over[size_t(m)])
        return;
    m_over[size_t(m)] = true;
    Q_EMIT memberFinished(m);
    for (const bool over : m_over) {
        if (!over)
            return;
    }
    conclude();
}

bool GroupHoldTest::memberPassed(qsizetype m) const
{
    const LiveHoldTest &t = m_tests.at(size_t(m));
    return t.state() == LiveHoldTest::State::Finished && t.result().ok && t.result().passed;
}

QList<qsizetype> GroupHoldTest::failing() const
{
    QList<qsizetype> out;
    for (qsizetype m = 0; m < memberCount(); ++m) {
        if (!memberPassed(m))
            out.append(m);
    }
    return out;
}

QString GroupHoldTest::summary() const
{
    if (m_verdict == Verdict::Running)
        return {};
    const QList<GroupMemberOutcome> members = m_recording.outcomes();
    const auto name = [&](qsizetype m) {
        const qsizetype gauge = m_recording.gaugeOf(m);
        const QString port = m < members.size() ? members[m].port : QString();
        return port.isEmpty() ? tr("仪表 %1").arg(gauge + 1) : tr("仪表 %1（%2）").arg(gauge + 1).arg(port);
    };
    const QString head = tr("多台仪表保压测试（%1 台）").arg(memberCount());
    if (m_verdict == Verdict::Passed)
        return head + tr("：全部合格");
    QStringList named;
    for (const qsizetype m : failing()) {
        const LiveHoldTest &t = m_tests[size_t(m)];
        QString why;
        if (t.state() == LiveHoldTest::State::Aborted)
            why = tr("未完成：%1").arg(t.abortReason());
        else if (!t.result().ok)
            why = tr("无法判定：%1").arg(t.result().error);
        else {
            // The figures as the gauge's own outcome writes them.
            const HoldFigureTexts f = holdFigureTexts(t.result());
            why = tr("压降 %1 %2，允许 %3 %2").arg(f.drop, t.result().unit, f.allowedDrop);
        }
        named << name(m) + tr("（%1）").arg(why);
    }
    return head + tr("：不合格，未通过的仪表：%1").arg(named.join(tr("；")));
}

void GroupHoldTest::conclude()
{
    m_running = false;
    m_due.stop();
    for (const QMetaObject::Connection &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_verdict = failing().isEmpty() ? Verdict::Passed : Verdict::Failed;
    // Each member's outcome in its own note, as for one gauge; the group's
    // in the group's.
    for (qsizetype m = 0; m < memberCount(); ++m) {
        QString why;
        if (!m_recording.recording(m).appendToNote(m_tests[size_t(m)].summary(), &why))
            m_noteErrors << tr("仪表 %1：%2").arg(m_recording.gaugeOf(m) + 1).arg(why);
    }
    QString why;
    if (!m_recording.appendToGroupNote(summary(), &why))
        m_noteErrors << why;
    Q_EMIT finished(m_verdict);
}

} // namespace yltx::live
