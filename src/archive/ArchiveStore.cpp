// Storing in the archive and deleting from it: a download with its readings,
// one reading at a time, removing a download or some of its readings. Every
// store is one WriteTransaction: all it was given or nothing, on a file as on
// a server; a reading the database refuses alone is left out and named.
// Part of Archive (see Archive.h).
#include "archive/Archive.h"

#include "archive/SqlErrors.h"
#include "archive/WallClock.h"
#include "archive/WriteTransaction.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace yltx {

namespace {

using sql::reason;
using sql::run;
using sql::setError;

QVariant textOrNull(const QString &s)
{
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

const char *const kInsertReading = "insert into sub(fid,rq,yl,dw,dxh,dw1,wd) values(?,?,?,?,?,?,?)";

bool isConstraint(const QSqlError &e)
{
    return sql::primaryCode(e) == sql::kConstraint;
}

// A reading's time as stored. A reading taken live carries its milliseconds
// (several a second); a gauge's stored reading has whole seconds and is
// written as before.
QString readingTimeText(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    return time.time().msec() != 0 ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : Archive::toDbText(time);
}

// Binds one reading of download downloadId to a query prepared with kInsertReading
// (or to the row of a multi-row insert whose first value is at `first`). An
// invalid time and a pressure read as NULL are stored as NULL.
void bindReading(QSqlQuery &q, qint64 downloadId, const Reading &r, int first = 0)
{
    q.bindValue(first + 0, downloadId);
    q.bindValue(first + 1, textOrNull(readingTimeText(r.time)));
    q.bindValue(first + 2, r.pressureNull ? QVariant(QMetaType::fromType<double>()) : QVariant(r.pressure));
    q.bindValue(first + 3, textOrNull(r.unit));
    q.bindValue(first + 4, textOrNull(r.signal));
    q.bindValue(first + 5, textOrNull(r.signalUnit));
    q.bindValue(first + 6, textOrNull(r.temperature));
}

constexpr qsizetype kServerChunk = 500;

// kInsertReading with kServerChunk rows of values.
QString serverChunkInsert()
{
    QString sql = QStringLiteral("insert into sub(fid,rq,yl,dw,dxh,dw1,wd) values");
    for (qsizetype i = 0; i < kServerChunk; ++i)
        sql += i ? QStringLiteral(",(?,?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?,?)");
    return sql;
}

} // namespace

bool Archive::checkWritable(QString *error)
{
    // The write lock taken and, as the guard goes, given back at once.
    WriteTransaction write(*this);
    return write.begin(error);
}

bool Archive::deleteDownload(qint64 id, QString *error)
{
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    // The details row goes first: a reading stored at the same time on a
    // server locks that row before its insert (see addReading), so this
    // either waits for that reading's commit and then deletes the reading
    // too, or the reading finds its download gone.
    QStringList statements;
    if (hasDetails())
        statements << QStringLiteral("delete from download_info where fid=?");
    statements << QLatin1String(kDeleteStatement) << QStringLiteral("delete from main where id=?");
    if (hasDetails())
        statements << QStringLiteral("delete from note_history where fid=?");
    // A group's member leaves the group; a group left without members goes.
    if (hasGroups())
        statements << QStringLiteral("delete from download_group where id in (select m.group_id from group_member m "
                                     "where m.fid=? and not exists(select 1 from group_member n where "
                                     "n.group_id=m.group_id and n.fid<>m.fid))")
                   << QStringLiteral("delete from group_member where fid=?");
    bool ok = true;
    for (const QString &statement : std::as_const(statements)) {
        ok = q.prepare(statement);
        if (!ok)
            break;
        q.addBindValue(id);
        ok = q.exec();
        if (!ok)
            break;
    }
    if (!ok) {
        setError(error, reason(q.lastError()));
        q.finish();
        return false;
    }
    q.finish();
    return write.commit(error);
}

bool Archive::deleteReadings(qint64 downloadId, const QList<qint64> &readingIds, QString *error)
{
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    bool ok = q.prepare(QStringLiteral("delete from sub where fid=? and id=?"));
    for (qsizetype i = 0; ok && i < readingIds.size(); ++i) {
        q.bindValue(0, downloadId);
        q.bindValue(1, readingIds[i]);
        ok = q.exec();
    }
    if (!ok) {
        setError(error, reason(q.lastError()));
        q.finish();
        return false;
    }
    q.finish();
    return refreshCounts(downloadId, error) && write.commit(error);
}

qint64 Archive::insertDownloadRow(const QDateTime &downloadedAt, const DownloadSource &source,
                                  const DownloadNotes &notes, QString *error, const QString &uuid)
{
    QSqlQuery q(database());
    // The server's driver has no last insert id: the statement returns it.
    if (!q.prepare(isServer() ? QStringLiteral("insert into main(xzsj) values(?) returning id")
                              : QStringLiteral("insert into main(xzsj) values(?)"))) {
        setError(error, reason(q.lastError()));
        return 0;
    }
    q.addBindValue(textOrNull(toDbText(downloadedAt)));
    if (!q.exec()) {
        setError(error, reason(q.lastError()));
        return 0;
    }
    const qint64 id = isServer() ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
    q.finish();
    if (id == 0) {
        setError(error, QCoreApplication::translate("yltx::Archive", "数据库没有给新的下载分配 id"));
        return 0;
    }
    if (!hasDetails())
        return id;
    if (const QString problem = notes.problem(); !problem.isEmpty()) {
        setError(error, problem);
        return 0;
    }
    const auto time = [](const QDateTime &t) {
        return t.isValid() ? QVariant(toDbText(t)) : QVariant(QMetaType::fromType<QString>());
    };
    const auto text = [](const QString &t) {
        return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
    };
    QSqlQuery info(database());
    if (!sql::runBound(info,
                       QStringLiteral("insert into download_info(fid,uuid,kind,model,range_low,range_high,range_unit,"
                                      "signal_model,port,started,ended,readings,site,operator_name,note) "
                                      "values(?,?,?,?,?,?,?,?,?,?,?,0,?,?,?)"),
                       {id, uuid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : uuid,
                        textOrNull(kindToDb(source.kind)), text(source.model), text(source.rangeLow),
                        text(source.rangeHigh), text(source.rangeUnit),
                        source.signalModel ? QVariant(int(*source.signalModel)) : QVariant(QMetaType::fromType<int>()),
                        text(source.port), time(source.started), time(source.ended), text(notes.site),
                        text(notes.operatorName), text(notes.note)},
                       error))
        return 0;
    return id;
}

bool Archive::refreshCounts(qint64 downloadId, QString *error)
{
    if (!hasDetails())
        return true;
    QSqlQuery q(database());
    return sql::runBound(q,
                         QStringLiteral("update download_info set readings=(select count(id) from sub where fid=?), "
                                        "first_rq=(select min(rq) from sub where fid=?), "
                                        "last_rq=(select max(rq) from sub where fid=?) where fid=?"),
                         {downloadId, downloadId, downloadId, downloadId}, error);
}

qint64 Archive::addDownload(const QDateTime &downloadedAt, QString *error, const DownloadSource &source,
                            const DownloadNotes &notes)
{
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    const qint64 id = insertDownloadRow(downloadedAt, source, notes, error);
    return id != 0 && write.commit(error) ? id : 0;
}

bool Archive::addReadings(qint64 downloadId, const QList<Reading> &rows, QString *error)
{
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    bool ok = q.prepare(QLatin1String(kInsertReading));
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        bindReading(q, downloadId, rows[i]);
        ok = q.exec();
    }
    if (!ok) {
        setError(error, reason(q.lastError()));
        q.finish();
        return false;
    }
    q.finish();
    return refreshCounts(downloadId, error) && write.commit(error);
}

