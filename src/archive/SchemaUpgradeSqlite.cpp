// The layout steps of an archive file (SQLite) and the upgrade that runs
// them: a backup of the file as it is, then every step from its version on in
// one transaction under the write lock. The server's steps are in
// SchemaUpgradeServer.cpp; the two lists have a step for every version.
#include "archive/SchemaUpgrade.h"
#include "archive/SqlErrors.h"
#include "base/FileSync.h"

#include <QCoreApplication>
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
    std::array<const char *, 6> statements;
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
     QT_TRANSLATE_NOOP("yltx::SchemaUpgrade", "sub 表 fid 列上的索引 sub_fid，WAL 日志"),
     {"CREATE INDEX IF NOT EXISTS sub_fid ON sub(fid)"},
     "PRAGMA journal_mode=WAL"},
    // What is known of each download (its source, its readings' count and
    // span, the user's fields) and the history of the user's fields, in
    // tables beside main and sub, which stay as every copy of the program
    // reads them. The downloads already stored get their count and span
    // from their readings; the gauge's fields stay empty.
    {2,
     QT_TRANSLATE_NOOP("yltx::SchemaUpgrade", "download_info 和 note_history 表"),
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
    // Calibrations: one row each with both gauges, the procedure, who, when,
    // the verdict and the certificate number (unique, so that two programs
    // storing at once never give one number twice); its runs; every point
    // recorded in them, a record a repeat replaced kept and marked; and the
    // standards' accuracy as entered for each connected gauge.
    {3,
     QT_TRANSLATE_NOOP("yltx::SchemaUpgrade",
                       "calibration、calibration_run、calibration_record 和 standard_accuracy 表"),
     {"CREATE TABLE calibration(id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR(36) NOT NULL UNIQUE, "
      "certificate VARCHAR(100) NOT NULL UNIQUE, calibrated_on DATE NOT NULL, due_months INTEGER NOT NULL, "
      "due_date DATE NOT NULL, started TIMESTAMP, finished TIMESTAMP, operator_name VARCHAR(100), "
      "temperature DOUBLE, humidity DOUBLE, verdict VARCHAR(12) NOT NULL, failure_criterion VARCHAR(12), "
      "failure_cycle INTEGER, failure_point INTEGER, failure_direction VARCHAR(4), failure_pressure DOUBLE, "
      "failure_value DOUBLE, failure_limit DOUBLE, gauge_kind VARCHAR(12) NOT NULL, gauge_maker VARCHAR(100), "
      "gauge_model VARCHAR(100), gauge_serial VARCHAR(100), gauge_low DOUBLE NOT NULL, gauge_high DOUBLE NOT NULL, "
      "gauge_unit VARCHAR(10) NOT NULL, gauge_resolution DOUBLE NOT NULL, class_family VARCHAR(12) NOT NULL, "
      "class_name VARCHAR(100), class_percent DOUBLE NOT NULL, class_percent_middle DOUBLE, class_percent_last "
      "DOUBLE, standard_model VARCHAR(100), standard_serial VARCHAR(100), standard_low DOUBLE NOT NULL, "
      "standard_high DOUBLE NOT NULL, standard_unit VARCHAR(10) NOT NULL, standard_accuracy_kind VARCHAR(10) NOT "
      "NULL, standard_accuracy DOUBLE NOT NULL, standard_accuracy_unit VARCHAR(10), points VARCHAR(4000) NOT NULL, "
      "cycles INTEGER NOT NULL, tapped INTEGER NOT NULL, stable_change DOUBLE NOT NULL, stable_ms INTEGER NOT NULL)",
      "CREATE INDEX calibration_gauge ON calibration(gauge_model, gauge_serial)",
      "CREATE TABLE calibration_run(calibration_id INTEGER NOT NULL, kind VARCHAR(10) NOT NULL, started TIMESTAMP, "
      "ended TIMESTAMP, records INTEGER NOT NULL, replaced INTEGER NOT NULL, PRIMARY KEY (calibration_id, kind))",
      "CREATE TABLE calibration_record(calibration_id INTEGER NOT NULL, run VARCHAR(10) NOT NULL, seq INTEGER NOT "
      "NULL, cycle INTEGER NOT NULL, point INTEGER NOT NULL, pressure DOUBLE NOT NULL, direction VARCHAR(4) NOT "
      "NULL, standard DOUBLE, standard_spread DOUBLE NOT NULL, standard_count INTEGER NOT NULL, reading DOUBLE, "
      "reading_after_tap DOUBLE, recorded TIMESTAMP, replaced INTEGER NOT NULL, PRIMARY KEY (calibration_id, run, "
      "seq))",
      "CREATE TABLE standard_accuracy(model VARCHAR(100) NOT NULL, serial VARCHAR(100) NOT NULL, kind VARCHAR(10) "
      "NOT NULL, accuracy DOUBLE NOT NULL, unit VARCHAR(10), entered TIMESTAMP, PRIMARY KEY (model, serial))"},
     nullptr},
    // Groups of downloads recorded together (one download per gauge of a
    // recording of several gauges): the group with its own uuid, its times
    // and the user's fields, and its members in the gauges' order. A
    // download is in one group at most.
    {schema::kGroupsVersion,
     QT_TRANSLATE_NOOP("yltx::SchemaUpgrade", "download_group 和 group_member 表"),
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
                    setError(error,
                             QCoreApplication::translate("yltx::SchemaUpgrade",
                                                         "另一个程序正在读取它：请关闭那个程序，然后重新打开数据库"));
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
        setError(
            error,
            QCoreApplication::translate(
                "yltx::SchemaUpgrade",
                "%1 已经存在，而且不是数据库现在的副本：请把它移到别处（它可能是值得保留的旧副本），然后重新打开数据库")
                .arg(backup));
        return false;
    }
    QFile in(file);
    QTemporaryFile out(backup + QStringLiteral(".XXXXXX"));
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error,
                 QCoreApplication::translate("yltx::SchemaUpgrade", "无法读取数据库来备份：%1").arg(in.errorString()));
        return false;
    }
    if (!out.open()) {
        setError(
            error,
            QCoreApplication::translate("yltx::SchemaUpgrade", "无法写入备份 %1：%2").arg(backup, out.errorString()));
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            setError(error, QCoreApplication::translate("yltx::SchemaUpgrade", "无法写入备份 %1：%2")
                                .arg(backup, chunk.isEmpty() ? in.errorString() : out.errorString()));
            return false;
        }
    }
    if (!out.flush() || !syncFileToDisk(out.handle())) {
        setError(
            error,
            QCoreApplication::translate("yltx::SchemaUpgrade", "无法写入备份 %1：%2").arg(backup, out.errorString()));
        return false;
    }
    out.setPermissions(in.permissions());
    // Fails when a file of that name appeared meanwhile: it is not replaced.
    if (!out.rename(backup)) {
        setError(
            error,
            QCoreApplication::translate("yltx::SchemaUpgrade", "无法写入备份 %1：%2").arg(backup, out.errorString()));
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
        setError(error, QCoreApplication::translate("yltx::SchemaUpgrade", "无法升级数据库 %1：%2")
                            .arg(path, sql::writeLockFailure(q.lastError())));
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
        setError(error, QCoreApplication::translate("yltx::SchemaUpgrade", "无法升级数据库 %1：%2").arg(path, why));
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
        QCoreApplication::translate("yltx::SchemaUpgrade", "无法把数据库 %1 从版本 %2 升级到版本 %3：")
            .arg(path)
            .arg(version)
            .arg(kSchemaVersion);
    backup = backupPath(path, version);
    if (!wholeArchiveInFile(db, &why) || !writeBackup(path, backup, &madeBackup, &why)) {
        setError(error, failed + why);
        return false;
    }

    const auto firstStep = std::begin(kSteps) + version;
    for (auto step = firstStep; step != std::end(kSteps); ++step) {
        for (const char *statement : step->statements) {
            if (statement && !q.exec(QLatin1String(statement))) {
                setError(error, failed + QCoreApplication::translate(
                                             "yltx::SchemaUpgrade",
                                             "版本 %1 到 %2 的升级（%3）失败：%4；数据库没有改变（仍是版本 %5）")
                                             .arg(step->to - 1)
                                             .arg(step->to)
                                             .arg(QCoreApplication::translate("yltx::SchemaUpgrade", step->what),
                                                  sql::reason(q.lastError()))
                                             .arg(version));
                return false;
            }
        }
        if (step->fill && !step->fill(db, &why)) {
            setError(error, failed + QCoreApplication::translate(
                                         "yltx::SchemaUpgrade",
                                         "版本 %1 到 %2 的升级（%3）失败：%4；数据库没有改变（仍是版本 %5）")
                                         .arg(step->to - 1)
                                         .arg(step->to)
                                         .arg(QCoreApplication::translate("yltx::SchemaUpgrade", step->what), why)
                                         .arg(version));
            return false;
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) || !q.exec(QStringLiteral("COMMIT"))) {
        setError(error, failed + QCoreApplication::translate("yltx::SchemaUpgrade", "%1；数据库没有改变（仍是版本 %2）")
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
