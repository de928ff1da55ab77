#pragma once
// A hold test judged on a live recording while it runs.

#include "analysis/HoldTest.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

namespace yltx::live {

// A pressure-hold test run on a recording while it runs: from the moment it
// starts, for a set duration, the readings the recording stores are judged
// by the same rule as a download's (runHoldTest), so the verdict is the one
// the archive browser gives for the same span. Until the end it tells the
// start pressure (the first reading after the stabilisation time), the drop
// so far and the time left. Times are milliseconds on the readings' clock.
class LiveHoldTest
{
    Q_DECLARE_TR_FUNCTIONS(yltx::live::LiveHoldTest)

public:
    enum class State
    {
        Idle,     // not started
        Running,  // readings are being judged
        Finished, // the duration is over: result() holds the verdict
        Aborted   // ended early (the recording ended, the user stopped it)
    };

    // Starts a test at startMs for durationMs, the first stabiliseMs left out.
    // False (and nothing starts) when the duration is not longer than the
    // stabilisation time; *error says why.
    bool start(const HoldCriterion &criterion, double startMs, double durationMs, double stabiliseMs,
               QString *error = nullptr);
    // A reading the recording stored, in the readings' pressure unit. A
    // reading in another unit than the first ends the test (no verdict can
    // compare them). Ignored unless the test runs.
    void add(double timeMs, double pressure, const QString &unit);
    // Ends the test when its time is over: true once, when it ends now.
    bool finishIfDue(double nowMs);
    // Ends a running test without a verdict.
    void abort(const QString &why);

    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::Running; }
    const HoldCriterion &criterion() const { return m_criterion; }
    const HoldSpan &span() const { return m_span; }
    QString unit() const { return m_unit; }
    // The first reading judged (kNoValue before one), the drop from it to the
    // latest reading (a rise is negative), readings judged so far.
    double startPressure() const;
    double dropSoFar() const;
    // The resolution of the readings judged so far (readingDecimals): the
    // decimals the start pressure and the drop so far are shown with.
    int pressureDecimals() const { return m_decimals; }
    qint64 judged() const;
    // Until the end of the test (0 once it is due).
    qint64 remainingMs(double nowMs) const;
    // The verdict once finished (result().ok false: no verdict, with its reason).
    const HoldResult &result() const { return m_result; }
    QString abortReason() const { return m_abortReason; }
    // One line that tells the test and its outcome, as the recording keeps
    // it: span, criterion, start and end pressure, drop (holdFigureTexts, in
    // the readings' unit), verdict.
    QString summary() const;

private:
    State m_state = State::Idle;
    HoldCriterion m_criterion;
    HoldSpan m_span;
    QString m_unit;
    std::vector<double> m_t;
    std::vector<double> m_p;
    int m_decimals = 0;
    HoldResult m_result;
    QString m_abortReason;
};

} // namespace yltx::live
