/*
 * Copies downloads from one archive into another, with one transaction in the target for each
 * download. copyArchive reads the target's uuids once, then walks the source's list and passes
 * over the downloads whose uuid is among them. For each of the others it reads the readings and
 * the note history from the source first, and only then lets addCopiedDownload begin a write in
 * the target. The uuid is stored along with the row, which is how a later run recognises what an
 * earlier one has finished.
 */
#include "archive/ArchiveCopy.h"

#include "archive/SqlErrors.h"

#include <algorithm>

namespace yltx {

QSet<QString> Archive::downloadUuids(QString *error) const
{
    QSet<QString> out;
    // An archive without the details tables gives an empty set and no error text.
    if (!hasDetails())
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select uuid from download_info"), {}, error))
        return out;
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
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
    if (!beginWrite(error))
        return 0;
    QSqlQuery ins(database());
    QSqlQuery chunk(database());
    // Both statements are finished before the rollback, so that neither is still active on the
    // connection when the transaction ends.
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        ins.finish();
        chunk.finish();
        rollback();
        return qint64(0);
    };
    QString why;
    const qint64 id = insertDownloadRow(d.xzsj, d.source, d.notes, &why, d.uuid);
    if (id == 0)
        return fail(why);
    if (const QSqlError e = insertReadings(id, rows, ins, chunk); e.type() != QSqlError::NoError)
        return fail(sql::reason(e));
    if (!refreshCounts(id, &why))
        return fail(why);
    QSqlQuery h(database());
    // The history is numbered afresh from 1 in the order of the list, so three changes get 1, 2
    // and 3, and setNotes goes on from 4.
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
    // A failed commit also gives 0, so an id is returned only for a download that is really
    // stored.
    return commit(error) ? id : 0;
}

bool copyArchive(const Archive &from, Archive &to, CopyCounts *counts, QString *error,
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
    // An empty set may mean an empty target or a failed read, so the text in why decides. The
    // calls below are checked in the same way.
    const QSet<QString> present = to.downloadUuids(&why);
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read %1: %2").arg(to.path(), why);
        return false;
    }
    QList<DownloadDetails> downloads = from.listDetails({}, &why);
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read %1: %2").arg(from.path(), why);
        return false;
    }
    // listDetails orders by descending id, so the reversed list runs from the lowest id up.
    std::reverse(downloads.begin(), downloads.end()); // oldest first
    for (const DownloadDetails &d : std::as_const(downloads)) {
        if (present.contains(d.uuid)) {
            ++counts->present;
            continue;
        }
        const QList<Reading> rows = from.readings(d.id, &why);
        // The history is read only when the readings were, which keeps the first error in why.
        const QList<NoteChange> history = why.isEmpty() ? from.noteHistory(d.id, &why) : QList<NoteChange>{};
        if (!why.isEmpty()) {
            *error = QStringLiteral("cannot read download %1 of %2: %3").arg(d.id).arg(from.path(), why);
            return false;
        }
        // Downloads passed over do not count here: after two copied and five present, the hook
        // gets 3.
        const int n = counts->copied + 1;
        const auto hook = beforeCommit ? std::function<void()>([&] { beforeCommit(n); }) : std::function<void()>{};
        if (to.addCopiedDownload(d, rows, history, &why, hook) == 0) {
            *error = QStringLiteral("cannot copy download %1 into %2: %3; the downloads copied before it are "
                                    "kept, and running the copy again copies the rest")
                         .arg(d.id)
                         .arg(to.path(), why);
            return false;
        }
        ++counts->copied;
        counts->readings += rows.size();
    }
    return true;
}

} // namespace yltx
