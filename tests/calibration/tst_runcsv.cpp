// A calibration run read from CSV files: a good file with its cycles and
// readings after tapping, a table of bad lines each named by line and column
// with nothing returned, and the two runs of a calibration from two files.
#include "calibration/RunCsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace yltx;

namespace {

constexpr int kMPa = 6;
const PressureRange kRange{0, 1.6, kMPa};

const QByteArray kHeader = "point,direction,standard,reading,reading_after_tap\n";

// A complete one-cycle run of 0, 0.8, 1.6 without readings after tapping.
QByteArray digitalRun(double offset = 0)
{
    QByteArray out = kHeader;
    const double up[] = {0, 0.8, 1.6};
    for (double p : up)
        out += QByteArray::number(p) + ",up," + QByteArray::number(p) + "," + QByteArray::number(p + offset) + ",\n";
    for (int i = 2; i >= 0; --i)
        out += QByteArray::number(up[i]) + ",down," + QByteArray::number(up[i]) + "," +
               QByteArray::number(up[i] + offset) + ",\n";
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

Q_DECLARE_METATYPE(yltx::AfterTapReadings)

class TstRunCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Columns in any order, a byte-order mark, CRLF line ends, quotes, blank
    // lines; two cycles of a tapped gauge, the cycles by order of appearance
    // and the points sorted whatever the order of the lines.
    void goodFile()
    {
        const QByteArray csv = "\xEF\xBB\xBF"
                               "Direction, point ,reading,reading_after_tap,standard\r\n"
                               "up,0.8,0.81,0.815,0.8\r\n"
                               "up,0,0.00,0.00,0\r\n"
                               "down,0.8,\"0.82\",0.82,0.8\r\n"
                               "\r\n"
                               "down,0,0.01,0.01,0\r\n"
                               "up,0,0.00,0.005,0.001\r\n"
                               "up,0.8,0.80,0.80,0.8\r\n"
                               "down,0.8,0.81,0.81,0.799\r\n"
                               "down,0,0.00,0.00,0\r\n"
                               "\r\n";
        const RunCsvResult r = RunCsv::parse(csv, kRange, AfterTapReadings::AsGiven);
        QVERIFY2(r.run, qPrintable(r.error.text()));
        const ImportedRun &run = *r.run;
        QCOMPARE(run.procedure.points, (QList<double>{0, 0.8}));
        QCOMPARE(run.procedure.cycles, 2);
        QVERIFY(run.procedure.tapped);
        QCOMPARE(run.records.size(), 8);
        // In the run's order: cycle 1 up 0, up 0.8, down 0.8, down 0, then cycle 2.
        const QList<RunStep> order = runOrder(run.procedure);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(run.records[i].step, order[i]);
        const PointRecord &first08 = run.records[1]; // cycle 1, 0.8 up: the file's first line
        QCOMPARE(first08.standard, 0.8);
        QCOMPARE(first08.reading, 0.81);
        QCOMPARE(first08.readingAfterTap, 0.815);
        QCOMPARE(first08.standardCount, 0);
        const PointRecord &second0 = run.records[4]; // cycle 2, 0 up
        QCOMPARE(second0.standard, 0.001);
        QCOMPARE(second0.readingAfterTap, 0.005);
        QCOMPARE(run.records[2].reading, 0.82); // quoted
        QCOMPARE(run.records[6].standard, 0.799);

        // The same readings for a gauge that is not tapped: empty column.
        const RunCsvResult digital = RunCsv::parse(digitalRun(0.001), kRange, AfterTapReadings::Absent);
        QVERIFY2(digital.run, qPrintable(digital.error.text()));
        QVERIFY(!digital.run->procedure.tapped);
        QCOMPARE(digital.run->procedure.cycles, 1);
        QVERIFY(std::isnan(digital.run->records[0].readingAfterTap));
        QCOMPARE(digital.run->records[3].reading, 1.601);
    }

    void badLines_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<AfterTapReadings>("mode");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("says"); // a part of the message

        const auto as = AfterTapReadings::AsGiven;
        const QByteArray up0 = "0,up,0,0,\n";
        QTest::newRow("a column missing") << QByteArray("point,direction,standard,reading\n0,up,0,0\n") << as << 1
                                          << QString() << QStringLiteral("reading_after_tap");
        QTest::newRow("an unknown column") << QByteArray("pressure,direction,standard,reading,reading_after_tap\n")
                                           << as << 1 << QString() << QStringLiteral("pressure");
        QTest::newRow("a column twice") << QByteArray("point,point,direction,standard,reading,reading_after_tap\n")
                                        << as << 1 << QString() << QStringLiteral("point");
        QTest::newRow("too few values") << kHeader + up0 + "0.8,up,0.8\n"
                                        << as << 3 << QString() << QStringLiteral("3");
        QTest::newRow("too many values") << kHeader + "0,up,0,0,,7\n" << as << 2 << QString() << QStringLiteral("6");
        QTest::newRow("point not a number") << kHeader + "abc,up,0,0,\n"
                                            << as << 2 << QStringLiteral("point") << QStringLiteral("abc");
        QTest::newRow("two decimal points") << kHeader + up0 + "0.4.1,up,0.4,0.4,\n"
                                            << as << 3 << QStringLiteral("point") << QStringLiteral("0.4.1");
        QTest::newRow("point outside the range") << kHeader + "2.0,up,2,2,\n"
                                                 << as << 2 << QStringLiteral("point") << QStringLiteral("0 ~ 1.6 MPa");
        QTest::newRow("direction unknown") << kHeader + "0,sideways,0,0,\n"
                                           << as << 2 << QStringLiteral("direction") << QStringLiteral("sideways");
        QTest::newRow("standard empty") << kHeader + up0 + up0 + "0.8,up,,0.8,\n"
                                        << as << 4 << QStringLiteral("standard") << QString();
        QTest::newRow("standard nan") << kHeader + "0,up,nan,0,\n"
                                      << as << 2 << QStringLiteral("standard") << QStringLiteral("nan");
        QTest::newRow("reading infinite") << kHeader + "0,up,0,inf,\n"
                                          << as << 2 << QStringLiteral("reading") << QStringLiteral("inf");
        QTest::newRow("reading half a number") << kHeader + "0,up,0,1e,\n"
                                               << as << 2 << QStringLiteral("reading") << QStringLiteral("1e");
        QTest::newRow("after tap not a number")
            << kHeader + "0,up,0,0,x\n"
            << as << 2 << QStringLiteral("reading_after_tap") << QStringLiteral("x");
        QTest::newRow("after tap on some lines only") << kHeader + "0,up,0,0,0\n0.8,up,0.8,0.8,\n"
                                                      << as << 3 << QStringLiteral("reading_after_tap") << QString();
        QTest::newRow("after tap required")
            << digitalRun() << AfterTapReadings::Required << 2 << QStringLiteral("reading_after_tap") << QString();
        QTest::newRow("after tap not wanted")
            << kHeader + "0,up,0,0,0\n"
            << AfterTapReadings::Absent << 2 << QStringLiteral("reading_after_tap") << QString();
        QTest::newRow("a fourth cycle") << kHeader + up0 + up0 + up0 + up0 << as << 5 << QString()
                                        << QStringLiteral("3");
        QTest::newRow("a down reading missing") << kHeader + "0,up,0,0,\n1.6,up,1.6,1.6,\n1.6,down,1.6,1.6,\n"
                                                << as << 0 << QString() << QStringLiteral("0 MPa");
        QTest::newRow("a second cycle short") << digitalRun() + "0,up,0,0,\n"
                                              << as << 0 << QString() << QStringLiteral("2");
        QTest::newRow("empty file") << QByteArray("\n\n") << as << 0 << QString() << QStringLiteral("point,direction");
        QTest::newRow("header only") << kHeader << as << 0 << QString() << QString();
    }

