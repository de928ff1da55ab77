// The archive: opening an SQLite file or a server's database and checking
// that it is an archive of a version this program reads (an older one is
// upgraded, see SchemaUpgrade), the connection test, and making a new empty
// archive. The rest of the class is in ArchiveRead.cpp (downloads and
// readings), ArchiveStore.cpp (every store and deletion), ArchiveDetails.cpp
// (what is known of each download, the user's fields) and
// ArchiveDuplicates.cpp (readings archived already).
#include "archive/Archive.h"

#include "archive/ArchiveTables.h"
#include "archive/SchemaUpgrade.h"
#include "archive/SqlErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>
#include <atomic>

static void initArchiveResources()
{
    Q_INIT_RESOURCE(archive);
}

namespace yltx {

namespace {

using sql::reason;
using sql::run;
using sql::setError;

// Connects to a server's database under connection name; on failure names
// the database and host with the server's reason and leaves no connection.
bool connectServer(const ArchiveLocation &loc, const QString &name, QString *error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        setError(
            error,
            QCoreApplication::translate(
                "yltx::Archive",
                "本机安装的程序无法连接 PostgreSQL 服务器：缺少 Qt 的驱动 QPSQL（Debian 软件包 libqt6sql6-psql）"));
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!loc.host.isEmpty())
            db.setHostName(loc.host);
        if (loc.port > 0)
            db.setPort(loc.port);
        db.setDatabaseName(loc.database);
        db.setUserName(loc.user);
        db.setConnectOptions(loc.options);
        ok = db.open();
        if (!ok) {
            setError(error, QCoreApplication::translate("yltx::Archive", "无法连接数据库服务器（%1）：%2")
                                .arg(loc.describe(), reason(db.lastError())));
        } else {
            // The server's notices (an index that exists already) are no news.
            QSqlQuery(db).exec(QStringLiteral("SET client_min_messages=warning"));
        }
    }
    if (!ok)
        QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

Archive::Archive(QString connectionName) : m_connection(std::move(connectionName)) {}

Archive::~Archive()
{
    close();
}

QSqlDatabase Archive::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

bool Archive::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && database().isOpen();
}

void Archive::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_path.clear();
    m_readOnly = false;
    m_inspectOnly = false;
    m_durableHolders = 0;
    m_missingRights.clear();
    m_upgrade = {};
    m_location = {};
}

bool Archive::openConnection(const QString &name, bool readOnly, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs)};
    if (readOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY") << QStringLiteral("QSQLITE_OPEN_URI");
    db.setConnectOptions(options.join(u';'));
    db.setDatabaseName(name);
    if (db.open())
        return true;
    setError(error, reason(db.lastError()));
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    return false;
}

bool Archive::probe(const QString &path, QString *summary, QString *error)
{
    Archive a(QStringLiteral("yltx-probe"));
    if (!a.open(path, error, OpenMode::Inspect))
        return false;
    QSqlQuery q(a.database());
    if (!q.exec(QStringLiteral("select count(*) from main"))) {
        setError(error, reason(q.lastError()));
        return false;
    }
    if (sql::fetch(q, error) != sql::Fetch::Row)
        return false;
    if (summary) {
        *summary =
            QCoreApplication::translate("yltx::Archive", "%1：%2 次下载").arg(a.path()).arg(q.value(0).toLongLong());
        if (a.isReadOnly() && !a.missingRights().isEmpty())
            *summary += QCoreApplication::translate("yltx::Archive", "（只读：可以浏览，不能下载或删除；缺少权限：%1）")
                            .arg(a.missingRights());
        else if (a.isReadOnly())
            *summary += QCoreApplication::translate("yltx::Archive", "（只读：可以浏览，不能下载或删除）");
        if (a.upgradePending())
            *summary += QCoreApplication::translate("yltx::Archive", "。") + upgradePendingText();
    }
    q.finish();
    return true;
}

QString Archive::upgradePendingText()
{
    return QCoreApplication::translate("yltx::Archive", "此数据库是旧版本，保存数据时会自动升级");
}

QString Archive::downloadGoneText(qint64 id)
{
    return QCoreApplication::translate("yltx::Archive", "第 %1 次下载已不在数据库中（已在本程序或其他程序中删除）")
        .arg(id);
}

