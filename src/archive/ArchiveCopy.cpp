// Copying downloads from one archive into another, known by their uuids, and
// the stores a copy makes (Archive's downloadUuids, giveUuids and
// addCopiedDownload).
#include "archive/ArchiveCopy.h"

#include "archive/SqlErrors.h"
#include "archive/WriteTransaction.h"

#include <QUuid>

#include <algorithm>

namespace yltx {

namespace {

// The namespace of the uuids made from a download's contents.
const QUuid kContentNamespace(QStringLiteral("{6f1d0c52-8a4e-4f0b-9b7a-2f3c5d8e1a90}"));

// A reading as the derived uuid takes it: its time, value and unit as stored.
QString readingName(const Reading &r)
{
    return Archive::toDbText(r.time) + u'.' + QString::number(r.time.time().msec()) + u'|' +
           (r.pressureNull ? QStringLiteral("NULL") : QString::number(r.pressure, 'g', 17)) + u'|' + r.unit;
}

} // namespace

QString derivedUuid(const DownloadDetails &d, const QList<Reading> &rows)
{
    QString name = Archive::toDbText(d.downloadedAt) + u'|' + QString::number(rows.size());
    if (!rows.isEmpty())
        name += u'|' + readingName(rows.first()) + u'|' + readingName(rows.last());
    return QUuid::createUuidV5(kContentNamespace, name).toString(QUuid::WithoutBraces);
}

QSet<QString> Archive::downloadUuids(QString *error) const
{
    QSet<QString> out;
    if (!hasDetails())
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select uuid from download_info"), {}, error))
        return out;
    if (!sql::forEachRow(
            q, [&] { out.insert(q.value(0).toString()); }, error))
        return {};
    return out;
}

bool Archive::giveUuids(int *given, QString *error)
{
    *given = 0;
    if (!hasDetails()) {
        if (error)
            *error = QStringLiteral("the archive has no place for a download's details");
        return false;
    }
    QSqlQuery q(database());
    QSqlQuery ins(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    QList<qint64> ids;
    q.setForwardOnly(true);
    if (!sql::runBound(q,
                       QStringLiteral("select m.id from main m left join download_info d on d.fid=m.id "
                                      "where d.fid is null order by m.id"),
                       {}, error) ||
        !sql::forEachRow(
            q, [&] { ids.append(q.value(0).toLongLong()); }, error)) {
        q.finish();
        return false;
    }
    q.finish();
    for (const qint64 id : std::as_const(ids)) {
        if (!sql::runBound(ins, QStringLiteral("insert into download_info(fid, uuid, readings) values(?,?,0)"),
                           {id, QUuid::createUuid().toString(QUuid::WithoutBraces)}, error) ||
            !refreshCounts(id, error)) {
            ins.finish();
            return false;
        }
    }
    ins.finish();
    if (ids.isEmpty())
        return true; // nothing to give: the guard gives the lock back
    if (!write.commit(error))
        return false;
    *given = int(ids.size());
    return true;
}

qint64 Archive::addCopiedDownload(const DownloadDetails &d, const QList<Reading> &rows,
                                  const QList<NoteChange> &history, QString *error,
                                  const std::function<void()> &beforeCommit)
{
    if (!hasDetails()) {
        if (error)
            *error = QStringLiteral("the archive has no place for a download's details");
        return 0;
    }
    QSqlQuery ins(database());
    QSqlQuery chunk(database());
    QSqlQuery h(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    const auto fail = [&](const QString &why) {
        sql::setError(error, why);
        ins.finish();
        chunk.finish();
        return qint64(0);
    };
    QString why;
    const qint64 id = insertDownloadRow(d.downloadedAt, d.source, d.notes, &why, d.uuid);
    if (id == 0)
        return fail(why);
    if (const QSqlError e = insertReadings(id, rows, ins, chunk); e.type() != QSqlError::NoError)
        return fail(sql::reason(e));
    if (!refreshCounts(id, &why))
        return fail(why);
    qint64 seq = 0;
    for (const NoteChange &c : history) {
        const auto text = [](const QString &t) {
            return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
        };
        if (!sql::runBound(h,
                           QStringLiteral("insert into note_history(fid, seq, field, old_text, new_text, changed) "
                                          "values(?,?,?,?,?,?)"),
                           {id, ++seq, c.field, text(c.oldText), text(c.newText), toDbText(c.changed)}, &why)) {
            h.finish();
            return fail(why);
        }
    }
    h.finish();
    if (beforeCommit)
        beforeCommit();
    return write.commit(error) ? id : 0;
}

namespace {

// Why download d, as read from its archive, cannot be copied as it is; empty
// when it can. Nothing is rewritten into what it is not: a value that cannot
// be read is no value to store.
QString unreadablePart(const DownloadDetails &d, const QList<Reading> &rows, const QList<NoteChange> &history)
{
    if (rows.size() != d.readings)
        return QStringLiteral("%1 readings were read, but the archive counts %2").arg(rows.size()).arg(d.readings);
    // The span is counted again from the readings in the copy.
    QStringList times = d.unreadable;
    times.removeAll(QStringLiteral("first_rq"));
    times.removeAll(QStringLiteral("last_rq"));
    if (!times.isEmpty())
        return QStringLiteral("its stored time (%1) cannot be read").arg(times.join(QStringLiteral(", ")));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].unreadable)
            return QStringLiteral("reading %1 (id %2) has a time or a pressure that cannot be read")
                .arg(i + 1)
                .arg(rows[i].id);
    }
    for (const NoteChange &c : history) {
        if (!c.changed.isValid())
            return QStringLiteral("a change of its %1 has a time that cannot be read").arg(c.field);
    }
    return {};
}

} // namespace

