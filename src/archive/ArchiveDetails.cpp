// The archive's details of each download: reading them, searching them, and
// the user's fields with their history. Part of Archive (see Archive.h).
#include "archive/Archive.h"
#include "archive/SqlErrors.h"
#include "archive/WallClock.h"
#include "archive/WriteTransaction.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace yltx {

namespace {

using sql::setError;

// Empty text is stored as a typed null, and textOf turns null back into empty text, so the pair
// loses nothing that the notes distinguish.
QVariant nullIfEmpty(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

QString textOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    // A file's text read as its UTF-8 bytes (see shownColumns).
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(*static_cast<const QByteArray *>(v.constData()));
    return v.toString();
}

// Every download with its details, one row each, under the names the
// filters use. A download stored without details (by a program that knows
// only main and sub) gets its count and span from its readings.
const char *const kDetailsSelect =
    "select m.id as id, m.xzsj as xzsj, d.uuid as uuid, d.kind as kind, d.model as model, "
    "d.range_low as range_low, d.range_high as range_high, d.range_unit as range_unit, "
    "d.signal_model as signal_model, d.port as port, d.started as started, d.ended as ended, "
    "case when d.fid is null then (select count(id) from sub where fid=m.id) else d.readings end as readings, "
    "case when d.fid is null then (select min(rq) from sub where fid=m.id) else d.first_rq end as first_rq, "
    "case when d.fid is null then (select max(rq) from sub where fid=m.id) else d.last_rq end as last_rq, "
    "d.site as site, d.operator_name as operator_name, d.note as note "
    "from main m left join download_info d on d.fid=m.id";

// The same for an archive without the details tables (an older one read as it is).
const char *const kDetailsSelectWithoutInfo =
    "select m.id as id, m.xzsj as xzsj, null as uuid, null as kind, null as model, null as range_low, "
    "null as range_high, null as range_unit, null as signal_model, null as port, null as started, null as ended, "
    "(select count(id) from sub where fid=m.id) as readings, (select min(rq) from sub where fid=m.id) as first_rq, "
    "(select max(rq) from sub where fid=m.id) as last_rq, null as site, null as operator_name, null as note "
    "from main m";

// The columns of kDetailsSelect in the places detailsOf reads them. On a
// server the times are asked for as the timestamps' text and read as a file's
// stored text is: the driver's own date-time places them in local time, where
// a time that local time skips (a gauge's clock knows no daylight saving)
// comes back invalid.
QString allColumns(bool server)
{
    if (!server)
        return QStringLiteral("*");
    QStringList columns;
    for (const char *c :
         {"id", "xzsj", "uuid", "kind", "model", "range_low", "range_high", "range_unit", "signal_model", "port",
          "started", "ended", "readings", "first_rq", "last_rq", "site", "operator_name", "note"}) {
        const QLatin1String name(c);
        const bool time = name == QLatin1String("xzsj") || name == QLatin1String("started") ||
                          name == QLatin1String("ended") || name.endsWith(QLatin1String("_rq"));
        columns << (time ? QStringLiteral("cast(x.%1 as text)").arg(name) : QStringLiteral("x.%1").arg(name));
    }
    return columns.join(QStringLiteral(", "));
}

// The columns a list shows, in the places detailsOf reads them; the others
// are read as null (which costs next to nothing) and left empty. From a file
// the texts are read as the UTF-8 bytes SQLite stores: the driver would
// otherwise translate each into UTF-16 a character at a time, which costs
// more than the rest of reading a list of ten thousand downloads. On a
// server the times come as text (see allColumns).
QString shownColumns(bool server)
{
    const auto text = [server](const char *column) {
        return server ? QStringLiteral("x.%1").arg(QLatin1String(column))
                      : QStringLiteral("cast(x.%1 as blob)").arg(QLatin1String(column));
    };
    const auto time = [server, &text](const char *column) {
        return server ? QStringLiteral("cast(x.%1 as text)").arg(QLatin1String(column)) : text(column);
    };
    return QStringList{QStringLiteral("x.id"),
                       time("xzsj"),
                       QStringLiteral("null"),
                       QStringLiteral("null"),
                       text("model"),
                       text("range_low"),
                       text("range_high"),
                       text("range_unit"),
                       QStringLiteral("null"),
                       QStringLiteral("null"),
                       QStringLiteral("null"),
                       QStringLiteral("null"),
                       QStringLiteral("x.readings"),
                       time("first_rq"),
                       time("last_rq"),
                       text("site"),
                       QStringLiteral("null"),
                       text("note")}
        .join(QStringLiteral(", "));
}

// A stored time; the column's name goes to *unreadable when something is
// stored there that cannot be read as a time.
QDateTime timeOf(const QVariant &v, const char *column, QStringList *unreadable)
{
    QDateTime t = Archive::fromDbValue(v);
    if (!t.isValid() && !v.isNull())
        unreadable->append(QLatin1String(column));
    return t;
}

DownloadDetails detailsOf(const QSqlQuery &q)
{
    DownloadDetails d;
    d.id = q.value(0).toLongLong();
    d.downloadedAt = timeOf(q.value(1), "xzsj", &d.unreadable);
    d.uuid = textOf(q.value(2));
    d.source.kind = kindFromDb(textOf(q.value(3)));
    d.source.model = textOf(q.value(4));
    d.source.rangeLow = textOf(q.value(5));
    d.source.rangeHigh = textOf(q.value(6));
    d.source.rangeUnit = textOf(q.value(7));
    if (!q.value(8).isNull())
        d.source.signalModel = q.value(8).toInt() != 0;
    d.source.port = textOf(q.value(9));
    d.source.started = timeOf(q.value(10), "started", &d.unreadable);
    d.source.ended = timeOf(q.value(11), "ended", &d.unreadable);
    d.readings = q.value(12).toLongLong();
    d.firstReading = timeOf(q.value(13), "first_rq", &d.unreadable);
    d.lastReading = timeOf(q.value(14), "last_rq", &d.unreadable);
    d.notes.site = textOf(q.value(15));
    d.notes.operatorName = textOf(q.value(16));
    d.notes.note = textOf(q.value(17));
    return d;
}

// A LIKE pattern that finds text anywhere, its wildcards taken literally.
QString containsPattern(const QString &text)
{
    // The text is lowered because the statement compares it with lower(column). The backslash is
    // escaped too, being the escape character itself: 50%_A becomes %50\%\_a%, where only the
    // outer signs are wildcards.
    QString escaped;
    for (const QChar c : text.toLower()) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

} // namespace

bool Archive::details(qint64 id, DownloadDetails *out, QString *error) const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    const QString statement =
        QStringLiteral("select %1 from (%2) x where x.id=?")
            .arg(allColumns(isServer()), QLatin1String(hasDetails() ? kDetailsSelect : kDetailsSelectWithoutInfo));
    if (!sql::runBound(q, statement, {id}, error))
        return false;
    if (sql::fetch(q, error) != sql::Fetch::Row)
        return false;
    *out = detailsOf(q);
    return true;
}

