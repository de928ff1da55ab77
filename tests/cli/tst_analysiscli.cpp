// yltx-cli stats and report, run as their own process on a real SQLite
// archive: the figures as lines and as JSON, a span, the report's exit codes
// for a held and a leaking pipe at the boundary, and errors that write nothing.
#include "../localzone.h"
#include "../testutil.h"

#include "archive/Archive.h"
#include "archive/WallClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace yltx;

namespace {

// Fills one small archive with a rising and a falling pressure series, then runs the command line
// program against it and checks what comes back. The archive is built once, before the other
// tests, and the two download ids are kept as members. A test hands its arguments to cli(), which
// adds the options naming the archive, and then compares exit code, standard output and standard
// error; the report tests also read the PDF back as text. Both series start at this time, and the
// expected times below are written out as literals, so moving it means changing them too.
const QDateTime kStart(QDate(2024, 5, 1), QTime(11, 0));

} // namespace

class TstAnalysisCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    qint64 m_rise = 0;  // 100 kPa + 0.5 a minute, 25.0 ℃
    qint64 m_fall = 0;  // 200 kPa falling to 198 over 4 minutes
    qint64 m_mixed = 0; // pressures of mixed magnitudes a minute apart, temperatures of 25 and 25.5 ℃

    test::CliRun cli(const QStringList &args)
    {
        return test::runCli(test::cliArchiveArgs(m_dir.path(), m_db) + args, 120000, {}, m_dir.path());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("bb.db"));
        QVERIFY(Archive::createEmpty(m_db));
        Archive a(QStringLiteral("analysis-cli"));
        QVERIFY(a.open(m_db));
        const auto add = [&](const QList<double> &values, const QString &temperature) {
            const qint64 id = a.addDownload(kStart.addSecs(3600));
            QList<Reading> rows;
            for (int i = 0; i < values.size(); ++i) {
                Reading r;
                r.time = kStart.addSecs(60 * i);
                r.pressure = values[i];
                r.unit = QStringLiteral("kPa");
                r.temperature = temperature;
                rows << r;
            }
            return a.addReadings(id, rows) ? id : 0;
        };
        m_rise = add({100, 100.5, 101, 101.5, 102}, QStringLiteral("25.0"));
        m_fall = add({200, 199.5, 199, 198.5, 198}, QString());
        QVERIFY(m_rise && m_fall);
        m_mixed = a.addDownload(kStart.addSecs(7200));
        QList<Reading> rows;
        const QStringList temperatures{"25", "25.5", "26", "25.5"};
        const QList<double> pressures{0.5, 101.325, 1500.25, 99.9};
        for (int i = 0; i < 4; ++i) {
            Reading r;
            r.time = kStart.addSecs(60 * i);
            r.pressure = pressures[i];
            r.unit = QStringLiteral("kPa");
            r.temperature = temperatures[i];
            rows << r;
        }
        QVERIFY(a.addReadings(m_mixed, rows));
    }

    void statsLines()
    {
        const test::CliRun r = cli({QStringLiteral("stats"), QString::number(m_rise)});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        for (const QString &expected :
             {QStringLiteral("span\tfrom\t2024-05-01 11:00:00"), QStringLiteral("pressure\tcount\t5\t\t"),
              // The readings' one decimal on every figure in kPa; the rates
              // as one step of it over the four minutes shows (0.025 kPa/min,
              // 1.5 kPa/h).
              QStringLiteral("pressure\tmax\t102.0\tkPa\t2024-05-01 11:04:00"),
              QStringLiteral("pressure\tmean\t101.0\tkPa\t"), QStringLiteral("pressure\tstddev\t0.8\tkPa\t"),
              QStringLiteral("pressure\trate_per_min\t0.50\tkPa/min\t"),
              QStringLiteral("pressure\trate_per_hour\t30\tkPa/h\t"), QStringLiteral("temperature\tstddev\t0\t°C\t")})
            QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral("\n") + r.out));
        QVERIFY(!r.out.contains(QStringLiteral("signal")));

        // JSON keeps the full doubles the texts are rounded from.
        const test::CliRun whole = cli({QStringLiteral("stats"), QString::number(m_rise), QStringLiteral("--json")});
        QCOMPARE(whole.code, 0);
        const QJsonObject w =
            QJsonDocument::fromJson(whole.out.toUtf8()).object().value(QStringLiteral("pressure")).toObject();
        QVERIFY(std::fabs(w.value(QStringLiteral("stddev")).toDouble() - std::sqrt(0.625)) < 1e-12);

        const test::CliRun span = cli({QStringLiteral("stats"), QString::number(m_rise), QStringLiteral("--from"),
                                       QStringLiteral("2024-05-01 11:01:00"), QStringLiteral("--to"),
                                       QStringLiteral("2024-05-01T11:03"), QStringLiteral("--json")});
        QCOMPARE(span.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(span.out.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("to")).toString(), QStringLiteral("2024-05-01 11:03:00"));
        const QJsonObject p = o.value(QStringLiteral("pressure")).toObject();
        QCOMPARE(p.value(QStringLiteral("unit")).toString(), QStringLiteral("kPa"));
        QCOMPARE(p.value(QStringLiteral("count")).toInt(), 3);
        QCOMPARE(p.value(QStringLiteral("first")).toDouble(), 100.5);
        QCOMPARE(p.value(QStringLiteral("min_time")).toString(), QStringLiteral("2024-05-01 11:01:00"));
        QVERIFY(o.contains(QStringLiteral("temperature")));

        // An empty span: a count of 0 and no figures (null in JSON).
        const test::CliRun empty = cli({QStringLiteral("stats"), QString::number(m_rise), QStringLiteral("--from"),
                                        QStringLiteral("2024-05-02 00:00:00"), QStringLiteral("--json")});
        QCOMPARE(empty.code, 0);
        const QJsonObject e =
            QJsonDocument::fromJson(empty.out.toUtf8()).object().value(QStringLiteral("pressure")).toObject();
        QCOMPARE(e.value(QStringLiteral("count")).toInt(), 0);
        QVERIFY(e.value(QStringLiteral("mean")).isNull());
    }

    // A span inside the hour local time skips (Berlin, 2024-03-31 02:00 to
    // 03:00): a gauge's clock runs through it, and the times given are read
    // as its wall clock, in every form a time may take.
    void spanInTheSkippedHour_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("dash form") << "2024-03-31 02:30:00"
                                   << "2024-03-31 02:40:00";
        QTest::newRow("slash form") << "2024/3/31 2:30:00"
                                    << "2024/3/31 2:40";
        QTest::newRow("T and fractions") << "2024-03-31T02:29:59.5"
                                         << "2024-03-31T02:40:00.250";
    }
    void spanInTheSkippedHour()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const test::LocalZoneForTest berlin("Europe/Berlin"); // for the processes started here
        qint64 id = 0;
        {
            Archive a(QStringLiteral("analysis-cli-gap"));
            QVERIFY(a.open(m_db));
            QList<Reading> rows;
            for (int i = 0; i < 15; ++i) { // 01:55 to 03:05, every 5 minutes
                Reading r;
                r.time = wallClock(QDate(2024, 3, 31), QTime(1, 55).addSecs(300 * i));
                r.pressure = 100 + i;
                r.unit = QStringLiteral("kPa");
                rows << r;
            }
            id = a.addDownloadWithReadings(rows.first().time, rows);
            QVERIFY(id > 0);
        }
        for (const QString &command : {QStringLiteral("stats"), QStringLiteral("report")}) {
            QStringList args{command, QString::number(id)};
            if (command == QLatin1String("report"))
                args << m_dir.filePath(QStringLiteral("gap.pdf"));
            const test::CliRun r = cli(args << QStringLiteral("--from") << from << QStringLiteral("--to") << to);
            QVERIFY2(r.code == 0, qPrintable(r.err));
            if (command == QLatin1String("stats")) {
                QVERIFY2(r.out.contains(QStringLiteral("pressure\tcount\t3\t")), qPrintable(r.out));
                QVERIFY2(r.out.contains(QStringLiteral("pressure\tfirst\t107\tkPa\t2024-03-31 02:30:00")),
                         qPrintable(r.out));
            }
        }
    }

    // Code 2 marks arguments that cannot be used as given, code 1 a well-formed request that
    // cannot be met.
    void statsErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no id") << QStringList{} << 2 << QStringLiteral("usage");
        QTest::newRow("not an id") << QStringList{QStringLiteral("x")} << 2 << QStringLiteral("not a download id");
        // The archive holds two downloads, so 99 is a valid id that matches none.
        QTest::newRow("no such download") << QStringList{QStringLiteral("99")} << 1 << QStringLiteral("no download 99");
        QTest::newRow("bad time") << QStringList{QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("noon")}
                                  << 2 << QStringLiteral("yyyy-MM-dd HH:mm:ss");
        QTest::newRow("to before from") << QStringList{QStringLiteral("1"), QStringLiteral("--from"),
                                                       QStringLiteral("2024-05-01 12:00"), QStringLiteral("--to"),
                                                       QStringLiteral("2024-05-01 11:00")}
                                        << 2 << QStringLiteral("before");
    }
    void statsErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const test::CliRun r = cli(QStringList{QStringLiteral("stats")} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Nothing may reach standard output on failure, so a script reading it gets no partial
        // figures.
        QVERIFY(r.out.isEmpty());
    }

    // The falling download drops 2 kPa (1 % of 200 kPa) over its span.
    void reportExitCodes_data()
    {
        // Code 0 covers both a passed hold test and a report without one; 3 is kept for a failed
        // test, apart from the error codes 1 and 2.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("verdict"); // in the PDF; empty: no hold test
        QTest::newRow("no hold test") << QStringList{} << 0 << QString();
        // The limit itself still passes: 200 - 198 = 2, and 2 is allowed.
        QTest::newRow("drop equals the allowed drop")
            << QStringList{QStringLiteral("--hold-drop"), QStringLiteral("2"), QStringLiteral("kPa")} << 0
            << QStringLiteral("Pass");
        // The same drop of 2 kPa against 1.9 fails.
        QTest::newRow("drop over the allowed drop")
            << QStringList{QStringLiteral("--hold-drop"), QStringLiteral("1.9"), QStringLiteral("kPa")} << 3
            << QStringLiteral("Fail");
        // 0.002 MPa is 2 kPa, so this is the equal case again, with a unit conversion in between.
        QTest::newRow("in another unit") << QStringList{QStringLiteral("--hold-drop"), QStringLiteral("0.002"),
                                                        QStringLiteral("MPa")}
                                         << 0 << QStringLiteral("Pass");
        // The percentage refers to the starting pressure: 1 % of 200 kPa allows 2 kPa.
        QTest::newRow("percent, equal") << QStringList{QStringLiteral("--hold-drop-percent"), QStringLiteral("1")} << 0
                                        << QStringLiteral("Pass");
        // 0.5 % of 200 kPa allows 1 kPa, and the drop is 2.
        QTest::newRow("percent, over") << QStringList{QStringLiteral("--hold-drop-percent"), QStringLiteral("0.5")} << 3
                                       << QStringLiteral("Fail");
        // Stabilising 2 minutes leaves 199 to 198.
        QTest::newRow("stabilisation") << QStringList{QStringLiteral("--stabilise"), QStringLiteral("2"),
                                                      QStringLiteral("--hold-drop"), QStringLiteral("1"),
                                                      QStringLiteral("kPa")}
                                       << 0 << QStringLiteral("Pass");
    }
    void reportExitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, verdict);
        // Named after the row, so that a row cannot read a PDF left by another one.
        const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())));
        const test::CliRun r = cli(QStringList{QStringLiteral("report"), QString::number(m_fall), pdf} + args);
        // A wrong code prints both output streams, which a plain comparison would not show.
        QVERIFY2(r.code == code, qPrintable(r.err + r.out));
        // The final "-" sends the text to standard output. The test needs pdftotext at exactly
        // this path.
        const test::CliRun text = test::runProgram(QStringLiteral("/usr/bin/pdftotext"),
                                                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        QVERIFY(text.out.contains(QStringLiteral("Pressure test report")));
        // Without a criterion the report has no hold section and the program prints nothing.
        if (verdict.isEmpty()) {
            QVERIFY(!text.out.contains(QStringLiteral("Pressure hold test")));
            QVERIFY(r.out.isEmpty());
        } else {
            // The verdict must stand between "Result" and "Criterion" with only white space around
            // it, so the word appearing elsewhere in the report does not count. The width of the
            // gaps depends on the layout, hence \s+.
            QVERIFY2(text.out.contains(
                         QRegularExpression(QStringLiteral("Result\\s+") + verdict + QStringLiteral("\\s+Criterion"))),
                     qPrintable(text.out));
            QVERIFY(r.out.startsWith(code == 0 ? QStringLiteral("hold\tpassed") : QStringLiteral("hold\tfailed")));
        }
    }

    // The report's figures by the number rule, read back from the PDF: each
    // quantity's column with its readings' decimals whatever the magnitudes
    // (three for the pressure, one for the temperature), the rates scaled to
    // the three minutes, the allowed drop as given; and the hold line printed.
    void reportFigures_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("count") << "Count\\s+4\\s+4";
        QTest::newRow("first") << "First\\s+0\\.500\\s+25\\.0";
        QTest::newRow("maximum") << "Maximum\\s+1500\\.250\\s+26\\.0";
        QTest::newRow("mean") << "Mean\\s+425\\.494\\s+25\\.5";
        QTest::newRow("standard deviation") << "Std\\. deviation\\s+718\\.057\\s+0\\.4";
        QTest::newRow("change") << "Total change\\s+99\\.400\\s+0\\.5";
        QTest::newRow("rate per minute") << "Rate of change \\(per minute\\)\\s+169\\.7125\\s+0\\.20";
        QTest::newRow("hold start and end") << "Start pressure\\s+0\\.500 kPa\\s+End pressure\\s+99\\.900 kPa";
        QTest::newRow("hold drop and allowed") << "Drop\\s+-99\\.400 kPa\\s+Allowed drop\\s+2000 kPa";
        QTest::newRow("hold rate") << "Drop rate\\s+-33\\.1333 kPa/min";
    }
    void reportFigures()
    {
        QFETCH(QString, row);
        const QString pdf = m_dir.filePath(QStringLiteral("figures.pdf"));
        if (!QFile::exists(pdf)) {
            const test::CliRun r = cli({QStringLiteral("report"), QString::number(m_mixed), pdf,
                                        QStringLiteral("--hold-drop"), QStringLiteral("2000"), QStringLiteral("kPa")});
            QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
            QCOMPARE(r.out.trimmed(), QStringLiteral("hold\tpassed\tdrop -99.400 kPa\tallowed 2000 kPa"));
        }
        const test::CliRun text = test::runProgram(QStringLiteral("/usr/bin/pdftotext"),
                                                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        QVERIFY2(text.out.contains(QRegularExpression(row)), qPrintable(text.out));
    }

    // The report names what the archive knows of the download: gauge model,
    // range, how the readings came, site, operator and the note (over several
    // lines); a download stored without them shows dashes.
    void reportNamesTheDownload()
    {
        Archive a(QStringLiteral("analysis-cli-details"));
        QVERIFY(a.open(m_db));
        DownloadSource source;
        source.kind = DownloadKind::Live;
        source.model = QStringLiteral("KV3640");
        source.rangeLow = QStringLiteral("0");
        source.rangeHigh = QStringLiteral("1600");
        source.rangeUnit = QStringLiteral("kPa");
        const DownloadNotes notes{QStringLiteral("泵站 7 号阀"), QStringLiteral("李工"),
                                  QStringLiteral("第一行备注\n第二行：复压 1.6 MPa")};
        QList<Reading> rows;
        for (int i = 0; i < 3; ++i) {
            Reading r;
            r.time = kStart.addSecs(60 * i);
            r.pressure = 300 - i;
            r.unit = QStringLiteral("kPa");
            rows << r;
        }
        const qint64 known = a.addDownloadWithReadings(kStart, rows, nullptr, nullptr, source, notes);
        QVERIFY(known);
        a.close();

        const auto pdfText = [&](qint64 id) {
            const QString pdf = m_dir.filePath(QStringLiteral("details-%1.pdf").arg(id));
            const test::CliRun r = cli({QStringLiteral("report"), QString::number(id), pdf});
            if (r.code != 0)
                return QStringLiteral("exit %1: %2").arg(r.code).arg(r.err);
            return test::runProgram(QStringLiteral("/usr/bin/pdftotext"), {pdf, QStringLiteral("-")}).out;
        };
        const QString full = pdfText(known);
        for (const QString &expected :
             {QStringLiteral("KV3640"), QStringLiteral("0～1600 kPa"), QStringLiteral("Live recording"),
              QStringLiteral("泵站 7 号阀"), QStringLiteral("李工"), QStringLiteral("第一行备注"),
              QStringLiteral("第二行：复压 1.6 MPa")})
            QVERIFY2(full.contains(expected), qPrintable(expected + QStringLiteral("\n") + full));

        const QString bare = pdfText(m_fall);
        QVERIFY2(bare.contains(QStringLiteral("Gauge model")), qPrintable(bare));
        for (const QString &absent : {QStringLiteral("KV3640"), QStringLiteral("Source"), QStringLiteral("Operator")})
            QVERIFY2(!bare.contains(absent), qPrintable(absent + QStringLiteral("\n") + bare));
    }

    // Errors say what to do and leave no file.
    void reportErrors_data()
    {
        // The arguments start with the download id and leave out the PDF path, which
        // reportErrors() inserts.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown unit") << QStringList{QStringLiteral("2"), QStringLiteral("--hold-drop"),
                                                     QStringLiteral("1"), QStringLiteral("furlong")}
                                      << 2 << QStringLiteral("use one of Pa, Torr");
        // The same option given twice already counts as two criteria.
        QTest::newRow("two criteria") << QStringList{QStringLiteral("2"), QStringLiteral("--hold-drop-percent"),
                                                     QStringLiteral("1"), QStringLiteral("--hold-drop-percent"),
                                                     QStringLiteral("2")}
                                      << 2 << QStringLiteral("one hold criterion");
        QTest::newRow("negative drop") << QStringList{QStringLiteral("2"), QStringLiteral("--hold-drop-percent"),
                                                      QStringLiteral("-1")}
                                       << 2 << QStringLiteral("0 or more");
        // Ten minutes of settling exceed the four minutes of readings, so nothing is left to
        // judge. That is error 1, not a failed test with code 3.
        QTest::newRow("no verdict possible")
            << QStringList{QStringLiteral("2"),           QStringLiteral("--stabilise"), QStringLiteral("10"),
                           QStringLiteral("--hold-drop"), QStringLiteral("1"),           QStringLiteral("kPa")}
            << 1 << QStringLiteral("settling time");
        QTest::newRow("no such download") << QStringList{QStringLiteral("77")} << 1 << QStringLiteral("no download 77");
        // The arguments are fine here; the failure comes from the path reportErrors() picks for
        // this row.
        QTest::newRow("folder missing") << QStringList{QStringLiteral("2"), QStringLiteral("--to"),
                                                       QStringLiteral("2024-05-01 11:02")}
                                        << 1 << QStringLiteral("cannot write");
    }
    void reportErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Found by the row's name, so renaming the row needs the same change here. The QByteArray
        // makes this compare the text, not two pointers.
        const bool missingFolder = QTest::currentDataTag() == QByteArray("folder missing");
        const QString pdf =
            m_dir.filePath(missingFolder ? QStringLiteral("no/such/folder/r.pdf") : QStringLiteral("error.pdf"));
        // Index 1 is right behind the download id, which is why a row must begin with the id.
        args.insert(1, pdf);
        const test::CliRun r = cli(QStringList{QStringLiteral("report")} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The other rows share error.pdf, so a file left by one of them would also fail the rows
        // after it.
        QVERIFY(!QFile::exists(pdf));
    }
};

// Creates a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstAnalysisCli)
#include "tst_analysiscli.moc"