bool copyArchive(Archive &from, Archive &to, CopyCounts *counts, QString *error,
                 const std::function<void(int)> &beforeCommit)
{
    *counts = CopyCounts{};
    QString why;
    if (!to.checkWritable(&why)) {
        *error = QStringLiteral("cannot copy into %1: %2").arg(to.path(), why);
        return false;
    }
    if (!from.hasDetails()) {
        *error = QStringLiteral("%1 is an archive of an older version: open it once with this program (not "
                                "read-only) so that it is upgraded, then copy it")
                     .arg(from.path());
        return false;
    }
    // Downloads stored without details get their uuid where they are, when
    // that archive can be written; otherwise one made from their contents.
    if (!from.isReadOnly() && !from.giveUuids(&counts->uuidsGiven, &why)) {
        *error = QStringLiteral("cannot give the downloads of %1 without details a uuid: %2").arg(from.path(), why);
        return false;
    }
    QSet<QString> present = to.downloadUuids(&why);
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read %1: %2").arg(to.path(), why);
        return false;
    }
    QList<DownloadDetails> downloads = from.listDetails({}, &why);
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read %1: %2").arg(from.path(), why);
        return false;
    }
    std::reverse(downloads.begin(), downloads.end()); // oldest first
    for (DownloadDetails &d : downloads) {
        if (!d.uuid.isEmpty() && present.contains(d.uuid)) {
            ++counts->present;
            continue;
        }
        why.clear();
        const QList<Reading> rows = from.readings(d.id, &why);
        const QList<NoteChange> history = why.isEmpty() ? from.noteHistory(d.id, &why) : QList<NoteChange>{};
        if (why.isEmpty())
            why = unreadablePart(d, rows, history);
        if (!why.isEmpty()) {
            counts->refused << QStringLiteral("download %1%2 of %3 is not copied: %4")
                                   .arg(d.id)
                                   .arg(d.downloadedAt.isValid()
                                            ? QStringLiteral(" (%1)").arg(Archive::toDbText(d.downloadedAt))
                                            : QString(),
                                        from.path(), why);
            continue;
        }
        if (d.uuid.isEmpty()) {
            d.uuid = derivedUuid(d, rows);
            if (present.contains(d.uuid)) {
                ++counts->present;
                continue;
            }
        }
        const int n = counts->copied + 1;
        const auto hook = beforeCommit ? std::function<void()>([&] { beforeCommit(n); }) : std::function<void()>{};
        if (to.addCopiedDownload(d, rows, history, &why, hook) == 0) {
            *error = QStringLiteral("cannot copy download %1 into %2: %3; the downloads copied before it are "
                                    "kept, and running the copy again copies the rest")
                         .arg(d.id)
                         .arg(to.path(), why);
            return false;
        }
        present.insert(d.uuid);
        ++counts->copied;
        counts->readings += rows.size();
    }
    if (!copyGroups(from, to, counts, error))
        return false;
    if (!counts->refused.isEmpty()) {
        *error = QStringLiteral("%1 downloads of %2 could not be read whole and were not copied")
                     .arg(counts->refused.size())
                     .arg(from.path());
        return false;
    }
    return true;
}

} // namespace yltx