QList<DownloadDetails> Archive::listDetails(const DownloadFilter &filter, QString *error, ListedFields fields) const
{
    QList<DownloadDetails> rows;
    QStringList where;
    QVariantList values;
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) {
        where << QStringLiteral("(lower(x.model) like ? escape '\\' or lower(x.site) like ? escape '\\' or "
                                "lower(x.operator_name) like ? escape '\\' or lower(x.note) like ? escape '\\')");
        const QString pattern = containsPattern(text);
        values << pattern << pattern << pattern << pattern;
    }
    // A download lies within the days when its readings (or its download
    // time, without readings) reach into them. The days are the gauge's wall
    // clock: a midnight local time skips still starts its day; the last day
    // ends before the next one's midnight (a reading at 23:59:59.5 is in it).
    if (filter.from.isValid()) {
        where << QStringLiteral("coalesce(x.last_rq, x.xzsj) >= ?");
        values << toDbText(wallClock(filter.from, QTime(0, 0)));
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("coalesce(x.first_rq, x.xzsj) < ?");
        values << toDbText(wallClock(filter.to.addDays(1), QTime(0, 0)));
    }
    if (!filter.model.isEmpty()) {
        // As the text search: kv5100 finds KV5100.
        where << QStringLiteral("lower(x.model) = ?");
        values << filter.model.toLower();
    }
    QString statement = QStringLiteral("select %1 from (%2) x")
                            .arg(fields == ListedFields::Shown ? shownColumns(isServer()) : allColumns(isServer()),
                                 QLatin1String(hasDetails() ? kDetailsSelect : kDetailsSelectWithoutInfo));
    if (!where.isEmpty())
        statement += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    statement += QStringLiteral(" order by x.id desc");

    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, statement, values, error))
        return rows;
    if (!sql::forEachRow(
            q, [&] { rows.append(detailsOf(q)); }, error))
        return {};
    // By download time, whatever order the ids have (a copy gives new ones).
    std::stable_sort(rows.begin(), rows.end(), listedBefore);
    return rows;
}

QStringList Archive::models(QString *error) const
{
    QStringList out;
    if (!hasDetails())
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select distinct model from download_info where model is not null order by model"))) {
        setError(error, sql::reason(q.lastError()));
        return out;
    }
    if (!sql::forEachRow(
            q, [&] { out << q.value(0).toString(); }, error))
        return {};
    return out;
}

