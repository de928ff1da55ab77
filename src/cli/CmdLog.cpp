// yltx-cli log: a headless logger. Live readings on a fixed interval go into
// the archive as a recording, each committed as it comes, until the duration
// is over or the user stops it (Ctrl-C, SIGTERM); a cable that drops is
// waited for. The same core runs the real-time window's recording.
#include "archive/LiveRecording.h"
#include "cli/Cli.h"
#include "cli/GaugeConnect.h"
#include "cli/LogPlan.h"
#include "cli/Options.h"
#include "cli/SeveralGauges.h"
#include "cli/StopSignals.h"
#include "convert/Significant.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "download/SourceFromLink.h"
#include "live/LiveLogger.h"
#include "live/ReadingCsv.h"

#include <QDateTime>
#include <QEventLoop>

#include <cmath>
#include <limits>
#include <optional>

namespace yltx::cli {

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1);
}

namespace {

using live::LiveLogger;

const QString kLogUsage = QStringLiteral(
    "log [--interval S] [--duration D] [--site TEXT] [--operator TEXT] [--note TEXT] [--csv FILE] [--name TEXT]");

// Seconds as a decimal number with an optional unit (ms, s, m, h, d), in ms;
// nullopt for anything else or a value outside [minMs, maxMs].
std::optional<qint64> parseSpan(const QString &text, qint64 minMs, qint64 maxMs)
{
    static const struct
    {
        const char *suffix;
        double ms;
    } kUnits[] = {{"ms", 1}, {"s", 1000}, {"m", 60000}, {"h", 3600000}, {"d", 86400000}};
    QString number = text.trimmed();
    double factor = 1000;
    for (const auto &u : kUnits) {
        if (number.endsWith(QLatin1String(u.suffix))) {
            number.chop(qsizetype(qstrlen(u.suffix)));
            factor = u.ms;
            break;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok || !std::isfinite(v) || number.contains(u'e') || number.contains(u'E'))
        return std::nullopt;
    const double ms = std::round(v * factor);
    // Compared as doubles first: a value beyond what 64 bits hold is refused, not wrapped.
    if (ms < double(minMs) || ms >= 9.0e18 || ms > double(maxMs))
        return std::nullopt;
    return qint64(ms);
}

const Syntax kLogSyntax{kLogUsage, noteOptions(true)
                                       << OptionForm{QStringLiteral("--interval"), {QStringLiteral("S")}, true}
                                       << OptionForm{QStringLiteral("--duration"), {QStringLiteral("D")}, true}
                                       << OptionForm{QStringLiteral("--csv"), {QStringLiteral("FILE")}, true}
                                       << OptionForm{QStringLiteral("--name"), {QStringLiteral("TEXT")}, true}};

// Reads the plan from the options; kExitOk, or the exit code after saying why not.
int readPlan(const Options &o, LogPlan *plan)
{
    if (!o.positional().isEmpty()) {
        Context::err(QStringLiteral("unexpected argument: %1").arg(o.positional().first()));
        Context::err(kLogSyntax.usageLine());
        return kExitUsage;
    }
    if (o.has(QStringLiteral("--interval"))) {
        const QString v = o.value(QStringLiteral("--interval"));
        const std::optional<qint64> ms = parseSpan(v, LiveLogger::kMinIntervalMs, 86400000);
        if (!ms) {
            Context::err(
                QStringLiteral("invalid interval %1: give seconds from 0.1 to 86400, such as 0.6 or 5m").arg(v));
            return kExitUsage;
        }
        plan->intervalMs = *ms;
    }
    if (o.has(QStringLiteral("--duration"))) {
        const QString v = o.value(QStringLiteral("--duration"));
        const std::optional<qint64> ms = parseSpan(v, 1, std::numeric_limits<qint64>::max());
        if (!ms) {
            Context::err(QStringLiteral("invalid duration %1: give a time such as 30s, 10m, 2h or 3d").arg(v));
            return kExitUsage;
        }
        if (*ms > LiveLogger::kMaxDurationMs) {
            Context::err(QStringLiteral("duration %1 is too long: give at most 366 days (366d)").arg(v));
            return kExitUsage;
        }
        plan->durationMs = *ms;
    }
    plan->details.notes = notesFrom(o);
    plan->details.intervalMs = int(plan->intervalMs);
    plan->csvPath = o.value(QStringLiteral("--csv"));
    plan->groupName = o.value(QStringLiteral("--name"));
    return kExitOk;
}

// How the run ended, as the summary tells it.
struct LogEnd
{
    int exitCode = kExitOk;
    QString reason;
};

// Prints each reading as it is taken and tells what happens to the line on
// stderr; the loop quits when the logger ends (or a stop signal ends it).
void follow(LiveLogger &logger, QEventLoop &loop, StopSignals &stopSignals, LogEnd *end)
{
    QObject::connect(&logger, &LiveLogger::readingTaken, &loop, [](const live::StampedReading &r) {
        // The reading as the recording stores it and the CSV file has it.
        QString line = r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\t') +
                       readingText(r.gaugeValue) + QLatin1Char(' ') + r.gaugeUnit;
        if (r.signal)
            line += QLatin1Char('\t') + r.shown.signalText + QLatin1Char(' ') + r.shown.signalUnit;
        if (!r.stored)
            line += QStringLiteral("\t(not stored)");
        Context::out(line);
    });
    QObject::connect(&logger, &LiveLogger::readingInvalid, &loop, [](const QString &text) {
        Context::err(QStringLiteral("the reading \"%1\" is not a number; not stored").arg(text));
    });
    QObject::connect(&logger, &LiveLogger::connectionLost, &loop, [](const QString &reason) {
        Context::err(QStringLiteral("connection lost (%1); trying again every %2 s")
                         .arg(reason)
                         .arg(Reconnector::kRetryMs / 1000));
    });
    QObject::connect(&logger, &LiveLogger::reconnected, &loop, [](qint64 gapMs) {
        Context::err(QStringLiteral("the gauge answers again after %1 s; recording goes on").arg(seconds(gapMs)));
    });
    QObject::connect(&logger, &LiveLogger::ended, &loop, [&loop, end](LiveLogger::End how, const QString &message) {
        if (how != LiveLogger::End::Stopped || end->reason.isEmpty())
            end->reason = message;
        if (how != LiveLogger::End::Stopped && how != LiveLogger::End::DurationOver)
            end->exitCode = kExitFailure;
        loop.quit();
    });
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, [&logger, end](const QString &how) {
        end->reason = QStringLiteral("stopped (%1)").arg(how);
        logger.stop();
    });
}

// The lines that close a run: what was kept, what was not; the exit code.
int summarise(const LiveLogger &logger, const LiveRecording &recording, const LogPlan &plan, const LogEnd &end)
{
    if (recording.downloadGone()) {
        Context::out(QStringLiteral("download %1 was deleted in this or another program during the recording: none "
                                    "of its %2 readings is kept")
                         .arg(recording.downloadId())
                         .arg(recording.stored()));
        return kExitFailure;
    }
    if (recording.removed()) {
        Context::out(QStringLiteral("no reading was stored; no download kept (%1)").arg(end.reason));
        return end.exitCode == kExitOk ? int(kExitFailure) : end.exitCode;
    }
    Context::out(QStringLiteral("download %1: %2 readings in %3 s at %4 s (%5)")
                     .arg(recording.downloadId())
                     .arg(recording.stored())
                     .arg(seconds(logger.elapsedMs()), seconds(plan.intervalMs), end.reason));
    if (logger.skippedInGap() > 0 || logger.skippedBusy() > 0 || logger.unanswered() > 0 || logger.refused() > 0)
        Context::out(QStringLiteral("not stored: %1 times while the gauge was away, %2 while a read was still "
                                    "waiting, %3 requests unanswered, %4 readings refused by the archive")
                         .arg(logger.skippedInGap())
                         .arg(logger.skippedBusy())
                         .arg(logger.unanswered())
                         .arg(logger.refused()));
    if (!end.reason.isEmpty() && end.exitCode != kExitOk)
        Context::err(end.reason);
    return end.exitCode;
}

// Records until the logger ends; how it ended, the end of the recording stored.
LogEnd record(LiveLogger &logger, LiveRecording &recording, const Archive &archive, const LogPlan &plan)
{
    QEventLoop loop;
    LogEnd end;
    StopSignals stopSignals;
    follow(logger, loop, stopSignals, &end);
    Context::err(QStringLiteral("recording into download %1 of %2 every %3 s%4; Ctrl-C ends it")
                     .arg(recording.downloadId())
                     .arg(archive.path(), seconds(plan.intervalMs),
                          plan.durationMs > 0 ? QStringLiteral(" for %1 s").arg(seconds(plan.durationMs)) : QString()));
    logger.start();
    if (logger.isRunning())
        loop.exec();
    // Readings missed because the gauge was not answering at the end are a
    // failure, whatever ended the run: they will not come.
    if (logger.gaugeAwayAtEnd() && logger.missedAtEnd() > 0) {
        const QString missed = QStringLiteral("the gauge was not answering at the end: %1 of %2 readings missed")
                                   .arg(logger.missedAtEnd())
                                   .arg(logger.ticks());
        end.reason = end.reason.isEmpty() ? missed : end.reason + QStringLiteral("; ") + missed;
        end.exitCode = kExitFailure;
    }
    QString endError;
    if (!recording.end(&endError)) {
        Context::err(QStringLiteral("the end of the recording could not be stored in archive %1: %2")
                         .arg(archive.path(), endError));
        end.exitCode = kExitFailure;
    }
    return end;
}

int runLog(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kLogSyntax);
    if (!o.ok())
        return o.refuse();
    LogPlan plan;
    if (const int rc = readPlan(o, &plan); rc != kExitOk)
        return rc;
    int code = kExitOk;
    const std::optional<QList<GaugeEntry>> gauges = chosenGauges(ctx, &code);
    if (!gauges)
        return code;
    if (gauges->size() > 1)
        return logGroup(ctx, *gauges, plan);
    if (o.has(QStringLiteral("--name"))) {
        Context::err(QStringLiteral("--name names the group of a recording of several gauges; with one gauge "
                                    "leave it out (--note describes the recording)"));
        return kExitUsage;
    }
    if (!ctx.gaugesFile.isEmpty())
        ctx.portOverride = gauges->first().port.text();

