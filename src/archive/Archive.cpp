#include "archive/Archive.h"

#include "archive/SchemaUpgrade.h"
#include "archive/SqlErrors.h"
#include "archive/WallClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>

static void initArchiveResources()
{
    Q_INIT_RESOURCE(archive);
}

namespace yltx {

namespace {

const char *const kSubColumns[] = {"id", "fid", "rq", "yl", "dw", "dxh", "dw1", "wd"};
const char *const kMainColumns[] = {"id", "xzsj"};
const char *const kInfoColumns[] = {"fid",        "uuid",         "kind", "model",         "range_low", "range_high",
                                    "range_unit", "signal_model", "port", "started",       "ended",     "first_rq",
                                    "last_rq",    "readings",     "site", "operator_name", "note"};
const char *const kHistoryColumns[] = {"fid", "seq", "field", "old_text", "new_text", "changed"};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QVariant textOrNull(const QString &s)
{
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

// The detail statement on a server: the same rows, with the reading's time
// as the server writes a timestamp's text ("yyyy-MM-dd HH:mm:ss", a fraction
// of a second only when there is one; the driver asks for the ISO date
// style), read by hand as a file's stored text is. The driver's own reading
// of a timestamp parses a general date-time and places it in local time: it
// costs more than the rest of the row, and a time that local time skips (a
// gauge's clock knows no daylight saving) comes back invalid.
const char *const kServerDetailStatement = "select id,fid,rq::text as rq,yl,dw,dxh,dw1,wd from sub where fid=?";

const char *const kInsertReading = "insert into sub(fid,rq,yl,dw,dxh,dw1,wd) values(?,?,?,?,?,?,?)";

using sql::reason;

bool isConstraint(const QSqlError &e)
{
    return sql::primaryCode(e) == sql::kConstraint;
}

// Connects to a server's database under connection name; on failure names
// the database and host with the server's reason and leaves no connection.
bool connectServer(const ArchiveLocation &loc, const QString &name, QString *error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        setError(error, QStringLiteral("this installation cannot reach a PostgreSQL server: Qt's driver QPSQL is "
                                       "missing (Debian package libqt6sql6-psql)"));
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
            setError(error, QStringLiteral("cannot connect to the archive server (%1): %2")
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

// Runs a statement that returns no rows; on failure the reason goes to *error.
bool run(QSqlDatabase db, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    setError(error, reason(q.lastError()));
    return false;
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

QString Archive::toDbText(const QDateTime &dt)
{
    return wallClockText(dt);
}

QDateTime Archive::fromDbValue(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime) {
        // A server's timestamp: its wall-clock fields, as for stored text.
        // The driver places it in local time, where a time that local time
        // skips is invalid but still carries its fields.
        const QDateTime dt = v.toDateTime();
        return dt.date().isValid() && dt.time().isValid() ? wallClock(dt.date(), dt.time()) : dt;
    }
    // Date and time are read as fields and put together as wall-clock time, so
    // that a time local time skips (a gauge's clock does not) keeps its value.
    // The form this program writes is read by hand: a list of ten thousand
    // downloads reads three times per row, and the general parser is slow.
    QDate storedDate;
    QTime storedTime;
    // A file's text read as its UTF-8 bytes (see Archive::listDetails).
    const bool bytes = v.metaType().id() == QMetaType::QByteArray;
    if (bytes &&
        wallClockFields(QByteArrayView(*static_cast<const QByteArray *>(v.constData())), &storedDate, &storedTime))
        return wallClock(storedDate, storedTime);
    const QString s =
        (bytes ? QString::fromUtf8(*static_cast<const QByteArray *>(v.constData())) : v.toString()).trimmed();
    if (wallClockFields(s, &storedDate, &storedTime))
        return wallClock(storedDate, storedTime);
    qsizetype sep = s.indexOf(u' ');
    if (sep < 0)
        sep = s.indexOf(u'T');
    const QDate date = QDate::fromString(sep < 0 ? s : s.left(sep), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) {
        if (sep < 0)
            return wallClock(date, QTime(0, 0));
        const QString t = s.mid(sep + 1).trimmed();
        for (const char *format : {"HH:mm:ss", "HH:mm", "HH:mm:ss.zzz"}) {
            const QTime time = QTime::fromString(t, QLatin1String(format));
            if (time.isValid())
                return wallClock(date, time);
        }
    }
    // Other ISO forms, with an offset or a zone, mean what they say.
    return QDateTime::fromString(s, Qt::ISODateWithMs);
}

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
    return QStringLiteral("download %1 is no longer in the archive (deleted in this or another program)").arg(id);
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
        setError(error, QStringLiteral("archive file not found: %1").arg(path));
        return false;
    }
    if (!fi.isFile()) {
        setError(error, QStringLiteral("%1 is a directory, not an archive").arg(path));
        return false;
    }
    const QString file = fi.absoluteFilePath();
    // SQLite writes the file and, beside it, its -wal and -shm files.
    const bool writable = fi.isWritable() && QFileInfo(fi.absolutePath()).isWritable();
    if (!writable && mode == OpenMode::ReadWrite) {
        setError(error, QStringLiteral("the file or its folder is read-only (storing and deleting need both "
                                       "to be writable)"));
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
        setError(error, QStringLiteral("%1 can only be read by this user: it lacks %2 (storing and deleting need "
                                       "SELECT, INSERT and DELETE on main, sub and note_history, and also UPDATE on "
                                       "download_info; ask the server's administrator)")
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
    QStringList checks;
    QStringList names;
    for (const Right &r : kRights) {
        if (version < r.since)
            continue;
        checks
            << QStringLiteral("has_table_privilege('%1','%2')").arg(QLatin1String(r.table), QLatin1String(r.privilege));
        names << QStringLiteral("%1 on %2").arg(QLatin1String(r.privilege), QLatin1String(r.table));
    }
    // An id drawn by the column's default from a sequence (a serial column,
    // as an older archive may have) needs USAGE on it; an identity column's
    // sequence needs no right of its own.
    for (const char *table : {"main", "sub"}) {
        checks << QStringLiteral("coalesce((select has_sequence_privilege(pg_get_serial_sequence('%1','id'),'USAGE') "
                                 "from pg_attribute where attrelid='%1'::regclass and attname='id' and "
                                 "attidentity=''), true)")
                      .arg(QLatin1String(table));
        names << QStringLiteral("USAGE on the sequence of %1.id").arg(QLatin1String(table));
    }
    checks << QStringLiteral("current_setting('transaction_read_only')='off'");
    names << QStringLiteral("writes (the server or this database is read-only)");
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
        return missing.join(QStringLiteral(", "));
    }
    return QStringLiteral("the rights to store (they could not be read: %1)").arg(why);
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
                setError(error, QStringLiteral("table %1 lacks column %2").arg(table, QLatin1String(c)));
                return false;
            }
        }
        return true;
    };
    if (!hasColumns(QStringLiteral("main"), kMainColumns) || !hasColumns(QStringLiteral("sub"), kSubColumns))
        return false;
    return *version < 2 || (hasColumns(QStringLiteral("download_info"), kInfoColumns) &&
                            hasColumns(QStringLiteral("note_history"), kHistoryColumns));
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
        setError(error, QStringLiteral("the archive is open read-only"));
        return false;
    }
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
        setError(error, QStringLiteral("file exists: %1").arg(path));
        return false;
    }
    if (!QFileInfo(path).absoluteDir().exists()) {
        setError(error, QStringLiteral("its folder %1 does not exist").arg(QFileInfo(path).absolutePath()));
        return false;
    }
    initArchiveResources();
    QFile schemaFile(QStringLiteral(":/archive/schema.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("schema resource missing"));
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

QList<DownloadRow> Archive::listDownloads(QString *error) const
{
    QList<DownloadRow> rows;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(QLatin1String(kListStatement))) {
        setError(error, reason(q.lastError()));
        return rows;
    }
    const QSqlRecord rec = q.record();
    const int iId = rec.indexOf(QStringLiteral("id"));
    const int iTime = rec.indexOf(QStringLiteral("xzsj"));
    const int iCount = rec.indexOf(QStringLiteral("sl"));
    const bool whole = sql::forEachRow(
        q,
        [&] {
            DownloadRow r;
            r.id = q.value(iId).toLongLong();
            r.downloadedAt = fromDbValue(q.value(iTime));
            r.readingCount = q.value(iCount).toLongLong();
            rows.append(r);
        },
        error);
    return whole ? rows : QList<DownloadRow>{};
}

QList<Reading> Archive::readings(qint64 downloadId, QString *error) const
{
    QList<Reading> rows;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(QLatin1String(isServer() ? kServerDetailStatement : kDetailStatement))) {
        setError(error, reason(q.lastError()));
        return rows;
    }
    q.addBindValue(downloadId);
    if (!q.exec()) {
        setError(error, reason(q.lastError()));
        return rows;
    }
    const QSqlRecord rec = q.record();
    int idx[8];
    for (int i = 0; i < 8; ++i)
        idx[i] = rec.indexOf(QLatin1String(kSubColumns[i]));
    const auto text = [&](int i) {
        const QVariant v = q.value(idx[i]);
        return v.isNull() ? QString() : v.toString();
    };
    // A short read is no download: on a failure part-way nothing is given.
    const bool whole = sql::forEachRow(
        q,
        [&] {
            Reading r;
            r.id = q.value(idx[0]).toLongLong();
            r.downloadId = q.value(idx[1]).toLongLong();
            const QVariant time = q.value(idx[2]);
            r.time = fromDbValue(time);
            const QVariant pressure = q.value(idx[3]);
            bool number = true;
            r.pressureNull = pressure.isNull();
            if (!r.pressureNull)
                r.pressure = pressure.toDouble(&number);
            r.unreadable = (!time.isNull() && !r.time.isValid()) || !number;
            r.unit = text(4);
            r.signal = text(5);
            r.signalUnit = text(6);
            r.temperature = text(7);
            rows.append(r);
        },
        error);
    return whole ? rows : QList<Reading>{};
}

