// Finding the readings of a download that are archived already. Part of
// Archive (see Archive.h).
#include "archive/Archive.h"
#include "archive/SqlErrors.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace yltx {

namespace {

// A reading as it is compared: its stored time text, its value, its unit.
QString keyOf(const QSqlQuery &q, int rq, int yl, int dw)
{
    // The separator keeps neighbouring parts from running together, and 17 digits are enough to
    // tell any two different doubles apart. A null unit gives the same key as an empty one.
    return q.value(rq).toString() + u'\x1f' + QString::number(q.value(yl).toDouble(), 'g', 17) + u'\x1f' +
           q.value(dw).toString();
}

} // namespace

bool Archive::findDuplicates(qint64 id, DuplicateReport *out, QString *error) const
{
    *out = DuplicateReport{};
    out->id = id;
    DownloadDetails d;
    if (!details(id, &d, error))
        return false;
    // Nothing to compare is a success with an empty report, not an error.
    if (d.readings == 0 || !hasDetails())
        return true;
    const auto fail = [&](const QSqlQuery &q) {
        if (error)
            *error = sql::reason(q.lastError());
        return false;
    };

    // The download's own readings, by key (one key may stand for several).
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select id, rq, yl, dw from sub where fid=?"), {id}, nullptr))
        return fail(q);
    QHash<QString, QList<qint64>> mine;
    while (q.next()) {
        mine[keyOf(q, 1, 2, 3)].append(q.value(0).toLongLong());
        ++out->total;
    }
    q.finish();

    // Only downloads of the same model whose readings span the same time can
    // hold any of them: their readings in that time are compared.
    const QString first = toDbText(d.firstReading);
    const QString last = toDbText(d.lastReading);
    // Two spans overlap when each begins no later than the other ends. For own readings from 10:00
    // to 11:00, a download from 10:30 to 12:00 is a candidate, and one from 11:30 to 12:00 is not.
    // A null model matches an empty one.
    if (!sql::runBound(q,
                       QStringLiteral("select fid, xzsj from download_info join main on main.id=download_info.fid "
                                      "where fid<>? and coalesce(model,'')=coalesce(?,'') and first_rq<=? and "
                                      "last_rq>=?"),
                       {id, d.source.model, last, first}, nullptr))
        return fail(q);
    QList<DuplicateReport::Holder> candidates;
    while (q.next())
        candidates.append({q.value(0).toLongLong(), fromDbValue(q.value(1)), 0});
    q.finish();

    QSet<QString> repeated;
    QSqlQuery theirs(database());
    theirs.setForwardOnly(true);
    if (!theirs.prepare(QStringLiteral("select rq, yl, dw from sub where fid=? and rq>=? and rq<=?")))
        return fail(theirs);
    for (DuplicateReport::Holder &c : candidates) {
        theirs.bindValue(0, c.id);
        theirs.bindValue(1, first);
        theirs.bindValue(2, last);
        if (!theirs.exec())
            return fail(theirs);
        // A set, so that a reading the other download holds twice counts once. What is added to
        // c.held is the number of own readings under each key: three equal ones of ours found
        // there add 3.
        QSet<QString> held;
        while (theirs.next()) {
            const QString key = keyOf(theirs, 0, 1, 2);
            if (mine.contains(key))
                held.insert(key);
        }
        for (const QString &key : std::as_const(held))
            c.held += int(mine.value(key).size());
        repeated.unite(held);
        if (c.held > 0)
            out->holders.append(c);
    }
    // The download holding the most comes first, and the lower id comes first among equals.
    std::stable_sort(out->holders.begin(), out->holders.end(),
                     [](const auto &a, const auto &b) { return a.held > b.held || (a.held == b.held && a.id < b.id); });
    // repeated joins the keys of all candidates, so a reading held by two of them is listed once.
    // Each own id stands under a single key, so the count cannot exceed total.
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
