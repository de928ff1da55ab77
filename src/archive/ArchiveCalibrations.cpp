// Storing calibrations: a whole calibration in one transaction with the
// certificate number the archive gives it, a calibration copied from another
// archive as it stands, and the standards' accuracy kept per gauge. Part of
// Archive (see Archive.h); the reads are in ArchiveCalibrationRead.cpp.
#include "archive/Archive.h"
#include "archive/CalibrationKeys.h"
#include "archive/SqlErrors.h"
#include "archive/WallClock.h"
#include "archive/WriteTransaction.h"
#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

using namespace calibrationkeys;
using sql::setError;

// How often a calibration is given the next number when the one it was to
// get was committed by another program meanwhile.
constexpr int kCertificateAttempts = 20;

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}
QVariant textValue(const QString &s)
{
    return s.isEmpty() ? nullText() : QVariant(s);
}
QVariant numberValue(double v)
{
    return std::isnan(v) ? QVariant(QMetaType::fromType<double>()) : QVariant(v);
}
QVariant timeValue(const QDateTime &t)
{
    return t.isValid() ? QVariant(wallClockText(t, t.time().msec() != 0)) : nullText();
}
QVariant dateValue(const QDate &d)
{
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : nullText();
}

struct Column
{
    const char *name;
    QVariant value;
};

// The calibration's own row, column by column.
QList<Column> calibrationRow(const StoredCalibration &s)
{
    const Calibration &c = s.calibration;
    const std::optional<Failure> &f = s.failure;
    const QList<double> percent = c.gauge.accuracy.values();
    const StandardAccuracy &accuracy = c.standard.accuracy;
    QStringList points;
    for (const double p : c.procedure.points)
        points << QString::number(p, 'g', QLocale::FloatingPointShortest);
    const QVariant noInt(QMetaType::fromType<int>());
    const QVariant noNumber(QMetaType::fromType<double>());
    return {
        {"uuid", s.uuid},
        {"certificate", c.certificateNumber},
        {"calibrated_on", dateValue(c.calibratedOn)},
        {"due_months", c.dueMonths},
        {"due_date", dateValue(s.dueDate)},
        {"started", timeValue(c.startedAt)},
        {"finished", timeValue(c.finishedAt)},
        {"operator_name", textValue(c.operatorName)},
        {"temperature", numberValue(c.temperature)},
        {"humidity", numberValue(c.humidity)},
        {"verdict", wordOf(kVerdicts, s.verdict)},
        {"failure_criterion", f ? QVariant(wordOf(kCriteria, f->criterion)) : nullText()},
        {"failure_cycle", f ? QVariant(f->step.cycle) : noInt},
        {"failure_point", f ? QVariant(f->step.point) : noInt},
        {"failure_direction", f ? QVariant(wordOf(kDirections, f->step.direction)) : nullText()},
        {"failure_pressure", f ? numberValue(f->pressure) : noNumber},
        {"failure_value", f ? numberValue(f->value) : noNumber},
        {"failure_limit", f ? numberValue(f->limit) : noNumber},
        {"gauge_kind", GaugeUnderTest::kindKey(c.gauge.kind)},
        {"gauge_maker", textValue(c.gauge.maker)},
        {"gauge_model", textValue(c.gauge.model)},
        {"gauge_serial", textValue(c.gauge.serial)},
        {"gauge_low", c.gauge.range.low},
        {"gauge_high", c.gauge.range.high},
        {"gauge_unit", pressureSymbol(c.gauge.range.unit)},
        {"gauge_resolution", c.gauge.resolution},
        {"class_family", AccuracyClass::familyKey(c.gauge.accuracy.family())},
        {"class_name", textValue(c.gauge.accuracy.name())},
        {"class_percent", percent.value(0)},
        {"class_percent_middle", percent.size() == 3 ? QVariant(percent[1]) : noNumber},
        {"class_percent_last", percent.size() == 3 ? QVariant(percent[2]) : noNumber},
        {"standard_model", textValue(c.standard.model)},
        {"standard_serial", textValue(c.standard.serial)},
        {"standard_low", c.standard.range.low},
        {"standard_high", c.standard.range.high},
        {"standard_unit", pressureSymbol(c.standard.range.unit)},
        {"standard_accuracy_kind", wordOf(kAccuracyKinds, accuracy.kind)},
        {"standard_accuracy", accuracy.value},
        {"standard_accuracy_unit",
         accuracy.kind == StandardAccuracy::Kind::Absolute ? QVariant(pressureSymbol(accuracy.unit)) : nullText()},
        {"points", points.join(u';')},
        {"cycles", c.procedure.cycles},
        {"tapped", c.procedure.tapped ? 1 : 0},
        {"stable_change", c.stability.maxChange},
        {"stable_ms", qlonglong(c.stability.windowMs)},
    };
}