bool Archive::open(const QString &path, QString *error, OpenMode mode)
{
    close();
    // Before any other check: a setting holding a password is refused, and no
    // message quotes it.
    if (ArchiveLocation::holdsPassword(path)) {
        setError(error, ArchiveLocation::passwordRefused());
        return false;
    }
    if (ArchiveLocation::looksLikeServer(path)) {
        const std::optional<ArchiveLocation> loc = ArchiveLocation::parse(path, error);
        return loc && openServer(*loc, error, mode);
    }
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists()) {
        setError(error, QCoreApplication::translate("yltx::Archive", "找不到数据库文件：%1").arg(path));
        return false;
    }
    if (!fi.isFile()) {
        setError(error, QCoreApplication::translate("yltx::Archive", "%1 是文件夹，不是数据库").arg(path));
        return false;
    }
    const QString file = fi.absoluteFilePath();
    // SQLite writes the file and, beside it, its -wal and -shm files.
    const bool writable = fi.isWritable() && QFileInfo(fi.absolutePath()).isWritable();
    if (!writable && mode == OpenMode::ReadWrite) {
        setError(error, QCoreApplication::translate("yltx::Archive",
                                                    "文件或其所在文件夹是只读的（保存和删除需要两者都可写）"));
        return false;
    }
    m_readOnly = !writable;
    QString name = file;
    if (m_readOnly) {
        // Nothing may be written, not even the -wal and -shm files: with both
        // already there (left by a writer) SQLite reads through them; without
        // them the file is read as it stands.
        const bool walFiles =
            QFileInfo::exists(file + QStringLiteral("-wal")) && QFileInfo::exists(file + QStringLiteral("-shm"));
        name = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) +
               (walFiles ? QStringLiteral("?mode=ro") : QStringLiteral("?immutable=1"));
    }
    if (!openConnection(name, m_readOnly, error)) {
        m_readOnly = false;
        return false;
    }
    m_path = file;
    m_location = ArchiveLocation{};
    m_location.file = file;
    int version = 0;
    if (!validate(path, &version, error)) {
        close();
        return false;
    }
    m_upgrade = SchemaUpgrade{version, version, {}};
    m_inspectOnly = mode == OpenMode::Inspect;
    if (m_readOnly)
        return true; // read as it is, an older version too
    // A look changes nothing, an older layout included: it is upgraded when
    // something is stored (by a program that opens it for that).
    if (!m_inspectOnly && version < kSchemaVersion && !schema::upgrade(database(), path, &m_upgrade, error)) {
        close();
        return false;
    }
    tuneConnection();
    return true;
}