    live::ReadingCsv csv;
    if (!plan.csvPath.isEmpty()) {
        QString error;
        if (!csv.open(plan.csvPath, &error)) {
            Context::err(QStringLiteral("cannot write the CSV file %1: %2").arg(plan.csvPath, error));
            return kExitFailure;
        }
    }
    Archive *archive = ctx.archive(ArchiveAccess::WriteOrCreate);
    if (!archive)
        return kExitFailure;

    DeviceLink link;
    if (const int rc = connectGauge(ctx, link); rc != kExitOk)
        return rc;
    // The model, the range the gauge gave and the port, as any download keeps them.
    plan.details.source = sourceFromLink(link, DownloadKind::Live);

    LiveRecording recording(*archive);
    QString error;
    if (!recording.begin(plan.details, QDateTime::currentDateTime(), &error)) {
        Context::err(QStringLiteral("cannot start the recording in archive %1: %2").arg(archive->path(), error));
        return kExitFailure;
    }

    LiveLogger logger(link);
    logger.setIntervalMs(int(plan.intervalMs));
    logger.setDurationMs(plan.durationMs);
    logger.setRecording(&recording);
    if (!plan.csvPath.isEmpty())
        logger.setCsv(&csv); // a reading goes there once the archive has committed it
    const LogEnd end = record(logger, recording, *archive, plan);
    csv.close();
    return summarise(logger, recording, plan, end);
}

const Registrar kLogCommand({QStringLiteral("log"), kLogUsage,
                             QStringLiteral("record live readings into the archive every S seconds (default 1) for D "
                                            "(30s, 10m, 2h; default until Ctrl-C), reconnecting when the cable "
                                            "drops; --csv appends each reading to FILE too. With several gauges "
                                            "they are recorded as one group (--name names it; site, operator and "
                                            "note go to the group and to each gauge's download), each reading "
                                            "printed with its gauge's port; at the end a line per gauge (port, "
                                            "model, readings stored, their span, the download id) and the "
                                            "group's id. A gauge that fails is named with its port and makes "
                                            "the exit code 1; the others go on. --csv takes one gauge"),
                             runLog, true});

} // namespace

} // namespace yltx::cli
