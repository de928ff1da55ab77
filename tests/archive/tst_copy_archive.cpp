// yltx-cli copy-archive between files and a throwaway PostgreSQL server
// (tests/pgserver.h): file -> server -> file gives the same archive, a second
// run copies nothing, and a copy killed in the middle of a download leaves
// whole downloads only and completes when run again.
#include "../pgserver.h"
#include "../testutil.h"

#include "archive/Archive.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

// Everything a copy must keep, without the ids (each archive gives its own),
// one line per row, in an order both archives share.
const char *const kContent[] = {
    "select d.uuid, m.xzsj, d.kind, d.model, d.range_low, d.range_high, d.range_unit, d.signal_model, d.port, "
    "d.started, d.ended, d.first_rq, d.last_rq, d.readings, d.site, d.operator_name, d.note "
    "from main m join download_info d on d.fid=m.id order by d.uuid",
    "select d.uuid, s.rq, s.yl, s.dw, s.dxh, s.dw1, s.wd from sub s join download_info d on d.fid=s.fid "
    "order by d.uuid, s.id",
    "select d.uuid, h.seq, h.field, h.old_text, h.new_text, h.changed from note_history h "
    "join download_info d on d.fid=h.fid order by d.uuid, h.seq",
};

QStringList content(const QString &file)
{
    QStringList lines;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("content"));
        db.setDatabaseName(file);
        if (db.open()) {
            for (const char *statement : kContent) {
                QSqlQuery q(db);
                if (!q.exec(QLatin1String(statement)))
                    lines << q.lastError().text();
                while (q.next()) {
                    QStringList cells;
                    for (int i = 0; i < q.record().count(); ++i)
                        cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                    lines << cells.join(u'|');
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("content"));
    return lines;
}

} // namespace

class TstCopyArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;

    static test::PgServer &pg() { return test::PgServer::instance(); }

    // An archive file with three downloads that use everything a download
    // holds: source, user's fields changed twice, readings with and without
    // signal and temperature, live readings with milliseconds, and one
    // download without readings.
    QString sourceArchive(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        Archive a(QStringLiteral("source"));
        QString error;
        if (!Archive::createEmpty(path, &error) || !a.open(path, &error)) {
            qWarning().noquote() << error;
            return {};
        }
        DownloadSource block;
        block.kind = DownloadKind::Block;
        block.model = QStringLiteral("YL-100");
        block.rangeLow = QStringLiteral("0");
        block.rangeHigh = QStringLiteral("60");
        block.rangeUnit = QStringLiteral("MPa");
        block.signalModel = false;
        block.port = QStringLiteral("/dev/ttyS0");
        block.started = QDateTime(QDate(2024, 5, 1), QTime(14, 29));
        block.ended = QDateTime(QDate(2024, 5, 1), QTime(14, 31));
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30, 5));
        const qint64 one = a.addDownloadWithReadings(t, test::sampleReadings(t.addSecs(-7200)), nullptr, &error, block,
                                                     {QStringLiteral("泵房"), QStringLiteral("王工"), {}});
        if (one == 0 || !a.setNotes(one, {QStringLiteral("泵房 2"), QStringLiteral("王工"), QStringLiteral("复查")},
                                    t.addDays(1), &error))
            return {};
        DownloadSource live;
        live.kind = DownloadKind::Live;
        const qint64 two = a.addDownload(t.addDays(2), &error, live, {});
        for (int i = 0; two && i < 3; ++i) {
            Reading r;
            r.rq = t.addDays(2).addMSecs(250 * (i + 1));
            r.yl = 1.5 + i;
            r.dw = QStringLiteral("kPa");
            if (a.addReading(two, r, &error) == 0)
                return {};
        }
        if (two == 0 || a.addDownload(t.addDays(3), &error) == 0) {
            qWarning().noquote() << error;
            return {};
        }
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(pg().problem().isEmpty(), qPrintable(pg().problem())); }
    void cleanupTestCase() { pg().release(); }

    void fileToServerToFile()
    {
        const QString first = sourceArchive(QStringLiteral("first.db"));
        QVERIFY(!first.isEmpty());
        const QString server = pg().newArchive();
        QVERIFY(!server.isEmpty());

        test::CliRun r = test::runCli({QStringLiteral("copy-archive"), first, server});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("copied 3 downloads (6 readings); 0 were there already")),
                 qPrintable(r.out));
        // Again: nothing is missing, nothing is copied.
        r = test::runCli({QStringLiteral("copy-archive"), first, server});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("copied 0 downloads (0 readings); 3 were there already")),
                 qPrintable(r.out));

        // Back into a file that does not exist yet.
        const QString back = m_dir.filePath(QStringLiteral("back.db"));
        r = test::runCli({QStringLiteral("copy-archive"), server, back});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("copied 3 downloads")), qPrintable(r.out));
        const QStringList expected = content(first);
        QCOMPARE(expected.size(), 3 + 6 + 2);
        QCOMPARE(content(back), expected);

        // What the server holds reads back as the file does, times as timestamps.
        Archive s;
        QString error;
        QVERIFY2(s.open(server, &error, Archive::OpenMode::Browse), qPrintable(error));
        const QList<DownloadDetails> list = s.listDetails({}, &error);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[1].source.kind, DownloadKind::Live);
        QCOMPARE(s.readings(list[1].id).at(0).rq, list[1].firstReading);
        QCOMPARE(list[1].firstReading.time().msec(), 250);
        QCOMPARE(s.noteHistory(list[2].id).size(), 2);
        QSqlQuery q(s.database());
        QVERIFY(q.exec(QStringLiteral("select pg_typeof(changed)::text from note_history limit 1")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("timestamp without time zone"));
    }

    // The copy is killed while the second download's transaction is open:
    // the first download is there whole, nothing of the second; the next run
    // copies the second and the third, and no download is there twice.
    void killedHalfWay()
    {
        const QString first = sourceArchive(QStringLiteral("killed.db"));
        QVERIFY(!first.isEmpty());
        const QString server = pg().newArchive();
        QVERIFY(!server.isEmpty());

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("YLTX_COPY_STALL_AT"), QStringLiteral("2"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(YLTX_BINARY_DIR "/yltx-cli"), {QStringLiteral("copy-archive"), first, server});
        QVERIFY(p.waitForStarted());
        QByteArray told;
        QTRY_VERIFY_WITH_TIMEOUT((told += p.readAllStandardError()).contains("before committing download 2") ||
                                     p.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(p.state() == QProcess::Running, told.constData());
        p.kill();
        QVERIFY(p.waitForFinished());

        const auto count = [&](const QString &sql) {
            Archive s(QStringLiteral("count"));
            if (!s.open(server, nullptr, Archive::OpenMode::Browse))
                return qint64(-1);
            QSqlQuery q(s.database());
            return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
        };
        // The server ends the killed session's transaction once it sees it
        // gone. Only this database's sessions count: other tests share the
        // server and may hold a transaction open on purpose.
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("select count(*) from pg_stat_activity where "
                                                       "datname = current_database() and state like "
                                                       "'idle in transaction%'")),
                                  0, 10000);
        QCOMPARE(count(QStringLiteral("select count(*) from main")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from download_info")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from sub")), 3);

        const test::CliRun r = test::runCli({QStringLiteral("copy-archive"), first, server});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("copied 2 downloads (3 readings); 1 were there already")),
                 qPrintable(r.out));
        QCOMPARE(count(QStringLiteral("select count(*) from main")), 3);
        QCOMPARE(count(QStringLiteral("select count(distinct uuid) from download_info")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from sub")), 6);
        QCOMPARE(count(QStringLiteral("select count(*) from note_history")), 2);
    }

    // Bad arguments and archives that cannot be used say so and copy nothing.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args"); // %F: a source file, %S: a server database without tables
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        QTest::newRow("one argument") << QStringList{"%F"} << 2 << "usage: yltx-cli copy-archive FROM TO";
        QTest::newRow("no such source") << QStringList{"/nonexistent/a.db", "%F"} << 1 << "/nonexistent/a.db";
        QTest::newRow("server without tables") << QStringList{"%F", "%S"} << 1 << "init-archive";
        QTest::newRow("password in the URL")
            << QStringList{"%F", "postgresql://yltx:secret@127.0.0.1/x"} << 1 << ".pgpass";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, told);
        const QString file = sourceArchive(QStringLiteral("refusals-%1.db").arg(++m_n));
        QVERIFY(!file.isEmpty());
        for (QString &a : args) {
            if (a == QLatin1String("%F"))
                a = file;
            else if (a == QLatin1String("%S"))
                a = pg().url(pg().newDatabase());
        }
        const test::CliRun r = test::runCli(QStringList{QStringLiteral("copy-archive")} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("secret")), qPrintable(r.err));
        Archive a;
        QVERIFY(a.open(file, nullptr, Archive::OpenMode::Browse));
        QCOMPARE(a.listDownloads().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TstCopyArchive)
#include "tst_copy_archive.moc"