bool Archive::beginWrite(QString *error)
{
    if (!isOpen()) {
        setError(error, QStringLiteral("the archive is not open"));
        return false;
    }
    if (m_readOnly) {
        setError(error, isServer() ? QStringLiteral("the archive is open read-only (this user may only read it: it "
                                                    "lacks %1)")
                                         .arg(m_missingRights)
                                   : QStringLiteral("the archive is open read-only (the file or its folder "
                                                    "cannot be written)"));
        return false;
    }
    if (m_inspectOnly) {
        setError(error, QStringLiteral("the archive is open for looking only"));
        return false;
    }
    // The write lock up front: a busy archive fails here, before anything is
    // written, once the busy timeout has run out. A server locks rows, not
    // the archive: two computers store at once.
    QSqlQuery q(database());
    if (q.exec(isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    setError(error, sql::writeLockFailure(q.lastError()));
    return false;
}

bool Archive::commit(QString *error)
{
    // Browsers on other computers hear of the change once it is committed.
    if (isServer() && !run(database(), QStringLiteral("NOTIFY %1").arg(QLatin1String(kNotifyChannel)), error)) {
        rollback();
        return false;
    }
    if (run(database(), QStringLiteral("COMMIT"), error))
        return true;
    rollback();
    return false;
}

void Archive::rollback()
{
    // Fails harmlessly when the database has ended the transaction itself.
    run(database(), QStringLiteral("ROLLBACK"));
}

bool Archive::checkWritable(QString *error)
{
    if (!beginWrite(error))
        return false;
    rollback();
    return true;
}

bool Archive::deleteDownload(qint64 id, QString *error)
{
    if (!beginWrite(error))
        return false;
    QSqlQuery q(database());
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
        rollback();
        return false;
    }
    q.finish();
    return commit(error);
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
        setError(error, QStringLiteral("the database gave the new download no id"));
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
    if (!beginWrite(error))
        return 0;
    const qint64 id = insertDownloadRow(downloadedAt, source, notes, error);
    if (id == 0) {
        rollback();
        return 0;
    }
    return commit(error) ? id : 0;
}

bool Archive::addReadings(qint64 downloadId, const QList<Reading> &rows, QString *error)
{
    if (!beginWrite(error))
        return false;
    {
        QSqlQuery q(database());
        bool ok = q.prepare(QLatin1String(kInsertReading));
        for (qsizetype i = 0; ok && i < rows.size(); ++i) {
            bindReading(q, downloadId, rows[i]);
            ok = q.exec();
        }
        if (!ok) {
            setError(error, reason(q.lastError()));
            q.finish();
            rollback();
            return false;
        }
    }
    if (!refreshCounts(downloadId, error)) {
        rollback();
        return false;
    }
    return commit(error);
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
    if (!beginWrite(error))
        return 0;
    qint64 id = insertDownloadRow(downloadedAt, source, notes, error);
    if (id == 0) {
        rollback();
        return 0;
    }
    // The common case: every reading goes in through one statement.
    // Kept until the transaction has ended: a server frees a prepared
    // statement only in a transaction that has not failed.
    QSqlQuery ins(database());
    QSqlQuery chunk(database());
    const QSqlError failure = insertReadings(id, rows, ins, chunk);
    ins.finish();
    if (failure.type() == QSqlError::NoError) {
        if (!refreshCounts(id, error)) {
            rollback();
            return 0;
        }
        return commit(error) ? id : 0;
    }

    // A reading failed. Only a constraint inside a transaction that is still
    // alive can be one reading's refusal: then everything is done again with a
    // savepoint per reading, so that only the refused readings are left out.
    // Anything else leaves nothing stored.
    const bool stillAlive = run(database(), QStringLiteral("ROLLBACK"));
    if (!refusesRowAlone(failure) || !stillAlive) {
        setError(error, reason(failure));
        return 0;
    }
    if (!beginWrite(error))
        return 0;
    id = insertDownloadRow(downloadedAt, source, notes, error);
    int left = 0;
    QList<RefusedReading> which;
    if (id == 0 || insertReadingsOneByOne(id, rows, &left, error, &which) != StoreFault::None ||
        !refreshCounts(id, error)) {
        rollback();
        return 0;
    }
    if (!commit(error))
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
    if (!beginWrite(error))
        return 0;
    // The download first, in this transaction: its count and span take the
    // reading (on a server that locks its details row, so a deletion at the
    // same time either waits for this commit and deletes the reading too, or
    // has deleted the download before and nothing is stored); a download
    // without details must still have its row. A reading is never stored
    // under a download that is gone.
    bool exists = false;
    if (hasDetails()) {
        QSqlQuery u(database());
        // The span as the readings are stored (with their milliseconds), as
        // a recount from the readings would give it.
        const QVariant time = textOrNull(readingTimeText(r.time));
        if (!sql::runBound(u,
                           QStringLiteral("update download_info set readings=readings+1, "
                                          "first_rq=case when first_rq is null or first_rq>? then ? else first_rq end, "
                                          "last_rq=case when last_rq is null or last_rq<? then ? else last_rq end "
                                          "where fid=?"),
                           {time, time, time, time, downloadId}, error)) {
            u.finish();
            rollback();
            return 0;
        }
        exists = u.numRowsAffected() > 0;
    }
    if (!exists && !downloadRowExists(downloadId, &exists, error)) {
        rollback();
        return 0;
    }
    if (!exists) {
        rollback();
        setError(error, downloadGoneText(downloadId));
        if (fault)
            *fault = StoreFault::Gone;
        return 0;
    }
    qint64 id = 0;
    {
        QSqlQuery q(database());
        if (!q.prepare(isServer() ? QLatin1String(kInsertReading) + QStringLiteral(" returning id")
                                  : QLatin1String(kInsertReading))) {
            setError(error, reason(q.lastError()));
            rollback();
            return 0;
        }
        bindReading(q, downloadId, r);
        if (!q.exec()) {
            const QSqlError failure = q.lastError();
            q.finish();
            setError(error, reason(failure));
            // The transaction holds this reading alone: rolling it back
            // succeeds only when the database has not ended it already.
            const bool stillAlive = run(database(), QStringLiteral("ROLLBACK"));
            if (fault && stillAlive && refusesRowAlone(failure))
                *fault = StoreFault::Refused;
            return 0;
        }
        id = isServer() ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
    }
    if (!commit(error))
        return 0;
    if (fault)
        *fault = StoreFault::None;
    return id;
}

bool Archive::hasDownload(qint64 id, QString *error) const
{
    QSqlQuery q(database());
    if (!q.prepare(QStringLiteral("select id from main where id=?"))) {
        setError(error, reason(q.lastError()));
        return false;
    }
    q.addBindValue(id);
    if (!q.exec()) {
        setError(error, reason(q.lastError()));
        return false;
    }
    return sql::fetch(q, error) == sql::Fetch::Row;
}

} // namespace yltx
