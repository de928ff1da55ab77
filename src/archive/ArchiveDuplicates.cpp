// Finding the readings of a download that are archived already. Part of
// Archive (see Archive.h).
#include "archive/Archive.h"
#include "archive/SqlErrors.h"
#include "archive/WallClock.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace yltx {

namespace {

// A reading as it is compared: its time, its value, its unit. The time is
// read from its stored text (the query asks a server for the timestamp's
// text), never through the driver's date-time, which is invalid for a time
// that local time skips: every reading of that hour would look the same. Its
// fields make the key, so that the same time written with or without a
// fraction of a second ("…:05.250", a server's "…:05.25") is one; a text that
// is no time this program writes is compared as it is.
QString keyOf(const QSqlQuery &q, int time, int pressure, int unit)
{
    const QString text = q.value(time).toString().trimmed();
    QDate date;
    QTime clock;
    const QString when = wallClockFields(text, &date, &clock) ? QString::number(date.toJulianDay()) + u'.' +
                                                                    QString::number(clock.msecsSinceStartOfDay())
                                                              : text;
    return when + u'\x1f' + QString::number(q.value(pressure).toDouble(), 'g', 17) + u'\x1f' + q.value(unit).toString();
}

// A time column as the comparisons read it: a file's stored text as it is, a
// server's timestamp as its text.
QString timeText(bool server, const char *column)
{
    return server ? QStringLiteral("cast(%1 as text)").arg(QLatin1String(column)) : QLatin1String(column);
}

} // namespace

bool Archive::findDuplicates(qint64 id, DuplicateReport *out, QString *error) const
{
    *out = DuplicateReport{};
    out->id = id;
    DownloadDetails d;
    if (!details(id, &d, error))
        return false;
    if (d.readings == 0 || !hasDetails())
        return true;
    const auto fail = [&](const QSqlQuery &q) {
        if (error)
            *error = sql::reason(q.lastError());
        return false;
    };
    // A report from part of the readings could take a whole download for a
    // repeat: any read that fails, at the start or part-way, fails the check.
    const auto incomplete = [&] {
        *out = DuplicateReport{};
        out->id = id;
        return false;
    };
    const bool server = isServer();

    // The download's own readings, by key (one key may stand for several).
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select id, %1, yl, dw from sub where fid=?").arg(timeText(server, "rq")),
                       {id}, nullptr))
        return fail(q);
    QHash<QString, QList<qint64>> mine;
    if (!sql::forEachRow(
            q,
            [&] {
                mine[keyOf(q, 1, 2, 3)].append(q.value(0).toLongLong());
                ++out->total;
            },
            error))
        return incomplete();
    q.finish();

    // Only downloads of the same model whose readings span the same time can
    // hold any of them: their readings in that time are compared. The span
    // is taken from the readings as stored (text), for the same reason as
    // the keys.
    if (!sql::runBound(q,
                       server
                           ? QStringLiteral("select cast(min(rq) as text), cast(max(rq) as text) from sub where fid=?")
                           : QStringLiteral("select min(rq), max(rq) from sub where fid=?"),
                       {id}, nullptr))
        return fail(q);
    if (sql::fetch(q, error) != sql::Fetch::Row)
        return incomplete();
    const QString first = q.value(0).toString();
    const QString last = q.value(1).toString();
    q.finish();
    if (!sql::runBound(q,
                       QStringLiteral("select fid, %1 from download_info join main on main.id=download_info.fid "
                                      "where fid<>? and coalesce(model,'')=coalesce(?,'') and first_rq<=? and "
                                      "last_rq>=?")
                           .arg(timeText(server, "xzsj")),
                       {id, d.source.model, last, first}, nullptr))
        return fail(q);
    QList<DuplicateReport::Holder> candidates;
    if (!sql::forEachRow(
            q,
            [&] {
                candidates.append({q.value(0).toLongLong(), fromDbValue(q.value(1)), 0});
            },
            error))
        return incomplete();
    q.finish();

    QSet<QString> repeated;
    QSqlQuery theirs(database());
    theirs.setForwardOnly(true);
    if (!theirs.prepare(
            QStringLiteral("select %1, yl, dw from sub where fid=? and rq>=? and rq<=?").arg(timeText(server, "rq"))))
        return fail(theirs);
    for (DuplicateReport::Holder &c : candidates) {
        theirs.bindValue(0, c.id);
        theirs.bindValue(1, first);
        theirs.bindValue(2, last);
        if (!theirs.exec())
            return fail(theirs);
        QSet<QString> held;
        if (!sql::forEachRow(
                theirs,
                [&] {
                    const QString key = keyOf(theirs, 0, 1, 2);
                    if (mine.contains(key))
                        held.insert(key);
                },
                error))
            return incomplete();
        for (const QString &key : std::as_const(held))
            c.held += int(mine.value(key).size());
        repeated.unite(held);
        if (c.held > 0)
            out->holders.append(c);
    }
    std::stable_sort(out->holders.begin(), out->holders.end(),
                     [](const auto &a, const auto &b) { return a.held > b.held || (a.held == b.held && a.id < b.id); });
    for (const QString &key : std::as_const(repeated))
        out->repeatedIds.append(mine.value(key));
    std::sort(out->repeatedIds.begin(), out->repeatedIds.end());
    out->repeated = int(out->repeatedIds.size());
    return true;
}

bool Archive::keepOnlyNewReadings(const DuplicateReport &report, bool *removedWhole, QString *error)
{
    *removedWhole = false;
    if (report.repeated == 0)
        return true;
    // With 5 of 5 repeated the whole download goes, instead of staying behind without readings;
    // with 3 of 5 only those three are deleted. *removedWhole becomes true only after the deletion
    // has succeeded.
    if (report.repeated == report.total) {
        if (!deleteDownload(report.id, error))
            return false;
        *removedWhole = true;
        return true;
    }
    return deleteReadings(report.id, report.repeatedIds, error);
}

} // namespace yltx
