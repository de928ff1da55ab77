// yltx-cli with several gauges: yltx-sim --gauges 3 on pseudo-terminals,
// each gauge on its own port, read into columns, recorded as one group and
// downloaded, with a gauge silent from the start or falling silent midway;
// the archive read back with a connection of the test's own.
#include "../testutil.h"
#include "downloadcases.h"
#include "simprocess.h"

#include "archive/Archive.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the archive file holds of one download, read by SQL.
struct Stored
{
    qint64 id = 0;
    QString port;
    QString site;
    int readings = 0; // rows in sub
    qint64 first = 0; // ms since the epoch of its earliest and latest reading
    qint64 last = 0;
    qint64 group = 0; // 0: in none
    int seq = -1;
};

// Every download of the archive with its readings' count, span and group.
QList<Stored> storedDownloads(const QString &path)
{
    QList<Stored> out;
    const QString conn = QStringLiteral("gauges-facts");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select d.fid, d.port, d.site, m.group_id, m.seq from download_info d "
                                  "left join group_member m on m.fid = d.fid order by d.fid"));
            while (q.next()) {
                Stored s;
                s.id = q.value(0).toLongLong();
                s.port = q.value(1).toString();
                s.site = q.value(2).toString();
                s.group = q.value(3).isNull() ? 0 : q.value(3).toLongLong();
                s.seq = q.value(4).isNull() ? -1 : q.value(4).toInt();
                out << s;
            }
            for (Stored &s : out) {
                QSqlQuery r(db);
                r.prepare(QStringLiteral("select rq from sub where fid = ? order by rq"));
                r.addBindValue(s.id);
                r.exec();
                while (r.next()) {
                    const qint64 t = yltx::Archive::fromDbValue(r.value(0)).toMSecsSinceEpoch();
                    if (s.readings++ == 0)
                        s.first = t;
                    s.last = t;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return out;
}

int countRows(const QString &path, const QString &sql)
{
    int n = -1;
    const QString conn = QStringLiteral("gauges-count");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(conn);
    return n;
}

const QString kTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

qint64 msOf(const QString &text)
{
    return QDateTime::fromString(text, kTime).toMSecsSinceEpoch();
}

// A --port for each device.
QStringList portArgs(const QStringList &devices)
{
    QStringList args;
    for (const QString &d : devices)
        args << QStringLiteral("--port") << d;
    return args;
}

} // namespace

class TstGaugesCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

    QString newDb() { return m_dir.filePath(QStringLiteral("g%1.db").arg(++m_n)); }
    QStringList base(const QString &db) const { return yltx::test::cliArchiveArgs(m_dir.path(), db); }

    // The gauge lines of a log's summary by port: download id, readings, first and last time.
    struct Summary
    {
        qint64 id = 0;
        int readings = 0;
        qint64 first = 0;
        qint64 last = 0;
    };
    static QHash<QString, Summary> summaries(const QString &out)
    {
        static const QRegularExpression re(
            QStringLiteral("^(\\S+) KV3640: download (\\d+): (\\d+) readings from (\\S+ \\S+) to (\\S+ \\S+) \\("),
            QRegularExpression::MultilineOption);
        QHash<QString, Summary> all;
        for (auto it = re.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            all.insert(m.captured(1),
                       {m.captured(2).toLongLong(), m.captured(3).toInt(), msOf(m.captured(4)), msOf(m.captured(5))});
        }
        return all;
    }
    // The reading lines log printed for a port.
    static int printedReadings(const QString &out, const QString &port)
    {
        int n = 0;
        const QString lead = u'\t' + port + u'\t';
        for (const QString &line : out.split(u'\n'))
            n += line.contains(lead) && !line.endsWith(QLatin1String("(not stored)")) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    // Three gauges read into columns, named by their ports in the order
    // given, however they are given: gauge 2 never answers (told on stderr,
    // every one of its cells the no-reading mark), gauge 3 answers its
    // connection and two reads, then falls silent (its later cells marked,
    // its loss told); gauge 1 gives every reading; exit 1.
    void readColumns_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("csv");
        QTest::newRow("--port three times") << "ports" << false;
        QTest::newRow("a --gauges list file") << "file" << false;
        QTest::newRow("the configured gauges") << "configuration" << false;
        QTest::newRow("--csv") << "ports" << true;
    }
    void readColumns()
    {
        QFETCH(QString, given);
        QFETCH(bool, csv);
        yltx::test::SimProcess sim;
        // Connecting asks three lines (who, range, battery): gauge 3 answers two reads after them.
        const QStringList devices =
            sim.startSeveral(yltx::test::seeded({"--gauges", "3", "--range", "0:100", "--pressure", "42.5", "--gauge",
                                                 "2", "--silent", "--gauge", "3", "--silent-after", "5"}),
                             3);
        QCOMPARE(devices.size(), 3);
        QStringList args = base(newDb());
        if (given == QLatin1String("file")) {
            const QString list = m_dir.filePath(QStringLiteral("gauges%1.txt").arg(++m_n));
            QFile f(list);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("# the bench\n%1\n\n%2  # silent\n%3\n")
                        .arg(devices[0], devices[1], devices[2])
                        .toUtf8());
            f.close();
            args << QStringLiteral("--gauges") << list;
        } else if (given == QLatin1String("configuration")) {
            // The first gauge is the configuration's own port, the others in section 仪表.
            const QString ini = m_dir.filePath(QStringLiteral("sysfile%1.ini").arg(++m_n));
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("[系统]\n串口号=%1\n[仪表]\n串口号2=%2\n串口号3=%3\n")
                        .arg(devices[0], devices[1], devices[2])
                        .toUtf8());
            f.close();
            args = QStringList{QStringLiteral("--config"), ini, QStringLiteral("--db"), newDb()};
        } else {
            args << portArgs(devices);
        }
        const int n = 6;
        args << QStringLiteral("read") << QStringLiteral("-n") << QString::number(n) << QStringLiteral("--interval-ms")
             << QStringLiteral("200");
        if (csv)
            args << QStringLiteral("--csv");
        const yltx::test::CliRun r = yltx::test::runCli(args, 60000);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(devices[1] + QStringLiteral(": No answer")), qPrintable(r.err));
        QVERIFY2(r.err.contains(devices[2] + QStringLiteral(": the gauge stopped answering; got 2 of 6 readings")),
                 qPrintable(r.err));
        QVERIFY2(!r.err.contains(devices[0]), qPrintable(r.err));

        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), n + 1);
        const QChar sep = csv ? u',' : u'\t';
        const QStringList header = lines.first().split(sep);
        if (csv)
            QCOMPARE(header, (QStringList{"time", devices[0], devices[0] + " unit", devices[1], devices[1] + " unit",
                                          devices[2], devices[2] + " unit"}));
        else
            QCOMPARE(header, (QStringList{"time", devices[0], devices[1], devices[2]}));
        qint64 previous = 0;
        for (int row = 1; row <= n; ++row) {
            const QStringList cells = lines[row].split(sep);
            QCOMPARE(cells.size(), header.size());
            const qint64 t = msOf(cells[0]);
            QVERIFY2(t > 0 && t >= previous, qPrintable(lines[row]));
            previous = t;
            // Each gauge's pressure and unit, or none.
            const auto cell = [&](int gauge) -> QPair<QString, QString> {
                if (csv)
                    return {cells[1 + 2 * gauge], cells[2 + 2 * gauge]};
                if (cells[1 + gauge] == QLatin1String("--"))
                    return {};
                return {cells[1 + gauge].section(u' ', 0, 0), cells[1 + gauge].section(u' ', 1)};
            };
            if (!csv)
                QVERIFY(cells[2] == QLatin1String("--"));
            QCOMPARE(cell(0).first.toDouble(), 42.5);
            QCOMPARE(cell(0).second, QStringLiteral("kPa"));
            QCOMPARE(cell(1), (QPair<QString, QString>{}));
            if (row <= 2) {
                QCOMPARE(cell(2).first.toDouble(), 42.5);
                QCOMPARE(cell(2).second, QStringLiteral("kPa"));
            } else {
                QCOMPARE(cell(2), (QPair<QString, QString>{}));
                if (!csv)
                    QCOMPARE(cells[3], QStringLiteral("--"));
            }
        }
    }

    // A group of three recorded: each gauge's readings stored as its own
    // download under the group at its place, counts and spans as printed,
    // the site on the group and every member; list marks the members, group
    // show lists them, and deleting one keeps the others in the group.
    void logGroupOfThree()
    {
        yltx::test::SimProcess sim;
        const QStringList devices = sim.startSeveral(
            yltx::test::seeded({"--gauges", "3", "--range", "0:100", "--programme", "set 20; noise 0.1"}), 3);
        QCOMPARE(devices.size(), 3);
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(
            base(db) + portArgs(devices) +
                QStringList{"log", "--duration", "3s", "--interval", "0.5", "--name", "管线 A", "--site", "泵站 3"},
            60000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QHash<QString, Summary> lines = summaries(r.out);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(r.out.contains(QStringLiteral("\ngroup 1: 3 gauges\n")), qPrintable(r.out));

        const QList<Stored> stored = storedDownloads(db);
        QCOMPARE(stored.size(), 3);
        for (const Stored &s : stored) {
            QVERIFY2(lines.contains(s.port), qPrintable(s.port));
            const Summary &line = lines[s.port];
            QCOMPARE(line.id, s.id);
            QCOMPARE(line.readings, s.readings);
            QVERIFY2(s.readings >= 2, qPrintable(r.out));
            QCOMPARE(line.first, s.first);
            QCOMPARE(line.last, s.last);
            QCOMPARE(printedReadings(r.out, s.port), s.readings);
            QCOMPARE(s.group, 1);
            QCOMPARE(s.seq, int(devices.indexOf(s.port)));
            QCOMPARE(s.site, QStringLiteral("泵站 3"));
        }
        QCOMPARE(countRows(db, QStringLiteral("select count(*) from download_group where name = '管线 A' and site = "
                                              "'泵站 3' and ended is not null")),
                 1);

        const yltx::test::CliRun list = yltx::test::runCli(base(db) << QStringLiteral("list"));
        QCOMPARE(list.code, 0);
        QCOMPARE(list.out.count(QStringLiteral("\tgroup 1\n")), 3);

        const yltx::test::CliRun show = yltx::test::runCli(base(db) << "group"
                                                                    << "show"
                                                                    << "1");
        QCOMPARE(show.code, 0);
        QStringList shown = show.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(shown.size(), 4);
        QVERIFY2(shown[0].startsWith(QStringLiteral("group 1\t")) &&
                     shown[0].contains(QStringLiteral("\t管线 A\t泵站 3")),
                 qPrintable(shown[0]));
        for (int k = 0; k < 3; ++k) {
            const Stored &s =
                *std::find_if(stored.cbegin(), stored.cend(), [&](const Stored &x) { return x.port == devices[k]; });
            QCOMPARE(shown[k + 1].section(u'\t', 0, 4),
                     QStringLiteral("%1\t%2\t%3\tKV3640\t%4").arg(k + 1).arg(s.id).arg(s.port).arg(s.readings));
        }

        const qint64 middle = stored[1].id;
        QCOMPARE(yltx::test::runCli(base(db) << "delete" << QString::number(middle)).code, 0);
        const yltx::test::CliRun after = yltx::test::runCli(base(db) << "group"
                                                                     << "show"
                                                                     << "1");
        QCOMPARE(after.code, 0);
        shown = after.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(shown.size(), 3);
        QVERIFY(!after.out.contains(QStringLiteral("\t%1\t").arg(middle)));
    }

    // A gauge that fails makes the exit code 1 and is named with its port;
    // the others record to their end: gauge 2 silent from the start (not in
    // the group), or gauge 3 answering its connection and three reads and
    // then nothing while its line stays open (its three readings kept, the
    // readings it missed told).
    void logWithAFailingGauge_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<int>("failing");      // the failing gauge's place
        QTest::addColumn<int>("keptReadings"); // its readings stored, -1: no download
        QTest::addColumn<QString>("told");
        QTest::newRow("silent from the start") << QStringList{"--gauge", "2", "--silent"} << 1 << -1 << "No answer";
        QTest::newRow("silent after three reads")
            << QStringList{"--gauge", "3", "--silent-after", "6"} << 2 << 3 << "the gauge was not answering at the end";
    }
    void logWithAFailingGauge()
    {
        QFETCH(QStringList, fault);
        QFETCH(int, failing);
        QFETCH(int, keptReadings);
        QFETCH(QString, told);
        yltx::test::SimProcess sim;
        const QStringList devices =
            sim.startSeveral(yltx::test::seeded(QStringList{"--gauges", "3", "--range", "0:100"} + fault), 3);
        QCOMPARE(devices.size(), 3);
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(
            base(db) + portArgs(devices) + QStringList{"log", "--duration", "4s", "--interval", "0.5"}, 60000);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(devices[failing] + QStringLiteral(": ") + told), qPrintable(r.err));
        const QList<Stored> stored = storedDownloads(db);
        QCOMPARE(stored.size(), keptReadings < 0 ? 2 : 3);
        int others = 0;
        for (const Stored &s : stored) {
            QCOMPARE(s.group, 1);
            if (s.port == devices[failing]) {
                QCOMPARE(s.readings, keptReadings);
                continue;
            }
            // The others go on to the end of the duration: more than the failing one got.
            QVERIFY2(s.readings >= 5, qPrintable(QStringLiteral("%1: %2").arg(s.port).arg(s.readings)));
            QVERIFY2(!r.err.contains(s.port), qPrintable(r.err));
            ++others;
        }
        QCOMPARE(others, 2);
        const QHash<QString, Summary> lines = summaries(r.out);
        for (const Stored &s : stored)
            QCOMPARE(lines.value(s.port).readings, s.readings);
        if (keptReadings < 0)
            QVERIFY(r.out.contains(devices[failing] + QStringLiteral(": not recorded (the gauge did not connect)")));
    }

    // Three gauges downloaded, each stored exactly as the simulated gauge
    // holds its records (show prints them back), a progress line and an
    // outcome line per gauge; one after the other the repeated-readings
    // check runs per gauge; a gauge whose download stalls is named, exit 1,
    // and the others are stored whole.
    void downloadThree_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("records"); // per gauge; -1: its download fails
        QTest::addColumn<int>("code");
        const QStringList three{"--gauges",
                                "3",
                                "--gauge",
                                "1",
                                "--record-count",
                                "13",
                                "--gauge",
                                "2",
                                "--record-count",
                                "94",
                                "--corrupt-every",
                                "3",
                                "--gauge",
                                "3",
                                "--signal",
                                "--record-count",
                                "25"};
        QTest::newRow("at once") << three << QStringList{"--at-once"} << QList<int>{13, 94, 25} << 0;
        QTest::newRow("one after the other") << three << QStringList{} << QList<int>{13, 94, 25} << 0;
        QTest::newRow("at once, gauge 2 stalls")
            << QStringList{"--gauges", "3", "--record-count", "300", "--gauge", "2", "--stall-after", "1"}
            << QStringList{"--at-once"} << QList<int>{300, -1, 300} << 1;
    }
    void downloadThree()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, records);
        QFETCH(int, code);
        yltx::test::SimProcess sim;
        const QStringList devices = sim.startSeveral(yltx::test::simArgsOfRow(simArgs), 3);
        QCOMPARE(devices.size(), 3);
        const QString db = newDb();
        const yltx::test::CliRun r =
            yltx::test::runCli(base(db) + portArgs(devices) + QStringList{"download"} + order, 120000);
        QVERIFY2(r.code == code, qPrintable(r.out + r.err));
        for (int g = 0; g < 3; ++g) {
            QVERIFY2(r.err.contains(devices[g] + QStringLiteral(": downloading\n")), qPrintable(r.err));
            if (records[g] < 0) {
                QVERIFY2(r.out.contains(QRegularExpression(QRegularExpression::escape(devices[g]) +
                                                           QStringLiteral(" KV3640: failed; nothing stored\n"))),
                         qPrintable(r.out));
                continue;
            }
            static const QRegularExpression stored(
                QStringLiteral("^(\\S+) (KV3640|KV5100): download (\\d+): (\\d+) readings$"),
                QRegularExpression::MultilineOption);
            qint64 id = 0;
            for (auto it = stored.globalMatch(r.out); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (m.captured(1) == devices[g]) {
                    QCOMPARE(m.captured(4).toInt(), records[g]);
                    id = m.captured(3).toLongLong();
                }
            }
            QVERIFY2(id > 0, qPrintable(r.out));
            const yltx::test::CliRun show = yltx::test::runCli(base(db) << "show" << QString::number(id));
            QCOMPARE(show.code, 0);
            const bool signal = g == 2 && simArgs.contains(QStringLiteral("--signal"));
            QCOMPARE(show.out, yltx::test::generatedShow(records[g], signal).join(u'\n') + u'\n');
        }
        QCOMPARE(countRows(db, QStringLiteral("select count(*) from group_member")), 0);
        // Gauges 1 and 2 are of one model and hold the same first 13 records:
        // one after the other, gauge 2's download is found to repeat them.
        if (order.isEmpty())
            QVERIFY2(r.out.contains(devices[1] + QStringLiteral(": 13 of them are already in download")),
                     qPrintable(r.out));
    }

    // Lines that cannot be taken, refused before any gauge is asked.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("--port and --gauges") << QStringList{"--port", "/dev/a", "--gauges", "list.txt", "read"}
                                             << "give the gauges with --port or with --gauges FILE, not both";
        QTest::newRow("a port twice") << QStringList{"--port", "/dev/a", "--port", "/dev/a", "read"} << "/dev/a";
        QTest::newRow("--find-port with two")
            << QStringList{"--find-port", "--port", "/dev/a", "--port", "/dev/b", "read"}
            << "--find-port looks for one gauge";
        QTest::newRow("a one-gauge command")
            << QStringList{"--port", "/dev/a", "--port", "/dev/b", "battery"} << "battery works with one gauge";
        QTest::newRow("--csv of a group")
            << QStringList{"--port", "/dev/a", "--port", "/dev/b", "log", "--csv", "x.csv"}
            << "--csv writes the readings of one gauge";
        QTest::newRow("a list file missing")
            << QStringList{"--gauges", "/nonexistent/list.txt", "read"} << "/nonexistent/list.txt";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(base(db) + args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(!QFile::exists(db));
    }
};

QTEST_GUILESS_MAIN(TstGaugesCli)
#include "tst_gauges_cli.moc"