// "insert into table(a,b) values(?,?)" for the columns.
QString insertStatement(const char *table, const QList<Column> &columns)
{
    QStringList names;
    QStringList marks;
    for (const Column &c : columns) {
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(QLatin1String(table), names.join(u','), marks.join(u','));
}

QVariantList valuesOf(const QList<Column> &columns)
{
    QVariantList out;
    for (const Column &c : columns)
        out << c.value;
    return out;
}

// The first and last time recorded in a run (its replaced records too).
std::pair<QDateTime, QDateTime> runSpan(const CalibrationRun &run)
{
    QDateTime first;
    QDateTime last;
    for (const QList<PointRecord> *list : {&run.records, &run.replaced}) {
        for (const PointRecord &r : *list) {
            if (!r.recordedAt.isValid())
                continue;
            if (!first.isValid() || r.recordedAt < first)
                first = r.recordedAt;
            if (!last.isValid() || r.recordedAt > last)
                last = r.recordedAt;
        }
    }
    return {first, last};
}

// A run's row and its records under calibration id, inside the caller's write.
bool insertRun(QSqlQuery &q, qint64 id, const CalibrationRun &run, const Procedure &procedure, QString *error)
{
    const QString kind = wordOf(kRuns, run.kind);
    const auto [first, last] = runSpan(run);
    if (!sql::runBound(q,
                       QStringLiteral("insert into calibration_run(calibration_id,kind,started,ended,records,"
                                      "replaced) values(?,?,?,?,?,?)"),
                       {id, kind, timeValue(first), timeValue(last), int(run.records.size()), int(run.replaced.size())},
                       error))
        return false;
    if (!q.prepare(QStringLiteral("insert into calibration_record(calibration_id,run,seq,cycle,point,pressure,"
                                  "direction,standard,standard_spread,standard_count,reading,reading_after_tap,"
                                  "recorded,replaced) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))) {
        setError(error, sql::reason(q.lastError()));
        return false;
    }
    int seq = 0;
    for (const QList<PointRecord> *list : {&run.records, &run.replaced}) {
        const bool replaced = list == &run.replaced;
        for (const PointRecord &r : *list) {
            const QVariantList values{id,
                                      kind,
                                      ++seq,
                                      r.step.cycle,
                                      r.step.point,
                                      procedure.points.value(r.step.point),
                                      wordOf(kDirections, r.step.direction),
                                      numberValue(r.standard),
                                      r.standardSpread,
                                      r.standardCount,
                                      numberValue(r.reading),
                                      numberValue(r.readingAfterTap),
                                      timeValue(r.recordedAt),
                                      replaced ? 1 : 0};
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec()) {
                setError(error, sql::reason(q.lastError()));
                return false;
            }
        }
    }
    return true;
}

// The rows of s (its uuid and number set) inside the caller's write; the new
// id, or 0 with the reason. When the calibration's own row is refused (its
// number or uuid taken, a text too long) *rowFailure holds the database's
// failure, so that the caller may try another number.
qint64 insertCalibration(QSqlQuery &q, bool server, const StoredCalibration &s, QSqlError *rowFailure, QString *error)
{
    const QList<Column> row = calibrationRow(s);
    QString statement = insertStatement("calibration", row);
    if (server)
        statement += QStringLiteral(" returning id"); // the server's driver has no last insert id
    if (!sql::runBound(q, statement, valuesOf(row), error)) {
        *rowFailure = q.lastError();
        return 0;
    }
    const qint64 id = server ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
    q.finish();
    if (id == 0) {
        setError(error, QStringLiteral("the database gave the new calibration no id"));
        return 0;
    }
    const Calibration &c = s.calibration;
    if (!insertRun(q, id, c.asFound, c.procedure, error) ||
        (c.asLeft && !insertRun(q, id, *c.asLeft, c.procedure, error)))
        return 0;
    q.finish();
    return id;
}

// A LIKE pattern for text that begins with `prefix`, its wildcards taken literally.
QString startsWithPattern(const QString &prefix)
{
    QString escaped;
    for (const QChar c : prefix) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped + u'%';
}

// The texts that go into columns of a limited width, with that width.
struct LimitedText
{
    const QString *text;
    int limit;
    const char *what;
};

// Why the calibration cannot be stored as it is; empty when it can.
QString storeProblem(const Calibration &c, const QString &pattern)
{
    if (const QString p = CertificateNumber::validatePattern(pattern); !p.isEmpty())
        return p;
    for (const QString &p : {c.gauge.validate(), c.standard.validate(), c.procedure.validate(c.gauge.range),
                             c.stability.validate(), c.validate()}) {
        if (!p.isEmpty())
            return p;
    }
    if (!c.calibratedOn.isValid())
        return QCoreApplication::translate("yltx::Archive", "检定日期无效：请给出检定的日期。");
    if (!c.due().isValid())
        return QCoreApplication::translate("yltx::Archive", "检定周期须为 1 到 %1 个月，请重新输入检定周期。")
            .arg(kMaxDueMonths);
    if (c.verdict() == Verdict::Incomplete)
        return QCoreApplication::translate(
            "yltx::Archive", "这次检定还没有结论：最后一轮既没有做完，也没有发现不合格。请记录完所有检定点后再保存。");
    const LimitedText texts[] = {
        {&c.gauge.maker, 100, QT_TRANSLATE_NOOP("yltx::Archive", "被检表的制造厂")},
        {&c.gauge.model, 100, QT_TRANSLATE_NOOP("yltx::Archive", "被检表的型号")},
        {&c.gauge.serial, 100, QT_TRANSLATE_NOOP("yltx::Archive", "被检表的编号")},
        {&c.standard.model, 100, QT_TRANSLATE_NOOP("yltx::Archive", "标准器的型号")},
        {&c.standard.serial, 100, QT_TRANSLATE_NOOP("yltx::Archive", "标准器的编号")},
        {&c.operatorName, 100, QT_TRANSLATE_NOOP("yltx::Archive", "检定员")},
    };
    for (const LimitedText &t : texts) {
        if (t.text->size() > t.limit)
            return QCoreApplication::translate("yltx::Archive", "%1最多 %2 个字，请改短。")
                .arg(QCoreApplication::translate("yltx::Archive", t.what))
                .arg(t.limit);
    }
    if (c.gauge.accuracy.name().size() > 100)
        return QCoreApplication::translate("yltx::Archive", "准确度等级的名称最多 100 个字，请改短。");
    return {};
}

// The calibration as it is stored: judged by its last run.
StoredCalibration toStore(const Calibration &c)
{
    StoredCalibration s;
    s.calibration = c;
    const RunResult r = c.judge(c.asLeft ? RunKind::AsLeft : RunKind::AsFound);
    s.verdict = r.verdict;
    if (r.verdict == Verdict::Fail)
        s.failure = r.decisive;
    s.dueDate = c.due();
    s.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return s;
}

// Whether a calibration here has certificate number `number`.
bool certificateTaken(QSqlDatabase db, const QString &number, bool *taken, QString *error)
{
    QSqlQuery q(db);
    if (!sql::runBound(q, QStringLiteral("select count(*) from calibration where certificate=?"), {number}, error) ||
        sql::fetch(q, error) != sql::Fetch::Row)
        return false;
    *taken = q.value(0).toLongLong() > 0;
    return true;
}

// The largest sequence number among the certificate numbers here that
// `pattern` makes for the period of `date`: the same text around the
// sequence, its date fields filled in, whatever the sequence's padding (a
// pattern whose {seq} became {seq:4} goes on counting); 0 when there is none.
bool lastCertificateSequence(QSqlQuery &q, const QString &pattern, const QDate &date, int *last, QString *error)
{
    *last = 0;
    // The text before and after the sequence: what the period's number with
    // the sequence 0 and the one with the widest sequence share at either end
    // (their sequence digits differ at both ends, 0 against 9).
    const QString low = CertificateNumber::format(pattern, date, 0);
    const QString high = CertificateNumber::format(pattern, date, 999999999);
    qsizetype before = 0;
    while (before < low.size() && low[before] == high[before])
        ++before;
    qsizetype after = 0;
    while (after < low.size() - before && low[low.size() - 1 - after] == high[high.size() - 1 - after])
        ++after;
    const QString prefix = low.left(before);
    const QString suffix = low.right(after);
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select certificate from calibration where certificate like ? escape '\\'"),
                       {startsWithPattern(prefix)}, error))
        return false;
    const bool read = sql::forEachRow(
        q,
        [&] {
            const QString number = q.value(0).toString();
            if (!number.startsWith(prefix) || !number.endsWith(suffix) || number.size() <= before + after)
                return;
            const QStringView digits = QStringView(number).mid(before, number.size() - before - after);
            bool ok = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            const int seq = ok ? digits.toInt(&ok) : 0;
            if (ok)
                *last = std::max(*last, seq);
        },
        error);
    q.finish();
    return read;
}

} // namespace

