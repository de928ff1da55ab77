// Reading calibrations from the archive: one whole, the list with its
// filters, the instrument register and its count of gauges overdue, the
// standards' accuracy kept per gauge and the uuids a copy compares. Every
// result through sql::forEachRow (one row through sql::fetch): a read that
// fails part-way gives nothing and the reason. Part of Archive (see
// Archive.h); the stores are in ArchiveCalibrations.cpp.
#include "archive/Archive.h"
#include "archive/CalibrationKeys.h"
#include "archive/CalibrationRows.h"
#include "archive/SqlErrors.h"
#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <functional>

namespace yltx {

namespace {

using sql::setError;

// Runs statement and hands each row's summary (with its query, for the
// columns a caller adds) to take. False, with the reason, when the statement
// or a row cannot be read: the caller then keeps nothing.
bool forEachSummary(QSqlQuery &q, const QString &statement, const QVariantList &values, QString *error,
                    const std::function<void(CalibrationSummary &&, const QSqlQuery &)> &take)
{
    if (!sql::runBound(q, statement, values, error))
        return false;
    QString problem;
    const bool read = sql::forEachRow(
        q,
        [&] {
            if (!problem.isEmpty())
                return;
            CalibrationSummary s;
            QString why;
            if (calibrationrows::summaryOf(q, &s, &why))
                take(std::move(s), q);
            else
                problem = QStringLiteral("calibration %1: %2").arg(q.value(0).toLongLong()).arg(why);
        },
        error);
    if (read && !problem.isEmpty())
        setError(error, problem);
    return read && problem.isEmpty();
}

// The conditions of a filter on calibration c and its gauge's rank r, with
// their values.
void filterConditions(const CalibrationFilter &filter, QStringList *where, QVariantList *values)
{
    if (!filter.serial.trimmed().isEmpty()) {
        *where << QStringLiteral("c.gauge_serial = ?");
        *values << filter.serial.trimmed();
    }
    const QDate today = filter.day();
    QStringList due;
    if (filter.dueWithinDays) {
        due << QStringLiteral("(c.due_date >= ? and c.due_date <= ?)");
        *values << today.toString(Qt::ISODate) << today.addDays(*filter.dueWithinDays).toString(Qt::ISODate);
    }
    if (filter.overdue) {
        due << QStringLiteral("c.due_date < ?");
        *values << today.toString(Qt::ISODate);
    }
    if (!due.isEmpty())
        *where << QStringLiteral("r.n = 1 and (%1)").arg(due.join(QStringLiteral(" or ")));
}

QString whereClause(const QStringList &where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
}

// The runs and records read for calibration `cal` put in their places; why
// they do not make its runs whole, or empty.
QString placeRecords(Calibration *cal, const QList<calibrationrows::RunRow> &runs,
                     const QList<calibrationrows::RecordRow> &records)
{
    using namespace calibrationrows;
    QString problem;
    cal->asFound = CalibrationRun{RunKind::AsFound, {}, {}};
    bool asFound = false;
    for (const RunRow &run : std::as_const(runs)) {
        if (run.kind == RunKind::AsFound) {
            if (asFound)
                problem = QStringLiteral("it has two as-found runs");
            asFound = true;
        } else if (cal->asLeft) {
            problem = QStringLiteral("it has two as-left runs");
        } else {
            cal->asLeft = CalibrationRun{RunKind::AsLeft, {}, {}};
        }
    }
    if (problem.isEmpty() && !asFound)
        problem = QStringLiteral("its as-found run is missing");
    for (const RecordRow &r : std::as_const(records)) {
        if (!problem.isEmpty())
            break;
        CalibrationRun *run = r.run == RunKind::AsFound ? &cal->asFound : (cal->asLeft ? &*cal->asLeft : nullptr);
        if (!run) {
            problem = QStringLiteral("a record belongs to an as-left run it does not have");
            break;
        }
        const RunStep &s = r.record.step;
        if (s.cycle < 1 || s.cycle > cal->procedure.cycles || s.point < 0 || s.point >= cal->procedure.points.size()) {
            problem = QStringLiteral("a record names a step (cycle %1, point %2) its procedure does not have")
                          .arg(s.cycle)
                          .arg(s.point);
            break;
        }
        (r.replaced ? run->replaced : run->records) << r.record;
    }
    // As many records as each run counts: a record lost (a damaged page) is
    // not a shorter run.
    for (const RunRow &run : std::as_const(runs)) {
        if (!problem.isEmpty())
            break;
        const CalibrationRun &held = run.kind == RunKind::AsFound ? cal->asFound : *cal->asLeft;
        if (held.records.size() != run.records || held.replaced.size() != run.replaced)
            problem = QStringLiteral("%1 records of its %2 run were read, but the archive counts %3")
                          .arg(held.records.size() + held.replaced.size())
                          .arg(run.kind == RunKind::AsFound ? QStringLiteral("as-found") : QStringLiteral("as-left"))
                          .arg(run.records + run.replaced);
    }
    return problem;
}

} // namespace

QString CalibrationFilter::validate() const
{
    if (dueWithinDays && *dueWithinDays < 0)
        return QCoreApplication::translate("yltx::CalibrationFilter", "到期天数须为 0 或更大，请重新输入。");
    return {};
}

QDate CalibrationFilter::day() const
{
    return today.isValid() ? today : QDate::currentDate();
}

bool Archive::calibration(qint64 id, StoredCalibration *out, QString *error) const
{
    using namespace calibrationrows;
    if (!hasCalibrations())
        return false;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    const QString statement =
        QStringLiteral("select %1 from calibration c where c.id=?").arg(calibrationColumns(isServer(), true));
    if (!sql::runBound(q, statement, {id}, error))
        return false;
    const sql::Fetch row = sql::fetch(q, error);
    if (row != sql::Fetch::Row)
        return false;
    StoredCalibration c;
    QString problem;
    if (!calibrationOf(q, &c, &problem)) {
        setError(error, QStringLiteral("calibration %1: %2").arg(id).arg(problem));
        return false;
    }
    q.finish();

    // Its runs, and how many records each counts.
    QList<RunRow> runs;
    if (!sql::runBound(
            q, QStringLiteral("select %1 from calibration_run r where r.calibration_id=?").arg(runColumns(isServer())),
            {id}, error) ||
        !sql::forEachRow(
            q,
            [&] {
                RunRow r;
                if (problem.isEmpty() && runOf(q, &r, &problem))
                    runs << r;
            },
            error))
        return false;
    q.finish();
    // Its records, in each run's order.
    QList<RecordRow> records;
    if (!sql::runBound(
            q,
            QStringLiteral("select %1 from calibration_record p where p.calibration_id=? order by p.run, p.seq")
                .arg(recordColumns(isServer())),
            {id}, error) ||
        !sql::forEachRow(
            q,
            [&] {
                RecordRow r;
                if (problem.isEmpty() && recordOf(q, &r, &problem))
                    records << r;
            },
            error))
        return false;
    q.finish();

    if (problem.isEmpty())
        problem = placeRecords(&c.calibration, runs, records);
    if (!problem.isEmpty()) {
        setError(error,
                 QStringLiteral("calibration %1 (%2): %3").arg(id).arg(c.calibration.certificateNumber, problem));
        return false;
    }
    *out = c;
    return true;
}

QList<CalibrationSummary> Archive::listCalibrations(const CalibrationFilter &filter, QString *error) const
{
    using namespace calibrationrows;
    QList<CalibrationSummary> out;
    if (const QString problem = filter.validate(); !problem.isEmpty()) {
        setError(error, problem);
        return out;
    }
    if (!hasCalibrations())
        return out;
    QStringList where;
    QVariantList values;
    filterConditions(filter, &where, &values);
    QSqlQuery q(database());
    q.setForwardOnly(true);
    const QString statement =
        rankedByGauge() + QStringLiteral("select %1 from calibration c join ranked r on r.id=c.id%2 order by %3")
                              .arg(calibrationColumns(isServer(), false), whereClause(where), newestFirst());
    if (!forEachSummary(q, statement, values, error, [&out](CalibrationSummary &&s, const QSqlQuery &) { out << s; }))
        return {};
    return out;
}

QList<RegisterEntry> Archive::instrumentRegister(const CalibrationFilter &filter, QString *error) const
{
    using namespace calibrationrows;
    QList<RegisterEntry> out;
    if (const QString problem = filter.validate(); !problem.isEmpty()) {
        setError(error, problem);
        return out;
    }
    if (!hasCalibrations())
        return out;
    QStringList where{QStringLiteral("r.n = 1")};
    QVariantList values;
    filterConditions(filter, &where, &values);
    QSqlQuery q(database());
    q.setForwardOnly(true);
    const QString statement =
        rankedByGauge() + QStringLiteral("select %1, r.times as times from calibration c join ranked r on r.id=c.id%2 "
                                         "order by c.due_date, coalesce(c.gauge_model, ''), "
                                         "coalesce(c.gauge_serial, ''), c.id")
                              .arg(calibrationColumns(isServer(), false), whereClause(where));
    const bool read = forEachSummary(q, statement, values, error, [&out](CalibrationSummary &&s, const QSqlQuery &row) {
        RegisterEntry e;
        e.last = std::move(s);
        e.calibrationCount = row.value(QStringLiteral("times")).toInt();
        out << e;
    });
    if (!read)
        return {};
    return out;
}

int Archive::overdueCount(const QDate &today, QString *error) const
{
    if (!hasCalibrations())
        return 0;
    CalibrationFilter filter;
    filter.today = today;
    QSqlQuery q(database());
    if (!sql::runBound(q,
                       calibrationrows::rankedByGauge() +
                           QStringLiteral("select count(*) from calibration c join ranked r on r.id=c.id "
                                          "where r.n = 1 and c.due_date < ?"),
                       {filter.day().toString(Qt::ISODate)}, error) ||
        sql::fetch(q, error) != sql::Fetch::Row)
        return -1;
    return q.value(0).toInt();
}

std::optional<StandardAccuracy> Archive::standardAccuracy(const QString &model, const QString &serial,
                                                          QString *error) const
{
    using namespace calibrationkeys;
    if (!hasCalibrations())
        return std::nullopt;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q,
                       QStringLiteral("select kind, accuracy, unit from standard_accuracy where model=? and serial=?"),
                       {keyText(model), keyText(serial)}, error) ||
        sql::fetch(q, error) != sql::Fetch::Row)
        return std::nullopt;
    StandardAccuracy a;
    const std::optional<StandardAccuracy::Kind> kind = valueOf(kAccuracyKinds, q.value(0).toString());
    bool number = false;
    a.value = q.value(1).toDouble(&number);
    if (kind)
        a.kind = *kind;
    if (a.kind == StandardAccuracy::Kind::Absolute)
        a.unit = pressureUnitBySymbol(q.value(2).toString());
    if (!kind || !number || !a.validate().isEmpty()) {
        setError(error, QStringLiteral("the accuracy kept for the standard %1 %2 cannot be read").arg(model, serial));
        return std::nullopt;
    }
    return a;
}

QMap<qint64, QString> Archive::calibrationUuids(QString *error) const
{
    QMap<qint64, QString> out;
    if (!hasCalibrations())
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select id, uuid from calibration"), {}, error) ||
        !sql::forEachRow(
            q, [&] { out.insert(q.value(0).toLongLong(), q.value(1).toString()); }, error))
        return {};
    return out;
}

} // namespace yltx
