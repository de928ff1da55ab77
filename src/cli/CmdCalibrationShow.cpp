// yltx-cli calibration show: a stored calibration as the core judges it, as
// tab-separated lines with the figures written as its record writes them, or
// as JSON with the full figures and every reading's uncertainty budget.
#include "cli/CalibrationCli.h"
#include "convert/PressureFactors.h"
#include "report/CalibrationFigures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace yltx::cli {

namespace {

QString runKey(RunKind kind)
{
    return kind == RunKind::AsFound ? QStringLiteral("as-found") : QStringLiteral("as-left");
}

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
}

QString numberOrEmpty(double v)
{
    return std::isnan(v) ? QString() : QString::number(v, 'g', 10);
}

QList<RunKind> runsOf(const Calibration &c)
{
    return c.asLeft ? QList<RunKind>{RunKind::AsFound, RunKind::AsLeft} : QList<RunKind>{RunKind::AsFound};
}

const CalibrationRun &runOf(const Calibration &c, RunKind kind)
{
    return kind == RunKind::AsLeft ? *c.asLeft : c.asFound;
}

const PointRecord *recordAt(const CalibrationRun &run, const RunStep &step)
{
    for (const PointRecord &r : run.records) {
        if (r.step == step)
            return &r;
    }
    return nullptr;
}

const HysteresisResult *hysteresisAt(const RunResult &result, const RunStep &step)
{
    if (step.direction != Direction::Down)
        return nullptr;
    for (const HysteresisResult &h : result.hysteresis) {
        if (h.cycle == step.cycle && h.point == step.point)
            return &h;
    }
    return nullptr;
}

// ---- text ----

void printFacts(const StoredCalibration &s)
{
    const Calibration &c = s.calibration;
    const GaugeUnderTest &g = c.gauge;
    QStringList points;
    for (double p : c.procedure.points)
        points << pointNumber(p);
    const QList<std::pair<QString, QString>> facts{
        {QStringLiteral("calibration"), QString::number(s.id)},
        {QStringLiteral("uuid"), s.uuid},
        {QStringLiteral("certificate"), field(c.certificateNumber)},
        {QStringLiteral("verdict"), outcomeText(s.verdict, s.failure, g.range.unit)},
        {QStringLiteral("calibrated"), dateText(c.calibratedOn)},
        {QStringLiteral("due"), dateText(s.dueDate)},
        {QStringLiteral("interval months"), QString::number(c.dueMonths)},
        {QStringLiteral("kind"), GaugeUnderTest::kindKey(g.kind)},
        {QStringLiteral("maker"), field(g.maker)},
        {QStringLiteral("model"), field(g.model)},
        {QStringLiteral("serial"), field(g.serial)},
        {QStringLiteral("range"), g.range.describe()},
        {QStringLiteral("resolution"), pointNumber(g.resolution)},
        {QStringLiteral("accuracy"), g.accuracy.describe()},
        {QStringLiteral("standard model"), field(c.standard.model)},
        {QStringLiteral("standard serial"), field(c.standard.serial)},
        {QStringLiteral("standard range"), c.standard.range.describe()},
        {QStringLiteral("standard accuracy"), c.standard.accuracy.describe()},
        {QStringLiteral("points"), points.join(QStringLiteral(", ")) + u' ' + pressureSymbol(g.range.unit)},
        {QStringLiteral("cycles"), QString::number(c.procedure.cycles)},
        {QStringLiteral("tapped"), c.procedure.tapped ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("operator"), field(c.operatorName)},
        {QStringLiteral("temperature"), numberOrEmpty(c.temperature)},
        {QStringLiteral("humidity"), numberOrEmpty(c.humidity)},
        {QStringLiteral("started"), timeText(c.startedAt)},
        {QStringLiteral("finished"), timeText(c.finishedAt)},
    };
    for (const auto &[key, value] : facts)
        Context::out(key + u'\t' + value);
}

// "ok", or "over: error, tap shift".
QString readingResultText(const ReadingResult &r, const HysteresisResult *h)
{
    QStringList over;
    if (!r.error.passed)
        over << criterionWord(Criterion::Error);
    if (h && !h->hysteresis.passed)
        over << criterionWord(Criterion::Hysteresis);
    if (!r.tapShift.passed)
        over << criterionWord(Criterion::TapShift);
    return over.isEmpty() ? QStringLiteral("ok") : QStringLiteral("over: ") + over.join(QStringLiteral(", "));
}

