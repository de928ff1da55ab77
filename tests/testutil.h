#pragma once
// Helpers shared by the tests: reading spreadsheets back, running yltx-cli,
// sample readings and temporary archives. Window helpers are in windowtest.h.

#include "archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace yltx::test {

// Reads a spreadsheet file back with the independent reader (xlrd, see
// tests/data/read_spreadsheet.py). rowsLimit > 0 dumps only the first rows and
// the last one. An empty object when the reader failed.
inline QJsonObject readSpreadsheet(const QString &path, int rowsLimit = 0)
{
    QStringList args{QStringLiteral(YLTX_SOURCE_DIR "/tests/data/read_spreadsheet.py"), path};
    if (rowsLimit > 0)
        args << QStringLiteral("--rows") << QString::number(rowsLimit);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The start of a yltx-cli line that works on archive db, with a
// configuration file in dir that does not exist (a command must not depend
// on one) and, when given, the gauge's port.
inline QStringList cliArchiveArgs(const QString &dir, const QString &db, const QString &port = {})
{
    QStringList args{QStringLiteral("--config"), QDir(dir).filePath(QStringLiteral("absent.ini")),
                     QStringLiteral("--db"), db};
    if (!port.isEmpty())
        args << QStringLiteral("--port") << port;
    return args;
}

// One run of the built yltx-cli.
struct CliRun
{
    int code = -1; // -1: it crashed or did not end in time
    QString out;
    QString err;
};

// Runs program with args; meanwhile, if given, runs once the process started.
inline CliRun runProgram(const QString &program, const QStringList &args, int timeoutMs = 60000,
                         const std::function<void()> &meanwhile = {}, const QString &workDir = {})
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    CliRun r;
    if (meanwhile) {
        p.waitForStarted(5000);
        meanwhile();
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs the built yltx-cli with args; meanwhile, if given, runs once the process started.
inline CliRun runCli(const QStringList &args, int timeoutMs = 60000, const std::function<void()> &meanwhile = {},
                     const QString &workDir = {})
{
    return runProgram(QStringLiteral(YLTX_BINARY_DIR "/yltx-cli"), args, timeoutMs, meanwhile, workDir);
}

// Runs yltx-cli with no file it writes allowed to grow past `kib` KiB: a full
// disk as the program meets it (a write past the limit fails with EFBIG; the
// signal that would end the process is ignored).
inline CliRun runCliWithFileLimit(int kib, const QStringList &args, int timeoutMs = 60000)
{
    const QString script = QStringLiteral("trap '' XFSZ; ulimit -f \"$1\" || exit 97; shift; exec \"$@\"");
    // ulimit -f counts 512-byte blocks in POSIX sh.
    return runProgram(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), QString::number(kib * 2),
                                  QStringLiteral(YLTX_BINARY_DIR "/yltx-cli")} +
                          args,
                      timeoutMs);
}

// Readings that cover every kind of cell an export must keep: a full reading
// with a signal, a negative value with Chinese texts and empty signal fields,
// and a zero with only a unit.
inline QList<Reading> sampleReadings(const QDateTime &when)
{
    Reading a;
    a.time = when;
    a.pressure = 101.325;
    a.unit = QStringLiteral("kPa");
    a.signal = QStringLiteral("4.012");
    a.signalUnit = QStringLiteral("mA");
    a.temperature = QStringLiteral("25.0");
    Reading b;
    b.time = when.addSecs(60);
    b.pressure = -0.5;
    b.unit = QStringLiteral("千帕");
    b.temperature = QStringLiteral("零下 3℃"); // no signal: signal and signalUnit are NULL
    Reading c;
    c.time = when.addSecs(3600);
    c.pressure = 0;
    c.unit = QStringLiteral("MPa");
    return {a, b, c};
}

// A new archive file with the given downloads; each download gets n readings.
inline bool makeArchive(const QString &path, const QList<QPair<QDateTime, int>> &downloads,
                        QList<qint64> *ids = nullptr)
{
    if (!Archive::createEmpty(path))
        return false;
    Archive a(QStringLiteral("testutil-make"));
    if (!a.open(path))
        return false;
    for (const auto &[when, n] : downloads) {
        const qint64 id = a.addDownload(when);
        if (!id)
            return false;
        if (ids)
            ids->append(id);
        QList<Reading> rows;
        for (int i = 0; i < n; ++i) {
            Reading r;
            r.time = when.addSecs(-60 * (n - i));
            r.pressure = 100.0 + i * 0.5;
            r.unit = QStringLiteral("kPa");
            r.temperature = QStringLiteral("25.0");
            rows.append(r);
        }
        if (!rows.isEmpty() && !a.addReadings(id, rows))
            return false;
    }
    return true;
}

// An archive of the original layout (version 0): the tables main and sub
// only, no index, a rollback journal, as the program found archives before
// they had versions. Two downloads: 1 with two block readings (a temperature,
// no signal), 2 with one text-record reading (a signal, no temperature).
inline bool makeOriginalArchive(const QString &path)
{
    const QString conn = QStringLiteral("testutil-original");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const char *s : {"create table main(id integer primary key autoincrement, xzsj datetime)",
                              "create table sub(id integer primary key autoincrement, fid integer, rq datetime, "
                              "yl double, dw varchar(10), dxh varchar(15), dw1 varchar(10), wd varchar(20))",
                              "insert into main(xzsj) values('2024-05-01 14:30:00')",
                              "insert into main(xzsj) values('2024-06-02 09:15:00')",
                              "insert into sub(fid,rq,yl,dw,wd) values(1,'2024-05-01 14:28:00',100,'kPa','25.0')",
                              "insert into sub(fid,rq,yl,dw,wd) values(1,'2024-05-01 14:29:00',100.5,'kPa','25.5')",
                              "insert into sub(fid,rq,yl,dw,dxh,dw1) values(2,'2024-06-02 09:14:00',-0.25,'MPa',"
                              "'4.012','mA')"})
            ok = ok && q.exec(QLatin1String(s));
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

// Overwrites one leaf page of `table` in an SQLite archive file that no
// connection holds open (a disk that lost a sector): the leaf at `fraction`
// (0 to 1) of the table's leaves in the b-tree's own order, found through
// dbstat. A table whose rows were stored in id order has the row at that
// fraction of its ids there. False when the page could not be found or
// written.
inline bool damageLeafPage(const QString &path, const QString &table, double fraction)
{
    QList<qint64> leaves;
    qint64 pageSize = 0;
    const QString conn = QStringLiteral("testutil-damage");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select pageno from dbstat where name='%1' and pagetype='leaf' order by path")
                           .arg(table))) {
                while (q.next())
                    leaves << q.value(0).toLongLong();
            }
            if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
                pageSize = q.value(0).toLongLong();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (leaves.size() < 3 || pageSize <= 0)
        return false;
    const qint64 page = leaves[std::min(leaves.size() - 1, qsizetype(double(leaves.size()) * fraction))];
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize) &&
           f.write(QByteArray(int(pageSize), char(0xFF))) == pageSize;
}

} // namespace yltx::test
