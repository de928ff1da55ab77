#pragma once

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

// The archive's layout versions (SQLite's user_version; 0 is the original
// layout, main and sub only) and the steps between them.
namespace schema {

// Empty when this program reads an archive of this version, otherwise why it
// is refused and what to do. path is named in the text.
QString versionProblem(const QString &path, int version);

// The copy of path made before it is upgraded from version `from`.
QString backupPath(const QString &path, int from);

// Brings the archive open read-write on db (no transaction open) from an
// older version to Archive::kSchemaVersion: with the write lock held, copies
// the file as it is to backupPath(path, version) (an existing copy of that
// name is used only when it is identical, never overwritten), then runs every
// step from the file's version on in one transaction. Settings that no
// transaction may change follow the commit. On failure nothing of the file
// has changed, a backup made for it is removed again and *error names the
// step. The version is read again under the lock, so an archive that another
// program upgraded meanwhile is left alone (done->happened() is false).
bool upgrade(QSqlDatabase db, const QString &path, SchemaUpgrade *done, QString *error);

} // namespace schema
} // namespace yltx
