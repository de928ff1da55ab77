// The layout steps of an archive file (SQLite) and the upgrade that runs
// them: a backup of the file as it is, then every step from its version on in
// one transaction under the write lock. The server's steps are in
// SchemaUpgradeServer.cpp; the two lists have a step for every version.
#include "archive/SchemaUpgrade.h"
#include "archive/SqlErrors.h"
#include "base/FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <array>
#include <iterator>

namespace yltx {

namespace {

using sql::setError;

// One step of a file's layout, from version `to` - 1 to `to`.
struct Step
{
    int to;
    const char *what; // named when the step fails
    // Run in order inside the upgrade's transaction (unused entries null).
    std::array<const char *, 4> statements;
    // A setting SQLite refuses to change inside a transaction, made after the
    // commit (null when none).
    const char *afterCommit;
    // Work the statements cannot do alone, run after them in the same
    // transaction (null when none); false with the reason in *why.
    bool (*fill)(QSqlDatabase db, QString *why) = nullptr;
};

bool fillDownloadInfo(QSqlDatabase db, QString *why);

// Every step, in order: the next version adds one entry here and one in
// SchemaUpgradeServer.cpp (and writes its layout into schema.sql, which
// creates the current version directly).
constexpr Step kSteps[] = {
    // The original layout had main and sub only. The list statement counts
    // readings per download: the index makes that a lookup instead of a scan
    // of sub for every download. A text-record download commits every reading
    // on its own: the WAL journal keeps each commit cheap. journal_mode cannot
    // change inside a transaction, so it is set after the commit; an older
    // program may have set both already, hence IF NOT EXISTS.
    {1,
     "index sub_fid on sub(fid), WAL journal",
     {"CREATE INDEX IF NOT EXISTS sub_fid ON sub(fid)"},
     "PRAGMA journal_mode=WAL"},
    // What is known of each download (its source, its readings' count and
    // span, the user's fields) and the history of the user's fields, in
    // tables beside main and sub, which stay as every copy of the program
    // reads them. The downloads already stored get their count and span
    // from their readings; the gauge's fields stay empty.
    {2,
     "tables download_info and note_history",
     {"CREATE TABLE download_info(fid INTEGER NOT NULL PRIMARY KEY, uuid VARCHAR(36) NOT NULL UNIQUE, "
      "kind VARCHAR(10), model VARCHAR(40), range_low VARCHAR(20), range_high VARCHAR(20), range_unit VARCHAR(10), "
      "signal_model INTEGER, port VARCHAR(255), started TIMESTAMP, ended TIMESTAMP, first_rq TIMESTAMP, "
      "last_rq TIMESTAMP, readings INTEGER NOT NULL DEFAULT 0, site VARCHAR(200), operator_name VARCHAR(100), "
      "note VARCHAR(4000))",
      "CREATE INDEX download_info_model ON download_info(model)",
      "CREATE TABLE note_history(fid INTEGER NOT NULL, seq INTEGER NOT NULL, field VARCHAR(20) NOT NULL, "
      "old_text VARCHAR(4000), new_text VARCHAR(4000), changed TIMESTAMP NOT NULL, PRIMARY KEY (fid, seq))"},
     nullptr,
     fillDownloadInfo},
    // Version 3 is another change of the layout, made alongside groups; it
    // has no statements here.
    {3, "version 3", {}, nullptr},
    // Groups of downloads recorded together (one download per gauge of a
    // recording of several gauges): the group with its own uuid, its times
    // and the user's fields, and its members in the gauges' order. A
    // download is in one group at most.
    {schema::kGroupsVersion,
     "tables download_group and group_member",
     {"CREATE TABLE download_group(id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR(36) NOT NULL UNIQUE, "
      "started TIMESTAMP, ended TIMESTAMP, name VARCHAR(200), site VARCHAR(200), operator_name VARCHAR(100), "
      "note VARCHAR(4000))",
      "CREATE TABLE group_member(group_id INTEGER NOT NULL, fid INTEGER NOT NULL UNIQUE, seq INTEGER NOT NULL, "
      "PRIMARY KEY (group_id, seq))"},
     nullptr},
};

// One download_info row for every download already stored: a new uuid, the
// count and span of its readings, and how it came when its readings tell (only
// a text-record download stores a signal, only a block download a temperature).
bool fillDownloadInfo(QSqlDatabase db, QString *why)
{
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    QSqlQuery ins(db);
    if (!rows.exec(QStringLiteral(
            "SELECT m.id, m.xzsj, (SELECT count(id) FROM sub WHERE fid=m.id), (SELECT min(rq) FROM sub WHERE "
            "fid=m.id), "
            "(SELECT max(rq) FROM sub WHERE fid=m.id), "
            "CASE WHEN EXISTS(SELECT 1 FROM sub WHERE fid=m.id AND dxh IS NOT NULL) THEN 'text' "
            "WHEN EXISTS(SELECT 1 FROM sub WHERE fid=m.id AND wd IS NOT NULL) THEN 'block' END FROM main m")) ||
        !ins.prepare(QStringLiteral("INSERT INTO download_info(fid, uuid, kind, started, readings, first_rq, last_rq) "
                                    "VALUES(?,?,?,?,?,?,?)"))) {
        *why = sql::reason(rows.lastError().type() != QSqlError::NoError ? rows.lastError() : ins.lastError());
        return false;
    }
    bool inserted = true;
    const bool read = sql::forEachRow(
        rows,
        [&] {
            if (!inserted)
                return;
            ins.bindValue(0, rows.value(0));
            ins.bindValue(1, QUuid::createUuid().toString(QUuid::WithoutBraces));
            ins.bindValue(2, rows.value(5));
            ins.bindValue(3, rows.value(1));
            ins.bindValue(4, rows.value(2));
            ins.bindValue(5, rows.value(3));
            ins.bindValue(6, rows.value(4));
            inserted = ins.exec();
        },
        why);
    if (read && !inserted)
        *why = sql::reason(ins.lastError());
    return read && inserted;
}

consteval bool stepsInOrder()
{
    int version = 0;
    for (const Step &s : kSteps) {
        if (s.to != ++version)
            return false;
    }
    return version == schema::kSchemaVersion;
}
static_assert(stepsInOrder(), "one step per version, from 1 to schema::kSchemaVersion");

bool readVersion(QSqlDatabase db, int *version, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        setError(error, sql::reason(q.lastError()));
        return false;
    }
    *version = q.value(0).toInt();
    return true;
}

// Whether the file on disk holds the whole archive, so that copying it copies
// every committed change. In WAL mode, changes may still sit in the -wal file:
// a checkpoint through a second connection moves them into the file (the
// caller's own connection cannot: SQLite refuses a checkpoint inside a
// transaction). The caller holds the write lock, so nothing new is committed
// before the copy. A reader on an older snapshot keeps frames from being
// moved; then the copy would not be the archive and the upgrade waits.
bool wholeArchiveInFile(QSqlDatabase db, QString *error)
{
    const QString conn = db.connectionName() + QStringLiteral("-checkpoint");
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        other.setDatabaseName(db.databaseName());
        if (!other.open()) {
            setError(error, sql::reason(other.lastError()));
        } else {
            QSqlQuery q(other);
            // One row: busy, frames in the WAL, frames moved into the file;
            // -1 and -1 when the file is not in WAL mode.
            if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) || !q.next()) {
                setError(error, sql::reason(q.lastError()));
            } else {
                ok = q.value(0).toInt() == 0 && q.value(1).toInt() == q.value(2).toInt();
                if (!ok)
                    setError(error, QStringLiteral("another program is reading it just now; close that program "
                                                   "and open the archive again"));
            }
            q.finish();
            other.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk);
        if (x.isEmpty() || x != fb.read(kChunk))
            return false;
    }
    return true;
}