bool Archive::setNotes(qint64 id, const DownloadNotes &notes, const QDateTime &when, QString *error)
{
    if (const QString problem = notes.problem(); !problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    if (isOpen() && !isReadOnly() && !hasDetails()) {
        setError(error, QCoreApplication::translate("yltx::Archive", "数据库中没有保存这些字段的表"));
        return false;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    const auto fail = [&](const QSqlQuery &failed) {
        setError(error, sql::reason(failed.lastError()));
        return false;
    };
    if (!sql::runBound(q, QStringLiteral("select id from main where id=?"), {id}, nullptr))
        return fail(q);
    const sql::Fetch download = sql::fetch(q, error);
    q.finish();
    if (download != sql::Fetch::Row) {
        if (download == sql::Fetch::End)
            setError(error, QCoreApplication::translate("yltx::Archive", "没有第 %1 次下载").arg(id));
        return false;
    }

    // A download stored without details gets them now.
    if (!sql::runBound(q, QStringLiteral("select site, operator_name, note from download_info where fid=?"), {id},
                       nullptr))
        return fail(q);
    DownloadNotes before;
    const sql::Fetch info = sql::fetch(q, error);
    if (info == sql::Fetch::Failed) {
        q.finish();
        return false;
    }
    if (info == sql::Fetch::Row) {
        before.site = textOf(q.value(0));
        before.operatorName = textOf(q.value(1));
        before.note = textOf(q.value(2));
        q.finish();
    } else {
        q.finish();
        if (!sql::runBound(q, QStringLiteral("insert into download_info(fid, uuid, readings) values(?,?,0)"),
                           {id, QUuid::createUuid().toString(QUuid::WithoutBraces)}, nullptr))
            return fail(q);
        if (!refreshCounts(id, error))
            return false;
    }

    if (!sql::runBound(q, QStringLiteral("select max(seq) from note_history where fid=?"), {id}, nullptr) ||
        sql::fetch(q, nullptr) != sql::Fetch::Row)
        return fail(q);
    qint64 seq = q.value(0).toLongLong();
    q.finish();

    struct Field
    {
        const char *name;   // in the history
        const char *column; // in download_info
        QString oldText;
        QString newText;
    };
    const Field fields[] = {{"site", "site", before.site, notes.site},
                            {"operator", "operator_name", before.operatorName, notes.operatorName},
                            {"note", "note", before.note, notes.note}};
    for (const Field &f : fields) {
        if (f.oldText == f.newText)
            continue;
        if (!sql::runBound(
                q,
                QStringLiteral("insert into note_history(fid, seq, field, old_text, new_text, changed) "
                               "values(?,?,?,?,?,?)"),
                {id, ++seq, QLatin1String(f.name), nullIfEmpty(f.oldText), nullIfEmpty(f.newText), toDbText(when)},
                nullptr) ||
            !sql::runBound(q, QStringLiteral("update download_info set %1=? where fid=?").arg(QLatin1String(f.column)),
                           {nullIfEmpty(f.newText), id}, nullptr))
            return fail(q);
    }
    q.finish();
    return write.commit(error);
}

QList<NoteChange> Archive::noteHistory(qint64 id, QString *error) const
{
    QList<NoteChange> out;
    if (!hasDetails())
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // On a server the time as its text (see allColumns).
    if (!sql::runBound(q,
                       QStringLiteral("select field, old_text, new_text, %1 from note_history where fid=? "
                                      "order by seq")
                           .arg(isServer() ? QStringLiteral("cast(changed as text)") : QStringLiteral("changed")),
                       {id}, error))
        return out;
    if (!sql::forEachRow(
            q,
            [&] {
                out.append({q.value(0).toString(), textOf(q.value(1)), textOf(q.value(2)), fromDbValue(q.value(3))});
            },
            error))
        return {};
    return out;
}

bool Archive::setEnded(qint64 id, const QDateTime &ended, QString *error, StoreFault *fault)
{
    if (fault)
        *fault = StoreFault::Failed;
    if (!hasDetails()) {
        if (fault)
            *fault = StoreFault::None;
        return true;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    if (!sql::runBound(q, QStringLiteral("update download_info set ended=? where fid=?"), {toDbText(ended), id},
                       error)) {
        q.finish();
        return false;
    }
    // The download must still be there (a row without details counts).
    bool exists = q.numRowsAffected() > 0;
    q.finish();
    if (!exists && !downloadRowExists(id, &exists, error))
        return false;
    if (!exists) {
        setError(error, downloadGoneText(id));
        if (fault)
            *fault = StoreFault::Gone;
        return false;
    }
    if (!write.commit(error))
        return false;
    if (fault)
        *fault = StoreFault::None;
    return true;
}

} // namespace yltx