    // Each bad file gives no run, and its message names the line, the
    // column, the fault and what to do.
    void badLines()
    {
        QFETCH(QByteArray, csv);
        QFETCH(AfterTapReadings, mode);
        QFETCH(int, line);
        QFETCH(QString, column);
        QFETCH(QString, says);
        const RunCsvResult r = RunCsv::parse(csv, kRange, mode);
        QVERIFY(!r.run);
        const QString text = r.error.text();
        QCOMPARE(r.error.line, line);
        QCOMPARE(r.error.column, column);
        QVERIFY2(!r.error.message.isEmpty(), qPrintable(text));
        QVERIFY2(text.contains(says), qPrintable(text));
        if (line > 0)
            QVERIFY2(text.contains(QStringLiteral("第 %1 行").arg(line)), qPrintable(text));
        if (!column.isEmpty())
            QVERIFY2(text.contains(column), qPrintable(text));
        // What to do: every message ends with an instruction.
        QVERIFY2(text.contains(QStringLiteral("请")), qPrintable(text));
    }

    // As found and as left from two files: both when both read and have the
    // same points; otherwise the file at fault is named and nothing is given.
    void twoFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString found = writeFile(dir, QStringLiteral("found.csv"), digitalRun(0.01));
        const QString left = writeFile(dir, QStringLiteral("left.csv"), digitalRun(0.001));
        const RunCsvPair pair = RunCsv::readPair(found, left, kRange, AfterTapReadings::AsGiven);
        QVERIFY2(pair.asFound && pair.asLeft, qPrintable(pair.error.text()));
        QCOMPARE(pair.asFound->records[1].reading, 0.81);
        QCOMPARE(pair.asLeft->records[1].reading, 0.801);

