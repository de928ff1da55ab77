#pragma once
// How the archive words the database's failures; shared by the archive and
// its layout upgrades.

#include <QSqlError>
#include <QString>

namespace yltx::sql {

// SQLite's primary result codes (the driver reports extended codes; the
// primary code is their low byte).
inline constexpr int kBusy = 5;
inline constexpr int kConstraint = 19;

// The database's own words for a failure ("database is locked", "database or
// disk is full", a trigger's message), else the driver's.
inline QString reason(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

inline int primaryCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xFF : -1;
}

// Why the write lock could not be taken; a lock held elsewhere beyond the
// busy timeout says what the user can do about it.
inline QString writeLockFailure(const QSqlError &e)
{
    if (primaryCode(e) == kBusy)
        return QStringLiteral("%1 (another program is writing to the archive; try again once it has finished)")
            .arg(reason(e));
    return reason(e);
}

} // namespace yltx::sql