void printRun(const Calibration &c, RunKind kind, const CalibrationFigures &f)
{
    const RunResult result = c.judge(kind);
    const CalibrationRun &run = runOf(c, kind);
    const int unit = c.gauge.range.unit;
    const QString key = runKey(kind);
    Context::out(
        QStringList{QStringLiteral("run"), key, outcomeText(result.verdict, result.decisive, unit)}.join(u'\t'));
    const auto known = [&f](const Judged &j, bool sign) {
        return j.isKnown() ? (sign ? f.signedPressure(j.value) : f.pressure(j.value)) : QString();
    };
    for (const ReadingResult &r : result.readings) {
        const PointRecord *rec = recordAt(run, r.step);
        const HysteresisResult *h = hysteresisAt(result, r.step);
        Context::out(QStringList{
            QStringLiteral("reading"), key, QString::number(r.step.cycle), pointNumber(r.point),
            directionWord(r.step.direction), f.pressure(r.standard), f.pressure(rec ? rec->reading : std::nan("")),
            c.procedure.tapped && rec ? f.pressure(rec->readingAfterTap) : QString(), known(r.error, true),
            CalibrationFigures::percent(r.errorPercentOfSpan), f.pressure(r.error.limit),
            h ? known(h->hysteresis, false) : QString(), h ? f.pressure(h->hysteresis.limit) : QString(),
            known(r.tapShift, false), r.tapShift.isKnown() ? f.pressure(r.tapShift.limit) : QString(),
            CalibrationFigures::significant(r.uncertainty.expanded, 2), readingResultText(r, h)}
                         .join(u'\t'));
    }
    for (const std::optional<Extreme> &e : {result.largestError, result.largestHysteresis, result.largestTapShift}) {
        if (!e)
            continue;
        const bool signedFigure = e->criterion == Criterion::Error;
        Context::out(QStringList{QStringLiteral("largest"), key, criterionWord(e->criterion), pointNumber(e->pressure),
                                 e->criterion == Criterion::Hysteresis ? QString() : directionWord(e->step.direction),
                                 QString::number(e->step.cycle),
                                 signedFigure ? f.signedPressure(e->figure.value) : f.pressure(e->figure.value),
                                 f.pressure(e->figure.limit),
                                 e->figure.passed ? QStringLiteral("ok") : QStringLiteral("over")}
                         .join(u'\t'));
    }
    for (const PointRecord &r : run.replaced) {
        Context::out(QStringList{QStringLiteral("replaced"), key, QString::number(r.step.cycle),
                                 pointNumber(c.procedure.points.value(r.step.point)), directionWord(r.step.direction),
                                 f.pressure(convertPressure(r.standard, c.standard.range.unit, unit)),
                                 f.pressure(r.reading), c.procedure.tapped ? f.pressure(r.readingAfterTap) : QString(),
                                 timeText(r.recordedAt)}
                         .join(u'\t'));
    }
}

// ---- JSON ----

QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

QJsonObject rangeJson(const PressureRange &r)
{
    return {{QStringLiteral("low"), r.low},
            {QStringLiteral("high"), r.high},
            {QStringLiteral("unit"), pressureSymbol(r.unit)}};
}

QJsonObject judgedJson(const Judged &j)
{
    return {{QStringLiteral("value"), number(j.value)},
            {QStringLiteral("limit"), number(j.limit)},
            {QStringLiteral("passed"), j.passed}};
}

QString sourceKey(UncertaintySource source)
{
    switch (source) {
    case UncertaintySource::StandardAccuracy:
        return QStringLiteral("standard_accuracy");
    case UncertaintySource::Resolution:
        return QStringLiteral("resolution");
    case UncertaintySource::StandardSpread:
        return QStringLiteral("standard_spread");
    case UncertaintySource::Repeatability:
        return QStringLiteral("repeatability");
    }
    return {};
}

QJsonObject budgetJson(const UncertaintyBudget &b)
{
    QJsonArray contributions;
    for (const UncertaintyContribution &u : b.contributions)
        contributions.append(QJsonObject{{QStringLiteral("source"), sourceKey(u.source)},
                                         {QStringLiteral("input"), number(u.input)},
                                         {QStringLiteral("divisor"), number(u.divisor)},
                                         {QStringLiteral("u"), number(u.u)}});
    return {{QStringLiteral("contributions"), contributions},
            {QStringLiteral("combined"), number(b.combined)},
            {QStringLiteral("k"), b.k},
            {QStringLiteral("expanded"), number(b.expanded)}};
}

