// yltx-cli calibration, run as its own process on real archive files (and a
// server archive where the engine matters): imports from hand-made CSV files
// that pass (exit 0) and fail (exit 3) with the criterion and point named,
// each accuracy option reaching the class it names, the as-left run, bad
// files refused with the archive left as it was, the usage errors, show's
// figures against the core's own judgement, list and register filtered on
// fixed dates, and the same calibrations on both engines.
#include "../pgserver.h"
#include "../testutil.h"

#include "calibration/RunCsv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace yltx;

namespace {

const QByteArray kHeader = "point,direction,standard,reading,reading_after_tap\n";

QByteArray number(double v)
{
    return std::isnan(v) ? QByteArray() : QByteArray::number(v, 'g', 10);
}

// The gauge's readings at a point and direction: before and after tapping
// (NaN after tapping for a gauge that is not tapped).
struct Readings
{
    double before;
    double after = std::nan("");
};

// A run of one cycle over `points`, up then down, the standard exactly at
// each point; the gauge reads `base(point)` except where `changes` (keyed
// "POINT up", "POINT down") says otherwise.
QByteArray runOf(const QList<double> &points, const std::function<Readings(double)> &base,
                 const QMap<QString, Readings> &changes)
{
    QByteArray out = kHeader;
    QList<std::pair<double, QString>> steps;
    for (double p : points)
        steps.append({p, QStringLiteral("up")});
    for (auto it = points.crbegin(); it != points.crend(); ++it)
        steps.append({*it, QStringLiteral("down")});
    for (const auto &[p, direction] : steps) {
        const QString key = QString::number(p, 'g', 10) + u' ' + direction;
        const Readings r = changes.value(key, base(p));
        out += number(p) + ',' + direction.toLatin1() + ',' + number(p) + ',' + number(r.before) + ',' +
               number(r.after) + '\n';
    }
    return out;
}

// A pointer gauge of 0-1.6 MPa read at 0, 0.4, ... 1.6: 0.004 MPa high before
// tapping, 0.006 after (class 1.6: permissible error 0.0256, tap shift 0.0128).
QByteArray pointerRun(const QMap<QString, Readings> &changes = {})
{
    return runOf(
        {0, 0.4, 0.8, 1.2, 1.6},
        [](double p) {
            return Readings{p + 0.004, p + 0.006};
        },
        changes);
}

// A digital gauge of 0-100 kPa read at 0, 10, 50, 90, 100, exactly the
// standard except for the errors given by point (both directions).
QByteArray digitalRun(const QMap<double, double> &errors = {})
{
    QMap<QString, Readings> changes;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        for (const char *d : {"up", "down"})
            changes.insert(QString::number(it.key(), 'g', 10) + u' ' + QLatin1String(d), {it.key() + it.value()});
    }
    return runOf(
        {0, 10, 50, 90, 100}, [](double p) { return Readings{p}; }, changes);
}

const QStringList kPointer{"--range", "0",       "1.6",   "MPa",      "--resolution", "0.02",   "--standard-error",
                           "0.002",   "--model", "Y-100", "--serial", "P-0421",       "--date", "2025-03-10"};
const QStringList kDigital{
    "--range", "0",       "100",   "kPa",      "--resolution", "0.1",    "--standard-percent-of-reading",
    "0.02",    "--model", "DPG-2", "--serial", "D-77",         "--date", "2025-04-02"};

QString joined(const QList<double> &values)
{
    QStringList out;
    for (double v : values)
        out << QString::number(v, 'g', 10);
    return out.join(u'/');
}

// Every file in dir with its bytes, to see that nothing was written.
QMap<QString, QByteArray> filesIn(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(f.fileName(), test::readBytes(f.filePath()));
    return files;
}

} // namespace

class TstCalibrationCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    // A new file in the test's folder with `bytes`; its path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("%1-%2").arg(++m_files).arg(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A path for a new archive (not made).
    QString newArchivePath() { return m_dir.filePath(QStringLiteral("archive-%1.db").arg(++m_files)); }

    test::CliRun cli(const QString &db, const QStringList &args)
    {
        return test::runCli(test::cliArchiveArgs(m_dir.path(), db) + args, 120000, {}, m_dir.path());
    }

    static StoredCalibration stored(const QString &db, qint64 id)
    {
        Archive a(QStringLiteral("calibration-cli-read"));
        StoredCalibration s;
        QString error;
        if (!a.open(db, &error, Archive::OpenMode::Browse) || !a.calibration(id, &s, &error))
            qWarning().noquote() << "cannot read calibration" << id << error;
        return s;
    }

    // An archive holding one calibration, to see that a refused line leaves it as it was.
    QString archiveWithOne()
    {
        const QString db = newArchivePath();
        const test::CliRun r =
            cli(db, QStringList{"calibration", "import", file("one.csv", pointerRun()), "--class", "1.6"} + kPointer);
        if (r.code != 0)
            qWarning().noquote() << r.err;
        return db;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each accuracy option judges by the class it names; the line names the
    // failure that decided, and the calibration is stored as the file gives it.
    void importVerdicts_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("percent");
        const QStringList class16 = QStringList{"--class", "1.6"} + kPointer;
        QTest::newRow("pointer, class 1.6, within") << pointerRun() << class16 << 0 << "pass"
                                                    << "pointer"
                                                    << "general"
                                                    << "1.6";
        QTest::newRow("error over at 0.8 going up")
            << pointerRun({{"0.8 up", {0.835, 0.84}}}) << class16 << 3 << "fail (error, 0.8 MPa)"
            << "pointer"
            << "general"
            << "1.6";
        QTest::newRow("error exactly at its limit passes")
            << pointerRun({{"0.8 up", {0.8256, 0.8256}}}) << class16 << 0 << "pass"
            << "pointer"
            << "general"
            << "1.6";
        QTest::newRow("error a thousandth of a division over")
            << pointerRun({{"0.8 up", {0.82562, 0.82562}}}) << class16 << 3 << "fail (error, 0.8 MPa)"
            << "pointer"
            << "general"
            << "1.6";
        // +0.02 up, -0.01 down: each within 0.0256, 0.03 apart.
        QTest::newRow("hysteresis over, errors within")
            << pointerRun({{"1.2 up", {1.22, 1.22}}, {"1.2 down", {1.19, 1.19}}}) << class16 << 3
            << "fail (hysteresis, 1.2 MPa)"
            << "pointer"
            << "general"
            << "1.6";
        // 0.0135 after tapping: an error within 0.0256, a shift over 0.0128.
        QTest::newRow("tap shift over") << pointerRun({{"0.4 up", {0.4, 0.4135}}}) << class16 << 3
                                        << "fail (tap shift, 0.4 MPa)"
                                        << "pointer"
                                        << "general"
                                        << "1.6";
        QTest::newRow("pointer, industrial class 0.6")
            << pointerRun() << QStringList{"--class", "0.6"} + kPointer << 0 << "pass"
            << "pointer"
            << "industrial"
            << "0.6";
        QTest::newRow("digital, class 1.6 is the industrial one")
            << digitalRun({{50, 1.5}}) << QStringList{"--class", "1.6"} + kDigital << 0 << "pass"
            << "digital"
            << "industrial"
            << "1.6";
        QTest::newRow("grade 2A, any case")
            << digitalRun({{50, 0.45}}) << QStringList{"--grade", "2a"} + kDigital << 0 << "pass"
            << "digital"
            << "grade"
            << "0.5";
        // B: 3 % in the first quarter, 2 % in the middle half (of 100 kPa).
        QTest::newRow("zoned B, 2.5 kPa in the first quarter")
            << digitalRun({{10, 2.5}}) << QStringList{"--grade", "B"} + kDigital << 0 << "pass"
            << "digital"
            << "zoned"
            << "3/2/3";
        QTest::newRow("zoned B, 2.5 kPa in the middle half")
            << digitalRun({{50, 2.5}}) << QStringList{"--grade", "B"} + kDigital << 3 << "fail (error, 50 kPa)"
            << "digital"
            << "zoned"
            << "3/2/3";
        QTest::newRow("1 % of reading at the top")
            << digitalRun({{100, 0.9}}) << QStringList{"--percent-of-reading", "1"} + kDigital << 0 << "pass"
            << "digital"
            << "reading"
            << "1";
        QTest::newRow("1 % of reading near zero")
            << digitalRun({{10, 0.2}}) << QStringList{"--percent-of-reading", "1"} + kDigital << 3
            << "fail (error, 10 kPa)"
            << "digital"
            << "reading"
            << "1";
        QTest::newRow("0.5 % of span") << digitalRun({{50, 0.6}}) << QStringList{"--percent-of-span", "0.5"} + kDigital
                                       << 3 << "fail (error, 50 kPa)"
                                       << "digital"
                                       << "span"
                                       << "0.5";
        QTest::newRow("a transmitter") << digitalRun({{90, 0.2}})
                                       << QStringList{"--class", "0.25", "--kind", "transmitter"} + kDigital << 0
                                       << "pass"
                                       << "transmitter"
                                       << "industrial"
                                       << "0.25";
    }
    void importVerdicts()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, outcome);
        QFETCH(QString, kind);
        QFETCH(QString, family);
        QFETCH(QString, percent);
        const QString db = newArchivePath();
        const QString path = file(QStringLiteral("run.csv"), csv);
        const test::CliRun r = cli(db, QStringList{"calibration", "import", path} + options);
        QVERIFY2(r.code == code, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("calibration 1: %1\n").arg(outcome));
        QCOMPARE(r.err, QString());

        // Stored whatever the verdict, as the file and the options give it.
        const StoredCalibration s = stored(db, 1);
        QCOMPARE(s.id, 1);
        QCOMPARE(GaugeUnderTest::kindKey(s.calibration.gauge.kind), kind);
        QCOMPARE(AccuracyClass::familyKey(s.calibration.gauge.accuracy.family()), family);
        QCOMPARE(joined(s.calibration.gauge.accuracy.values()), percent);
        QCOMPARE(s.verdict, code == 0 ? Verdict::Pass : Verdict::Fail);
        QCOMPARE(s.calibration.asLeft.has_value(), false);
        const RunCsvResult run = RunCsv::parse(csv, s.calibration.gauge.range, AfterTapReadings::AsGiven);
        QVERIFY(run.run);
        QCOMPARE(s.calibration.procedure.points, run.run->procedure.points);
        QCOMPARE(s.calibration.asFound.records, run.run->records);
        QCOMPARE(s.calibration.certificateNumber, QStringLiteral("YL-2025-1"));
        QCOMPARE(s.dueDate, s.calibration.calibratedOn.addMonths(6));
    }

    // What the line says of the gauge, the standard and the circumstances
    // is what is stored; a standard too coarse for the gauge is warned of
    // and the calibration stored all the same.
    void describedAsGiven()
    {
        const QString db = newArchivePath();
        const test::CliRun r = cli(db, {"calibration",
                                        "import",
                                        file("run.csv", pointerRun()),
                                        "--range",
                                        "0",
                                        "1.6",
                                        "MPa",
                                        "--resolution",
                                        "0.02",
                                        "--class",
                                        "1.6",
                                        "--kind",
                                        "pointer",
                                        "--maker",
                                        "上海仪表",
                                        "--model",
                                        "Y-100",
                                        "--serial",
                                        "P-0421",
                                        "--standard-model",
                                        "KV3650",
                                        "--standard-serial",
                                        "S-17",
                                        "--standard-range",
                                        "0",
                                        "2.5",
                                        "--standard-percent-of-reading",
                                        "0.5",
                                        "--operator",
                                        "王工",
                                        "--temperature",
                                        "20.5",
                                        "--humidity",
                                        "45",
                                        "--date",
                                        "2025-03-10",
                                        "--due-months",
                                        "12"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("calibration 1: pass\n"));
        // 0.5 % of 1.6 MPa is 0.008, over a quarter of 0.0256 there only.
        QVERIFY2(r.err.startsWith(QStringLiteral("calibration import: warning: The standard is not accurate enough: "
                                                 "at 1.6 MPa its permissible error ±0.008 MPa")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("; 1 test point(s) fail this rule.")), qPrintable(r.err));
        const StoredCalibration s = stored(db, 1);
        const Calibration &c = s.calibration;
        QCOMPARE(c.gauge.maker, QStringLiteral("上海仪表"));
        QCOMPARE(c.gauge.resolution, 0.02);
        QCOMPARE(c.standard.model, QStringLiteral("KV3650"));
        QCOMPARE(c.standard.serial, QStringLiteral("S-17"));
        QCOMPARE(c.standard.range, (PressureRange{0, 2.5, 6}));
        QCOMPARE(c.standard.accuracy, (StandardAccuracy{StandardAccuracy::Kind::PercentOfReading, 0.5, 0}));
        QCOMPARE(c.operatorName, QStringLiteral("王工"));
        QCOMPARE(c.temperature, 20.5);
        QCOMPARE(c.humidity, 45.0);
        QCOMPARE(c.calibratedOn, QDate(2025, 3, 10));
        QCOMPARE(s.dueDate, QDate(2026, 3, 10));
        // The configuration's rule when it has none: 0.05 % of the standard's span over 10 s.
        QCOMPARE(c.stability, (StabilityRule{0.05 / 100 * 2.5, 10000}));

        // The configuration's presets, certificate pattern and interval.
        const QString ini =
            file(QStringLiteral("sysfile.ini"), "[准确度等级]\n数量=1\n预设1=0.4,industrial,0.4\n"
                                                "[检定]\n证书编号格式=CAL-{yy}{mm}-{seq:3}\n检定周期=3\n");
        const QStringList gauge{"--range",          "0",     "1.6",    "MPa",       "--resolution", "0.02",
                                "--standard-error", "0.001", "--date", "2025-03-10"};
        const QString run = file(QStringLiteral("run.csv"), pointerRun());
        const QStringList line = QStringList{"--config", ini, "--db", db, "calibration", "import", run} + gauge;
        const test::CliRun own = test::runCli(line + QStringList{"--class", "0.4"});
        QVERIFY2(own.code == 0, qPrintable(own.err)); // 0.006 within 0.4 % of 1.6 MPa
        QCOMPARE(own.err, QString());
        const StoredCalibration second = stored(db, 2);
        QCOMPARE(second.calibration.certificateNumber, QStringLiteral("CAL-2503-001"));
        QCOMPARE(second.dueDate, QDate(2025, 6, 10));
        QCOMPARE(second.calibration.gauge.accuracy.values(), QList<double>{0.4});
        const test::CliRun builtIn = test::runCli(line + QStringList{"--class", "1.6"});
        QCOMPARE(builtIn.code, 2);
        QVERIFY2(builtIn.err.contains(QStringLiteral("give one of 0.4, or")), qPrintable(builtIn.err));
    }

    // The as-left run after an adjustment: the calibration's verdict is its
    // own, and show gives both runs' verdicts.
    void asLeft_data()
    {
        QTest::addColumn<QByteArray>("asFound");
        QTest::addColumn<QByteArray>("asLeft");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("foundLine");
        QTest::addColumn<QString>("leftLine");
        const QByteArray failing = pointerRun({{"0.8 up", {0.835, 0.84}}});
        QTest::newRow("failing, then adjusted") << failing << pointerRun() << 0 << "fail (error, 0.8 MPa)"
                                                << "pass";
        QTest::newRow("passing, then spoilt")
            << pointerRun() << pointerRun({{"1.6 up", {1.57, 1.57}}, {"1.6 down", {1.57, 1.57}}}) << 3 << "pass"
            << "fail (error, 1.6 MPa)";
    }
    void asLeft()
    {
        QFETCH(QByteArray, asFound);
        QFETCH(QByteArray, asLeft);
        QFETCH(int, code);
        QFETCH(QString, foundLine);
        QFETCH(QString, leftLine);
        const QString db = newArchivePath();
        const test::CliRun r = cli(db, QStringList{"calibration", "import", file("found.csv", asFound), "--as-left",
                                                   file("left.csv", asLeft), "--class", "1.6", "--operator", "王工"} +
                                           kPointer);
        QVERIFY2(r.code == code, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("calibration 1: %1\n").arg(leftLine));
        const StoredCalibration s = stored(db, 1);
        QVERIFY(s.calibration.asLeft);
        QCOMPARE(s.calibration.judge(RunKind::AsFound).verdict,
                 foundLine == QLatin1String("pass") ? Verdict::Pass : Verdict::Fail);
        QCOMPARE(s.calibration.asLeft->records,
                 RunCsv::parse(asLeft, s.calibration.gauge.range, AfterTapReadings::Required).run->records);
        QCOMPARE(s.calibration.operatorName, QStringLiteral("王工"));

        const test::CliRun show = cli(db, {"calibration", "show", "1"});
        QCOMPARE(show.code, 0);
        const QStringList lines = show.out.split(u'\n');
        QVERIFY2(lines.contains(QStringLiteral("run\tas-found\t") + foundLine), qPrintable(show.out));
        QVERIFY2(lines.contains(QStringLiteral("run\tas-left\t") + leftLine), qPrintable(show.out));
        QVERIFY2(lines.contains(QStringLiteral("verdict\t") + leftLine), qPrintable(show.out));
        QVERIFY2(lines.contains(QStringLiteral("operator\t王工")), qPrintable(show.out));
    }

    // A file at fault stops the import: its file, line and column named,
    // exit 1, the archive as it was.
    void badFilesStoreNothing_data()
    {
        QTest::addColumn<QByteArray>("asFound");
        QTest::addColumn<QByteArray>("asLeft");   // empty: no --as-left
        QTest::addColumn<QStringList>("options"); // the gauge and its standard
        QTest::addColumn<bool>("leftAtFault");
        QTest::addColumn<QString>("says");
        const QStringList pointer = QStringList{"--class", "1.6"} + kPointer;
        QByteArray word = pointerRun();
        word.replace("0.4,up,0.4,", "0.4,up,O.4,");
        QTest::newRow("a standard that is no number")
            << word << QByteArray() << pointer << false << "line 3, column standard: ";
        QByteArray sideways = pointerRun();
        sideways.replace("0,up,", "0,sideways,");
        QTest::newRow("a direction that is none")
            << sideways << QByteArray() << pointer << false << "line 2, column direction: ";
        QByteArray beyond = pointerRun();
        beyond.replace("1.2,up,1.2,", "2.2,up,1.2,");
        QTest::newRow("a point beyond the range")
            << beyond << QByteArray() << pointer << false << "line 5, column point: ";
        QTest::newRow("a pointer gauge without readings after tapping")
            << digitalRun() << QByteArray() << QStringList{"--class", "1.6", "--kind", "pointer"} + kDigital << false
            << "line 2, column reading_after_tap: ";
        QByteArray shortRun = pointerRun();
        shortRun.replace("0.8,down,0.8,0.804,0.806\n", "");
        QTest::newRow("a reading missing") << shortRun << QByteArray() << pointer << false << "0.8 MPa";
        QByteArray leftWord = pointerRun();
        leftWord.replace("1.6,down,1.6,1.604,", "1.6,down,1.6,1,604,");
        QTest::newRow("the as-left file's line") << pointerRun() << leftWord << pointer << true << "line 7: ";
        QByteArray leftPoints = pointerRun();
        leftPoints.replace("0.4,", "0.5,");
        QTest::newRow("the as-left file's points")
            << pointerRun() << leftPoints << pointer << true << "0, 0.5, 0.8, 1.2, 1.6";
    }
    void badFilesStoreNothing()
    {
        QFETCH(QByteArray, asFound);
        QFETCH(QByteArray, asLeft);
        QFETCH(QStringList, options);
        QFETCH(bool, leftAtFault);
        QFETCH(QString, says);
        const QString db = archiveWithOne();
        const QByteArray before = test::readBytes(db);
        QVERIFY(!before.isEmpty());
        const QString found = file(QStringLiteral("found.csv"), asFound);
        QStringList args{"calibration", "import", found};
        QString left;
        if (!asLeft.isEmpty()) {
            left = file(QStringLiteral("left.csv"), asLeft);
            args << "--as-left" << left;
        }
        const test::CliRun r = cli(db, args + options);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        const QString expected = QStringLiteral("calibration import: %1: ").arg(leftAtFault ? left : found);
        QVERIFY2(r.err.startsWith(expected), qPrintable(r.err));
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QStringLiteral(" (nothing stored)\n")), qPrintable(r.err));
        QCOMPARE(test::readBytes(db), before);

        // Nor is a missing archive made for it.
        const QString none = newArchivePath();
        QCOMPARE(cli(none, args + options).code, 1);
        QVERIFY(!QFile::exists(none));
    }

    // What the line says wrong is refused before anything is read or
    // written: exit 2 and what to give instead.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        const auto import = [](const QStringList &options) {
            return QStringList{"calibration", "import", "run.csv"} + options;
        };
        const QStringList range{"--range", "0", "1.6", "MPa", "--resolution", "0.02"};
        const QStringList standard{"--standard-error", "0.002"};
        QTest::newRow("no accuracy") << import(range + standard)
                                     << "calibration import: give the gauge's accuracy by one of --class, --grade, "
                                        "--percent-of-span, --percent-of-reading\n";
        QTest::newRow("two accuracies") << import(range + standard + QStringList{"--class", "1.6", "--grade", "B"})
                                        << "calibration import: give the gauge's accuracy by one of";
        QTest::newRow("a class the configuration has not")
            << import(range + standard + QStringList{"--class", "0.7"})
            << "calibration import: --class 0.7 is no accuracy of the configuration (section 准确度等级); give one "
               "of 1.0, 1.6, 2.5, 4.0, 0.1, 0.25, 0.6, 1, 4, or --percent-of-span P\n";
        QTest::newRow("a grade the configuration has not")
            << import(range + standard + QStringList{"--grade", "5A"}) << "--grade 5A is no accuracy";
        QTest::newRow("a percentage over 100")
            << import(range + standard + QStringList{"--percent-of-span", "120"})
            << "invalid value for --percent-of-span: 120; give a percentage, from 0 to 100\n";
        QTest::newRow("no range") << import(standard + QStringList{"--class", "1.6"})
                                  << "calibration import: give the gauge's range, --range LOW HIGH UNIT\n";
        QTest::newRow("a unit that is none")
            << import(QStringList{"--range", "0", "1.6", "furlong", "--resolution", "0.02", "--class", "1.6"} +
                      standard)
            << "calibration import: furlong is not a pressure unit; use one of";
        QTest::newRow("a range upside down")
            << import(QStringList{"--range", "1.6", "0", "MPa", "--resolution", "0.02", "--class", "1.6"} + standard)
            << "calibration import: --range: ";
        QTest::newRow("no resolution") << import(QStringList{"--range", "0", "1.6", "MPa", "--class", "1.6"} + standard)
                                       << "calibration import: give the gauge's resolution (分度值), --resolution D\n";
        QTest::newRow("a resolution of nothing")
            << import(QStringList{"--range", "0", "1.6", "MPa", "--resolution", "0", "--class", "1.6"} + standard)
            << "calibration import: ";
        QTest::newRow("no standard") << import(range + QStringList{"--class", "1.6"})
                                     << "calibration import: give the standard's permissible error by one of "
                                        "--standard-error, --standard-percent-of-reading\n";
        QTest::newRow("a kind that is none")
            << import(range + standard + QStringList{"--class", "1.6", "--kind", "analog"})
            << "calibration import: --kind analog: give pointer, digital or transmitter\n";
        QTest::newRow("a day that is none")
            << import(range + standard + QStringList{"--class", "1.6", "--date", "2025-02-30"})
            << "--date takes a day as YYYY-MM-DD, not 2025-02-30\n";
        QTest::newRow("half a month") << import(range + standard + QStringList{"--class", "1.6", "--due-months", "1.5"})
                                      << "invalid value for --due-months: 1.5; give months, a whole number\n";
        QTest::newRow("no interval") << import(range + standard + QStringList{"--class", "1.6", "--due-months", "0"})
                                     << "invalid value for --due-months: 0; give months, from 1 to 120\n";
        QTest::newRow("show: no id") << QStringList{"calibration", "show", "first"}
                                     << "calibration show: first is not a calibration id";
        QTest::newRow("show: two ids") << QStringList{"calibration", "show", "1", "2"}
                                       << "usage: yltx-cli calibration show ID [--json]\n";
        QTest::newRow("report: a language that is none")
            << QStringList{"calibration", "report", "1", "out.pdf", "--language", "fr"}
            << "invalid value for --language: fr; give zh_CN or en\n";
        QTest::newRow("list: days below zero") << QStringList{"calibration", "list", "--due-within", "-1"}
                                               << "invalid value for --due-within: -1; give days, from 0 to 36500\n";
        QTest::newRow("list: a day that is none") << QStringList{"calibration", "list", "--today", "tomorrow"}
                                                  << "--today takes a day as YYYY-MM-DD, not tomorrow\n";
        QTest::newRow("register: a file of no known kind")
            << QStringList{"calibration", "register", "--export", "register.txt"}
            << "calibration register: the file name must end in .xls, .xlsx or .csv: register.txt\n";
        QTest::newRow("the group alone") << QStringList{"calibration"}
                                         << "calibration needs one of its commands: import, show, report, list, "
                                            "register (see --help)\n";
        QTest::newRow("a command the group has not")
            << QStringList{"calibration", "delete", "1"}
            << "unknown command calibration delete; calibration takes import, show, report, list, register (see "
               "--help)\n";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        const QString db = archiveWithOne();
        const QMap<QString, QByteArray> before = filesIn(m_dir.path());
        const test::CliRun r = cli(db, args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(says.endsWith(u'\n') ? r.err.endsWith(says) : r.err.contains(says), qPrintable(r.err));
        QCOMPARE(filesIn(m_dir.path()), before);
    }

    // show --json gives the figures of the core's judgement of the stored
    // calibration, in full; the lines give them as the record writes them.
    void showFigures()
    {
        const QString db = newArchivePath();
        // Two cycles (so a repeatability), tapped, failing before the adjustment.
        QByteArray found = pointerRun({{"0.8 up", {0.835, 0.84}}});
        found += pointerRun({{"1.2 down", {1.201, 1.203}}}).mid(kHeader.size());
        QByteArray left = pointerRun();
        left += pointerRun({{"0.4 up", {0.401, 0.402}}}).mid(kHeader.size());
        const test::CliRun r = cli(db, QStringList{"calibration", "import", file("found.csv", found), "--as-left",
                                                   file("left.csv", left), "--class", "1.6"} +
                                           kPointer);
        QCOMPARE(r.code, 0);
        const StoredCalibration s = stored(db, 1);
        QCOMPARE(s.calibration.procedure.cycles, 2);

        const test::CliRun json = cli(db, {"calibration", "show", "1", "--json"});
        QCOMPARE(json.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o.value("certificate").toString(), s.calibration.certificateNumber);
        QCOMPARE(o.value("verdict").toString(), QStringLiteral("pass"));
        QCOMPARE(o.value("gauge").toObject().value("range").toObject().value("unit").toString(), QStringLiteral("MPa"));
        const QJsonArray runs = o.value("runs").toArray();
        QCOMPARE(runs.size(), 2);
        for (const RunKind kind : {RunKind::AsFound, RunKind::AsLeft}) {
            const RunResult core = s.calibration.judge(kind);
            const QJsonObject run = runs[kind == RunKind::AsFound ? 0 : 1].toObject();
            QCOMPARE(run.value("verdict").toString(), QLatin1String(core.verdict == Verdict::Pass ? "pass" : "fail"));
            const QJsonArray readings = run.value("readings").toArray();
            QCOMPARE(readings.size(), core.readings.size());
            for (qsizetype i = 0; i < readings.size(); ++i) {
                const QJsonObject j = readings[i].toObject();
                const ReadingResult &c = core.readings[i];
                QCOMPARE(j.value("cycle").toInt(), c.step.cycle);
                QCOMPARE(j.value("point").toDouble(), c.point);
                QCOMPARE(j.value("direction").toString(),
                         QLatin1String(c.step.direction == Direction::Up ? "up" : "down"));
                QCOMPARE(j.value("standard").toDouble(), c.standard);
                QCOMPARE(j.value("counted_reading").toDouble(), c.reading);
                QCOMPARE(j.value("error").toObject().value("value").toDouble(), c.error.value);
                QCOMPARE(j.value("error").toObject().value("limit").toDouble(), c.error.limit);
                QCOMPARE(j.value("error").toObject().value("passed").toBool(), c.error.passed);
                QCOMPARE(j.value("error_percent_of_span").toDouble(), c.errorPercentOfSpan);
                QCOMPARE(j.value("tap_shift").toObject().value("value").toDouble(), c.tapShift.value);
                QCOMPARE(j.value("tap_shift").toObject().value("limit").toDouble(), c.tapShift.limit);
                const QJsonObject u = j.value("uncertainty").toObject();
                QCOMPARE(u.value("expanded").toDouble(), c.uncertainty.expanded);
                QCOMPARE(u.value("combined").toDouble(), c.uncertainty.combined);
                const QJsonArray parts = u.value("contributions").toArray();
                QCOMPARE(parts.size(), c.uncertainty.contributions.size());
                for (qsizetype k = 0; k < parts.size(); ++k) {
                    QCOMPARE(parts[k].toObject().value("input").toDouble(), c.uncertainty.contributions[k].input);
                    QCOMPARE(parts[k].toObject().value("divisor").toDouble(), c.uncertainty.contributions[k].divisor);
                    QCOMPARE(parts[k].toObject().value("u").toDouble(), c.uncertainty.contributions[k].u);
                }
            }
            const QJsonArray hysteresis = run.value("hysteresis").toArray();
            QCOMPARE(hysteresis.size(), core.hysteresis.size());
            for (qsizetype i = 0; i < hysteresis.size(); ++i) {
                QCOMPARE(hysteresis[i].toObject().value("value").toDouble(), core.hysteresis[i].hysteresis.value);
                QCOMPARE(hysteresis[i].toObject().value("passed").toBool(), core.hysteresis[i].hysteresis.passed);
            }
        }
        // By hand: 0.84 against 0.8 is +0.04 against 1.6 % of 1.6 MPa; the
        // repeatability there is the spread of +0.04 and +0.006 over the two cycles.
        const QJsonObject worst = runs[0].toObject().value("readings").toArray()[2].toObject();
        QCOMPARE(worst.value("point").toDouble(), 0.8);
        QVERIFY(qAbs(worst.value("error").toObject().value("value").toDouble() - 0.04) < 1e-12);
        QVERIFY(qAbs(worst.value("error").toObject().value("limit").toDouble() - 0.0256) < 1e-12);
        const QJsonArray parts = worst.value("uncertainty").toObject().value("contributions").toArray();
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[3].toObject().value("source").toString(), QStringLiteral("repeatability"));
        QVERIFY(qAbs(parts[3].toObject().value("u").toDouble() - 0.034 / std::sqrt(2.0)) < 1e-12);
        QCOMPARE(runs[0].toObject().value("failure").toObject().value("criterion").toString(), QStringLiteral("error"));

        const test::CliRun text = cli(db, {"calibration", "show", "1"});
        QCOMPARE(text.code, 0);
        const QStringList lines = text.out.split(u'\n');
        // U = 2 sqrt((0.002/√3)² + (0.01/√3)² + (0.034/√2)²) = 0.0495, to two digits.
        QVERIFY2(
            lines.contains(QStringLiteral("reading\tas-found\t1\t0.8\tup\t0.8000\t0.8350\t0.8400\t+0.0400\t+2.500\t"
                                          "0.0256\t\t\t0.0050\t0.0128\t0.050\tover: error")),
            qPrintable(text.out));
        QVERIFY2(lines.contains(QStringLiteral("largest\tas-found\terror\t0.8\tup\t1\t+0.0400\t0.0256\tover")),
                 qPrintable(text.out));
        QVERIFY2(lines.contains(QStringLiteral("points\t0, 0.4, 0.8, 1.2, 1.6 MPa")), qPrintable(text.out));
    }

    // list and register with their filters, the days counted from a fixed
    // day: a gauge's earlier calibration is followed by its last one.
    void listAndRegister()
    {
        const QString db = newArchivePath();
        const QString run = file(QStringLiteral("run.csv"), pointerRun());
        const QString failing = file(QStringLiteral("failing.csv"), pointerRun({{"0.4 up", {0.4, 0.43}}}));
        struct Made
        {
            QString csv, serial, date, months;
        };
        // id 1 and 2: gauge P-1, due 2025-07-10 and then 2025-09-01; id 3:
        // D-2 due 2025-05-01, failed; id 4: T-3 due 2025-05-15.
        const QList<Made> made{{run, "P-1", "2025-01-10", "6"},
                               {run, "P-1", "2025-03-01", "6"},
                               {failing, "D-2", "2025-02-01", "3"},
                               {run, "T-3", "2025-04-15", "1"}};
        for (const Made &m : made) {
            const test::CliRun r = cli(
                db, {"calibration", "import",  m.csv,  "--range",          "0",     "1.6",     "MPa",   "--resolution",
                     "0.02",        "--class", "1.6",  "--standard-error", "0.002", "--model", "Y-100", "--serial",
                     m.serial,      "--date",  m.date, "--due-months",     m.months});
            QVERIFY2(r.code == (m.serial == QLatin1String("D-2") ? 3 : 0), qPrintable(r.err));
        }
        const auto ids = [&](const QStringList &args) {
            const test::CliRun r = cli(db, QStringList{"calibration"} + args);
            QStringList first;
            for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts))
                first << line.section(u'\t', 0, 0);
            return r.code == 0 ? first.join(u' ') : QStringLiteral("exit %1: %2").arg(r.code).arg(r.err);
        };
        const QString today = QStringLiteral("2025-05-10");
        QCOMPARE(ids({"list"}), QStringLiteral("4 2 3 1"));
        QCOMPARE(ids({"list", "--overdue", "--today", today}), QStringLiteral("3"));
        QCOMPARE(ids({"list", "--due-within", "10", "--today", today}), QStringLiteral("4"));
        // 1 would be due within 70 days, but 2 followed it.
        QCOMPARE(ids({"list", "--due-within", "70", "--today", today}), QStringLiteral("4"));
        QCOMPARE(ids({"list", "--due-within", "10", "--overdue", "--today", today}), QStringLiteral("4 3"));
        QCOMPARE(ids({"list", "--serial", "P-1"}), QStringLiteral("2 1"));
        QCOMPARE(ids({"list", "--overdue", "--today", "2025-09-02"}), QStringLiteral("4 2 3"));
        QCOMPARE(ids({"register", "--today", today}), QStringLiteral("3 4 2"));
        QCOMPARE(ids({"register", "--overdue", "--today", today}), QStringLiteral("3"));

        const test::CliRun list = cli(db, {"calibration", "list", "--serial", "D-2"});
        QCOMPARE(list.out,
                 QStringLiteral("3\t2025-02-01\t2025-05-01\tfail (tap shift, 0.4 MPa)\tYL-2025-3\tpointer\tY-100\t"
                                "D-2\t0 ~ 1.6 MPa\t\n"));
        const test::CliRun reg = cli(db, {"calibration", "register", "--serial", "P-1", "--today", today});
        QCOMPARE(reg.out, QStringLiteral("2\tY-100\tP-1\t\tPointer pressure gauge\t0 ~ 1.6 MPa\t2\t2025-03-01\tPass\t"
                                         "YL-2025-2\t2025-09-01\t114\n"));

        const QString xlsx = m_dir.filePath(QStringLiteral("register.xlsx"));
        const test::CliRun exported = cli(db, {"calibration", "register", "--today", today, "--export", xlsx});
        QCOMPARE(exported.code, 0);
        QCOMPARE(exported.out, QStringLiteral("3 gauges written to %1\n").arg(xlsx));
        const QJsonObject sheet = test::readSpreadsheet(xlsx).value("sheets").toArray().at(0).toObject();
        const QJsonObject rows = sheet.value("rows").toObject();
        QCOMPARE(rows.value("0").toArray().at(1).toArray().at(1).toString(), QStringLiteral("编号"));
        QCOMPARE(rows.value("1").toArray().at(1).toArray().at(1).toString(), QStringLiteral("D-2"));
        QCOMPARE(rows.value("3").toArray().at(1).toArray().at(1).toString(), QStringLiteral("P-1"));
    }

    // On a server archive as on a file: the same verdicts and exit codes, the
    // certificate numbers in turn, show's figures alike, a bad file storing
    // nothing.
    void bothEngines()
    {
        test::PgServer &pg = test::PgServer::instance();
        QVERIFY2(pg.problem().isEmpty(), qPrintable(pg.problem()));
        QString error;
        const QString server = pg.newArchive(&error);
        QVERIFY2(!server.isEmpty(), qPrintable(error));
        const QString sqlite = newArchivePath();
        const QString failing =
            file(QStringLiteral("failing.csv"), pointerRun({{"1.2 up", {1.22, 1.22}}, {"1.2 down", {1.19, 1.19}}}));
        const QString good = file(QStringLiteral("good.csv"), pointerRun());
        QByteArray broken = pointerRun();
        broken.replace("0.8,down,0.8,", "0.8,down,,");
        const QString bad = file(QStringLiteral("bad.csv"), broken);
        QMap<QString, QJsonObject> shown;
        for (const QString &db : {sqlite, server}) {
            const QStringList gauge = QStringList{"--class", "1.6"} + kPointer;
            test::CliRun r = cli(db, QStringList{"calibration", "import", failing} + gauge);
            QCOMPARE(r.code, 3);
            QCOMPARE(r.out, QStringLiteral("calibration 1: fail (hysteresis, 1.2 MPa)\n"));
            r = cli(db, QStringList{"calibration", "import", failing, "--as-left", good} + gauge);
            QCOMPARE(r.code, 0);
            QCOMPARE(r.out, QStringLiteral("calibration 2: pass\n"));
            r = cli(db, QStringList{"calibration", "import", bad} + gauge);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QStringLiteral("line 9, column standard: ")), qPrintable(r.err));
            r = cli(db, {"calibration", "list"});
            QCOMPARE(r.code, 0);
            QStringList certificates;
            for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts))
                certificates << line.section(u'\t', 4, 4);
            QCOMPARE(certificates, (QStringList{"YL-2025-2", "YL-2025-1"}));
            r = cli(db, {"calibration", "show", "2", "--json"});
            QCOMPARE(r.code, 0);
            QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
            QCOMPARE(o.value("runs").toArray().size(), 2);
            o.remove(QStringLiteral("uuid"));
            shown.insert(db, o);
        }
        QCOMPARE(shown.value(server), shown.value(sqlite));
    }
};

QTEST_GUILESS_MAIN(TstCalibrationCli)
#include "tst_calibrationcli.moc"