bool Archive::openServer(const ArchiveLocation &loc, QString *error, OpenMode mode)
{
    if (!connectServer(loc, m_connection, error))
        return false;
    m_location = loc;
    m_path = loc.describe();
    int version = 0;
    if (!validate(m_path, &version, error)) {
        close();
        return false;
    }
    const QString missing = serverMissingRights(version);
    if (!missing.isEmpty() && mode == OpenMode::ReadWrite) {
        setError(error, QCoreApplication::translate(
                            "yltx::Archive",
                            "此用户只能读取 %1：缺少 %2（保存和删除需要 main、sub、note_history 和 group_member 表的 "
                            "SELECT、INSERT 和 DELETE 权限，以及 download_info 和 download_group 表的 UPDATE "
                            "权限；请联系服务器管理员）")
                            .arg(m_path, missing));
        close();
        return false;
    }
    m_readOnly = !missing.isEmpty();
    m_missingRights = missing;
    m_inspectOnly = mode == OpenMode::Inspect;
    m_upgrade = SchemaUpgrade{version, version, {}};
    if (m_readOnly || m_inspectOnly) {
        // Browsing or looking only: the server itself refuses any write of
        // this session, and an older layout is read as it is.
        run(database(), QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        return true;
    }
    if (version < kSchemaVersion && !schema::upgradeServer(database(), m_path, &m_upgrade, error)) {
        close();
        return false;
    }
    setBusyTimeoutMs(m_busyTimeoutMs);
    return true;
}

QString Archive::serverMissingRights(int version)
{
    // Every right the statements of a download, a deletion, the removal of
    // repeated readings and the user's fields need, one check each (a list
    // of privileges in one has_table_privilege is true when any one of them
    // is granted). An insert that returns the new id reads it (SELECT); the
    // updates of the details read the columns they change (SELECT). main and
    // sub are never updated. A download also writes its details (from
    // version 2): a user who may store in main and sub but not there could
    // store nothing.
    struct Right
    {
        const char *table;
        const char *privilege;
        int since; // the layout version that has the table
    };
    static constexpr Right kRights[] = {
        {"main", "SELECT", 0},          {"main", "INSERT", 0},          {"main", "DELETE", 0},
        {"sub", "SELECT", 0},           {"sub", "INSERT", 0},           {"sub", "DELETE", 0},
        {"download_info", "SELECT", 2}, {"download_info", "INSERT", 2}, {"download_info", "UPDATE", 2},
        {"download_info", "DELETE", 2}, {"note_history", "SELECT", 2},  {"note_history", "INSERT", 2},
        {"note_history", "DELETE", 2},
    };
    // A group recording stores its group and members; a deletion takes a
    // download out of its group (and a group left empty with it).
    constexpr int kGroups = schema::kGroupsVersion;
    static constexpr Right kGroupRights[] = {
        {"download_group", "SELECT", kGroups}, {"download_group", "INSERT", kGroups},
        {"download_group", "UPDATE", kGroups}, {"download_group", "DELETE", kGroups},
        {"group_member", "SELECT", kGroups},   {"group_member", "INSERT", kGroups},
        {"group_member", "DELETE", kGroups},
    };
    QStringList checks;
    QStringList names;
    QList<Right> rights(std::begin(kRights), std::end(kRights));
    rights.append(QList<Right>(std::begin(kGroupRights), std::end(kGroupRights)));
    for (const Right &r : std::as_const(rights)) {
        if (version < r.since)
            continue;
        checks
            << QStringLiteral("has_table_privilege('%1','%2')").arg(QLatin1String(r.table), QLatin1String(r.privilege));
        names << QCoreApplication::translate("yltx::Archive", "%2 表的 %1 权限")
                     .arg(QLatin1String(r.privilege), QLatin1String(r.table));
    }
    // An id drawn by the column's default from a sequence (a serial column,
    // as an older archive may have) needs USAGE on it; an identity column's
    // sequence needs no right of its own.
    for (const char *table : {"main", "sub"}) {
        checks << QStringLiteral("coalesce((select has_sequence_privilege(pg_get_serial_sequence('%1','id'),'USAGE') "
                                 "from pg_attribute where attrelid='%1'::regclass and attname='id' and "
                                 "attidentity=''), true)")
                      .arg(QLatin1String(table));
        names << QCoreApplication::translate("yltx::Archive", "%1.id 序列的 USAGE 权限").arg(QLatin1String(table));
    }
    checks << QStringLiteral("current_setting('transaction_read_only')='off'");
    names << QCoreApplication::translate("yltx::Archive", "写入权限（服务器或此数据库是只读的）");
    QSqlQuery q(database());
    QString why;
    if (!q.exec(QStringLiteral("select ") + checks.join(QStringLiteral(", ")))) {
        why = reason(q.lastError());
    } else if (sql::fetch(q, &why) == sql::Fetch::Row) {
        QStringList missing;
        for (int i = 0; i < names.size(); ++i) {
            if (!q.value(i).toBool())
                missing << names[i];
        }
        return missing.join(QCoreApplication::translate("yltx::Archive", "、"));
    }
    return QCoreApplication::translate("yltx::Archive", "保存所需的权限（无法读取：%1）").arg(why);
}

bool Archive::validate(const QString &path, int *version, QString *error)
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    if (isServer()) {
        if (!schema::readServerVersion(db, path, version, error))
            return false;
    } else {
        // Reading the schema fails on a file that is not an SQLite database.
        if (!q.exec(QStringLiteral("select name from sqlite_master where type='table'"))) {
            setError(error, reason(q.lastError()));
            return false;
        }
        q.finish();
        // A newer layout may mean anything to the tables: it is refused first.
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            setError(error, reason(q.lastError()));
            return false;
        }
        *version = q.value(0).toInt();
        q.finish();
    }
    const QString problem = schema::versionProblem(path, *version);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    const auto hasColumns = [&](const QString &table, auto &columns) {
        const QSqlRecord rec = db.record(table);
        for (const char *c : columns) {
            if (rec.indexOf(QLatin1String(c)) < 0) {
                setError(error,
                         QCoreApplication::translate("yltx::Archive", "表 %1 缺少列 %2").arg(table, QLatin1String(c)));
                return false;
            }
        }
        return true;
    };
    if (!hasColumns(QStringLiteral("main"), tables::kMainColumns) ||
        !hasColumns(QStringLiteral("sub"), tables::kSubColumns))
        return false;
    if (*version >= schema::kGroupsVersion &&
        (!hasColumns(QStringLiteral("download_group"), tables::kGroupColumns) ||
         !hasColumns(QStringLiteral("group_member"), tables::kGroupMemberColumns)))
        return false;
    return *version < 2 || (hasColumns(QStringLiteral("download_info"), tables::kInfoColumns) &&
                            hasColumns(QStringLiteral("note_history"), tables::kHistoryColumns));
}