        QByteArray otherPoints = digitalRun();
        otherPoints.replace("0.8,", "0.9,");
        const QString moved = writeFile(dir, QStringLiteral("moved.csv"), otherPoints);
        RunCsvPair bad = RunCsv::readPair(found, moved, kRange, AfterTapReadings::AsGiven);
        QVERIFY(!bad.asFound && !bad.asLeft);
        QCOMPARE(bad.error.path, moved);
        QVERIFY2(bad.error.text().contains(QStringLiteral("0.9")), qPrintable(bad.error.text()));

        // The as-left file read the way the as-found one was: with readings
        // after tapping in one and not the other, the second is refused.
        QByteArray tapped = digitalRun();
        tapped.replace(",\n", ",0.5\n");
        const QString withTaps = writeFile(dir, QStringLiteral("taps.csv"), tapped);
        QVERIFY(RunCsv::read(withTaps, kRange, AfterTapReadings::AsGiven).run);
        bad = RunCsv::readPair(found, withTaps, kRange, AfterTapReadings::AsGiven);
        QVERIFY(!bad.asLeft);
        QCOMPARE(bad.error.path, withTaps);
        QCOMPARE(bad.error.line, 2);

        // Two cycles after the adjustment where there was one before: not
        // the same procedure, and the as-left file is named.
        const QString twice =
            writeFile(dir, QStringLiteral("twice.csv"), digitalRun(0.001) + digitalRun(0.002).mid(kHeader.size()));
        QCOMPARE(RunCsv::read(twice, kRange, AfterTapReadings::AsGiven).run->procedure.cycles, 2);
        bad = RunCsv::readPair(found, twice, kRange, AfterTapReadings::AsGiven);
        QVERIFY(!bad.asFound && !bad.asLeft);
        QCOMPARE(bad.error.path, twice);
        QVERIFY2(bad.error.text().contains(QStringLiteral("2 次循环")), qPrintable(bad.error.text()));

        const QString broken = writeFile(dir, QStringLiteral("broken.csv"), kHeader + "0,up,zero,0,\n");
        bad = RunCsv::readPair(broken, left, kRange, AfterTapReadings::AsGiven);
        QVERIFY(!bad.asFound && !bad.asLeft);
        QCOMPARE(bad.error.path, broken);
        QVERIFY2(bad.error.text().startsWith(broken + QStringLiteral(": 第 2 行 standard 列")),
                 qPrintable(bad.error.text()));

        bad = RunCsv::readPair(dir.filePath(QStringLiteral("absent.csv")), left, kRange, AfterTapReadings::AsGiven);
        QVERIFY(!bad.asFound);
        QVERIFY2(bad.error.text().contains(QStringLiteral("absent.csv")), qPrintable(bad.error.text()));
    }
};

QTEST_GUILESS_MAIN(TstRunCsv)
#include "tst_runcsv.moc"
