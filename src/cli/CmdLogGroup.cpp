// yltx-cli log with several gauges: one group recording (the core's
// GroupRecording over a GaugeBench) until the duration is over or the user
// stops it, each gauge on its own schedule; a line per gauge at the end.
#include "archive/Archive.h"
#include "cli/LogPlan.h"
#include "cli/SeveralGauges.h"
#include "cli/StopSignals.h"
#include "convert/Significant.h"
#include "device/GaugeBench.h"
#include "device/Reconnector.h"
#include "live/GroupRecording.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHash>

namespace yltx::cli {

namespace {

using live::GroupMemberOutcome;
using live::GroupRecording;
using live::LiveLogger;

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// The first and last stored reading of each member, for its line at the end.
struct Span
{
    QDateTime first;
    QDateTime last;
};

// Prints each reading with its gauge's port and tells on stderr what happens
// to a gauge's line; the loop quits when the group has ended.
void follow(GroupRecording &recording, GaugeBench &bench, QEventLoop &loop, QHash<qsizetype, Span> &spans)
{
    const auto portOf = [&recording, &bench](qsizetype m) { return bench.gauge(recording.gaugeOf(m)).port; };
    QObject::connect(&recording, &GroupRecording::readingTaken, &loop,
                     [portOf, &spans](qsizetype m, const live::StampedReading &r) {
                         QString line = r.time.toString(kTimeFormat) + u'\t' + portOf(m) + u'\t' +
                                        readingText(r.gaugeValue) + u' ' + r.gaugeUnit;
                         if (r.signal)
                             line += u'\t' + r.shown.signalText + u' ' + r.shown.signalUnit;
                         if (!r.stored)
                             line += QStringLiteral("\t(not stored)");
                         Context::out(line);
                         if (r.stored) {
                             Span &s = spans[m];
                             if (!s.first.isValid())
                                 s.first = r.time;
                             s.last = r.time;
                         }
                     });
    QObject::connect(&recording, &GroupRecording::memberLost, &loop, [portOf](qsizetype m, const QString &reason) {
        Context::err(QStringLiteral("%1: connection lost (%2); trying again every %3 s")
                         .arg(portOf(m), reason)
                         .arg(Reconnector::kRetryMs / 1000));
    });
    QObject::connect(&recording, &GroupRecording::memberReconnected, &loop, [portOf](qsizetype m, qint64 gapMs) {
        Context::err(
            QStringLiteral("%1: the gauge answers again after %2 s; recording goes on").arg(portOf(m), seconds(gapMs)));
    });
    QObject::connect(&recording, &GroupRecording::ended, &loop, &QEventLoop::quit);
}

// Why a member's recording failed; empty when it did not.
QString failure(const GroupMemberOutcome &o)
{
    if (o.gone)
        return QStringLiteral("its download was deleted during the recording: none of its %1 readings is kept")
            .arg(o.stored);
    if (o.removed)
        return QStringLiteral("no reading was stored (%1)").arg(o.message);
    QString why;
    if (o.how != LiveLogger::End::Stopped && o.how != LiveLogger::End::DurationOver)
        why = o.message;
    if (o.missedAtEnd > 0) {
        const QString missed =
            QStringLiteral("the gauge was not answering at the end: %1 readings missed").arg(o.missedAtEnd);
        why = why.isEmpty() ? missed : why + QStringLiteral("; ") + missed;
    }
    if (!o.endError.isEmpty()) {
        const QString end = QStringLiteral("the end of its recording could not be stored: %1").arg(o.endError);
        why = why.isEmpty() ? end : why + QStringLiteral("; ") + end;
    }
    return why;
}

// The lines that close the run, a line per gauge and the group's; the exit code.
int summarise(GroupRecording &recording, const QHash<qsizetype, Span> &spans, const QStringList &notConnected,
              const QString &stopReason)
{
    bool failed = !notConnected.isEmpty();
    for (const QString &port : notConnected)
        Context::out(QStringLiteral("%1: not recorded (the gauge did not connect)").arg(port));
    const QList<GroupMemberOutcome> outcomes = recording.outcomes();
    for (qsizetype m = 0; m < outcomes.size(); ++m) {
        const GroupMemberOutcome &o = outcomes.at(m);
        const QString why = failure(o);
        QString line;
        if (o.removed || o.gone) {
            line = QStringLiteral("%1 %2: no download kept").arg(o.port, o.model);
        } else {
            const Span s = spans.value(m);
            line = QStringLiteral("%1 %2: download %3: %4 readings")
                       .arg(o.port, o.model)
                       .arg(recording.recording(m).downloadId())
                       .arg(o.stored);
            if (s.first.isValid())
                line +=
                    QStringLiteral(" from %1 to %2").arg(s.first.toString(kTimeFormat), s.last.toString(kTimeFormat));
            line += QStringLiteral(" (%1)").arg(o.message);
        }
        Context::out(line);
        if (!why.isEmpty()) {
            Context::err(QStringLiteral("%1: %2").arg(o.port, why));
            failed = true;
        }
    }
    if (recording.groupRemoved()) {
        Context::out(QStringLiteral("no reading was stored; no group kept"));
        failed = true;
    } else {
        Context::out(QStringLiteral("group %1: %2 gauges%3")
                         .arg(recording.groupId())
                         .arg(outcomes.size())
                         .arg(stopReason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(stopReason)));
    }
    if (!recording.endError().isEmpty()) {
        Context::err(QStringLiteral("the end of the group could not be stored: %1").arg(recording.endError()));
        failed = true;
    }
    return failed ? kExitFailure : kExitOk;
}

} // namespace

int logGroup(Context &ctx, const QList<GaugeEntry> &gauges, const LogPlan &plan)
{
    if (!plan.csvPath.isEmpty()) {
        Context::err(QStringLiteral("--csv writes the readings of one gauge; with several gauges leave it out and "
                                    "export each gauge's download afterwards (export ID)"));
        return kExitUsage;
    }
    live::GroupRecordingRequest request;
    request.name = plan.groupName;
    request.notes = plan.details.notes;
    request.intervalMs = int(plan.intervalMs);
    request.durationMs = plan.durationMs;
    DownloadGroup fields;
    fields.name = request.name;
    fields.notes = request.notes;
    // Told before any gauge is asked for anything.
    if (const QString problem = fields.problem(); !problem.isEmpty()) {
        Context::err(problem);
        return kExitUsage;
    }
    Archive *archive = ctx.archive(ArchiveAccess::WriteOrCreate);
    if (!archive)
        return kExitFailure;

    GaugeBench bench;
    const QStringList notConnected = connectBench(bench, gauges);
    if (bench.connected().isEmpty())
        return kExitFailure;

    GroupRecording recording(*archive, bench);
    QString error;
    if (!recording.start(request, &error)) {
        Context::err(QStringLiteral("cannot start the recording in archive %1: %2").arg(archive->path(), error));
        return kExitFailure;
    }
    QEventLoop loop;
    QHash<qsizetype, Span> spans;
    follow(recording, bench, loop, spans);
    StopSignals stopSignals;
    QString stopReason;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, [&](const QString &how) {
        stopReason = QStringLiteral("stopped (%1)").arg(how);
        recording.stop();
    });
    Context::err(QStringLiteral("recording group %1 of %2 gauges into %3 every %4 s%5; Ctrl-C ends it")
                     .arg(recording.groupId())
                     .arg(recording.memberCount())
                     .arg(archive->path(), seconds(plan.intervalMs),
                          plan.durationMs > 0 ? QStringLiteral(" for %1 s").arg(seconds(plan.durationMs)) : QString()));
    if (recording.isRunning())
        loop.exec();
    return summarise(recording, spans, notConnected, stopReason);
}

} // namespace yltx::cli
