#pragma once
// A hold test across the gauges of a running group recording: each gauge
// judged on its own, the group passing only when every gauge passes.

#include "analysis/HoldTest.h"
#include "live/LiveHoldTest.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

namespace yltx::live {

class GroupRecording;
struct StampedReading;

// A pressure-hold test on every member of a running group recording at
// once: one LiveHoldTest per member, over the same span, judging the
// readings that member's recording stores, by the same criterion or by each
// member's own. The group passes only when every member's test ends with a
// pass; a member that fails, cannot be judged (too few readings, its gauge
// away) or is cut short makes the group fail, and is named. Once every
// member's test is over (its time is up, the recording ended, or stop()),
// each member's outcome goes into its recording's note and the group's
// outcome, naming the failing gauges, into the group's note. Times are the
// readings' wall clock in milliseconds, as for a single gauge.
class GroupHoldTest : public QObject
{
    Q_OBJECT
public:
    enum class Verdict
    {
        Running,
        Passed, // every gauge passed
        Failed  // at least one gauge did not pass (failing() names them)
    };
    Q_ENUM(Verdict)

    explicit GroupHoldTest(GroupRecording &recording, QObject *parent = nullptr);
    ~GroupHoldTest() override;

    // Starts on the running recording now. criteria holds one criterion for
    // every member, or one per member in the members' order. False with the
    // reason (nothing starts) when the recording does not run, the criteria
    // do not match the members, or the span is not one (see LiveHoldTest).
    bool start(const QList<HoldCriterion> &criteria, double durationMs, double stabiliseMs, QString *error = nullptr);
    // Ends the test early; every member still running is cut short with why.
    void stop(const QString &why);

    bool isRunning() const { return m_running; }
    Verdict verdict() const { return m_verdict; }
    qsizetype memberCount() const { return qsizetype(m_tests.size()); }
    const LiveHoldTest &member(qsizetype m) const { return m_tests.at(size_t(m)); }
    // Whether member m passed (a verdict of 合格).
    bool memberPassed(qsizetype m) const;
    // The members that did not pass, in order.
    QList<qsizetype> failing() const;
    // The group's line as its note keeps it: the gauges, the verdict and
    // the failing gauges named with their ports.
    QString summary() const;
    // Notes that could not be written (empty when all were).
    QStringList noteErrors() const { return m_noteErrors; }

Q_SIGNALS:
    // A member's test ended (its verdict, or why it has none).
    void memberFinished(qsizetype member);
    // Every member's test is over; verdict() and summary() tell the outcome.
    void finished(yltx::live::GroupHoldTest::Verdict verdict);

private:
    void onReading(qsizetype member, const StampedReading &reading);
    void checkDue();
    void memberOver(qsizetype m);
    void conclude();
    double nowMs() const;

    GroupRecording &m_recording;
    std::vector<LiveHoldTest> m_tests;
    std::vector<bool> m_over;
    bool m_running = false;
    Verdict m_verdict = Verdict::Running;
    QTimer m_due;
    QStringList m_noteErrors;
    QList<QMetaObject::Connection> m_links;
};

} // namespace yltx::live