QJsonValue failureJson(const std::optional<Failure> &f)
{
    if (!f)
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{{QStringLiteral("criterion"), criterionWord(f->criterion)},
                       {QStringLiteral("point"), f->pressure},
                       {QStringLiteral("direction"), directionWord(f->step.direction)},
                       {QStringLiteral("cycle"), f->step.cycle},
                       {QStringLiteral("value"), number(f->value)},
                       {QStringLiteral("limit"), number(f->limit)}};
}

QString verdictKey(Verdict v)
{
    return v == Verdict::Pass   ? QStringLiteral("pass")
           : v == Verdict::Fail ? QStringLiteral("fail")
                                : QStringLiteral("incomplete");
}

QJsonObject recordJson(const PointRecord &r, const Calibration &c)
{
    return {
        {QStringLiteral("cycle"), r.step.cycle},
        {QStringLiteral("point"), c.procedure.points.value(r.step.point)},
        {QStringLiteral("direction"), directionWord(r.step.direction)},
        {QStringLiteral("standard"), number(convertPressure(r.standard, c.standard.range.unit, c.gauge.range.unit))},
        {QStringLiteral("reading"), number(r.reading)},
        {QStringLiteral("reading_after_tap"), number(r.readingAfterTap)},
        {QStringLiteral("recorded_at"), timeText(r.recordedAt)}};
}

QJsonObject runJson(const Calibration &c, RunKind kind)
{
    const RunResult result = c.judge(kind);
    const CalibrationRun &run = runOf(c, kind);
    QJsonArray readings;
    for (const ReadingResult &r : result.readings) {
        const PointRecord *rec = recordAt(run, r.step);
        readings.append(
            QJsonObject{{QStringLiteral("cycle"), r.step.cycle},
                        {QStringLiteral("point"), r.point},
                        {QStringLiteral("direction"), directionWord(r.step.direction)},
                        {QStringLiteral("standard"), number(r.standard)},
                        {QStringLiteral("standard_spread"), rec ? number(rec->standardSpread) : QJsonValue()},
                        {QStringLiteral("standard_count"), rec ? rec->standardCount : 0},
                        {QStringLiteral("reading"), number(rec ? rec->reading : std::nan(""))},
                        {QStringLiteral("reading_after_tap"), number(rec ? rec->readingAfterTap : std::nan(""))},
                        {QStringLiteral("counted_reading"), number(r.reading)},
                        {QStringLiteral("error"), judgedJson(r.error)},
                        {QStringLiteral("error_percent_of_span"), number(r.errorPercentOfSpan)},
                        {QStringLiteral("tap_shift"), judgedJson(r.tapShift)},
                        {QStringLiteral("uncertainty"), budgetJson(r.uncertainty)}});
    }
    QJsonArray hysteresis;
    for (const HysteresisResult &h : result.hysteresis) {
        QJsonObject o = judgedJson(h.hysteresis);
        o.insert(QStringLiteral("cycle"), h.cycle);
        o.insert(QStringLiteral("point"), h.pressure);
        hysteresis.append(o);
    }
    QJsonObject largest;
    for (const std::optional<Extreme> &e : {result.largestError, result.largestHysteresis, result.largestTapShift}) {
        if (!e)
            continue;
        QJsonObject o = judgedJson(e->figure);
        o.insert(QStringLiteral("point"), e->pressure);
        o.insert(QStringLiteral("direction"), directionWord(e->step.direction));
        o.insert(QStringLiteral("cycle"), e->step.cycle);
        largest.insert(criterionWord(e->criterion).replace(u' ', u'_'), o);
    }
    QJsonArray replaced;
    for (const PointRecord &r : run.replaced)
        replaced.append(recordJson(r, c));
    return {{QStringLiteral("run"), runKey(kind)},
            {QStringLiteral("verdict"), verdictKey(result.verdict)},
            {QStringLiteral("failure"), failureJson(result.decisive)},
            {QStringLiteral("readings"), readings},
            {QStringLiteral("hysteresis"), hysteresis},
            {QStringLiteral("largest"), largest},
            {QStringLiteral("replaced"), replaced}};
}

