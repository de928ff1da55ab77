// The archive file: what it accepts, the three statements, and atomic deletion.
#include "../testutil.h"

#include "archive/Archive.h"
#include "archive/ArchiveModels.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;

    QString newPath() { return m_dir.filePath(QStringLiteral("a%1.db").arg(++m_n)); }

    // Runs SQL on a file through a connection of its own.
    static bool exec(const QString &path, const QStringList &statements)
    {
        bool ok = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            ok = db.open();
            QSqlQuery q(db);
            for (const QString &s : statements)
                ok = ok && q.exec(s);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return ok;
    }
    static QVariant scalar(Archive &a, const QString &sql)
    {
        QSqlQuery q(a.database());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

private Q_SLOTS:
    void refusesWhatIsNotAnArchive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty sqlite") << "empty";
        QTest::newRow("sub lacks wd") << "nowd";
        QTest::newRow("no main table") << "nomain";
        QTest::newRow("folder") << "folder";
    }
    void refusesWhatIsNotAnArchive()
    {
        QFETCH(QString, kind);
        const QString path = newPath();
        if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Standard Jet DB, not really\n");
        } else if (kind == QLatin1String("empty")) {
            QVERIFY(exec(path, {QStringLiteral("create table x(a)")}));
        } else if (kind == QLatin1String("nowd")) {
            QVERIFY(exec(path, {QStringLiteral("create table main(id integer primary key, xzsj datetime)"),
                                QStringLiteral("create table sub(id integer primary key, fid integer, rq datetime, "
                                               "yl double, dw varchar(10), dxh varchar(15), dw1 varchar(10))")}));
        } else if (kind == QLatin1String("nomain")) {
            QVERIFY(exec(path, {QStringLiteral("create table sub(id integer primary key, fid integer, rq datetime, "
                                               "yl double, dw varchar(10), dxh varchar(15), dw1 varchar(10), "
                                               "wd varchar(20))")}));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        }
        const QByteArray before = QFileInfo(path).isFile() ? [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }() : QByteArray();

        Archive a;
        QString error;
        QVERIFY(!a.open(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!a.isOpen());
        // A refused file is left as it was, and a missing one is not created.
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(path));
        if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    void acceptsArchiveWithExtraColumns()
    {
        // Columns in another order and extra columns are fine: fields go by name.
        const QString path = newPath();
        QVERIFY(exec(path, {QStringLiteral("create table main(xzsj datetime, id integer primary key autoincrement, note text)"),
                            QStringLiteral("create table sub(wd varchar(20), dw1 varchar(10), dxh varchar(15), "
                                           "dw varchar(10), yl double, rq datetime, fid integer, "
                                           "id integer primary key autoincrement, extra int)"),
                            QStringLiteral("insert into main(xzsj) values('2024-05-01 14:30:00')"),
                            QStringLiteral("insert into sub(fid,rq,yl,dw,wd) values(1,'2024-05-01 10:00:00',1.5,'MPa','21.5')")}));
        Archive a;
        QVERIFY(a.open(path));
        const auto list = a.listDownloads();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].sl, 1);
        const auto rows = a.readings(list[0].id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].dw, QStringLiteral("MPa"));
        QCOMPARE(rows[0].yl, 1.5);
        QCOMPARE(rows[0].wd, QStringLiteral("21.5"));
        QVERIFY(rows[0].dxh.isNull());
        QCOMPARE(rows[0].rq, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        // Opening gives an older archive the index the list needs.
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='sub'"))
                     .toInt(), 1);
    }

    void emptyArchiveFromSchema()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        QVERIFY(!Archive::createEmpty(path)); // never over an existing file
        Archive a;
        QVERIFY(a.open(path));
        QVERIFY(a.listDownloads().isEmpty());
        QCOMPARE(scalar(a, QStringLiteral("PRAGMA user_version")).toInt(), Archive::kSchemaVersion);
        QCOMPARE(scalar(a, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sqlite_master where name='sub_fid'")).toInt(), 1);
    }

    void listDetailAndStoredText()
    {
        const QString path = newPath();
        QList<qint64> ids;
        const QDateTime t1(QDate(2024, 5, 1), QTime(14, 30, 5));
        const QDateTime t2(QDate(2024, 6, 2), QTime(9, 15));
        QVERIFY(test::makeArchive(path, {{t1, 3}, {t2, 0}}, &ids));
        Archive a;
        QVERIFY(a.open(path));
        const auto list = a.listDownloads();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, ids[1]); // newest first
        QCOMPARE(list[0].sl, 0);      // a download without readings is listed with 0
        QCOMPARE(list[1].sl, 3);
        QCOMPARE(list[1].xzsj, t1);
        // Date-times are stored as plain text that SQLite's own functions read.
        QCOMPARE(scalar(a, QStringLiteral("select xzsj from main where id=%1").arg(ids[0])).toString(),
                 QStringLiteral("2024-05-01 14:30:05"));
        QCOMPARE(scalar(a, QStringLiteral("select strftime('%H', xzsj) from main where id=%1").arg(ids[0])).toString(),
                 QStringLiteral("14"));
        const auto rows = a.readings(ids[0]);
        QCOMPARE(rows.size(), 3);
        for (const Reading &r : rows)
            QCOMPARE(r.fid, ids[0]);
        QVERIFY(a.readings(ids[1]).isEmpty());
        QVERIFY(a.readings(0).isEmpty());

        DownloadListModel m;
        QVERIFY(m.reload(a));
        QCOMPARE(m.data(m.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("2024-05-01 14-30"));
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("下载时间"));
        QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("记录数"));
        RecordTableModel r;
        QVERIFY(r.load(a, ids[0]));
        const QStringList titles{QStringLiteral("时间"), QStringLiteral("压力"), QStringLiteral("单位"),
                                 QStringLiteral("电信号"), QStringLiteral("单位"), QStringLiteral("温度 ℃")};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(r.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        QVERIFY(!r.data(r.index(0, RecordTableModel::ColDxh), Qt::EditRole).isValid()); // empty field
    }

    void valuesAreBoundNotPasted()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        const qint64 id = a.addDownload(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
        QVERIFY(id > 0);
        Reading r;
        r.rq = QDateTime(QDate(2025, 1, 2), QTime(3, 0));
        r.yl = -0.25;
        r.dw = QStringLiteral("kPa'); drop table sub; --");
        r.dxh = QStringLiteral("12.3450");
        r.dw1 = QStringLiteral("0通1断");
        QVERIFY(a.addReadings(id, {r}));
        const auto rows = a.readings(id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].dw, r.dw);
        QCOMPARE(rows[0].dw1, r.dw1);
        QVERIFY(rows[0].wd.isNull());
        QCOMPARE(rows[0].yl, -0.25);
    }

    void deleteIsAllOrNothing()
    {
        const QString path = newPath();
        QList<qint64> ids;
        const QDateTime t(QDate(2024, 1, 1), QTime(8, 0));
        QVERIFY(test::makeArchive(path, {{t, 4}, {t.addDays(1), 2}}, &ids));
        Archive a;
        QVERIFY(a.open(path));
        QVERIFY(a.deleteDownload(ids[0]));
        QCOMPARE(a.listDownloads().size(), 1);
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sub where fid=%1").arg(ids[0])).toInt(), 0);
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sub where fid=%1").arg(ids[1])).toInt(), 2);

        // When removing the download row fails, its readings stay too.
        QSqlQuery q(a.database());
        QVERIFY(q.exec(QStringLiteral("create trigger keep before delete on main begin select raise(abort,'locked'); end")));
        QString error;
        QVERIFY(!a.deleteDownload(ids[1], &error));
        QVERIFY(error.contains(QStringLiteral("locked")));
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sub where fid=%1").arg(ids[1])).toInt(), 2);
        QCOMPARE(a.listDownloads().size(), 1);
    }

    void storingIsAllOrNothing()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        const qint64 id = a.addDownload(QDateTime::currentDateTime());
        QSqlQuery q(a.database());
        QVERIFY(q.exec(QStringLiteral("create trigger nope before insert on sub when new.yl < 0 "
                                      "begin select raise(abort,'negative'); end")));
        QList<Reading> rows(3);
        for (int i = 0; i < 3; ++i) {
            rows[i].rq = QDateTime(QDate(2024, 1, 1), QTime(0, i));
            rows[i].yl = i == 2 ? -1 : i;
            rows[i].dw = QStringLiteral("kPa");
        }
        QVERIFY(!a.addReadings(id, rows));
        QCOMPARE(a.readings(id).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TstArchive)
#include "tst_archive.moc"
