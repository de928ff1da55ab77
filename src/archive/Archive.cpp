#include "archive/Archive.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

static void initArchiveResources()
{
    Q_INIT_RESOURCE(archive);
}

namespace yltx {

namespace {

const char *const kSubColumns[] = {"id", "fid", "rq", "yl", "dw", "dxh", "dw1", "wd"};
const char *const kMainColumns[] = {"id", "xzsj"};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QVariant textOrNull(const QString &s)
{
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

const char *const kInsertReading = "insert into sub(fid,rq,yl,dw,dxh,dw1,wd) values(?,?,?,?,?,?,?)";

// Binds one reading of download fid to a query prepared with kInsertReading.
void bindReading(QSqlQuery &q, qint64 fid, const Reading &r)
{
    q.bindValue(0, fid);
    q.bindValue(1, Archive::toDbText(r.rq));
    q.bindValue(2, r.yl);
    q.bindValue(3, textOrNull(r.dw));
    q.bindValue(4, textOrNull(r.dxh));
    q.bindValue(5, textOrNull(r.dw1));
    q.bindValue(6, textOrNull(r.wd));
}

} // namespace

QString Archive::toDbText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime Archive::fromDbValue(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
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
}

bool Archive::open(const QString &path, QString *error)
{
    close();
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || !fi.isFile()) {
        setError(error, QStringLiteral("archive file not found: %1").arg(path));
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(fi.absoluteFilePath());
        if (!db.open()) {
            setError(error, db.lastError().text());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            return false;
        }
    }
    m_path = fi.absoluteFilePath();
    if (!validate(error)) {
        close();
        return false;
    }
    return true;
}

bool Archive::validate(QString *error)
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    // Reading the schema fails on a file that is not an SQLite database.
    if (!q.exec(QStringLiteral("select name from sqlite_master where type='table'"))) {
        setError(error, q.lastError().text());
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

    // Readings are stored one by one during a text-record download: WAL keeps
    // each commit cheap, and the index keeps the list statement fast.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // The list statement counts every reading through the index: keep the index
    // in memory between runs (the cache grows only as far as the file needs).
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    q.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS sub_fid ON sub(fid)"))) {
        // A read-only file still works, only slower.
    }
    return true;
}

bool Archive::createEmpty(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        setError(error, QStringLiteral("file exists: %1").arg(path));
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
            setError(error, db.lastError().text());
            ok = false;
        } else {
            QSqlQuery q(db);
            for (QString stmt : schema.split(u';')) {
                // Drop comment lines, keep the statement.
                QStringList lines = stmt.split(u'\n');
                lines.removeIf([](const QString &l) { return l.trimmed().startsWith(QStringLiteral("--")); });
                stmt = lines.join(u'\n').trimmed();
                if (stmt.isEmpty())
                    continue;
                if (!q.exec(stmt)) {
                    setError(error, q.lastError().text());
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
        setError(error, q.lastError().text());
        return rows;
    }
    const QSqlRecord rec = q.record();
    const int iId = rec.indexOf(QStringLiteral("id"));
    const int iTime = rec.indexOf(QStringLiteral("xzsj"));
    const int iCount = rec.indexOf(QStringLiteral("sl"));
    while (q.next()) {
        DownloadRow r;
        r.id = q.value(iId).toLongLong();
        r.xzsj = fromDbValue(q.value(iTime));
        r.sl = q.value(iCount).toLongLong();
        rows.append(r);
    }
    return rows;
}

QList<Reading> Archive::readings(qint64 fid, QString *error) const
{
    QList<Reading> rows;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(QLatin1String(kDetailStatement))) {
        setError(error, q.lastError().text());
        return rows;
    }
    q.addBindValue(fid);
    if (!q.exec()) {
        setError(error, q.lastError().text());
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
    while (q.next()) {
        Reading r;
        r.id = q.value(idx[0]).toLongLong();
        r.fid = q.value(idx[1]).toLongLong();
        r.rq = fromDbValue(q.value(idx[2]));
        r.yl = q.value(idx[3]).toDouble();
        r.dw = text(4);
        r.dxh = text(5);
        r.dw1 = text(6);
        r.wd = text(7);
        rows.append(r);
    }
    return rows;
}

bool Archive::deleteDownload(qint64 id, QString *error)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        setError(error, db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    bool ok = q.prepare(QLatin1String(kDeleteStatement));
    if (ok) {
        q.addBindValue(id);
        ok = q.exec();
    }
    if (ok) {
        ok = q.prepare(QStringLiteral("delete from main where id=?"));
        if (ok) {
            q.addBindValue(id);
            ok = q.exec();
        }
    }
    if (!ok) {
        setError(error, q.lastError().text());
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        setError(error, db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

qint64 Archive::addDownload(const QDateTime &xzsj, QString *error)
{
    QSqlQuery q(database());
    if (!q.prepare(QStringLiteral("insert into main(xzsj) values(?)"))) {
        setError(error, q.lastError().text());
        return 0;
    }
    q.addBindValue(toDbText(xzsj));
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return 0;
    }
    return q.lastInsertId().toLongLong();
}

bool Archive::addReadings(qint64 fid, const QList<Reading> &rows, QString *error)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        setError(error, db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    bool ok = q.prepare(QLatin1String(kInsertReading));
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        bindReading(q, fid, rows[i]);
        ok = q.exec();
    }
    if (!ok) {
        setError(error, q.lastError().text());
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        setError(error, db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

qint64 Archive::addDownloadWithReadings(const QDateTime &xzsj, const QList<Reading> &rows, int *refused,
                                        QString *error)
{
    if (refused)
        *refused = 0;
    QSqlDatabase db = database();
    if (!db.transaction()) {
        setError(error, db.lastError().text());
        return 0;
    }
    QSqlQuery q(db);
    bool ok = q.prepare(QStringLiteral("insert into main(xzsj) values(?)"));
    if (ok) {
        q.addBindValue(toDbText(xzsj));
        ok = q.exec();
    }
    const qint64 id = ok ? q.lastInsertId().toLongLong() : 0;
    if (!ok || id == 0) {
        setError(error, q.lastError().text());
        db.rollback();
        return 0;
    }
    QSqlQuery ins(db);
    if (!ins.prepare(QLatin1String(kInsertReading))) {
        setError(error, ins.lastError().text());
        db.rollback();
        return 0;
    }
    for (const Reading &r : rows) {
        bindReading(ins, id, r);
        if (!ins.exec() && refused)
            ++*refused; // this reading alone is lost; the statement failed without effect
    }
    if (!db.commit()) {
        setError(error, db.lastError().text());
        db.rollback();
        return 0;
    }
    return id;
}

qint64 Archive::addReading(qint64 fid, const Reading &r, QString *error)
{
    QSqlQuery q(database());
    if (!q.prepare(QLatin1String(kInsertReading))) {
        setError(error, q.lastError().text());
        return 0;
    }
    bindReading(q, fid, r);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return 0;
    }
    return q.lastInsertId().toLongLong();
}

bool Archive::checkWritable(QString *error)
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        setError(error, q.lastError().text());
        return false;
    }
    q.exec(QStringLiteral("ROLLBACK"));
    return true;
}

bool Archive::hasDownload(qint64 id, QString *error) const
{
    QSqlQuery q(database());
    if (!q.prepare(QStringLiteral("select id from main where id=?"))) {
        setError(error, q.lastError().text());
        return false;
    }
    q.addBindValue(id);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    return q.next();
}

} // namespace yltx