StoredCalibration Archive::addCalibration(const Calibration &calibration, const QString &certificatePattern,
                                          QString *error, const std::function<void()> &beforeCommit)
{
    if (const QString problem = storeProblem(calibration, certificatePattern); !problem.isEmpty()) {
        setError(error, problem);
        return {};
    }
    StoredCalibration s = toStore(calibration);
    QSqlQuery q(database());
    for (int attempt = 0; attempt < kCertificateAttempts; ++attempt) {
        WriteTransaction write(*this);
        if (!write.begin(error))
            return {};
        if (!hasCalibrations()) {
            setError(error, QStringLiteral("the archive has no place for calibrations"));
            return {};
        }
        int last = 0;
        if (!lastCertificateSequence(q, certificatePattern, calibration.calibratedOn, &last, error))
            return {};
        s.calibration.certificateNumber = CertificateNumber::next(certificatePattern, calibration.calibratedOn, last);
        QSqlError rowFailure;
        QString why;
        const qint64 id = insertCalibration(q, isServer(), s, &rowFailure, &why);
        if (id == 0) {
            q.finish();
            // Another program committed this number since it was read: the
            // next one is given (the transaction is rolled back first, and
            // the next begins afresh, seeing that program's commit).
            const bool stillAlive = write.rollback();
            bool taken = false;
            if (rowFailure.type() != QSqlError::NoError && stillAlive && refusesRowAlone(rowFailure) &&
                certificateTaken(database(), s.calibration.certificateNumber, &taken, error) && taken)
                continue;
            setError(error, why);
            return {};
        }
        if (beforeCommit)
            beforeCommit();
        if (!write.commit(error))
            return {};
        s.id = id;
        return s;
    }
    setError(error, QStringLiteral("no certificate number could be given: other programs stored %1 calibrations "
                                   "with the next numbers meanwhile; store it again")
                        .arg(kCertificateAttempts));
    return {};
}

