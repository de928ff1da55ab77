// Groups of downloads recorded together: storing a group and its members,
// its end and fields, reading the groups back, and a group copied from
// another archive. Part of Archive (see Archive.h and DownloadGroup.h).
#include "archive/Archive.h"
#include "archive/SqlErrors.h"
#include "archive/WriteTransaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace yltx {

namespace {

using sql::setError;

QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

QVariant timeOrNull(const QDateTime &t)
{
    return t.isValid() ? QVariant(Archive::toDbText(t)) : QVariant(QMetaType::fromType<QString>());
}

// The group's columns in the order groupOf reads them; a server's times as
// their text (see ArchiveDetails.cpp).
QString groupColumns(bool server)
{
    const auto time = [server](const char *c) {
        return server ? QStringLiteral("cast(%1 as text)").arg(QLatin1String(c)) : QLatin1String(c);
    };
    return QStringLiteral("id, uuid, %1, %2, name, site, operator_name, note").arg(time("started"), time("ended"));
}

DownloadGroup groupOfRow(const QSqlQuery &q)
{
    DownloadGroup g;
    g.id = q.value(0).toLongLong();
    g.uuid = q.value(1).toString();
    g.started = Archive::fromDbValue(q.value(2));
    g.ended = Archive::fromDbValue(q.value(3));
    g.name = q.value(4).toString();
    g.notes.site = q.value(5).toString();
    g.notes.operatorName = q.value(6).toString();
    g.notes.note = q.value(7).toString();
    return g;
}

QString noGroupsText()
{
    return QStringLiteral("the archive is of an older version without groups of downloads");
}

} // namespace

QString DownloadGroup::problem() const
{
    if (name.size() > kNameMax)
        return QStringLiteral("%1 holds %2 characters; at most %3 fit")
            .arg(QCoreApplication::translate("yltx::DownloadGroup", "名称"))
            .arg(name.size())
            .arg(kNameMax);
    return notes.problem();
}

qint64 Archive::addGroup(const DownloadGroup &group, QString *error)
{
    if (!hasGroups()) {
        setError(error, noGroupsText());
        return 0;
    }
    if (const QString problem = group.problem(); !problem.isEmpty()) {
        setError(error, problem);
        return 0;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    const QString insert = QStringLiteral("insert into download_group(uuid, started, ended, name, site, "
                                          "operator_name, note) values(?,?,?,?,?,?,?)") +
                           (isServer() ? QStringLiteral(" returning id") : QString());
    if (!sql::runBound(q, insert,
                       {QUuid::createUuid().toString(QUuid::WithoutBraces), timeOrNull(group.started),
                        timeOrNull(group.ended), textOrNull(group.name), textOrNull(group.notes.site),
                        textOrNull(group.notes.operatorName), textOrNull(group.notes.note)},
                       error)) {
        q.finish();
        return 0;
    }
    const qint64 id = isServer() ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
    q.finish();
    if (id == 0) {
        setError(error, QStringLiteral("the database gave the new group no id"));
        return 0;
    }
    return write.commit(error) ? id : 0;
}

qint64 Archive::addGroupDownload(qint64 groupId, int seq, const QDateTime &downloadedAt, const DownloadSource &source,
                                 const DownloadNotes &notes, QString *error)
{
    if (!hasGroups()) {
        setError(error, noGroupsText());
        return 0;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    // The group must still be there; on a server its row is locked until
    // the commit, so a deletion waits for this member or finds it.
    if (!sql::runBound(q,
                       QStringLiteral("select id from download_group where id=?") +
                           (isServer() ? QStringLiteral(" for update") : QString()),
                       {groupId}, error))
        return 0;
    const sql::Fetch found = sql::fetch(q, error);
    q.finish();
    if (found == sql::Fetch::Failed)
        return 0;
    if (found == sql::Fetch::End) {
        setError(error, QStringLiteral("group %1 is no longer in the archive").arg(groupId));
        return 0;
    }
    const qint64 id = insertDownloadRow(downloadedAt, source, notes, error);
    if (id == 0)
        return 0;
    if (!sql::runBound(q, QStringLiteral("insert into group_member(group_id, fid, seq) values(?,?,?)"),
                       {groupId, id, seq}, error)) {
        q.finish();
        return 0;
    }
    q.finish();
    return write.commit(error) ? id : 0;
}

bool Archive::setGroupEnded(qint64 groupId, const QDateTime &ended, QString *error)
{
    if (!hasGroups()) {
        setError(error, noGroupsText());
        return false;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    if (!sql::runBound(q, QStringLiteral("update download_group set ended=? where id=?"), {timeOrNull(ended), groupId},
                       error)) {
        q.finish();
        return false;
    }
    const bool exists = q.numRowsAffected() > 0;
    q.finish();
    if (!exists) {
        setError(error, QStringLiteral("group %1 is no longer in the archive").arg(groupId));
        return false;
    }
    return write.commit(error);
}

bool Archive::setGroupNotes(qint64 groupId, const QString &name, const DownloadNotes &notes, QString *error)
{
    if (!hasGroups()) {
        setError(error, noGroupsText());
        return false;
    }
    DownloadGroup check;
    check.name = name;
    check.notes = notes;
    if (const QString problem = check.problem(); !problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    if (!sql::runBound(
            q, QStringLiteral("update download_group set name=?, site=?, operator_name=?, note=? where id=?"),
            {textOrNull(name), textOrNull(notes.site), textOrNull(notes.operatorName), textOrNull(notes.note), groupId},
            error)) {
        q.finish();
        return false;
    }
    const bool exists = q.numRowsAffected() > 0;
    q.finish();
    if (!exists) {
        setError(error, QStringLiteral("group %1 is no longer in the archive").arg(groupId));
        return false;
    }
    return write.commit(error);
}

bool Archive::deleteGroup(qint64 groupId, QString *error)
{
    if (!hasGroups()) {
        setError(error, noGroupsText());
        return false;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return false;
    for (const char *statement :
         {"delete from download_group where id=?", "delete from group_member where group_id=?"}) {
        if (!sql::runBound(q, QLatin1String(statement), {groupId}, error)) {
            q.finish();
            return false;
        }
        q.finish();
    }
    return write.commit(error);
}

QList<DownloadGroup> Archive::groups(QString *error) const
{
    QList<DownloadGroup> out;
    if (!hasGroups())
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q,
                       QStringLiteral("select %1 from download_group order by id desc").arg(groupColumns(isServer())),
                       {}, error) ||
        !sql::forEachRow(
            q, [&] { out.append(groupOfRow(q)); }, error))
        return {};
    q.finish();
    QHash<qint64, qsizetype> place;
    for (qsizetype i = 0; i < out.size(); ++i)
        place.insert(out[i].id, i);
    if (!sql::runBound(q, QStringLiteral("select group_id, seq, fid from group_member order by group_id, seq"), {},
                       error) ||
        !sql::forEachRow(
            q,
            [&] {
                const auto it = place.constFind(q.value(0).toLongLong());
                if (it != place.constEnd())
                    out[*it].members.append({q.value(1).toInt(), q.value(2).toLongLong()});
            },
            error))
        return {};
    return out;
}

bool Archive::group(qint64 id, DownloadGroup *out, QString *error) const
{
    if (!hasGroups())
        return false;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select %1 from download_group where id=?").arg(groupColumns(isServer())),
                       {id}, error))
        return false;
    const sql::Fetch found = sql::fetch(q, error);
    if (found != sql::Fetch::Row)
        return false;
    DownloadGroup g = groupOfRow(q);
    q.finish();
    if (!sql::runBound(q, QStringLiteral("select seq, fid from group_member where group_id=? order by seq"), {id},
                       error) ||
        !sql::forEachRow(
            q,
            [&] {
                g.members.append({q.value(0).toInt(), q.value(1).toLongLong()});
            },
            error))
        return false;
    *out = g;
    return true;
}

qint64 Archive::groupOf(qint64 downloadId, QString *error) const
{
    if (!hasGroups())
        return 0;
    QSqlQuery q(database());
    if (!sql::runBound(q, QStringLiteral("select group_id from group_member where fid=?"), {downloadId}, error))
        return 0;
    return sql::fetch(q, error) == sql::Fetch::Row ? q.value(0).toLongLong() : 0;
}

QHash<QString, qint64> Archive::downloadIdsByUuid(QString *error) const
{
    QHash<QString, qint64> out;
    if (!hasDetails())
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!sql::runBound(q, QStringLiteral("select uuid, fid from download_info"), {}, error) ||
        !sql::forEachRow(
            q, [&] { out.insert(q.value(0).toString(), q.value(1).toLongLong()); }, error))
        return {};
    return out;
}

