// The calibration tables' rows read into the calibration's types (see
// CalibrationRows.h).
#include "archive/CalibrationRows.h"

#include "archive/Archive.h"
#include "archive/ArchiveTables.h"
#include "archive/CalibrationKeys.h"
#include "convert/PressureFactors.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace yltx::calibrationrows {

namespace {

using namespace calibrationkeys;

// A column of the table called `table` as a statement asks for it: on a
// server a time or a date as its text (see Archive::details), named as the
// column.
QString asked(bool server, const char *table, const char *column)
{
    const QLatin1String name(column);
    for (const char *t : tables::kCalibrationTimeColumns) {
        if (server && name == QLatin1String(t))
            return QStringLiteral("cast(%1.%2 as text) as %2").arg(QLatin1String(table), name);
    }
    return QStringLiteral("%1.%2").arg(QLatin1String(table), name);
}

// The fields of one row, read by column name. The first value that cannot
// be read is kept as the row's problem; what it gave is then not used.
class Fields
{
public:
    explicit Fields(const QSqlQuery &q) : m_q(q) {}

    QVariant raw(const char *column) const { return m_q.value(QLatin1String(column)); }
    bool isNull(const char *column) const { return raw(column).isNull(); }
    QString text(const char *column) const
    {
        const QVariant v = raw(column);
        if (v.isNull())
            return {};
        if (v.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.toString();
    }
    // NaN for NULL where the column may hold none; otherwise a problem.
    double number(const char *column, bool nullable = false)
    {
        const QVariant v = raw(column);
        if (v.isNull()) {
            if (!nullable)
                fail(column);
            return std::numeric_limits<double>::quiet_NaN();
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            fail(column);
        return d;
    }
    qint64 integer(const char *column)
    {
        bool ok = false;
        const qint64 n = raw(column).toLongLong(&ok);
        if (!ok)
            fail(column);
        return n;
    }
    // Invalid for NULL; a stored text that is no time is a problem.
    QDateTime time(const char *column)
    {
        const QVariant v = raw(column);
        const QDateTime t = Archive::fromDbValue(v);
        if (!v.isNull() && !t.isValid())
            fail(column);
        return t;
    }
    QDate date(const char *column)
    {
        const QVariant v = raw(column);
        const QDate d =
            v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate::fromString(text(column).trimmed(), Qt::ISODate);
        if (!d.isValid())
            fail(column);
        return d;
    }
    int unit(const char *column)
    {
        const int n = pressureUnitBySymbol(text(column));
        if (n == 0)
            fail(column);
        return n;
    }
    template <typename E, std::size_t N> E word(const Word<E> (&words)[N], const char *column)
    {
        const std::optional<E> v = valueOf(words, text(column));
        if (!v)
            fail(column);
        return v.value_or(words[0].value);
    }

    void fail(const char *column, const QString &why = {})
    {
        if (!m_problem.isEmpty())
            return;
        m_problem = QStringLiteral("its %1 (“%2”) cannot be read").arg(QLatin1String(column), text(column));
        if (!why.isEmpty())
            m_problem += QStringLiteral(": ") + why;
    }
    bool done(QString *problem) const
    {
        if (!m_problem.isEmpty() && problem)
            *problem = m_problem;
        return m_problem.isEmpty();
    }

private:
    const QSqlQuery &m_q;
    QString m_problem;
};

std::optional<Failure> failureOf(Fields &f)
{
    if (f.isNull("failure_criterion"))
        return std::nullopt;
    Failure x;
    x.criterion = f.word(kCriteria, "failure_criterion");
    x.step.cycle = int(f.integer("failure_cycle"));
    x.step.point = int(f.integer("failure_point"));
    x.step.direction = f.word(kDirections, "failure_direction");
    x.pressure = f.number("failure_pressure");
    x.value = f.number("failure_value");
    x.limit = f.number("failure_limit");
    x.ratio = x.limit > 0 ? x.value / x.limit : std::numeric_limits<double>::infinity();
    return x;
}

AccuracyClass classOf(Fields &f)
{
    QList<double> values{f.number("class_percent")};
    if (!f.isNull("class_percent_middle") || !f.isNull("class_percent_last"))
        values << f.number("class_percent_middle") << f.number("class_percent_last");
    QString why;
    const std::optional<AccuracyClass> c =
        AccuracyClass::fromPreset(f.text("class_family"), f.text("class_name"), values, &why);
    if (!c)
        f.fail("class_family", why);
    return c.value_or(AccuracyClass{});
}

StandardGauge standardOf(Fields &f)
{
    StandardGauge s;
    s.model = f.text("standard_model");
    s.serial = f.text("standard_serial");
    s.range = {f.number("standard_low"), f.number("standard_high"), f.unit("standard_unit")};
    s.accuracy.kind = f.word(kAccuracyKinds, "standard_accuracy_kind");
    s.accuracy.value = f.number("standard_accuracy");
    if (s.accuracy.kind == StandardAccuracy::Kind::Absolute)
        s.accuracy.unit = f.unit("standard_accuracy_unit");
    return s;
}

QList<double> pointsOf(Fields &f)
{
    QList<double> out;
    for (const QString &p : f.text("points").split(u';')) {
        bool ok = false;
        out << p.toDouble(&ok);
        if (!ok)
            f.fail("points");
    }
    return out;
}

} // namespace

QString calibrationColumns(bool server, bool whole)
{
    QStringList columns;
    const auto add = [&](const auto &names) {
        for (const char *c : names)
            columns << asked(server, "c", c);
    };
    add(tables::kCalibrationSummaryColumns);
    columns << QStringLiteral("(select count(*) from calibration_run cr where cr.calibration_id=c.id and "
                              "cr.kind='as_left') as adjusted");
    if (whole)
        add(tables::kCalibrationDetailColumns);
    return columns.join(QStringLiteral(", "));
}

QString rankedByGauge()
{
    return QStringLiteral("with ranked as (select id, row_number() over (partition by gauge_model, gauge_serial "
                          "order by calibrated_on desc, (started is null), started desc, id desc) as n, "
                          "count(*) over (partition by gauge_model, gauge_serial) as times from calibration) ");
}

QString newestFirst()
{
    return QStringLiteral("c.calibrated_on desc, (c.started is null), c.started desc, c.id desc");
}

bool summaryOf(const QSqlQuery &q, CalibrationSummary *out, QString *problem)
{
    Fields f(q);
    CalibrationSummary s;
    s.id = f.integer("id");
    s.uuid = f.text("uuid");
    s.certificateNumber = f.text("certificate");
    s.calibratedOn = f.date("calibrated_on");
    s.dueMonths = int(f.integer("due_months"));
    s.dueDate = f.date("due_date");
    s.startedAt = f.time("started");
    s.finishedAt = f.time("finished");
    s.operatorName = f.text("operator_name");
    s.verdict = f.word(kVerdicts, "verdict");
    s.failure = failureOf(f);
    s.adjusted = f.integer("adjusted") > 0;
    const std::optional<GaugeKind> kind = GaugeUnderTest::kindFromKey(f.text("gauge_kind"));
    if (!kind)
        f.fail("gauge_kind");
    s.kind = kind.value_or(GaugeKind::Pointer);
    s.maker = f.text("gauge_maker");
    s.model = f.text("gauge_model");
    s.serial = f.text("gauge_serial");
    s.range = {f.number("gauge_low"), f.number("gauge_high"), f.unit("gauge_unit")};
    if (!f.done(problem))
        return false;
    *out = s;
    return true;
}

bool calibrationOf(const QSqlQuery &q, StoredCalibration *out, QString *problem)
{
    CalibrationSummary s;
    if (!summaryOf(q, &s, problem))
        return false;
    Fields f(q);
    StoredCalibration stored;
    stored.id = s.id;
    stored.uuid = s.uuid;
    stored.verdict = s.verdict;
    stored.failure = s.failure;
    stored.dueDate = s.dueDate;
    Calibration &c = stored.calibration;
    c.certificateNumber = s.certificateNumber;
    c.calibratedOn = s.calibratedOn;
    c.dueMonths = s.dueMonths;
    c.startedAt = s.startedAt;
    c.finishedAt = s.finishedAt;
    c.operatorName = s.operatorName;
    c.gauge.kind = s.kind;
    c.gauge.maker = s.maker;
    c.gauge.model = s.model;
    c.gauge.serial = s.serial;
    c.gauge.range = s.range;
    c.gauge.resolution = f.number("gauge_resolution");
    c.gauge.accuracy = classOf(f);
    c.standard = standardOf(f);
    c.temperature = f.number("temperature", true);
    c.humidity = f.number("humidity", true);
    c.procedure.points = pointsOf(f);
    c.procedure.cycles = int(f.integer("cycles"));
    c.procedure.tapped = f.integer("tapped") != 0;
    c.stability.maxChange = f.number("stable_change");
    c.stability.windowMs = f.integer("stable_ms");
    if (!f.done(problem))
        return false;
    *out = stored;
    return true;
}

QString runColumns(bool server)
{
    QStringList columns;
    for (const char *c : tables::kCalibrationRunColumns)
        columns << asked(server, "r", c);
    return columns.join(QStringLiteral(", "));
}

QString recordColumns(bool server)
{
    QStringList columns;
    for (const char *c : tables::kCalibrationRecordColumns)
        columns << asked(server, "p", c);
    return columns.join(QStringLiteral(", "));
}

bool runOf(const QSqlQuery &q, RunRow *out, QString *problem)
{
    Fields f(q);
    RunRow r;
    r.kind = f.word(kRuns, "kind");
    r.records = int(f.integer("records"));
    r.replaced = int(f.integer("replaced"));
    f.time("started");
    f.time("ended");
    if (!f.done(problem))
        return false;
    *out = r;
    return true;
}

bool recordOf(const QSqlQuery &q, RecordRow *out, QString *problem)
{
    Fields f(q);
    RecordRow r;
    r.run = f.word(kRuns, "run");
    r.replaced = f.integer("replaced") != 0;
    r.record.step.cycle = int(f.integer("cycle"));
    r.record.step.point = int(f.integer("point"));
    r.record.step.direction = f.word(kDirections, "direction");
    r.record.standard = f.number("standard", true);
    r.record.standardSpread = f.number("standard_spread");
    r.record.standardCount = int(f.integer("standard_count"));
    r.record.reading = f.number("reading", true);
    r.record.readingAfterTap = f.number("reading_after_tap", true);
    r.record.recordedAt = f.time("recorded");
    f.integer("seq");
    if (!f.done(problem))
        return false;
    *out = r;
    return true;
}

} // namespace yltx::calibrationrows
