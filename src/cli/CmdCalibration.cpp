// yltx-cli calibration: the group's words and reads, and its report, list
// and register commands (import and show have files of their own); through
// the core the calibration window calls (CalibrationReport, the register).
#include "archive/InstrumentRegisterModel.h"
#include "archive/WallClock.h"
#include "cli/CalibrationCli.h"
#include "convert/PressureFactors.h"
#include "export/Spreadsheet.h"
#include "report/CalibrationReport.h"
#include "report/ReportLayout.h"

#include <QFileInfo>

#include <cmath>

namespace yltx::cli {

QString criterionWord(Criterion criterion)
{
    switch (criterion) {
    case Criterion::Error:
        return QStringLiteral("error");
    case Criterion::Hysteresis:
        return QStringLiteral("hysteresis");
    case Criterion::TapShift:
        return QStringLiteral("tap shift");
    }
    return {};
}

QString directionWord(Direction direction)
{
    return directionKey(direction);
}

QString field(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QString pointNumber(double pressure)
{
    return QString::number(pressure, 'g', 10);
}

QString outcomeText(Verdict verdict, const std::optional<Failure> &failure, int unit)
{
    switch (verdict) {
    case Verdict::Pass:
        return QStringLiteral("pass");
    case Verdict::Fail:
        if (!failure)
            return QStringLiteral("fail");
        return QStringLiteral("fail (%1, %2 %3)")
            .arg(criterionWord(failure->criterion), pointNumber(failure->pressure), pressureSymbol(unit));
    case Verdict::Incomplete:
        break;
    }
    return QStringLiteral("incomplete");
}

int loadCalibration(Context &ctx, const QString &command, const QString &idText, StoredCalibration *out)
{
    const std::optional<qint64> id = parseDownloadId(idText);
    if (!id) {
        Context::err(
            QStringLiteral("%1: %2 is not a calibration id (see yltx-cli calibration list)").arg(command, idText));
        return kExitUsage;
    }
    Archive *archive = ctx.archive(ArchiveAccess::Browse);
    if (!archive)
        return kExitFailure;
    QString error;
    if (!archive->calibration(*id, out, &error)) {
        Context::err(error.isEmpty()
                         ? QStringLiteral("%1: no calibration %2 (see yltx-cli calibration list)").arg(command, idText)
                         : QStringLiteral("%1: cannot read calibration %2: %3").arg(command, idText, error));
        return kExitFailure;
    }
    return kExitOk;
}

std::optional<int> wholeValue(const Options &o, const QString &name, int min, int max, const QString &what)
{
    const std::optional<double> v = o.number(name, min, max, what);
    if (v && *v == std::floor(*v))
        return int(*v);
    if (v)
        Context::err(
            QStringLiteral("invalid value for %1: %2; give %3, a whole number").arg(name, o.value(name), what));
    return std::nullopt;
}

bool readDayOption(const Options &o, const QString &name, QDate *day)
{
    if (!o.has(name))
        return true;
    const std::optional<TypedWallClock> t = readWallClock(o.value(name));
    if (t && !t->hasTime) {
        *day = t->date;
        return true;
    }
    Context::err(QStringLiteral("%1 takes a day as YYYY-MM-DD, not %2").arg(name, o.value(name)));
    return false;
}

namespace {

const Syntax kReportSyntax{QStringLiteral("calibration report ID FILE.pdf [--certificate] [--language zh_CN|en]"),
                           {{QStringLiteral("--certificate")}, languageOption()}};

int reportCalibration(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kReportSyntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 2) {
        Context::err(kReportSyntax.usageLine());
        return kExitUsage;
    }
    const std::optional<UiLanguage> language = documentLanguage(ctx, o);
    if (!language)
        return kExitUsage;
    const QString command = QStringLiteral("calibration report");
    StoredCalibration stored;
    if (const int rc = loadCalibration(ctx, command, o.positional()[0], &stored); rc != kExitOk)
        return rc;
    const CalibrationReport report(stored.calibration, o.has(QStringLiteral("--certificate"))
                                                           ? CalibrationDocument::Certificate
                                                           : CalibrationDocument::Record);
    // Said in English before the drawing takes the document's language.
    const QString problem = report.problem();
    const QString title = report.title();
    if (!problem.isEmpty()) {
        Context::err(QStringLiteral("%1: %2 (nothing written)").arg(command, problem));
        return kExitFailure;
    }
    const QString file = o.positional()[1];
    QString error;
    QByteArray pdf;
    {
        const DocumentLanguage drawn(*language);
        pdf = report.pdfBytes(&error);
    }
    // Written, and a failure said, in the command line's own language.
    if (pdf.isEmpty() || !writeReportFile(file, pdf, &error)) {
        Context::err(QStringLiteral("%1: %2").arg(command, error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("calibration %1: %2 %3 written to %4")
                     .arg(stored.id)
                     .arg(title.toLower(), stored.calibration.certificateNumber, QFileInfo(file).absoluteFilePath()));
    return kExitOk;
}

// The filters list and register share.
QList<OptionForm> filterOptions()
{
    return {{QStringLiteral("--due-within"), {QStringLiteral("DAYS")}},
            {QStringLiteral("--overdue")},
            {QStringLiteral("--serial"), {QStringLiteral("S")}},
            {QStringLiteral("--today"), {QStringLiteral("YYYY-MM-DD")}}};
}

const QString kFilterUsage = QStringLiteral("[--due-within DAYS] [--overdue] [--serial S] [--today YYYY-MM-DD]");

// The filter the options give; kExitOk or the usage error's code.
int readFilter(const Options &o, CalibrationFilter *filter)
{
    filter->serial = o.value(QStringLiteral("--serial"));
    filter->overdue = o.has(QStringLiteral("--overdue"));
    if (o.has(QStringLiteral("--due-within"))) {
        const std::optional<int> days = wholeValue(o, QStringLiteral("--due-within"), 0, 36500, QStringLiteral("days"));
        if (!days)
            return kExitUsage;
        filter->dueWithinDays = *days;
    }
    return readDayOption(o, QStringLiteral("--today"), &filter->today) ? kExitOk : kExitUsage;
}

const Syntax kListSyntax{QStringLiteral("calibration list ") + kFilterUsage, filterOptions()};

int listCalibrationsCommand(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kListSyntax);
    if (!o.ok())
        return o.refuse();
    CalibrationFilter filter;
    if (!o.positional().isEmpty()) {
        Context::err(kListSyntax.usageLine());
        return kExitUsage;
    }
    if (const int rc = readFilter(o, &filter); rc != kExitOk)
        return rc;
    Archive *archive = ctx.archive(ArchiveAccess::Browse);
    if (!archive)
        return kExitFailure;
    QString error;
    const QList<CalibrationSummary> rows = archive->listCalibrations(filter, &error);
    if (!error.isEmpty()) {
        Context::err(QStringLiteral("calibration list: cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    for (const CalibrationSummary &s : rows) {
        Context::out(QStringList{QString::number(s.id), s.calibratedOn.toString(Qt::ISODate),
                                 s.dueDate.toString(Qt::ISODate), outcomeText(s.verdict, s.failure, s.range.unit),
                                 field(s.certificateNumber), GaugeUnderTest::kindKey(s.kind), field(s.model),
                                 field(s.serial), s.range.describe(), field(s.operatorName)}
                         .join(u'\t'));
    }
    return kExitOk;
}

const Syntax kRegisterSyntax{QStringLiteral("calibration register ") + kFilterUsage +
                                 QStringLiteral(" [--export FILE]"),
                             filterOptions() << OptionForm{QStringLiteral("--export"), {QStringLiteral("FILE")}}};

int registerCommand(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kRegisterSyntax);
    if (!o.ok())
        return o.refuse();
    CalibrationFilter filter;
    if (!o.positional().isEmpty()) {
        Context::err(kRegisterSyntax.usageLine());
        return kExitUsage;
    }
    if (const int rc = readFilter(o, &filter); rc != kExitOk)
        return rc;
    const QString file = o.value(QStringLiteral("--export"));
    const std::optional<SpreadsheetFormat> format = formatFromExtension(file);
    if (o.has(QStringLiteral("--export")) && !format) {
        Context::err(
            QStringLiteral("calibration register: the file name must end in .xls, .xlsx or .csv: %1").arg(file));
        return kExitUsage;
    }
    Archive *archive = ctx.archive(ArchiveAccess::Browse);
    if (!archive)
        return kExitFailure;
    InstrumentRegisterModel model;
    QString error;
    if (!model.reload(*archive, filter, &error)) {
        Context::err(QStringLiteral("calibration register: cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    if (format) {
        if (!writeSpreadsheet(model.spreadsheet(), file, *format, &error)) {
            Context::err(QStringLiteral("calibration register: cannot write %1: %2").arg(file, error));
            return kExitFailure;
        }
        Context::out(
            QStringLiteral("%1 gauges written to %2").arg(model.rowCount()).arg(QFileInfo(file).absoluteFilePath()));
        return kExitOk;
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList line{QString::number(model.entries()[row].last.id)};
        for (int c = 0; c < InstrumentRegisterModel::ColumnCount; ++c)
            line << field(model.data(model.index(row, c), Qt::DisplayRole).toString());
        Context::out(line.join(u'\t'));
    }
    return kExitOk;
}

const Registrar kImportCommand(
    {QStringLiteral("calibration import"), calibrationImportSyntax().usage,
     QStringLiteral("store a calibration of the gauge described from the readings of FILE.csv (columns point, "
                    "direction, standard, reading, reading_after_tap; --as-left FILE2.csv: the same points after "
                    "an adjustment) and print \"calibration N: pass\" or \"calibration N: fail (CRITERION, "
                    "POINT)\"; a failed calibration is stored too; exits 0 when it passes, 3 when it fails, 1 on "
                    "error; a bad line of a file is named and nothing is stored"),
     importCalibration});
const Registrar kShowCalibrationCommand(
    {QStringLiteral("calibration show"), calibrationShowSyntax().usage,
     QStringLiteral("print calibration ID: the two gauges, the procedure, who and when, the verdict, and per run "
                    "every reading with its error, hysteresis, tap shift, their limits, its uncertainty U (k = 2) "
                    "and whether it is over (tab separated; --json: one object with the full figures and each "
                    "reading's uncertainty budget)"),
     showCalibration});
const Registrar kReportCalibrationCommand(
    {QStringLiteral("calibration report"), kReportSyntax.usage,
     QStringLiteral("write the record of calibration ID as a PDF (--certificate: its certificate, or the notice "
                    "of non-conformity for a gauge that failed), in the configured language (语言) unless "
                    "--language says another"),
     reportCalibration});
const Registrar kListCalibrationsRegistrar(
    {QStringLiteral("calibration list"), kListSyntax.usage,
     QStringLiteral("list the calibrations, newest first: id, date, due date, verdict, certificate, kind, model, "
                    "serial, range, operator (tab separated); --due-within and --overdue look at each gauge's "
                    "last calibration, counted from --today (the computer's date by default)"),
     listCalibrationsCommand});
const Registrar kRegisterRegistrar(
    {QStringLiteral("calibration register"), kRegisterSyntax.usage,
     QStringLiteral("the instrument register, soonest due first: each gauge ever calibrated with its last "
                    "calibration (its id, then model, serial, maker, kind, range, calibrations, date, verdict, "
                    "certificate, due date, days left; tab separated), or --export FILE (.xlsx, .xls or .csv)"),
     registerCommand});

} // namespace

} // namespace yltx::cli