// Copies file to backup, on disk before it returns. The copy is written under
// a temporary name and then given its own, which never replaces a file of that
// name: a copy already there is kept when it holds the same bytes (an earlier
// upgrade stopped before its commit, or this archive was put back from it) and
// refused otherwise. *made tells whether this call wrote the backup.
bool writeBackup(const QString &file, const QString &backup, bool *made, QString *error)
{
    *made = false;
    if (QFileInfo::exists(backup)) {
        if (sameBytes(file, backup))
            return true;
        setError(error, QStringLiteral("%1 is already there and is not a copy of the archive as it is; move it "
                                       "elsewhere (it may be an older copy worth keeping) and open the archive "
                                       "again")
                            .arg(backup));
        return false;
    }
    QFile in(file);
    QTemporaryFile out(backup + QStringLiteral(".XXXXXX"));
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read the archive for its backup: %1").arg(in.errorString()));
        return false;
    }
    if (!out.open()) {
        setError(error, QStringLiteral("cannot write the backup %1: %2").arg(backup, out.errorString()));
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            setError(error, QStringLiteral("cannot write the backup %1: %2")
                                .arg(backup, chunk.isEmpty() ? in.errorString() : out.errorString()));
            return false;
        }
    }
    if (!out.flush() || !syncFileToDisk(out.handle())) {
        setError(error, QStringLiteral("cannot write the backup %1: %2").arg(backup, out.errorString()));
        return false;
    }
    out.setPermissions(in.permissions());
    // Fails when a file of that name appeared meanwhile: it is not replaced.
    if (!out.rename(backup)) {
        setError(error, QStringLiteral("cannot write the backup %1: %2").arg(backup, out.errorString()));
        return false;
    }
    out.setAutoRemove(false);
    syncFolderToDisk(QFileInfo(backup).absolutePath());
    *made = true;
    return true;
}

} // namespace

