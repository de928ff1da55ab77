#pragma once
// The archive's layout versions and the upgrade of an older archive to the
// current one: what an open did to the layout (SchemaUpgrade), the version
// this program writes (schema::kSchemaVersion) and the steps, one file per
// engine (SchemaUpgradeSqlite.cpp, SchemaUpgradeServer.cpp).

#include <QSqlDatabase>
#include <QString>

namespace yltx {

// What opening did to an archive's layout: nothing (from == to), or an
// upgrade from an older version after a copy of the file as it was.
struct SchemaUpgrade
{
    int from = 0;       // the version the file had when it was opened
    int to = 0;         // the version it has now
    QString backupPath; // the copy of the file as it was, after an upgrade
    bool happened() const { return to > from; }
    // "archive upgraded from version 0 to 1; backup at PATH.bak-v0", told
    // once to the user; empty when nothing happened.
    QString message() const;
};

// The archive's layout versions (0 is the original layout, main and sub only)
// and the steps between them, one list per engine, each checked when it is
// compiled to run from version 1 to kSchemaVersion: a new version adds a step
// to both. A file keeps its version in SQLite's user_version, a server's
// database in the one-row table archive_version (none: version 0).
namespace schema {

// The layout this program writes, and the newest it reads.
inline constexpr int kSchemaVersion = 4;
// The version that brought groups of downloads (download_group, group_member).
inline constexpr int kGroupsVersion = 4;

// Empty when this program reads an archive of this version, otherwise why it
// is refused and what to do. path is named in the text.
QString versionProblem(const QString &path, int version);

// The copy of path made before it is upgraded from version `from`.
QString backupPath(const QString &path, int from);

// Brings the archive file open read-write on db (no transaction open) from an
// older version to kSchemaVersion: with the write lock held, copies
// the file as it is to backupPath(path, version) (an existing copy of that
// name is used only when it is identical, never overwritten), then runs every
// step from the file's version on in one transaction. Settings that no
// transaction may change follow the commit. On failure nothing of the file
// has changed, a backup made for it is removed again and *error names the
// step. The version is read again under the lock, so an archive that another
// program upgraded meanwhile is left alone (done->happened() is false).
bool upgrade(QSqlDatabase db, const QString &path, SchemaUpgrade *done, QString *error);

// The version of the archive in a server's database (open on db); fails,
// saying what to do, when the database holds no archive. name is how
// messages call the database.
bool readServerVersion(QSqlDatabase db, const QString &name, int *version, QString *error);

// The server's counterpart of upgrade(): every step from the archive's
// version on, and the new version, in one transaction under the server's
// advisory lock. Everything on a server is transactional, a step too: a
// failure leaves the archive exactly as it was, so no copy is made (the
// server's own backups cover it). A second program waits for the lock and
// then finds the archive upgraded.
bool upgradeServer(QSqlDatabase db, const QString &name, SchemaUpgrade *done, QString *error);

// The tables of a new archive in an empty server database: the original
// layout and then every step, as an archive that was upgraded has them, in one
// transaction under the advisory lock. Refused when main or sub exists.
bool createOnServer(QSqlDatabase db, const QString &name, QString *error);

// The advisory lock key of the archive's layout changes on a server.
inline constexpr qint64 kServerLayoutLock = 0x796c7478; // "yltx"

} // namespace schema
} // namespace yltx
