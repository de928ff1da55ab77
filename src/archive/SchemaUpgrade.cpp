// What both engines' layout upgrades share: the message of an upgrade, the
// versions this program refuses, and the name of a file's backup. The steps
// are in SchemaUpgradeSqlite.cpp and SchemaUpgradeServer.cpp.
#include "archive/SchemaUpgrade.h"

#include <QCoreApplication>

namespace yltx {

QString SchemaUpgrade::message() const
{
    if (!happened())
        return {};
    if (backupPath.isEmpty()) // a server's archive: changed in one transaction, no copy
        return QCoreApplication::translate("yltx::SchemaUpgrade", "数据库已从版本 %1 升级到版本 %2").arg(from).arg(to);
    return QCoreApplication::translate("yltx::SchemaUpgrade", "数据库已从版本 %1 升级到版本 %2；备份在 %3")
        .arg(from)
        .arg(to)
        .arg(backupPath);
}

namespace schema {

QString versionProblem(const QString &path, int version)
{
    if (version > kSchemaVersion)
        return QCoreApplication::translate(
                   "yltx::SchemaUpgrade",
                   "数据库 %1 是版本 %2；本程序只能读取版本 %3 及以前的数据库：请使用更新的 yltx")
            .arg(path)
            .arg(version)
            .arg(kSchemaVersion);
    if (version < 0)
        return QCoreApplication::translate("yltx::SchemaUpgrade",
                                           "数据库 %1 标明的版本是 %2，没有这样的版本：它已损坏，或不是 yltx 写的")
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
