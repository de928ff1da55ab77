// yltx-cli as a records tool, against the simulated gauge on a real
// pseudo-terminal: download with the user's fields, repeated readings told
// (and left out with --only-new), tag, find, list's columns, and import.
#include "../localzone.h"
#include "../testutil.h"
#include "simprocess.h"

#include "archive/Archive.h"
#include "archive/ArchiveModels.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

// A row's expected text with its %1 filled in; a row without one as it is.
QString withArg(const QString &text, const QString &value)
{
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text;
}

class TstRecordsCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Shared by archives and CSV files, so a test may get r1.db and then in2.csv; no name comes up
    // twice.
    int m_n = 0;

    QString newDb() { return m_dir.filePath(QStringLiteral("r%1.db").arg(++m_n)); }
    QString newFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("in%1.csv").arg(++m_n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }
    QStringList base(const QString &db, const QString &dev = {}) const
    {
        return test::cliArchiveArgs(m_dir.path(), db, dev);
    }
    // One download from a simulated gauge holding `records` generated readings.
    test::CliRun download(const QString &db, bool signal, int records, const QStringList &options = {})
    {
        test::SimProcess sim;
        QStringList simArgs{QStringLiteral("--record-count"), QString::number(records)};
        if (signal)
            simArgs << QStringLiteral("--signal");
        const QString dev = sim.start(simArgs);
        if (dev.isEmpty())
            return {};
        return test::runCli(base(db, dev) << QStringLiteral("download") << options);
    }
    // The download time of a download as the messages give it.
    static QString downloadTime(const QString &db, qint64 id)
    {
        Archive a(QStringLiteral("tst-time"));
        DownloadDetails d;
        if (!a.open(db) || !a.details(id, &d))
            return {};
        return d.downloadedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A second download of what the gauge holds is told: a whole repeat, or
    // the readings that were archived already; --only-new keeps only the new
    // ones (or none, which removes the download); without it all stay.
    void downloadTellsRepeats_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::addColumn<int>("first");  // readings the gauge holds at the first download
        QTest::addColumn<int>("second"); // and at the second
        QTest::addColumn<bool>("onlyNew");
        QTest::addColumn<QString>("told"); // %1: the first download's time
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("kept"); // readings of download 2 afterwards (-1: it is gone)
        QTest::newRow("block, whole repeat")
            << false << 12 << 12 << false
            << QStringLiteral("All 12 readings of this download are the same as download 1 (%1)\n") << QString() << 12;
        QTest::newRow("block, whole repeat, --only-new")
            << false << 12 << 12 << true
            << QStringLiteral("All 12 readings of this download are the same as download 1 (%1)\n")
            << QStringLiteral("download 2 removed: it held no new reading\n") << -1;
        QTest::newRow("block, overlap") << false << 8 << 20 << false
                                        << QStringLiteral("8 of them are already in download 1\n") << QString() << 20;
        QTest::newRow("block, overlap, --only-new")
            << false << 8 << 20 << true << QStringLiteral("8 of them are already in download 1\n")
            << QStringLiteral("download 2: kept the 12 new readings\n") << 12;
        QTest::newRow("text records, overlap, --only-new")
            << true << 5 << 9 << true << QStringLiteral("5 of them are already in download 1\n")
            << QStringLiteral("download 2: kept the 4 new readings\n") << 4;
        QTest::newRow("text records, whole repeat")
            << true << 6 << 6 << false
            << QStringLiteral("All 6 readings of this download are the same as download 1 (%1)\n") << QString() << 6;
    }
    void downloadTellsRepeats()
    {
        QFETCH(bool, signal);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, onlyNew);
        QFETCH(QString, told);
        QFETCH(QString, after);
        QFETCH(int, kept);
        const QString db = newDb();
        test::CliRun r = download(db, signal, first);
        QCOMPARE(r.err, QString());
        // Nothing to tell about the first download.
        QCOMPARE(r.out, QStringLiteral("download 1: %1 readings\n").arg(first));
        QCOMPARE(r.code, 0);

        r = download(db, signal, second, onlyNew ? QStringList{QStringLiteral("--only-new")} : QStringList{});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out,
                 QStringLiteral("download 2: %1 readings\n").arg(second) + withArg(told, downloadTime(db, 1)) + after);
        QCOMPARE(r.code, 0);

        r = test::runCli(base(db) << QStringLiteral("list"));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), kept < 0 ? 1 : 2);
        if (kept >= 0)
            QCOMPARE(lines.first().section(u'\t', 2, 2), QString::number(kept));
        QCOMPARE(lines.last().section(u'\t', 2, 2), QString::number(first));
        if (kept > 0 && onlyNew) {
            // What stays are the readings after the ones archived before.
            r = test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("2"));
            const QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(rows.size(), kept);
            r = test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("1"));
            QVERIFY(rows.first().section(u'\t', 0, 0) >
                    r.out.split(u'\n', Qt::SkipEmptyParts).last().section(u'\t', 0, 0));
        }
    }

    // --site, --operator and --note go with the download; list shows model,
    // 位置/标签 and 备注 after its first three columns; tag changes them and
    // find finds them.
    void fieldsTagAndFind()
    {
        const QString db = newDb();
        test::CliRun r =
            download(db, false, 3,
                     {QStringLiteral("--site"), QStringLiteral("泵站 3\t出口"), QStringLiteral("--operator"),
                      QStringLiteral("王工"), QStringLiteral("--note"), QStringLiteral("年检")});
        QCOMPARE(r.code, 0);
        r = download(db, true, 2);
        QCOMPARE(r.code, 0);
        r = test::runCli(base(db) << QStringLiteral("list"));
        QCOMPARE(r.code, 0);
        const QRegularExpression lines(QStringLiteral("^2\\t[-0-9 :]{19}\\t2\\tKV5100\\t\\t\\n"
                                                      "1\\t[-0-9 :]{19}\\t3\\tKV3640\\t泵站 3 出口\\t年检\\n$"));
        QVERIFY2(lines.match(r.out).hasMatch(), qPrintable(r.out));

        r = test::runCli(base(db) << QStringLiteral("tag") << QStringLiteral("2") << QStringLiteral("--site")
                                  << QStringLiteral("罐区 B") << QStringLiteral("--note") << QStringLiteral("复检"));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QStringLiteral("download 2: site 罐区 B, operator , note 复检\n"));
        QCOMPARE(r.code, 0);
        // Only what is given changes.
        r = test::runCli(base(db) << QStringLiteral("tag") << QStringLiteral("1") << QStringLiteral("--note")
                                  << QString());
        QCOMPARE(r.out, QStringLiteral("download 1: site 泵站 3 出口, operator 王工, note \n"));
        {
            Archive a(QStringLiteral("tst-history"));
            QVERIFY(a.open(db));
            const QList<NoteChange> h = a.noteHistory(1);
            QCOMPARE(h.size(), 1);
            QCOMPARE(h[0].oldText, QStringLiteral("年检"));
            QVERIFY(h[0].newText.isEmpty());
        }

        const struct
        {
            QStringList args;
            QList<int> ids;
        } finds[] = {{{QStringLiteral("罐区")}, {2}},
                     {{QStringLiteral("王")}, {1}},
                     {{QStringLiteral("kv")}, {2, 1}},
                     {{QStringLiteral(""), QStringLiteral("--model"), QStringLiteral("KV3640")}, {1}},
                     // The model in any case, as the text search takes its text.
                     {{QStringLiteral(""), QStringLiteral("--model"), QStringLiteral("kv5100")}, {2}},
                     {{QStringLiteral("kv5"), QStringLiteral("--model"), QStringLiteral("Kv3640")}, {}},
                     {{QStringLiteral("复检"), QStringLiteral("--from"), QStringLiteral("2024-05-01"),
                       QStringLiteral("--to"), QStringLiteral("2024-05-01")},
                      {2}},
                     {{QStringLiteral(""), QStringLiteral("--from"), QStringLiteral("2024-05-02")}, {}},
                     // Days in the other form every time the user gives may take.
                     {{QStringLiteral("kv"), QStringLiteral("--from"), QStringLiteral("2024/5/1"),
                       QStringLiteral("--to"), QStringLiteral("2024/05/1")},
                      {2, 1}}};
        for (const auto &f : finds) {
            r = test::runCli(base(db) << QStringLiteral("find") << f.args);
            QCOMPARE(r.code, 0);
            QList<int> ids;
            for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts))
                ids << line.section(u'\t', 0, 0).toInt();
            QCOMPARE(ids, f.ids);
        }
    }

    // Wrong arguments say what to write and change nothing (exit 2); a
    // download that is not there fails (exit 1).
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        const QString tagUsage = QStringLiteral("usage: yltx-cli tag ID [--site TEXT] [--operator TEXT] [--note TEXT] "
                                                "(at least one; an empty TEXT clears the field)\n");
        QTest::newRow("tag without a field") << QStringList{"tag", "1"} << 2 << tagUsage;
        QTest::newRow("tag with an unknown option")
            << QStringList{"tag", "1", "--tag", "x"} << 2 << QStringLiteral("unknown option --tag; ") + tagUsage;
        QTest::newRow("tag, value missing")
            << QStringList{"tag", "1", "--note"} << 2 << QStringLiteral("option --note needs a value; ") + tagUsage;
        QTest::newRow("tag, note too long")
            << QStringList{"tag", "1", "--site", QString(201, u'x')} << 1
            << QStringLiteral("cannot change download 1: Location/tag holds 201 characters; "
                              "at most 200 fit\n");
        QTest::newRow("tag, no such download")
            << QStringList{"tag", "9", "--note", "x"} << 1 << QStringLiteral("no download 9\n");
        QTest::newRow("find, a bad day") << QStringList{"find", "x", "--from", "2024-13-01"} << 2
                                         << QStringLiteral("--from takes a day as YYYY-MM-DD, not 2024-13-01\n");
        QTest::newRow("find, a time where a day goes")
            << QStringList{"find", "x", "--to", "2024-05-01 08:00"} << 2
            << QStringLiteral("--to takes a day as YYYY-MM-DD, not 2024-05-01 08:00\n");
        QTest::newRow("find, days the wrong way round")
            << QStringList{"find", "x", "--from", "2024-05-02", "--to", "2024-05-01"} << 2
            << QStringLiteral("--from 2024-05-02 lies after --to 2024-05-01\n");
        QTest::newRow("find without text")
            << QStringList{"find"} << 2
            << QStringLiteral("usage: yltx-cli find TEXT [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--model M]\n");
        QTest::newRow("download, unknown option")
            << QStringList{"download", "--new-only"} << 2
            << QStringLiteral("unknown option --new-only; usage: yltx-cli download [--site TEXT] [--operator TEXT] "
                              "[--note TEXT] [--only-new]\n");
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        const QString db = newDb();
        QVERIFY(test::makeArchive(db, {{QDateTime(QDate(2024, 5, 1), QTime(8, 0)), 2}}));
        const test::CliRun r = test::runCli(base(db) << args);
        QCOMPARE(r.err, err);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, QString());
        Archive a(QStringLiteral("tst-after"));
        QVERIFY(a.open(db));
        QCOMPARE(a.noteHistory(1).size(), 0);
        QCOMPARE(a.listDetails().size(), 1);
    }

    // A CSV file in the program's own export form, or with the plain columns,
    // comes in as a new download of kind import; a bad line names itself and
    // stores nothing.
    void import_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out"); // %1: the file
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("show");  // what show prints of the new download
        QTest::addColumn<QString>("model"); // the gauge model the new download names
        QTest::newRow("the program's own export")
            << QByteArray("\xEF\xBB\xBF时间,压力,单位,电信号,单位,温度 ℃,仪表型号\r\n"
                          "2024-05-01 08:00:00,101.325,kPa,4.0120,mA,,KV5100\r\n"
                          "2024-05-01 08:01:00,-0.5,\"k,Pa\",,,25.5,KV5100\r\n")
            << 0 << QStringLiteral("download 1: 2 readings\n") << QString()
            << QStringLiteral("2024-05-01 08:00:00\t101.325\tkPa\t4.0120\tmA\t\n"
                              "2024-05-01 08:01:00\t-0.5\tk,Pa\t\t\t25.5\n")
            << "KV5100";
        QTest::newRow("an older export, without the model")
            << QByteArray("\xEF\xBB\xBF时间,压力,单位,电信号,单位,温度 ℃\r\n"
                          "2024-05-01 08:00:00,101.325,kPa,4.0120,mA,\r\n")
            << 0 << QStringLiteral("download 1: 1 readings\n") << QString()
            << QStringLiteral("2024-05-01 08:00:00\t101.325\tkPa\t4.0120\tmA\t\n") << QString();
        QTest::newRow("English header with a model")
            << QByteArray("model,time,pressure,unit\nKV3640,2024-05-01 08:00:00,1.25,bar\n") << 0
            << QStringLiteral("download 1: 1 readings\n") << QString()
            << QStringLiteral("2024-05-01 08:00:00\t1.25\tbar\t\t\t\n") << "KV3640";
        QTest::newRow("two models in one file")
            << QByteArray("时间,压力,单位,仪表型号\n2024-05-01 08:00:00,1,kPa,KV3640\n"
                          "2024-05-01 08:01:00,2,kPa,KV3650\n")
            << 1 << QString()
            << QStringLiteral("cannot import %1: line 3: the model \"KV3650\" is not the model \"KV3640\" of the "
                              "first reading; import one gauge's readings at a time; nothing was imported\n")
            << QString() << QString();
        QTest::newRow("a model too long for the archive")
            << (QByteArray("时间,压力,单位,仪表型号\n2024-05-01 08:00:00,1,kPa,") + QByteArray(41, 'K') + '\n') << 1
            << QString()
            << QStringLiteral("cannot import %1: line 2: the model \"%2\" is longer than 40 characters; nothing was "
                              "imported\n")
                   .arg(QStringLiteral("%1"), QString(41, u'K'))
            << QString() << QString();
        QTest::newRow("export without the signal columns, GB18030")
            << QByteArray("\xca\xb1\xbc\xe4,\xd1\xb9\xc1\xa6,\xb5\xa5\xce\xbb,\xce\xc2\xb6\xc8 \xa1\xe6\r\n"
                          "2024-05-01 08:00:00,1.5,MPa,20.1\r\n\r\n")
            << 0 << QStringLiteral("download 1: 1 readings\n") << QString()
            << QStringLiteral("2024-05-01 08:00:00\t1.5\tMPa\t\t\t20.1\n") << QString();
        QTest::newRow("plain columns, no header")
            << QByteArray("2024-05-01 08:00:00,12,kPa\n2024-05-01 08:00:30,13,kPa\n") << 0
            << QStringLiteral("download 1: 2 readings\n") << QString()
            << QStringLiteral("2024-05-01 08:00:00\t12\tkPa\t\t\t\n2024-05-01 08:00:30\t13\tkPa\t\t\t\n") << QString();
        QTest::newRow("English header, columns in another order")
            << QByteArray("unit,time,pressure,temperature\nbar,2024-05-01 08:00:00,1.25,19\n") << 0
            << QStringLiteral("download 1: 1 readings\n") << QString()
            << QStringLiteral("2024-05-01 08:00:00\t1.25\tbar\t\t\t19\n") << QString();
        // Run in Berlin: 02:00 to 03:00 on 2024-03-31 is the hour local time skips.
        QTest::newRow("times in the skipped hour, every form, with fractions")
            << QByteArray("time,pressure,unit\n2024/3/31 2:30:00,1,kPa\n2024-03-31 02:30:00.25,2,kPa\n"
                          "2024-03-31T02:59:59.999,3,kPa\n2024/3/31 3:00,4,kPa\n")
            << 0 << QStringLiteral("download 1: 4 readings\n") << QString()
            << QStringLiteral("2024-03-31 02:30:00.000\t1\tkPa\t\t\t\n2024-03-31 02:30:00.250\t2\tkPa\t\t\t\n"
                              "2024-03-31 02:59:59.999\t3\tkPa\t\t\t\n2024-03-31 03:00:00.000\t4\tkPa\t\t\t\n")
            << QString();
        QTest::newRow("a pressure that is no number")
            << QByteArray("time,pressure,unit\n2024-05-01 08:00:00,12,kPa\n\n2024-05-01 08:01:00,12x,kPa\n") << 1
            << QString()
            << QStringLiteral("cannot import %1: line 4: the pressure \"12x\" is not a number; nothing was imported\n")
            << QString() << QString();
        QTest::newRow("a time that is no time")
            << QByteArray("2024-05-01 08:00:00,12,kPa\n2024-02-30 08:00:00,12,kPa\n") << 1 << QString()
            << QStringLiteral("cannot import %1: line 2: the time \"2024-02-30 08:00:00\" is not a date and time like "
                              "2025-03-04 09:15:00 (or 2025/3/4 9:15:00.250); nothing was imported\n")
            << QString() << QString();
        QTest::newRow("a field missing")
            << QByteArray("2024-05-01 08:00:00,12,kPa\n2024-05-01 08:01:00,12\n") << 1 << QString()
            << QStringLiteral("cannot import %1: line 2: 2 fields where 3 are expected; nothing was imported\n")
            << QString() << QString();
        QTest::newRow("a quote never closed")
            << QByteArray("2024-05-01 08:00:00,12,kPa\n2024-05-01 08:01:00,\"12,kPa\n") << 1 << QString()
            << QStringLiteral("cannot import %1: line 2: a quoted field is not closed; nothing was imported\n")
            << QString() << QString();
        QTest::newRow("a unit too wide for the archive")
            << QByteArray("2024-05-01 08:00:00,12,kilopascals\n") << 1 << QString()
            << QStringLiteral("cannot import %1: line 1: the unit \"kilopascals\" is longer than 10 characters; "
                              "nothing was imported\n")
            << QString() << QString();
        QTest::newRow("an unknown column")
            << QByteArray("time,pressure,unit,humidity\n") << 1 << QString()
            << QStringLiteral("cannot import %1: line 1: the column \"humidity\" is not one of time, pressure, unit, "
                              "signal, signal unit, temperature, model (or 时间, 压力, 单位, 电信号, 单位, 温度 ℃, "
                              "仪表型号); nothing was imported\n")
            << QString() << QString();
        QTest::newRow("a header alone") << QByteArray("time,pressure,unit\r\n") << 1 << QString()
                                        << QStringLiteral("cannot import %1: line 1: the file holds no readings; "
                                                          "nothing was imported\n")
                                        << QString() << QString();
    }
    void import()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, show);
        QFETCH(QString, model);
        const test::LocalZoneForTest berlin("Europe/Berlin"); // also for the yltx-cli processes
        const QString db = newDb();
        const QString file = newFile(csv);
        QVERIFY(!file.isEmpty());
        test::CliRun r = test::runCli(base(db) << QStringLiteral("import") << file << QStringLiteral("--site")
                                               << QStringLiteral("外来"));
        QCOMPARE(r.err, withArg(err, file));
        QCOMPARE(r.out, out);
        QCOMPARE(r.code, code);
        Archive a(QStringLiteral("tst-import"));
        QVERIFY(a.open(db));
        const QList<DownloadDetails> list = a.listDetails();
        if (code != 0) {
            QVERIFY(list.isEmpty());
            QCOMPARE(a.readings(1).size(), 0);
            return;
        }
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].source.kind, DownloadKind::Import);
        QCOMPARE(list[0].source.port, QFileInfo(file).fileName());
        QCOMPARE(list[0].notes.site, QStringLiteral("外来"));
        QCOMPARE(list[0].source.model, model);
        a.close();
        r = test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("1"));
        QCOMPARE(r.out, show);

        // The same file again repeats the first import.
        r = test::runCli(base(db) << QStringLiteral("import") << file);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("the same as download 1")), qPrintable(r.out));
    }

    // Archives copied into one another give ids in the order of the copies,
    // not of the downloads' times: every list (the CLI's list and find, the
    // window's list) is still newest first by download time, to the second.
    void listsByDownloadTimeAfterCopies()
    {
        const QDateTime day(QDate(2026, 12, 16), QTime(23, 33, 5));
        const QString first = newDb();
        const QString second = newDb();
        // Two downloads of one minute (seconds apart) and one a day later in
        // the first archive; one in between in the second.
        QVERIFY(test::makeArchive(first, {{day, 1}, {day.addSecs(20), 1}, {day.addDays(1), 1}}));
        QVERIFY(test::makeArchive(second, {{day.addSecs(3600), 1}}));
        const QString target = newDb();
        QCOMPARE(test::runCli({QStringLiteral("copy-archive"), first, target}).code, 0);
        QCOMPARE(test::runCli({QStringLiteral("copy-archive"), second, target}).code, 0);
        // Ids 1 to 3 from the first archive, 4 (in between) from the second.
        const QString expected = QStringLiteral("3\t2026-12-17 23:33:05\t1\t\t\t\n"
                                                "4\t2026-12-17 00:33:05\t1\t\t\t\n"
                                                "2\t2026-12-16 23:33:25\t1\t\t\t\n"
                                                "1\t2026-12-16 23:33:05\t1\t\t\t\n");
        test::CliRun r = test::runCli(base(target) << QStringLiteral("list"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, expected);
        r = test::runCli(base(target) << QStringLiteral("find") << QString());
        QCOMPARE(r.out, expected);

        Archive a(QStringLiteral("tst-list-order"));
        QVERIFY(a.open(target));
        DownloadListModel list;
        QVERIFY(list.reload(a));
        QList<qint64> ids;
        for (const DownloadDetails &d : list.rows())
            ids << d.id;
        QCOMPARE(ids, (QList<qint64>{3, 4, 2, 1}));
        // Sorted by another column and back: the same order again.
        list.sort(DownloadListModel::ColReadingCount);
        list.sort(-1);
        ids.clear();
        for (const DownloadDetails &d : list.rows())
            ids << d.id;
        QCOMPARE(ids, (QList<qint64>{3, 4, 2, 1}));
    }

    // What yltx-cli export writes comes back by import reading for reading.
    void exportThenImport()
    {
        const QString db = newDb();
        QCOMPARE(download(db, true, 7).code, 0);
        const QString csv = m_dir.filePath(QStringLiteral("round.csv"));
        test::CliRun r = test::runCli(base(db) << QStringLiteral("export") << QStringLiteral("1") << csv);
        QCOMPARE(r.code, 0);
        const QString other = newDb();
        r = test::runCli(base(other) << QStringLiteral("import") << csv);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QStringLiteral("download 1: 7 readings\n"));
        QCOMPARE(test::runCli(base(other) << QStringLiteral("show") << QStringLiteral("1")).out,
                 test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("1")).out);
        // The import names the gauge the download came from.
        QCOMPARE(test::runCli(base(other) << QStringLiteral("list")).out.section(u'\t', 3, 3),
                 QStringLiteral("KV5100"));

        // Into the archive it came from: known as that gauge's readings, and
        // --only-new takes none of them.
        r = test::runCli(base(db) << QStringLiteral("import") << csv);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("download 2: 7 readings\nAll 7 readings of this download are the "
                                                 "same as download 1 (")),
                 qPrintable(r.out));
        r = test::runCli(base(db) << QStringLiteral("import") << csv << QStringLiteral("--only-new"));
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.endsWith(QStringLiteral("download 3 removed: it held no new reading\n")), qPrintable(r.out));
        QCOMPARE(test::runCli(base(db) << QStringLiteral("list")).out.count(u'\n'), 2);
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TstRecordsCli)
#include "tst_records_cli.moc"