qint64 Archive::addCopiedCalibration(const StoredCalibration &c, QString *error, StoreFault *fault,
                                     const std::function<void()> &beforeCommit)
{
    if (fault)
        *fault = StoreFault::Failed;
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    if (!hasCalibrations()) {
        setError(error, QStringLiteral("the archive has no place for calibrations"));
        return 0;
    }
    bool taken = false;
    if (!certificateTaken(database(), c.calibration.certificateNumber, &taken, error))
        return 0;
    if (taken) {
        setError(error, QStringLiteral("another calibration in %1 has the certificate number %2 already")
                            .arg(path(), c.calibration.certificateNumber));
        if (fault)
            *fault = StoreFault::Refused;
        return 0;
    }
    QSqlError rowFailure;
    const qint64 id = insertCalibration(q, isServer(), c, &rowFailure, error);
    q.finish();
    if (id == 0)
        return 0;
    if (beforeCommit)
        beforeCommit();
    if (!write.commit(error))
        return 0;
    if (fault)
        *fault = StoreFault::None;
    return id;
}

bool Archive::setStandardAccuracy(const QString &model, const QString &serial, const StandardAccuracy &accuracy,
                                  const QDateTime &when, QString *error)
{
    if (model.trimmed().isEmpty() && serial.trimmed().isEmpty()) {
        setError(error, QCoreApplication::translate("yltx::Archive",
                                                    "标准器没有型号和编号：无法为它保存准确度。请先联机识别标准器。"));
        return false;
    }
    if (const QString problem = accuracy.validate(); !problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    if (!hasCalibrations()) {
        setError(error, QStringLiteral("the archive has no place for calibrations"));
        return false;
    }
    const bool ok = sql::runBound(
        q,
        QStringLiteral("insert into standard_accuracy(model,serial,kind,accuracy,unit,entered) values(?,?,?,?,?,?) "
                       "on conflict(model,serial) do update set kind=excluded.kind, accuracy=excluded.accuracy, "
                       "unit=excluded.unit, entered=excluded.entered"),
        {keyText(model), keyText(serial), wordOf(kAccuracyKinds, accuracy.kind), accuracy.value,
         accuracy.kind == StandardAccuracy::Kind::Absolute ? QVariant(pressureSymbol(accuracy.unit)) : nullText(),
         timeValue(when)},
        error);
    q.finish();
    return ok && write.commit(error);
}

} // namespace yltx