StoreFault Archive::insertReadingsOneByOne(qint64 downloadId, const QList<Reading> &rows, int *refused, QString *error,
                                           QList<RefusedReading> *refusedRows)
{
    QSqlDatabase db = database();
    QSqlQuery ins(db);
    if (!ins.prepare(QLatin1String(kInsertReading))) {
        setError(error, reason(ins.lastError()));
        return StoreFault::Failed;
    }
    const QString begin = QStringLiteral("SAVEPOINT reading");
    const QString release = QStringLiteral("RELEASE reading");
    const QString undo = QStringLiteral("ROLLBACK TO reading");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!run(db, begin, error))
            return StoreFault::Failed;
        bindReading(ins, downloadId, rows[i]);
        if (ins.exec()) {
            if (!run(db, release, error))
                return StoreFault::Failed;
            continue;
        }
        const QSqlError failure = ins.lastError();
        ins.finish();
        // Refused alone only when it was a constraint and the transaction is
        // still there to go back into; a RAISE(ROLLBACK), a full disk or an
        // I/O error has ended or spoiled it.
        if (refusesRowAlone(failure) && run(db, undo) && run(db, release)) {
            if (refused)
                ++*refused;
            if (refusedRows)
                refusedRows->append({i, reason(failure)});
            continue;
        }
        setError(error, reason(failure));
        return StoreFault::Failed;
    }
    return StoreFault::None;
}

QSqlError Archive::insertReadings(qint64 id, const QList<Reading> &rows, QSqlQuery &ins, QSqlQuery &chunk)
{
    QSqlError failure;
    if (!ins.prepare(QLatin1String(kInsertReading)))
        return ins.lastError();
    qsizetype done = 0;
    if (isServer() && rows.size() >= kServerChunk) {
        // On a server every statement is a round trip: the readings go in
        // chunks of kServerChunk rows per statement, the rest one by one.
        if (!chunk.prepare(serverChunkInsert()))
            failure = chunk.lastError();
        for (; failure.type() == QSqlError::NoError && rows.size() - done >= kServerChunk; done += kServerChunk) {
            for (qsizetype i = 0; i < kServerChunk; ++i)
                bindReading(chunk, id, rows[done + i], int(i) * 7);
            if (!chunk.exec())
                failure = chunk.lastError();
        }
        chunk.finish();
        if (failure.type() != QSqlError::NoError)
            return failure;
    }
    for (qsizetype i = done; i < rows.size(); ++i) {
        bindReading(ins, id, rows[i]);
        if (!ins.exec())
            return ins.lastError();
    }
    return failure;
}

