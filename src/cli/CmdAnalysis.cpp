// yltx-cli stats and report: the figures of a download and its test report,
// from the same core the window's chart uses.
#include "analysis/HoldTest.h"
#include "analysis/Statistics.h"
#include "archive/ReadingSeries.h"
#include "archive/WallClock.h"
#include "cli/Cli.h"
#include "convert/PressureFactors.h"
#include "report/ReportLayout.h"
#include "report/TestReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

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
    // Both ends are milliseconds of the wall clock read as UTC, as parseTime returns them.
    double from = 0;
    double to = 0;
};

// Loads download `idText` with the span --from and --to give. Returns
// kExitOk or the exit code after saying why not.
int load(Context &ctx, const QString &command, const QString &idText, const Options &o, Loaded *out)
{
    const std::optional<qint64> id = parseDownloadId(idText);
    if (!id) {
        Context::err(QStringLiteral("%1: %2 is not a download id (see yltx-cli list)").arg(command, idText));
        return kExitUsage;
    }
    std::optional<double> from, to;
    for (const QString &name : {QStringLiteral("--from"), QStringLiteral("--to")}) {
        if (!o.has(name))
            continue;
        const QString text = o.value(name);
        const std::optional<double> t = parseTime(text);
        if (!t) {
            Context::err(
                QStringLiteral("%1: %2 %3 is not a time; write it as %4").arg(command, name, text, kTimeForms));
            return kExitUsage;
        }
        (name == QLatin1String("--from") ? from : to) = t;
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

// A figure without a value becomes null, so its key is still present for whoever reads the JSON.
QJsonValue jsonNumber(double v)
{
    return hasValue(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

// --from and --to as stats and report take them (the last one given counts).
QList<OptionForm> spanOptions()
{
    return {{QStringLiteral("--from"), {QStringLiteral("T")}, true},
            {QStringLiteral("--to"), {QStringLiteral("T")}, true}};
}

const Syntax kStatsSyntax{QStringLiteral("stats ID [--from T] [--to T] [--json]"),
                          spanOptions() << OptionForm{QStringLiteral("--json")}};

int stats(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kStatsSyntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 1) {
        Context::err(kStatsSyntax.usageLine());
        return kExitUsage;
    }
    const bool json = o.has(QStringLiteral("--json"));
    Loaded d;
    if (const int rc = load(ctx, QStringLiteral("stats"), o.positional().first(), o, &d); rc != kExitOk)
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

const Syntax kReportSyntax{
    QStringLiteral("report ID FILE.pdf [--from T] [--to T] [--hold-drop VALUE UNIT | --hold-drop-percent P] "
                   "[--stabilise MIN] [--readings] [--language zh_CN|en]"),
    spanOptions() << OptionForm{QStringLiteral("--hold-drop"), {QStringLiteral("VALUE"), QStringLiteral("UNIT")}, true}
                  << OptionForm{QStringLiteral("--hold-drop-percent"), {QStringLiteral("P")}, true}
                  << OptionForm{QStringLiteral("--stabilise"), {QStringLiteral("MIN")}, true}
                  << OptionForm{QStringLiteral("--readings")} << languageOption()};

// The hold criterion the options give, if any; kExitOk, or the exit code
// after saying why it cannot be read.
int holdCriterion(const Options &o, std::optional<HoldCriterion> *criterion)
{
    const QString absolute = QStringLiteral("--hold-drop");
    const QString percent = QStringLiteral("--hold-drop-percent");
    if (o.count(absolute) + o.count(percent) > 1) {
        Context::err(QStringLiteral("report: give one hold criterion, --hold-drop or --hold-drop-percent"));
        return kExitUsage;
    }
    const QString name = o.has(absolute) ? absolute : percent;
    if (!o.has(name))
        return kExitOk;
    const bool isPercent = name == percent;
    const std::optional<double> value =
        o.number(name, 0, std::numeric_limits<double>::infinity(),
                 isPercent ? QStringLiteral("a percentage") : QStringLiteral("a pressure drop"));
    if (!value)
        return kExitUsage;
    HoldCriterion c;
    c.kind = isPercent ? HoldCriterion::Kind::Percent : HoldCriterion::Kind::Absolute;
    c.value = *value;
    if (!isPercent) {
        const QString unit = o.values(name).value(1);
        c.unit = pressureUnitBySymbol(unit);
        if (!c.unit) {
            Context::err(QStringLiteral("report: %1 is not a pressure unit; use one of %2")
                             .arg(unit, pressureSymbols().join(QStringLiteral(", "))));
            return kExitUsage;
        }
    }
    *criterion = c;
    return kExitOk;
}

// What the report shows of download d: its details from the archive (as
// they are kept: their texts are made in the report's language, when it is
// drawn), the span, and the hold test's verdict when a criterion is given.
int reportInput(const Loaded &d, const std::optional<HoldCriterion> &criterion, double stabiliseMinutes, bool readings,
                ReportInput *in, DownloadDetails *details)
{
    in->downloadId = d.id;
    in->downloadTime = d.downloadTime;
    QString error;
    if (!d.archive->details(d.id, details, &error) && !error.isEmpty()) {
        Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    in->series = &d.series;
    in->from = d.from;
    in->to = d.to;
    in->includeReadings = readings;
    in->readings = &d.readings;
    if (criterion) {
        ReportHold hold;
        hold.criterion = *criterion;
        hold.span = HoldSpan{d.from, d.to, stabiliseMinutes * 60000.0};
        hold.result = runHoldTest(d.series, hold.span, hold.criterion);
        if (!hold.result.ok) {
            Context::err(QStringLiteral("report: no hold-test verdict: %1 (nothing written)").arg(hold.result.error));
            return kExitFailure;
        }
        in->hold = hold;
    }
    return kExitOk;
}

int report(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kReportSyntax);
    if (!o.ok())
        return o.refuse();
    std::optional<HoldCriterion> criterion;
    if (const int rc = holdCriterion(o, &criterion); rc != kExitOk)
        return rc;
    double stabiliseMinutes = 0;
    if (o.has(QStringLiteral("--stabilise"))) {
        const std::optional<double> minutes = o.number(
            QStringLiteral("--stabilise"), 0, std::numeric_limits<double>::infinity(), QStringLiteral("minutes"));
        if (!minutes)
            return kExitUsage;
        stabiliseMinutes = *minutes;
    }
    if (o.positional().size() != 2) {
        Context::err(kReportSyntax.usageLine());
        return kExitUsage;
    }
    const std::optional<UiLanguage> language = documentLanguage(ctx, o);
    if (!language)
        return kExitUsage;
    Loaded d;
    if (const int rc = load(ctx, QStringLiteral("report"), o.positional()[0], o, &d); rc != kExitOk)
        return rc;
    ReportInput in;
    DownloadDetails details;
    if (const int rc = reportInput(d, criterion, stabiliseMinutes, o.has(QStringLiteral("--readings")), &in, &details);
        rc != kExitOk)
        return rc;
    QString error;
    QByteArray pdf;
    {
        const DocumentLanguage drawn(*language);
        // The texts the report takes from the download (its channels' names,
        // how it came) are made in the report's language too.
        d.series = seriesFromReadings(d.readings);
        in.details = reportDetailsOf(details);
        pdf = TestReport(in).pdfBytes(&error);
    }
    // Written, and a failure said, in the command line's own language.
    if (pdf.isEmpty() || !writeReportFile(o.positional()[1], pdf, &error)) {
        Context::err(QStringLiteral("report: %1").arg(error));
        return kExitFailure;
    }
    if (in.hold) {
        const HoldResult &r = in.hold->result;
        const HoldFigureTexts f = holdFigureTexts(r);
        Context::out(
            QStringLiteral("hold\t%1\tdrop %2 %3\tallowed %4 %3")
                .arg(r.passed ? QStringLiteral("passed") : QStringLiteral("failed"), f.drop, r.unit, f.allowedDrop));
        return r.passed ? kExitOk : kExitHoldFailed;
    }
    return kExitOk;
}

const Registrar kStatsCommand({QStringLiteral("stats"), kStatsSyntax.usage,
                               QStringLiteral("the statistics of download ID over its readings (or from T to T, "
                                              "\"yyyy-MM-dd HH:mm:ss\"): one figure per line, tab separated"),
                               stats});
const Registrar kReportCommand(
    {QStringLiteral("report"), kReportSyntax.usage,
     QStringLiteral("write the test report of download ID as a PDF, in the configured language (语言) unless "
                    "--language says another; with a hold criterion exits 0 when the pressure held, 3 when it did "
                    "not, 1 on error"),
     report});

} // namespace

} // namespace yltx::cli