QJsonObject calibrationJson(const StoredCalibration &s)
{
    const Calibration &c = s.calibration;
    const GaugeUnderTest &g = c.gauge;
    QJsonArray values, points, runs;
    for (double v : g.accuracy.values())
        values.append(v);
    for (double p : c.procedure.points)
        points.append(p);
    for (RunKind kind : runsOf(c))
        runs.append(runJson(c, kind));
    const StandardAccuracy &sa = c.standard.accuracy;
    const QString saKind = sa.kind == StandardAccuracy::Kind::Absolute        ? QStringLiteral("absolute")
                           : sa.kind == StandardAccuracy::Kind::PercentOfSpan ? QStringLiteral("percent_of_span")
                                                                              : QStringLiteral("percent_of_reading");
    return {
        {QStringLiteral("id"), s.id},
        {QStringLiteral("uuid"), s.uuid},
        {QStringLiteral("certificate"), c.certificateNumber},
        {QStringLiteral("verdict"), verdictKey(s.verdict)},
        {QStringLiteral("failure"), failureJson(s.failure)},
        {QStringLiteral("calibrated_on"), dateText(c.calibratedOn)},
        {QStringLiteral("due"), dateText(s.dueDate)},
        {QStringLiteral("due_months"), c.dueMonths},
        {QStringLiteral("gauge"),
         QJsonObject{{QStringLiteral("kind"), GaugeUnderTest::kindKey(g.kind)},
                     {QStringLiteral("maker"), g.maker},
                     {QStringLiteral("model"), g.model},
                     {QStringLiteral("serial"), g.serial},
                     {QStringLiteral("range"), rangeJson(g.range)},
                     {QStringLiteral("resolution"), g.resolution},
                     {QStringLiteral("accuracy"),
                      QJsonObject{{QStringLiteral("family"), AccuracyClass::familyKey(g.accuracy.family())},
                                  {QStringLiteral("name"), g.accuracy.name()},
                                  {QStringLiteral("percent"), values}}}}},
        {QStringLiteral("standard"),
         QJsonObject{{QStringLiteral("model"), c.standard.model},
                     {QStringLiteral("serial"), c.standard.serial},
                     {QStringLiteral("range"), rangeJson(c.standard.range)},
                     {QStringLiteral("accuracy"),
                      QJsonObject{{QStringLiteral("kind"), saKind},
                                  {QStringLiteral("value"), sa.value},
                                  {QStringLiteral("unit"), sa.kind == StandardAccuracy::Kind::Absolute
                                                               ? QJsonValue(pressureSymbol(sa.unit))
                                                               : QJsonValue(QJsonValue::Null)}}}}},
        {QStringLiteral("procedure"), QJsonObject{{QStringLiteral("points"), points},
                                                  {QStringLiteral("cycles"), c.procedure.cycles},
                                                  {QStringLiteral("tapped"), c.procedure.tapped},
                                                  {QStringLiteral("stable_change"), c.stability.maxChange},
                                                  {QStringLiteral("stable_ms"), c.stability.windowMs}}},
        {QStringLiteral("operator"), c.operatorName},
        {QStringLiteral("temperature"), number(c.temperature)},
        {QStringLiteral("humidity"), number(c.humidity)},
        {QStringLiteral("started_at"), timeText(c.startedAt)},
        {QStringLiteral("finished_at"), timeText(c.finishedAt)},
        {QStringLiteral("runs"), runs},
    };
}

} // namespace

const Syntax &calibrationShowSyntax()
{
    static const Syntax kSyntax{QStringLiteral("calibration show ID [--json]"), {{QStringLiteral("--json")}}};
    return kSyntax;
}

int showCalibration(Context &ctx)
{
    const Syntax &syntax = calibrationShowSyntax();
    const Options o = Options::parse(ctx.args, syntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 1) {
        Context::err(syntax.usageLine());
        return kExitUsage;
    }
    StoredCalibration s;
    if (const int rc = loadCalibration(ctx, QStringLiteral("calibration show"), o.positional().first(), &s);
        rc != kExitOk)
        return rc;
    if (o.has(QStringLiteral("--json"))) {
        Context::out(QString::fromUtf8(QJsonDocument(calibrationJson(s)).toJson(QJsonDocument::Indented)).trimmed());
        return kExitOk;
    }
    printFacts(s);
    const CalibrationFigures figures(s.calibration);
    for (RunKind kind : runsOf(s.calibration))
        printRun(s.calibration, kind, figures);
    return kExitOk;
}

} // namespace yltx::cli
