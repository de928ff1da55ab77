// Copying downloads and calibrations from one archive into another, known by
// their uuids, and the stores a copy makes of downloads (Archive's
// downloadUuids, giveUuids and addCopiedDownload; a calibration's are in
// ArchiveCalibrations.cpp).
#include "archive/ArchiveCopy.h"

#include "archive/SqlErrors.h"
#include "archive/WriteTransaction.h"

#include <QCoreApplication>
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
            *error = QCoreApplication::translate("yltx::Archive", "数据库中没有保存下载信息的表");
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
            *error = QCoreApplication::translate("yltx::Archive", "数据库中没有保存下载信息的表");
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
        return QCoreApplication::translate("yltx::ArchiveCopy", "读出了 %1 个读数，但数据库记为 %2 个")
            .arg(rows.size())
            .arg(d.readings);
    // The span is counted again from the readings in the copy.
    QStringList times = d.unreadable;
    times.removeAll(QStringLiteral("first_rq"));
    times.removeAll(QStringLiteral("last_rq"));
    if (!times.isEmpty())
        return QCoreApplication::translate("yltx::ArchiveCopy", "它保存的时间（%1）无法读取")
            .arg(times.join(QStringLiteral(", ")));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].unreadable)
            return QCoreApplication::translate("yltx::ArchiveCopy", "第 %1 个读数（id %2）的时间或压力无法读取")
                .arg(i + 1)
                .arg(rows[i].id);
    }
    for (const NoteChange &c : history) {
        if (!c.changed.isValid())
            return QCoreApplication::translate("yltx::ArchiveCopy", "它的 %1 的一次修改的时间无法读取").arg(c.field);
    }
    return {};
}

// Copies the calibrations of `from` that `to` does not hold (see copyArchive);
// false with *error when the copy cannot go on.
bool copyCalibrations(const Archive &from, Archive &to, CopyCounts *counts, QString *error)
{
    if (!from.hasCalibrations())
        return true;
    QString why;
    const QMap<qint64, QString> here = to.calibrationUuids(&why);
    if (!why.isEmpty()) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "无法读取 %1：%2").arg(to.path(), why);
        return false;
    }
    const QList<QString> held = here.values();
    QSet<QString> present(held.cbegin(), held.cend());
    const QMap<qint64, QString> there = from.calibrationUuids(&why);
    if (!why.isEmpty()) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "无法读取 %1：%2").arg(from.path(), why);
        return false;
    }
    for (auto it = there.cbegin(); it != there.cend(); ++it) { // oldest (lowest id) first
        if (present.contains(it.value())) {
            ++counts->calibrationsPresent;
            continue;
        }
        StoredCalibration c;
        why.clear();
        if (!from.calibration(it.key(), &c, &why)) {
            if (why.isEmpty())
                continue; // deleted meanwhile
            counts->refused << QCoreApplication::translate("yltx::ArchiveCopy", "%2 中的第 %1 次检定没有复制：%3")
                                   .arg(it.key())
                                   .arg(from.path(), why);
            ++counts->calibrationsRefused;
            continue;
        }
        StoreFault fault = StoreFault::None;
        if (to.addCopiedCalibration(c, &why, &fault) == 0) {
            if (fault == StoreFault::Refused) {
                counts->refused << QCoreApplication::translate("yltx::ArchiveCopy",
                                                               "%3 中的第 %1 次检定（%2）没有复制：%4")
                                       .arg(it.key())
                                       .arg(c.calibration.certificateNumber, from.path(), why);
                ++counts->calibrationsRefused;
                continue;
            }
            *error = QCoreApplication::translate(
                         "yltx::ArchiveCopy",
                         "无法把第 %1 次检定复制到 %2：%3；在它之前复制的检定已保留，再次运行复制会复制其余的检定")
                         .arg(it.key())
                         .arg(to.path(), why);
            return false;
        }
        present.insert(c.uuid);
        ++counts->calibrationsCopied;
    }
    return true;
}

} // namespace

bool copyArchive(Archive &from, Archive &to, CopyCounts *counts, QString *error,
                 const std::function<void(int)> &beforeCommit)
{
    *counts = CopyCounts{};
    QString why;
    if (!to.checkWritable(&why)) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "无法复制到 %1：%2").arg(to.path(), why);
        return false;
    }
    if (!from.hasDetails()) {
        *error =
            QCoreApplication::translate("yltx::ArchiveCopy",
                                        "%1 是旧版本的数据库：请先用本程序打开它一次（不是只读），使它升级，然后再复制")
                .arg(from.path());
        return false;
    }
    // Downloads stored without details get their uuid where they are, when
    // that archive can be written; otherwise one made from their contents.
    if (!from.isReadOnly() && !from.giveUuids(&counts->uuidsGiven, &why)) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "无法为 %1 中没有下载信息的下载分配 uuid：%2")
                     .arg(from.path(), why);
        return false;
    }
    QSet<QString> present = to.downloadUuids(&why);
    if (!why.isEmpty()) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "无法读取 %1：%2").arg(to.path(), why);
        return false;
    }
    QList<DownloadDetails> downloads = from.listDetails({}, &why);
    if (!why.isEmpty()) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "无法读取 %1：%2").arg(from.path(), why);
        return false;
    }
    // In the order they were stored (the list's order is by time).
    std::sort(downloads.begin(), downloads.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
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
            counts->refused << QCoreApplication::translate("yltx::ArchiveCopy", "%3 中的第 %1 次下载%2没有复制：%4")
                                   .arg(d.id)
                                   .arg(d.downloadedAt.isValid()
                                            ? QCoreApplication::translate("yltx::ArchiveCopy", "（%1）")
                                                  .arg(Archive::toDbText(d.downloadedAt))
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
            *error = QCoreApplication::translate(
                         "yltx::ArchiveCopy",
                         "无法把第 %1 次下载复制到 %2：%3；在它之前复制的下载已保留，再次运行复制会复制其余的下载")
                         .arg(d.id)
                         .arg(to.path(), why);
            return false;
        }
        present.insert(d.uuid);
        ++counts->copied;
        counts->readings += rows.size();
    }
    if (!copyCalibrations(from, to, counts, error))
        return false;
    if (!copyGroups(from, to, counts, error))
        return false;
    const qsizetype downloadsRefused = counts->refused.size() - counts->calibrationsRefused;
    if (downloadsRefused > 0 && counts->calibrationsRefused > 0) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "%3 中有 %1 次下载和 %2 次检定没有复制")
                     .arg(downloadsRefused)
                     .arg(counts->calibrationsRefused)
                     .arg(from.path());
        return false;
    }
    if (downloadsRefused > 0) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "%2 中有 %1 次下载无法完整读取，没有复制")
                     .arg(downloadsRefused)
                     .arg(from.path());
        return false;
    }
    if (counts->calibrationsRefused > 0) {
        *error = QCoreApplication::translate("yltx::ArchiveCopy", "%2 中有 %1 次检定没有复制")
                     .arg(counts->calibrationsRefused)
                     .arg(from.path());
        return false;
    }
    return true;
}

} // namespace yltx