void Archive::tuneConnection()
{
    // Settings of this connection only; the file stays as it is. With the WAL
    // journal, NORMAL makes each commit of a reading cheap and still never
    // corrupts the file on a power cut (with a rollback journal it could, so
    // there the default stays).
    QSqlQuery q(database());
    if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
        q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        q.finish();
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    // The list statement counts every reading through the index: keep the index
    // in memory between runs (the cache grows only as far as the file needs).
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    q.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
}

bool Archive::setDurableCommits(bool durable, QString *error)
{
    if (m_readOnly) {
        setError(error, QCoreApplication::translate("yltx::Archive", "数据库以只读方式打开"));
        return false;
    }
    // Several recordings on this connection (the members of a group) each
    // ask for it; the usual setting returns when the last one lets go.
    if (durable && m_durableHolders++ > 0)
        return true;
    if (!durable && (m_durableHolders == 0 || --m_durableHolders > 0))
        return true;
    // A server's commit waits for its own disk unless the server was set
    // otherwise; a recording asks for it whatever the server's default.
    if (isServer())
        return run(database(),
                   durable ? QStringLiteral("SET synchronous_commit=on") : QStringLiteral("RESET synchronous_commit"),
                   error);
    if (durable)
        return run(database(), QStringLiteral("PRAGMA synchronous=FULL"), error);
    tuneConnection(); // the connection's usual setting
    return true;
}

void Archive::setBusyTimeoutMs(int ms)
{
    m_busyTimeoutMs = std::max(0, ms);
    if (!isOpen())
        return;
    // On a server, the wait for a row or table lock another session holds.
    if (isServer())
        run(database(), QStringLiteral("SET lock_timeout=%1").arg(std::max(1, m_busyTimeoutMs)));
    else
        run(database(), QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeoutMs));
}

bool Archive::initialize(const QString &where, QString *error)
{
    // Never a file named after a setting that holds a password, nor a message quoting it.
    if (ArchiveLocation::holdsPassword(where)) {
        setError(error, ArchiveLocation::passwordRefused());
        return false;
    }
    if (!ArchiveLocation::looksLikeServer(where))
        return createEmpty(where, error);
    const std::optional<ArchiveLocation> loc = ArchiveLocation::parse(where, error);
    if (!loc)
        return false;
    static std::atomic<int> serial{0};
    const QString conn = QStringLiteral("yltx-init-%1").arg(++serial);
    if (!connectServer(*loc, conn, error))
        return false;
    const bool ok = schema::createOnServer(QSqlDatabase::database(conn, false), loc->describe(), error);
    QSqlDatabase::database(conn, false).close();
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

bool Archive::createEmpty(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        setError(error, QCoreApplication::translate("yltx::Archive", "文件已存在：%1").arg(path));
        return false;
    }
    if (!QFileInfo(path).absoluteDir().exists()) {
        setError(
            error,
            QCoreApplication::translate("yltx::Archive", "所在文件夹 %1 不存在").arg(QFileInfo(path).absolutePath()));
        return false;
    }
    initArchiveResources();
    QFile schemaFile(QStringLiteral(":/archive/schema.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        setError(error, QCoreApplication::translate("yltx::Archive", "缺少数据库结构资源"));
        return false;
    }
    const QString schema = QString::fromUtf8(schemaFile.readAll());
    const QString conn = QStringLiteral("yltx-create-%1").arg(quintptr(&schemaFile));
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (!db.open()) {
            setError(error, reason(db.lastError()));
            ok = false;
        } else {
            QSqlQuery q(db);
            // Comment lines go first: they may hold a semicolon of their own.
            QStringList lines = schema.split(u'\n');
            lines.removeIf([](const QString &l) { return l.trimmed().startsWith(QStringLiteral("--")); });
            for (QString stmt : lines.join(u'\n').split(u';')) {
                stmt = stmt.trimmed();
                if (stmt.isEmpty())
                    continue;
                if (!q.exec(stmt)) {
                    setError(error, reason(q.lastError()));
                    ok = false;
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (!ok)
        QFile::remove(path);
    return ok;
}

QString Archive::writeRefusal() const
{
    if (!isOpen())
        return QCoreApplication::translate("yltx::Archive", "数据库没有打开");
    if (m_readOnly)
        return isServer()
                   ? QCoreApplication::translate("yltx::Archive", "数据库以只读方式打开（此用户只能读取：缺少 %1）")
                         .arg(m_missingRights)
                   : QCoreApplication::translate("yltx::Archive", "数据库以只读方式打开（文件或其所在文件夹不可写）");
    if (m_inspectOnly)
        return QCoreApplication::translate("yltx::Archive", "数据库只为查看而打开");
    return {};
}

} // namespace yltx
