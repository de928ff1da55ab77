// yltx-cli calibration import: a calibration of a gauge checked against a
// standard, from the readings of a CSV file (and of a second one after an
// adjustment), judged and stored as the calibration window stores one.
#include "calibration/RunCsv.h"
#include "calibration/StandardAdequacy.h"
#include "cli/CalibrationCli.h"
#include "config/CalibrationPresets.h"
#include "convert/PressureFactors.h"

#include <cmath>
#include <limits>

namespace yltx::cli {

namespace {

const QString kImport = QStringLiteral("calibration import");

// Any finite number; otherwise nullopt, after saying so in the words
// Options::number uses.
std::optional<double> finiteValue(const Options &o, const QString &name, int index, const QString &what)
{
    const QString text = o.values(name).value(index);
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && std::isfinite(v))
        return v;
    Context::err(QStringLiteral("invalid value for %1: %2; give %3").arg(name, text, what));
    return std::nullopt;
}

// Exactly one of `names`, or none when `required` is false; otherwise
// nullopt after saying which to give.
std::optional<QString> oneOf(const Options &o, const QStringList &names, bool required, const QString &what)
{
    QStringList given;
    for (const QString &n : names) {
        if (o.has(n))
            given << n;
    }
    if (given.size() == 1)
        return given.first();
    if (given.isEmpty() && !required)
        return QString();
    Context::err(QStringLiteral("%1: give %2 by one of %3").arg(kImport, what, names.join(QStringLiteral(", "))));
    return std::nullopt;
}

// Two class names are the same: alike in any case, or the same number (1 and 1.0).
bool sameClassName(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    return okA && okB ? x == y : a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The class `name` among the presets of `families`, the first family first.
std::optional<AccuracyClass> presetClass(const QList<CalibrationPreset> &presets, const QStringList &families,
                                         const QString &name)
{
    for (const QString &family : families) {
        for (const CalibrationPreset &p : presets) {
            if (p.family == family && sameClassName(p.name, name))
                return AccuracyClass::fromPreset(p.family, p.name, p.values, nullptr);
        }
    }
    return std::nullopt;
}

// The tested gauge's accuracy as the options give it, for a gauge of `kind`:
// --class from the general pointer-gauge classes (a pointer gauge's first)
// and the industrial ones, --grade from the grades and the zoned grades, as
// the configuration's presets list them, or a % of span or of reading.
// nullopt after saying why not.
std::optional<AccuracyClass> accuracyOf(const Options &o, const QList<CalibrationPreset> &presets, GaugeKind kind)
{
    const std::optional<QString> which =
        oneOf(o,
              {QStringLiteral("--class"), QStringLiteral("--grade"), QStringLiteral("--percent-of-span"),
               QStringLiteral("--percent-of-reading")},
              true, QStringLiteral("the gauge's accuracy"));
    if (!which)
        return std::nullopt;
    const bool isClass = *which == QLatin1String("--class");
    if (isClass || *which == QLatin1String("--grade")) {
        const QString general = AccuracyClass::familyKey(AccuracyFamily::GeneralClass);
        const QString industrial = AccuracyClass::familyKey(AccuracyFamily::IndustrialClass);
        const QStringList families = !isClass ? QStringList{AccuracyClass::familyKey(AccuracyFamily::Grade),
                                                            AccuracyClass::familyKey(AccuracyFamily::ZonedGrade)}
                                     : kind == GaugeKind::Pointer ? QStringList{general, industrial}
                                                                  : QStringList{industrial, general};
        if (std::optional<AccuracyClass> c = presetClass(presets, families, o.value(*which)))
            return c;
        QStringList names;
        for (const CalibrationPreset &p : presets) {
            if (families.contains(p.family) && !names.contains(p.name))
                names << p.name;
        }
        Context::err(QStringLiteral("%1: %2 %3 is no accuracy of the configuration (section %4); give one of %5, "
                                    "or --percent-of-span P")
                         .arg(kImport, *which, o.value(*which), QString::fromUtf8(CalibrationPresets::kSection),
                              names.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    const std::optional<double> percent = o.number(*which, 0, 100, QStringLiteral("a percentage"));
    if (!percent)
        return std::nullopt;
    const AccuracyClass c = *which == QLatin1String("--percent-of-span") ? AccuracyClass::percentOfSpan(*percent)
                                                                         : AccuracyClass::percentOfReading(*percent);
    if (const QString problem = c.validate(); !problem.isEmpty()) {
        Context::err(QStringLiteral("%1: %2 %3: %4").arg(kImport, *which, o.value(*which), problem));
        return std::nullopt;
    }
    return c;
}

// --range LOW HIGH UNIT.
std::optional<PressureRange> rangeOf(const Options &o)
{
    const QString name = QStringLiteral("--range");
    if (!o.has(name)) {
        Context::err(QStringLiteral("%1: give the gauge's range, --range LOW HIGH UNIT").arg(kImport));
        return std::nullopt;
    }
    const std::optional<double> low = finiteValue(o, name, 0, QStringLiteral("LOW HIGH UNIT, LOW a number"));
    if (!low)
        return std::nullopt;
    const std::optional<double> high = finiteValue(o, name, 1, QStringLiteral("LOW HIGH UNIT, HIGH a number"));
    if (!high)
        return std::nullopt;
    const QString unit = o.values(name).value(2);
    const PressureRange range{*low, *high, pressureUnitBySymbol(unit)};
    if (range.unit == 0) {
        Context::err(QStringLiteral("%1: %2 is not a pressure unit; use one of %3")
                         .arg(kImport, unit, pressureSymbols().join(QStringLiteral(", "))));
        return std::nullopt;
    }
    if (const QString problem = range.validate(); !problem.isEmpty()) {
        Context::err(QStringLiteral("%1: --range: %2").arg(kImport, problem));
        return std::nullopt;
    }
    return range;
}

// What an import is told on its line, before any file is read.
struct ImportRequest
{
    QString csv;
    QString asLeftCsv;
    GaugeUnderTest gauge; // its accuracy once its kind is known
    std::optional<GaugeKind> kind;
    StandardGauge standard;
    Calibration details; // who, when, where, the interval
    CalibrationSettings settings;
    QList<CalibrationPreset> presets;
};

// The standard: its identity and its permissible error, in the gauge's unit.
int readStandard(const Options &o, ImportRequest *req)
{
    StandardGauge &s = req->standard;
    s.model = o.value(QStringLiteral("--standard-model"));
    s.serial = o.value(QStringLiteral("--standard-serial"));
    s.range = req->gauge.range;
    if (const QString name = QStringLiteral("--standard-range"); o.has(name)) {
        const std::optional<double> low = finiteValue(o, name, 0, QStringLiteral("LOW HIGH, LOW a number"));
        const std::optional<double> high =
            low ? finiteValue(o, name, 1, QStringLiteral("LOW HIGH, HIGH a number")) : std::nullopt;
        if (!high)
            return kExitUsage;
        s.range.low = *low;
        s.range.high = *high;
    }
    const std::optional<QString> which =
        oneOf(o, {QStringLiteral("--standard-error"), QStringLiteral("--standard-percent-of-reading")}, true,
              QStringLiteral("the standard's permissible error"));
    if (!which)
        return kExitUsage;
    const bool absolute = *which == QLatin1String("--standard-error");
    const std::optional<double> value =
        o.number(*which, 0, std::numeric_limits<double>::infinity(),
                 absolute ? QStringLiteral("a pressure in the range's unit") : QStringLiteral("a percentage"));
    if (!value)
        return kExitUsage;
    s.accuracy = {absolute ? StandardAccuracy::Kind::Absolute : StandardAccuracy::Kind::PercentOfReading, *value,
                  absolute ? s.range.unit : 0};
    if (const QString problem = s.validate(); !problem.isEmpty()) {
        Context::err(QStringLiteral("%1: %2").arg(kImport, problem));
        return kExitUsage;
    }
    return kExitOk;
}

// Who, when and where; the interval to the next calibration.
int readCircumstances(const Options &o, ImportRequest *req)
{
    Calibration &c = req->details;
    c.operatorName = o.value(QStringLiteral("--operator"));
    c.calibratedOn = QDate::currentDate();
    if (!readDayOption(o, QStringLiteral("--date"), &c.calibratedOn))
        return kExitUsage;
    c.dueMonths = req->settings.dueMonths;
    if (o.has(QStringLiteral("--due-months"))) {
        const std::optional<int> months =
            wholeValue(o, QStringLiteral("--due-months"), 1, kMaxDueMonths, QStringLiteral("months"));
        if (!months)
            return kExitUsage;
        c.dueMonths = *months;
    }
    if (o.has(QStringLiteral("--temperature"))) {
        const std::optional<double> t =
            finiteValue(o, QStringLiteral("--temperature"), 0, QStringLiteral("a temperature in °C"));
        if (!t)
            return kExitUsage;
        c.temperature = *t;
    }
    if (o.has(QStringLiteral("--humidity"))) {
        const std::optional<double> h =
            o.number(QStringLiteral("--humidity"), 0, 100, QStringLiteral("a relative humidity in %"));
        if (!h)
            return kExitUsage;
        c.humidity = *h;
    }
    return kExitOk;
}

// Everything the line says, checked before any file is read; kExitOk or
// the usage error's code after saying why.
int readImportRequest(const Context &ctx, const Options &o, ImportRequest *req)
{
    req->csv = o.positional().first();
    req->asLeftCsv = o.value(QStringLiteral("--as-left"));
    const IniFile ini(ctx.configPath);
    req->settings = CalibrationSettings::read(ini);
    req->presets = CalibrationPresets::read(ini);
    GaugeUnderTest &g = req->gauge;
    g.maker = o.value(QStringLiteral("--maker"));
    g.model = o.value(QStringLiteral("--model"));
    g.serial = o.value(QStringLiteral("--serial"));
    if (o.has(QStringLiteral("--kind"))) {
        req->kind = GaugeUnderTest::kindFromKey(o.value(QStringLiteral("--kind")));
        if (!req->kind) {
            Context::err(QStringLiteral("%1: --kind %2: give pointer, digital or transmitter")
                             .arg(kImport, o.value(QStringLiteral("--kind"))));
            return kExitUsage;
        }
    }
    const std::optional<PressureRange> range = rangeOf(o);
    if (!range)
        return kExitUsage;
    g.range = *range;
    if (!o.has(QStringLiteral("--resolution"))) {
        Context::err(QStringLiteral("%1: give the gauge's resolution (分度值), --resolution D").arg(kImport));
        return kExitUsage;
    }
    const std::optional<double> resolution =
        o.number(QStringLiteral("--resolution"), 0, std::numeric_limits<double>::infinity(),
                 QStringLiteral("a pressure in the range's unit"));
    if (!resolution)
        return kExitUsage;
    g.resolution = *resolution;
    // Checked now for a usage error; taken again once the kind is known.
    const std::optional<AccuracyClass> accuracy = accuracyOf(o, req->presets, req->kind.value_or(GaugeKind::Pointer));
    if (!accuracy)
        return kExitUsage;
    g.accuracy = *accuracy;
    if (const QString problem = g.validate(); !problem.isEmpty()) {
        Context::err(QStringLiteral("%1: %2").arg(kImport, problem));
        return kExitUsage;
    }
    if (const int rc = readStandard(o, req); rc != kExitOk)
        return rc;
    return readCircumstances(o, req);
}

// The calibration of the runs read: as found, and as left when given.
Calibration calibrationOf(const ImportRequest &req, const ImportedRun &asFound,
                          const std::optional<ImportedRun> &asLeft)
{
    Calibration c = req.details;
    c.gauge = req.gauge;
    c.standard = req.standard;
    c.procedure = asFound.procedure;
    // The configured rule, as a calibration made in the window keeps it; the
    // imported readings came with no stability window.
    c.stability = {req.settings.stableChangePercentOfSpan / 100.0 * c.standard.range.span(),
                   qint64(req.settings.stableSeconds) * 1000};
    c.asFound = {RunKind::AsFound, asFound.records, {}};
    if (asLeft)
        c.asLeft = CalibrationRun{RunKind::AsLeft, asLeft->records, {}};
    return c;
}

} // namespace

const Syntax &calibrationImportSyntax()
{
    static const Syntax kSyntax{
        QStringLiteral("calibration import FILE.csv --range LOW HIGH UNIT --resolution D (--class C | --grade G | "
                       "--percent-of-span P | --percent-of-reading P) (--standard-error VALUE | "
                       "--standard-percent-of-reading P) [--kind pointer|digital|transmitter] [--maker TEXT] "
                       "[--model TEXT] [--serial TEXT] [--standard-model TEXT] [--standard-serial TEXT] "
                       "[--standard-range LOW HIGH] [--as-left FILE2.csv] [--operator TEXT] [--temperature C] "
                       "[--humidity P] [--date YYYY-MM-DD] [--due-months N]"),
        {{QStringLiteral("--range"), {QStringLiteral("LOW"), QStringLiteral("HIGH"), QStringLiteral("UNIT")}},
         {QStringLiteral("--resolution"), {QStringLiteral("D")}},
         {QStringLiteral("--class"), {QStringLiteral("C")}},
         {QStringLiteral("--grade"), {QStringLiteral("G")}},
         {QStringLiteral("--percent-of-span"), {QStringLiteral("P")}},
         {QStringLiteral("--percent-of-reading"), {QStringLiteral("P")}},
         {QStringLiteral("--standard-error"), {QStringLiteral("VALUE")}},
         {QStringLiteral("--standard-percent-of-reading"), {QStringLiteral("P")}},
         {QStringLiteral("--kind"), {QStringLiteral("KIND")}},
         {QStringLiteral("--maker"), {QStringLiteral("TEXT")}},
         {QStringLiteral("--model"), {QStringLiteral("TEXT")}},
         {QStringLiteral("--serial"), {QStringLiteral("TEXT")}},
         {QStringLiteral("--standard-model"), {QStringLiteral("TEXT")}},
         {QStringLiteral("--standard-serial"), {QStringLiteral("TEXT")}},
         {QStringLiteral("--standard-range"), {QStringLiteral("LOW"), QStringLiteral("HIGH")}},
         {QStringLiteral("--as-left"), {QStringLiteral("FILE2.csv")}},
         {QStringLiteral("--operator"), {QStringLiteral("TEXT")}},
         {QStringLiteral("--temperature"), {QStringLiteral("C")}},
         {QStringLiteral("--humidity"), {QStringLiteral("P")}},
         {QStringLiteral("--date"), {QStringLiteral("YYYY-MM-DD")}},
         {QStringLiteral("--due-months"), {QStringLiteral("N")}}}};
    return kSyntax;
}

int importCalibration(Context &ctx)
{
    const Syntax &syntax = calibrationImportSyntax();
    const Options o = Options::parse(ctx.args, syntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 1) {
        Context::err(syntax.usageLine());
        return kExitUsage;
    }
    ImportRequest req;
    if (const int rc = readImportRequest(ctx, o, &req); rc != kExitOk)
        return rc;
    const AfterTapReadings afterTap = !req.kind                         ? AfterTapReadings::AsGiven
                                      : *req.kind == GaugeKind::Pointer ? AfterTapReadings::Required
                                                                        : AfterTapReadings::Absent;
    std::optional<ImportedRun> asFound, asLeft;
    RunCsvError fault;
    if (req.asLeftCsv.isEmpty()) {
        const RunCsvResult r = RunCsv::read(req.csv, req.gauge.range, afterTap);
        asFound = r.run;
        fault = r.error;
    } else {
        const RunCsvPair r = RunCsv::readPair(req.csv, req.asLeftCsv, req.gauge.range, afterTap);
        asFound = r.asFound;
        asLeft = r.asLeft;
        fault = r.error;
    }
    if (!asFound) {
        Context::err(QStringLiteral("%1: %2 (nothing stored)").arg(kImport, fault.text()));
        return kExitFailure;
    }
    // A file with readings after tapping is a pointer gauge's, one without
    // a digital gauge's, unless --kind says what it is.
    req.gauge.kind = req.kind.value_or(asFound->procedure.tapped ? GaugeKind::Pointer : GaugeKind::Digital);
    req.gauge.accuracy = *accuracyOf(o, req.presets, req.gauge.kind);
    const Calibration c = calibrationOf(req, *asFound, asLeft);
    const StandardAdequacy adequacy = checkStandardAdequacy(c.gauge, c.standard, c.procedure.points);
    if (!adequacy.isAdequate())
        Context::err(QStringLiteral("%1: warning: %2").arg(kImport, adequacy.warning(c.gauge.range.unit)));
    Archive *archive = ctx.archive(ArchiveAccess::WriteOrCreate);
    if (!archive)
        return kExitFailure;
    QString error;
    const StoredCalibration stored = archive->addCalibration(c, req.settings.certificatePattern, &error);
    if (stored.id == 0) {
        Context::err(QStringLiteral("%1: cannot store the calibration: %2 (nothing stored)").arg(kImport, error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("calibration %1: %2")
                     .arg(stored.id)
                     .arg(outcomeText(stored.verdict, stored.failure, c.gauge.range.unit)));
    return stored.verdict == Verdict::Pass ? kExitOk : kExitCalibrationFailed;
}

} // namespace yltx::cli
