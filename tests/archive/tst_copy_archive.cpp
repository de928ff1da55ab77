// yltx-cli copy-archive between files and a throwaway PostgreSQL server
// (tests/pgserver.h): file -> server -> file gives the same archive, a second
// run copies nothing (downloads stored without details too), a copy killed in
// the middle of a download leaves whole downloads only and completes when run
// again, and a download that cannot be read as it is stored is left out and
// named, never rewritten; calibrations go over too, and are told.
#include "../pgserver.h"
#include "../testutil.h"
#include "calibrationsamples.h"

#include "archive/Archive.h"

#include <QFileInfo>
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

// Runs statements on a file through a connection of their own.
bool onFile(const QString &file, const QStringList &statements)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &st : statements) {
            ok = ok && q.exec(st);
            if (!ok) {
                qWarning().noquote() << st << q.lastError().text();
                break;
            }
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

// What one statement gives on an archive (file or server), as text.
QString valueIn(const QString &where, const QString &sql)
{
    Archive a(QStringLiteral("value"));
    if (!a.open(where, nullptr, Archive::OpenMode::Inspect))
        return QStringLiteral("(cannot open)");
    QSqlQuery q(a.database());
    return q.exec(sql) && q.next() ? q.value(0).toString() : q.lastError().text();
}

// An older program's download in an archive: a row in main and its readings
// in sub, no details.
QStringList olderProgramsDownload(qint64 id)
{
    return {QStringLiteral("insert into main(id, xzsj) values(%1, '2023-11-05 10:00:00')").arg(id),
            QStringLiteral("insert into sub(fid, rq, yl, dw, wd) values(%1, '2023-11-05 09:58:00', 1.25, 'MPa', "
                           "'20.0')")
                .arg(id),
            QStringLiteral("insert into sub(fid, rq, yl, dw, wd) values(%1, '2023-11-05 09:59:00', 1.5, 'MPa', "
                           "'20.5')")
                .arg(id)};
}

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
            r.time = t.addDays(2).addMSecs(250 * (i + 1));
            r.pressure = 1.5 + i;
            r.unit = QStringLiteral("kPa");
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
        QCOMPARE(s.readings(list[1].id).at(0).time, list[1].firstReading);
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

    // A download stored by an older program has no uuid: where the source
    // can be written it gets one there (one transaction), else one made from
    // its contents; either way a second copy finds it there and copies
    // nothing again.
    void downloadsWithoutDetails()
    {
        // A file that can be written: the uuid is given in the file.
        const QString file = sourceArchive(QStringLiteral("older.db"));
        QVERIFY(!file.isEmpty());
        QVERIFY(onFile(file, olderProgramsDownload(10)));
        const QString server = pg().newArchive();
        QVERIFY(!server.isEmpty());
        test::CliRun r = test::runCli({QStringLiteral("copy-archive"), file, server});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("copied 4 downloads (8 readings); 0 were there already")),
                 qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("1 downloads of %1 stored without details were given a uuid there")
                                    .arg(QFileInfo(file).absoluteFilePath())),
                 qPrintable(r.err));
        const QString given = valueIn(file, QStringLiteral("select uuid from download_info where fid=10"));
        QCOMPARE(given.size(), 36);
        QCOMPARE(valueIn(file, QStringLiteral("select readings from download_info where fid=10")), QStringLiteral("2"));
        QCOMPARE(valueIn(server, QStringLiteral("select count(*) from download_info where uuid='%1'").arg(given)),
                 QStringLiteral("1"));
        for (int run = 0; run < 2; ++run) {
            r = test::runCli({QStringLiteral("copy-archive"), file, server});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QVERIFY2(r.out.contains(QStringLiteral("copied 0 downloads (0 readings); 4 were there already")),
                     qPrintable(r.out));
        }

        // A server database this user may only read: a uuid made from the
        // download's contents, the same on every run; the source unchanged.
        const QString source = pg().newArchive();
        QVERIFY(!source.isEmpty());
        QVERIFY(test::PgServer::exec(source, olderProgramsDownload(7)));
        const QString role = pg().newRole();
        QVERIFY(test::PgServer::exec(
            source, {QStringLiteral("grant select on main, sub, download_info, note_history, archive_version, "
                                    "calibration, calibration_run, calibration_record, standard_accuracy, "
                                    "download_group, group_member to %1")
                         .arg(role)}));
        const QString asRole = QString(source).replace(QStringLiteral("://yltx@"), QStringLiteral("://%1@").arg(role));
        const QString back = m_dir.filePath(QStringLiteral("derived.db"));
        QString uuid;
        for (int run = 0; run < 3; ++run) {
            r = test::runCli({QStringLiteral("copy-archive"), asRole, back});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            const QString told = run == 0 ? QStringLiteral("copied 1 downloads (2 readings); 0 were there already")
                                          : QStringLiteral("copied 0 downloads (0 readings); 1 were there already");
            QVERIFY2(r.out.contains(told), qPrintable(r.out));
            if (run == 0)
                uuid = valueIn(back, QStringLiteral("select uuid from download_info"));
        }
        QCOMPARE(uuid.size(), 36);
        QCOMPARE(valueIn(back, QStringLiteral("select count(*) from main")), QStringLiteral("1"));
        QCOMPARE(valueIn(source, QStringLiteral("select count(*) from download_info")), QStringLiteral("0"));
        // The same contents give the same uuid from another archive too.
        const QString again = m_dir.filePath(QStringLiteral("derived-again.db"));
        r = test::runCli({QStringLiteral("copy-archive"), asRole, again});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(valueIn(again, QStringLiteral("select uuid from download_info")), uuid);
    }

    // A value the source holds but that cannot be read as what it is (a
    // time in another form, a count that does not match the readings) is
    // never copied as NULL or 0: that download is left out and named, the
    // others go over, and the copy exits 1. A NULL pressure stays NULL.
    void unreadableValuesAreNotRewritten()
    {
        const QString file = sourceArchive(QStringLiteral("unreadable.db"));
        QVERIFY(!file.isEmpty());
        // Downloads 1 to 3 as sourceArchive makes them, then:
        // 1: a reading's time in a form no program here writes;
        // 2: the download's own time the same way;
        // 3: one reading more counted than stored;
        // 4: a reading without a pressure (NULL), which is a value;
        // 5: as stored.
        QVERIFY(onFile(file, {QStringLiteral("update sub set rq='31.03.2024 02:10' where id=(select min(id) from sub "
                                             "where fid=1)"),
                              QStringLiteral("update main set xzsj='gestern' where id=2"),
                              QStringLiteral("update download_info set readings=readings+1 where fid=3")}));
        {
            Archive a(QStringLiteral("more"));
            QVERIFY(a.open(file));
            QList<Reading> rows = test::sampleReadings(QDateTime(QDate(2024, 8, 1), QTime(9, 0)));
            QVERIFY(a.addDownloadWithReadings(QDateTime(QDate(2024, 8, 1), QTime(10, 0)), rows) == 4);
            QVERIFY(a.addDownloadWithReadings(QDateTime(QDate(2024, 8, 2), QTime(10, 0)), rows) == 5);
        }
        QVERIFY(
            onFile(file, {QStringLiteral("update sub set yl=NULL where id=(select max(id) from sub where fid=4)")}));
        const QString server = pg().newArchive();
        QVERIFY(!server.isEmpty());
        for (int run = 0; run < 2; ++run) {
            const test::CliRun r = test::runCli({QStringLiteral("copy-archive"), file, server});
            QCOMPARE(r.code, 1);
            const QStringList said = r.err.split(u'\n', Qt::SkipEmptyParts);
            QVERIFY2(said.size() == 4, qPrintable(r.err));
            QVERIFY2(said[0].startsWith(QStringLiteral("download 1 (2024-05-01 14:30:05) of ")) &&
                         said[0].endsWith(QStringLiteral("is not copied: reading 1 (id 1) has a time or a pressure "
                                                         "that cannot be read")),
                     qPrintable(said[0]));
            QVERIFY2(said[1].startsWith(QStringLiteral("download 2 of ")) &&
                         said[1].endsWith(QStringLiteral("its stored time (xzsj) cannot be read")),
                     qPrintable(said[1]));
            QVERIFY2(said[2].endsWith(QStringLiteral("0 readings were read, but the archive counts 1")),
                     qPrintable(said[2]));
            QVERIFY2(said[3].contains(QStringLiteral("3 downloads of")), qPrintable(said[3]));
            const QString told = run == 0 ? QStringLiteral("copied 2 downloads (6 readings); 0 were there already")
                                          : QStringLiteral("copied 0 downloads (0 readings); 2 were there already");
            QVERIFY2(r.out.contains(told), qPrintable(r.out));
        }
        QCOMPARE(valueIn(server, QStringLiteral("select count(*) from sub where yl is null")), QStringLiteral("1"));
        QCOMPARE(valueIn(server, QStringLiteral("select count(*) from sub where rq is null")), QStringLiteral("0"));
        QCOMPARE(valueIn(server, QStringLiteral("select count(*) from main where xzsj is null")), QStringLiteral("0"));
        // Read back, the missing pressure is told as such.
        Archive s;
        QVERIFY(s.open(server, nullptr, Archive::OpenMode::Inspect));
        const QList<DownloadDetails> list = s.listDetails();
        QCOMPARE(list.size(), 2);
        const QList<Reading> rows = s.readings(list[1].id);
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.last().pressureNull);
        QVERIFY(!rows.last().unreadable);
        QVERIFY(!rows.first().pressureNull);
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
    // The command carries calibrations too, and says how many: file to
    // server and back, again nothing; one that cannot be read whole is named
    // on stderr and the command exits 1, the rest copied.
    void calibrationsByTheCommand()
    {
        const QString file = sourceArchive(QStringLiteral("calibrations.db"));
        QVERIFY(!file.isEmpty());
        {
            Archive a(QStringLiteral("source"));
            QString error;
            QVERIFY2(a.open(file, &error), qPrintable(error));
            for (const Calibration &c : {test::pointerCalibration(), test::digitalCalibration()})
                QVERIFY2(a.addCalibration(c, QStringLiteral("YL-{yyyy}-{seq}"), &error).id > 0, qPrintable(error));
        }
        const QString server = pg().newArchive();
        QVERIFY(!server.isEmpty());
        const QString back = m_dir.filePath(QStringLiteral("calibrations-back.db"));
        for (const auto &[from, to] : {std::pair{file, server}, std::pair{server, back}}) {
            for (int run = 0; run < 2; ++run) {
                const test::CliRun r = test::runCli({QStringLiteral("copy-archive"), from, to});
                QVERIFY2(r.code == 0, qPrintable(r.err));
                const QString told = run == 0 ? QStringLiteral("copied 2 calibrations; 0 were there already\n")
                                              : QStringLiteral("copied 0 calibrations; 2 were there already\n");
                QVERIFY2(r.out.endsWith(told), qPrintable(r.out));
            }
        }
        QCOMPARE(valueIn(back, QStringLiteral("select count(*) from calibration_record")),
                 valueIn(file, QStringLiteral("select count(*) from calibration_record")));
        QCOMPARE(valueIn(back, QStringLiteral("select min(certificate) || ' ' || max(certificate) from calibration")),
                 QStringLiteral("YL-2025-1 YL-2025-2"));

        // A record lost from the second calibration of a new source.
        const QString damaged = sourceArchive(QStringLiteral("calibrations-damaged.db"));
        QVERIFY(!damaged.isEmpty());
        {
            Archive a(QStringLiteral("source"));
            QVERIFY(a.open(damaged));
            QVERIFY(a.addCalibration(test::pointerCalibration(), QStringLiteral("A-{seq}")).id > 0);
            QVERIFY(a.addCalibration(test::digitalCalibration(), QStringLiteral("A-{seq}")).id > 0);
        }
        QVERIFY(onFile(damaged, {QStringLiteral("delete from calibration_record where calibration_id=2 and seq=1")}));
        const QString target = m_dir.filePath(QStringLiteral("calibrations-target.db"));
        const test::CliRun r = test::runCli({QStringLiteral("copy-archive"), damaged, target});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("calibration 2 of %1 is not copied: calibration 2 (A-2): 19 records "
                                               "of its as-found run were read, but the archive counts 20")
                                    .arg(QFileInfo(damaged).absoluteFilePath())),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(
                     QStringLiteral("1 calibrations of %1 were not copied").arg(QFileInfo(damaged).absoluteFilePath())),
                 qPrintable(r.err));
        QVERIFY2(r.out.endsWith(QStringLiteral("copied 1 calibrations; 0 were there already\n")), qPrintable(r.out));
        QCOMPARE(valueIn(target, QStringLiteral("select certificate from calibration")), QStringLiteral("A-1"));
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