namespace schema {

bool upgrade(QSqlDatabase db, const QString &path, SchemaUpgrade *done, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        setError(error,
                 QStringLiteral("cannot upgrade archive %1: %2").arg(path, sql::writeLockFailure(q.lastError())));
        return false;
    }
    bool committed = false;
    QString backup;
    bool madeBackup = false;
    // Every way out before the commit leaves the file as it was.
    const auto undo = qScopeGuard([&] {
        if (committed)
            return;
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        if (madeBackup)
            QFile::remove(backup);
    });

    int version = 0;
    QString why;
    if (!readVersion(db, &version, &why)) {
        setError(error, QStringLiteral("cannot upgrade archive %1: %2").arg(path, why));
        return false;
    }
    // Read again under the lock: another program may have upgraded the
    // archive since it was first read.
    const QString problem = versionProblem(path, version);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    *done = SchemaUpgrade{version, version, {}};
    if (version == kSchemaVersion)
        return true;

    const QString failed =
        QStringLiteral("cannot upgrade archive %1 from version %2 to %3: ").arg(path).arg(version).arg(kSchemaVersion);
    backup = backupPath(path, version);
    if (!wholeArchiveInFile(db, &why) || !writeBackup(path, backup, &madeBackup, &why)) {
        setError(error, failed + why);
        return false;
    }

    const auto firstStep = std::begin(kSteps) + version;
    for (auto step = firstStep; step != std::end(kSteps); ++step) {
        for (const char *statement : step->statements) {
            if (statement && !q.exec(QLatin1String(statement))) {
                setError(error, failed + QStringLiteral("step %1 to %2 (%3) failed: %4; the archive is unchanged "
                                                        "(still version %5)")
                                             .arg(step->to - 1)
                                             .arg(step->to)
                                             .arg(QLatin1String(step->what), sql::reason(q.lastError()))
                                             .arg(version));
                return false;
            }
        }
        if (step->fill && !step->fill(db, &why)) {
            setError(error, failed + QStringLiteral("step %1 to %2 (%3) failed: %4; the archive is unchanged "
                                                    "(still version %5)")
                                         .arg(step->to - 1)
                                         .arg(step->to)
                                         .arg(QLatin1String(step->what), why)
                                         .arg(version));
            return false;
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) || !q.exec(QStringLiteral("COMMIT"))) {
        setError(error, failed + QStringLiteral("%1; the archive is unchanged (still version %2)")
                                     .arg(sql::writeLockFailure(q.lastError()))
                                     .arg(version));
        return false;
    }
    committed = true;
    // The layout is upgraded. A setting refused now (another program keeps
    // the file open) only costs speed; the archive works without it.
    for (auto step = firstStep; step != std::end(kSteps); ++step) {
        if (step->afterCommit)
            q.exec(QLatin1String(step->afterCommit));
    }
    *done = SchemaUpgrade{version, kSchemaVersion, backup};
    return true;
}

} // namespace schema
} // namespace yltx