qint64 Archive::addCopiedGroup(const DownloadGroup &group, const QList<GroupMember> &members, int *added,
                               QString *error)
{
    *added = 0;
    if (!hasGroups()) {
        setError(error, noGroupsText());
        return 0;
    }
    QSqlQuery q(database());
    WriteTransaction write(*this);
    if (!write.begin(error))
        return 0;
    const auto fail = [&] {
        q.finish();
        return qint64(0);
    };
    if (!sql::runBound(q, QStringLiteral("select id from download_group where uuid=?"), {group.uuid}, error))
        return fail();
    const sql::Fetch found = sql::fetch(q, error);
    if (found == sql::Fetch::Failed)
        return fail();
    qint64 id = found == sql::Fetch::Row ? q.value(0).toLongLong() : 0;
    q.finish();
    if (id == 0) {
        const QString insert = QStringLiteral("insert into download_group(uuid, started, ended, name, site, "
                                              "operator_name, note) values(?,?,?,?,?,?,?)") +
                               (isServer() ? QStringLiteral(" returning id") : QString());
        if (!sql::runBound(q, insert,
                           {group.uuid, timeOrNull(group.started), timeOrNull(group.ended), textOrNull(group.name),
                            textOrNull(group.notes.site), textOrNull(group.notes.operatorName),
                            textOrNull(group.notes.note)},
                           error))
            return fail();
        id = isServer() ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
        q.finish();
        if (id == 0) {
            setError(error, QStringLiteral("the database gave the new group no id"));
            return 0;
        }
    }
    // The members it holds already (a group copied before all of its
    // downloads could be) are left as they are.
    QList<qint64> held;
    if (!sql::runBound(q, QStringLiteral("select fid from group_member where group_id=?"), {id}, error) ||
        !sql::forEachRow(
            q, [&] { held.append(q.value(0).toLongLong()); }, error))
        return fail();
    q.finish();
    for (const GroupMember &m : members) {
        if (held.contains(m.downloadId))
            continue;
        if (!sql::runBound(q, QStringLiteral("insert into group_member(group_id, fid, seq) values(?,?,?)"),
                           {id, m.downloadId, m.seq}, error))
            return fail();
        q.finish();
        ++*added;
    }
    if (!write.commit(error)) {
        *added = 0;
        return 0;
    }
    return id;
}

} // namespace yltx