qint64 Archive::addDownloadWithReadings(const QDateTime &downloadedAt, const QList<Reading> &rows, int *refused,
                                        QString *error, const DownloadSource &source, const DownloadNotes &notes,
                                        QList<RefusedReading> *refusedRows)
{
    if (refused)
        *refused = 0;
    if (refusedRows)
        refusedRows->clear();
    // The common case: every reading goes in through one statement (on a
    // server, chunks of many rows each).
    QSqlQuery ins(database());
    QSqlQuery chunk(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    qint64 id = insertDownloadRow(downloadedAt, source, notes, error);
    if (id == 0)
        return 0;
    const QSqlError failure = insertReadings(id, rows, ins, chunk);
    ins.finish();
    if (failure.type() == QSqlError::NoError)
        return refreshCounts(id, error) && write.commit(error) ? id : 0;

    // A reading failed. Only a constraint inside a transaction that is still
    // alive can be one reading's refusal: then everything is done again with a
    // savepoint per reading, so that only the refused readings are left out.
    // Anything else leaves nothing stored.
    const bool stillAlive = write.rollback();
    if (!refusesRowAlone(failure) || !stillAlive) {
        setError(error, reason(failure));
        return 0;
    }
    if (!write.begin(error))
        return 0;
    id = insertDownloadRow(downloadedAt, source, notes, error);
    int left = 0;
    QList<RefusedReading> which;
    if (id == 0 || insertReadingsOneByOne(id, rows, &left, error, &which) != StoreFault::None ||
        !refreshCounts(id, error) || !write.commit(error))
        return 0;
    if (refused)
        *refused = left;
    if (refusedRows)
        *refusedRows = std::move(which);
    return id;
}

qint64 Archive::addReading(qint64 downloadId, const Reading &r, QString *error, StoreFault *fault)
{
    if (fault)
        *fault = StoreFault::Failed;
    QSqlQuery count(database());
    QSqlQuery ins(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    // The download first, in this transaction: its count and span take the
    // reading (on a server that locks its details row, so a deletion at the
    // same time either waits for this commit and deletes the reading too, or
    // has deleted the download before and nothing is stored); a download
    // without details must still have its row. A reading is never stored
    // under a download that is gone.
    bool exists = false;
    if (hasDetails()) {
        // The span as the readings are stored (with their milliseconds), as
        // a recount from the readings would give it.
        const QVariant time = textOrNull(readingTimeText(r.time));
        if (!sql::runBound(count,
                           QStringLiteral("update download_info set readings=readings+1, "
                                          "first_rq=case when first_rq is null or first_rq>? then ? else first_rq end, "
                                          "last_rq=case when last_rq is null or last_rq<? then ? else last_rq end "
                                          "where fid=?"),
                           {time, time, time, time, downloadId}, error)) {
            count.finish();
            return 0;
        }
        exists = count.numRowsAffected() > 0;
    }
    if (!exists && !downloadRowExists(downloadId, &exists, error))
        return 0;
    if (!exists) {
        setError(error, downloadGoneText(downloadId));
        if (fault)
            *fault = StoreFault::Gone;
        return 0;
    }
    if (!ins.prepare(isServer() ? QLatin1String(kInsertReading) + QStringLiteral(" returning id")
                                : QLatin1String(kInsertReading))) {
        setError(error, reason(ins.lastError()));
        return 0;
    }
    bindReading(ins, downloadId, r);
    if (!ins.exec()) {
        const QSqlError failure = ins.lastError();
        ins.finish();
        setError(error, reason(failure));
        // The transaction holds this reading alone: rolling it back
        // succeeds only when the database has not ended it already.
        const bool stillAlive = write.rollback();
        if (fault && stillAlive && refusesRowAlone(failure))
            *fault = StoreFault::Refused;
        return 0;
    }
    const qint64 id = isServer() ? (ins.next() ? ins.value(0).toLongLong() : 0) : ins.lastInsertId().toLongLong();
    ins.finish();
    if (!write.commit(error))
        return 0;
    if (fault)
        *fault = StoreFault::None;
    return id;
}

bool Archive::downloadRowExists(qint64 id, bool *exists, QString *error)
{
    QSqlQuery q(database());
    if (!sql::runBound(q, QStringLiteral("select count(*) from main where id=?"), {id}, error))
        return false;
    if (sql::fetch(q, error) != sql::Fetch::Row)
        return false;
    *exists = q.value(0).toLongLong() > 0;
    return true;
}

bool Archive::refusesRowAlone(const QSqlError &e) const
{
    return isServer() ? sql::serverRefusesRow(e) : isConstraint(e);
}

} // namespace yltx
