// What both engines' layout upgrades share: the message of an upgrade, the
// versions this program refuses, and the name of a file's backup. The steps
// are in SchemaUpgradeSqlite.cpp and SchemaUpgradeServer.cpp.
#include "archive/SchemaUpgrade.h"

namespace yltx {

QString SchemaUpgrade::message() const
{
    if (!happened())
        return {};
    if (backupPath.isEmpty()) // a server's archive: changed in one transaction, no copy
        return QStringLiteral("archive upgraded from version %1 to %2").arg(from).arg(to);
    return QStringLiteral("archive upgraded from version %1 to %2; backup at %3").arg(from).arg(to).arg(backupPath);
}

namespace schema {

QString versionProblem(const QString &path, int version)
{
    if (version > kSchemaVersion)
        return QStringLiteral("archive %1 is version %2; this program reads archives up to version %3: use a newer "
                              "yltx")
            .arg(path)
            .arg(version)
            .arg(kSchemaVersion);
    if (version < 0)
        return QStringLiteral("archive %1 claims version %2, which no archive has: it is damaged or was not written "
                              "by yltx")
            .arg(path)
            .arg(version);
    return {};
}

QString backupPath(const QString &path, int from)
{
    return QStringLiteral("%1.bak-v%2").arg(path).arg(from);
}

} // namespace schema
} // namespace yltx
