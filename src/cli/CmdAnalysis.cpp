// yltx-cli stats and report: the figures of a download and its test report,
// from the same core the window's chart uses.
#include "analysis/HoldTest.h"
#include "analysis/Statistics.h"
#include "archive/ReadingSeries.h"
#include "archive/WallClock.h"
#include "cli/Cli.h"
#include "convert/PressureFactors.h"
#include "report/TestReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace yltx::cli {

namespace {

const QString kTimeForms = QLatin1String(kTypedWallClockForms);

// A time as the commands take it: the gauge's wall clock, in the series'
// milliseconds (its fields counted as UTC, never placed in local time).
std::optional<double> parseTime(const QString &text)
{
    const std::optional<TypedWallClock> t = readWallClock(text);
    if (!t || !t->hasTime)
        return std::nullopt;
    return double(QDateTime(t->date, t->time, Qt::UTC).toMSecsSinceEpoch());
}

// What stats and report share: the download, its readings and the span.
struct Loaded
{
    qint64 id = 0;
    const Archive *archive = nullptr;
    QDateTime downloadTime;
    QList<Reading> readings;
    SeriesSet series;
    double from = 0;
    double to = 0;
};

// Takes "--from T" and "--to T" out of args and loads download `idText`.
// Returns kExitOk or the exit code after saying why not.
int load(Context &ctx, const QString &command, const QString &idText, const std::optional<QString> &fromText,
         const std::optional<QString> &toText, Loaded *out)
{
    const std::optional<qint64> id = parseDownloadId(idText);
    if (!id) {
        Context::err(QStringLiteral("%1: %2 is not a download id (see yltx-cli list)").arg(command, idText));
        return kExitUsage;
    }
    std::optional<double> from, to;
    if (fromText && !(from = parseTime(*fromText))) {
        Context::err(QStringLiteral("%1: --from %2 is not a time; write it as %3").arg(command, *fromText, kTimeForms));
        return kExitUsage;
    }
    if (toText && !(to = parseTime(*toText))) {
        Context::err(QStringLiteral("%1: --to %2 is not a time; write it as %3").arg(command, *toText, kTimeForms));
        return kExitUsage;
    }
    if (from && to && *to < *from) {
        Context::err(QStringLiteral("%1: --to is before --from").arg(command));
        return kExitUsage;
    }
    Archive *archive = ctx.archiveWithDownload(*id, ArchiveAccess::Browse);
    if (!archive)
        return kExitFailure;
    QString error;
    out->id = *id;
    out->archive = archive;
    out->readings = archive->readings(*id, &error);
    if (error.isEmpty()) {
        for (const DownloadRow &row : archive->listDownloads(&error)) {
            if (row.id == *id)
                out->downloadTime = row.downloadedAt;
        }
    }
    if (!error.isEmpty()) {
        Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    out->series = seriesFromReadings(out->readings);
    out->from = from.value_or(out->series.firstTime());
    out->to = to.value_or(out->series.lastTime());
    return kExitOk;
}

QJsonValue jsonNumber(double v)
{
    return hasValue(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

int stats(Context &ctx)
{
    QStringList args = ctx.args;
    bool json = false;
    std::optional<QString> fromText, toText;
    QStringList positional;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            if (args.isEmpty()) {
                Context::err(QStringLiteral("stats: %1 needs a time").arg(a));
                return kExitUsage;
            }
            (a == QLatin1String("--from") ? fromText : toText) = args.takeFirst();
        } else if (a.startsWith(QLatin1String("--"))) {
            Context::err(QStringLiteral("stats: unknown option %1 (see --help)").arg(a));
            return kExitUsage;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 1) {
        Context::err(QStringLiteral("usage: yltx-cli stats ID [--from T] [--to T] [--json]"));
        return kExitUsage;
    }
    Loaded d;
    if (const int rc = load(ctx, QStringLiteral("stats"), positional.first(), fromText, toText, &d); rc != kExitOk)
        return rc;
    const SpanStats st = spanStats(d.series, d.from, d.to);
    const QList<StatLine> lines = statLines(st);
    if (json) {
        QJsonObject root{{QStringLiteral("id"), d.id},
                         {QStringLiteral("from"), formatWallClock(d.from)},
                         {QStringLiteral("to"), formatWallClock(d.to)}};
        QJsonObject channel;
        QString current;
        const auto flush = [&] {
            if (!current.isEmpty())
                root.insert(current, channel);
            channel = {};
        };
        for (const StatLine &l : lines) {
            if (l.channelKey != current) {
                flush();
                current = l.channelKey;
                channel.insert(QStringLiteral("unit"), st.units[l.channelKey == QLatin1String("pressure")      ? 0
                                                                : l.channelKey == QLatin1String("temperature") ? 1
                                                                                                               : 2]);
            }
            channel.insert(l.key,
                           l.key == QLatin1String("count") ? QJsonValue(qint64(l.number)) : jsonNumber(l.number));
            if (hasValue(l.time))
                channel.insert(l.key + QStringLiteral("_time"), formatWallClock(l.time));
        }
        flush();
        Context::out(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)).trimmed());
        return kExitOk;
    }
    Context::out(QStringLiteral("span\tfrom\t%1").arg(formatWallClock(d.from)));
    Context::out(QStringLiteral("span\tto\t%1").arg(formatWallClock(d.to)));
    for (const StatLine &l : lines) {
        Context::out(
            QStringList{l.channelKey, l.key, l.value, l.unit, hasValue(l.time) ? formatWallClock(l.time) : QString()}
                .join(u'\t'));
    }
    return kExitOk;
}

int report(Context &ctx)
{
    QStringList args = ctx.args;
    std::optional<QString> fromText, toText;
    std::optional<HoldCriterion> criterion;
    double stabiliseMinutes = 0;
    bool readings = false;
    QStringList positional;
    const auto number = [](const QString &text, double *v) {
        bool ok = false;
        *v = text.toDouble(&ok);
        return ok && std::isfinite(*v);
    };
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--readings")) {
            readings = true;
        } else if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            if (args.isEmpty()) {
                Context::err(QStringLiteral("report: %1 needs a time").arg(a));
                return kExitUsage;
            }
            (a == QLatin1String("--from") ? fromText : toText) = args.takeFirst();
        } else if (a == QLatin1String("--hold-drop") || a == QLatin1String("--hold-drop-percent")) {
            const bool percent = a == QLatin1String("--hold-drop-percent");
            if (criterion) {
                Context::err(QStringLiteral("report: give one hold criterion, --hold-drop or --hold-drop-percent"));
                return kExitUsage;
            }
            HoldCriterion c;
            c.kind = percent ? HoldCriterion::Kind::Percent : HoldCriterion::Kind::Absolute;
            if (args.size() < (percent ? 1 : 2) || !number(args.first(), &c.value) || c.value < 0) {
                Context::err(percent ? QStringLiteral("report: --hold-drop-percent needs a percentage (0 or more)")
                                     : QStringLiteral("report: --hold-drop needs a value (0 or more) and a unit"));
                return kExitUsage;
            }
            args.removeFirst();
            if (!percent) {
                c.unit = pressureUnitBySymbol(args.first());
                if (!c.unit) {
                    Context::err(QStringLiteral("report: %1 is not a pressure unit; use one of %2")
                                     .arg(args.first(), pressureSymbols().join(QStringLiteral(", "))));
                    return kExitUsage;
                }
                args.removeFirst();
            }
            criterion = c;
        } else if (a == QLatin1String("--stabilise")) {
            if (args.isEmpty() || !number(args.first(), &stabiliseMinutes) || stabiliseMinutes < 0) {
                Context::err(QStringLiteral("report: --stabilise needs minutes (0 or more)"));
                return kExitUsage;
            }
            args.removeFirst();
        } else if (a.startsWith(QLatin1String("--"))) {
            Context::err(QStringLiteral("report: unknown option %1 (see --help)").arg(a));
            return kExitUsage;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2) {
        Context::err(QStringLiteral("usage: yltx-cli report ID FILE.pdf [--from T] [--to T] [--hold-drop VALUE UNIT | "
                                    "--hold-drop-percent P] [--stabilise MIN] [--readings]"));
        return kExitUsage;
    }
    Loaded d;
    if (const int rc = load(ctx, QStringLiteral("report"), positional[0], fromText, toText, &d); rc != kExitOk)
        return rc;
    ReportInput in;
    in.downloadId = d.id;
    in.downloadTime = d.downloadTime;
    {
        QString error;
        in.details = reportDetailsOf(*d.archive, d.id, &error);
        if (!error.isEmpty()) {
            Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
            return kExitFailure;
        }
    }
    in.series = &d.series;
    in.from = d.from;
    in.to = d.to;
    in.includeReadings = readings;
    in.readings = &d.readings;
    if (criterion) {
        ReportHold hold;
        hold.criterion = *criterion;
        hold.span = HoldSpan{d.from, d.to, stabiliseMinutes * 60000.0};
        hold.result = runHoldTest(d.series, hold.span, hold.criterion);
        if (!hold.result.ok) {
            Context::err(QStringLiteral("report: no hold-test verdict: %1 (nothing written)").arg(hold.result.error));
            return kExitFailure;
        }
        in.hold = hold;
    }
    const TestReport report(in);
    QString error;
    if (!report.writePdf(positional[1], &error)) {
        Context::err(QStringLiteral("report: %1").arg(error));
        return kExitFailure;
    }
    if (in.hold) {
        const HoldResult &r = in.hold->result;
        Context::out(QStringLiteral("hold\t%1\tdrop %2 %3\tallowed %4 %3")
                         .arg(r.passed ? QStringLiteral("passed") : QStringLiteral("failed"), formatFigure(r.drop),
                              r.unit, formatFigure(r.allowedDrop)));
        return r.passed ? kExitOk : kExitHoldFailed;
    }
    return kExitOk;
}

const Registrar statsCommand({QStringLiteral("stats"), QStringLiteral("stats ID [--from T] [--to T] [--json]"),
                              QStringLiteral("the statistics of download ID over its readings (or from T to T, "
                                             "\"yyyy-MM-dd HH:mm:ss\"): one figure per line, tab separated"),
                              stats});
const Registrar reportCommand(
    {QStringLiteral("report"),
     QStringLiteral("report ID FILE.pdf [--from T] [--to T] [--hold-drop VALUE UNIT | --hold-drop-percent P] "
                    "[--stabilise MIN] [--readings]"),
     QStringLiteral("write the test report of download ID as a PDF; with a hold criterion exits 0 when the "
                    "pressure held, 3 when it did not, 1 on error"),
     report});

} // namespace

} // namespace yltx::cli
