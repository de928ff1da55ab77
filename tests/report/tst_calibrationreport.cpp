// A calibration's record and certificate read back with poppler, in Chinese
// and in English: a pointer gauge taken through 5 points up and down with one
// point repeated, failing as found and passing as left. The certificate's
// number, due date and verdict, each reading's figures as the judgement made
// them, the uncertainty budget of one reading worked by hand, the notice for a
// gauge that failed, documents refused for a calibration that cannot have
// them, every label inside its box, and the chart's limit and errors.
#include "../testutil.h"

#include "base/Language.h"
#include "calibration/Calibration.h"
#include "calibration/StandardAdequacy.h"
#include "report/CalibrationChart.h"
#include "report/CalibrationFigures.h"
#include "report/CalibrationReport.h"
#include "report/ChartDrawing.h"
#include "report/ReportLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace yltx;

namespace {

constexpr int kMPa = 6;
constexpr int kKpa = 7;

// What was read at one step: the standard in kPa, the gauge before and after
// tapping in MPa.
struct Read
{
    double standardKpa;
    double before;
    double after;
};

// 0-1.6 MPa, class 1.6: the permissible error and the hysteresis limit are
// 0.0256 MPa everywhere, the tap-shift limit 0.0128 MPa.
GaugeUnderTest pointerGauge()
{
    GaugeUnderTest g;
    g.kind = GaugeKind::Pointer;
    g.maker = QStringLiteral("红旗仪表厂");
    g.model = QStringLiteral("Y-100");
    g.serial = QStringLiteral("P-20931");
    g.range = {0, 1.6, kMPa};
    g.resolution = 0.02;
    g.accuracy = AccuracyClass::generalClass(1.6);
    return g;
}

// 0-2500 kPa, 0.05 % of span: 1.25 kPa, 0.00125 MPa, less than a quarter
// of 0.0256 MPa.
StandardGauge standardGauge()
{
    StandardGauge s;
    s.model = QStringLiteral("KV3600-S");
    s.serial = QStringLiteral("S-7788");
    s.range = {0, 2500, kKpa};
    s.accuracy = {StandardAccuracy::Kind::PercentOfSpan, 0.05, 0};
    return s;
}

Procedure procedure()
{
    Procedure p;
    p.points = {0, 0.4, 0.8, 1.2, 1.6};
    p.cycles = 1;
    p.tapped = true;
    return p;
}

// A run through the sequencer, the reads in its order (up 0 .. 1.6, down
// 1.6 .. 0); `repeat` takes the step at that position again with `again`.
CalibrationRun runOf(RunKind kind, const QList<Read> &reads, int repeat = -1, Read again = {})
{
    RunSequencer seq(procedure());
    const QDateTime start(QDate(2024, 5, 10), QTime(9, 0));
    int n = 0;
    const auto record = [&](const Read &r) {
        PointRecord rec;
        rec.standard = r.standardKpa;
        rec.standardSpread = 0.05; // kPa
        rec.standardCount = 10;
        rec.reading = r.before;
        rec.readingAfterTap = r.after;
        rec.recordedAt = start.addSecs(60 * n++);
        const QString problem = seq.record(rec);
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
    };
    for (int i = 0; i < reads.size(); ++i) {
        record(reads[i]);
        if (i == repeat) {
            if (!seq.repeat(seq.order()[i]).isEmpty())
                qFatal("repeat refused");
            record(again);
        }
    }
    return CalibrationRun::of(kind, seq);
}

// As found: the 0.8 MPa up reading misread (0.85 / 0.86) and taken again
// (0.82 / 0.83, error +0.0300, over 0.0256); on the way down the errors
// grow to +0.0399 at 0.8 MPa, the worst: 1.56 times its limit.
const QList<Read> kAsFound = {
    {0.0, 0.00, 0.00},    {400.2, 0.40, 0.41},  {850.0, 0.85, 0.86}, {1199.6, 1.21, 1.22}, {1600.1, 1.62, 1.62},
    {1600.3, 1.63, 1.62}, {1200.2, 1.24, 1.23}, {800.1, 0.84, 0.84}, {399.9, 0.42, 0.43},  {0.2, 0.02, 0.01},
};
const Read kAsFoundAgain = {800.0, 0.82, 0.83};
// As left: every figure well inside its limit.
const QList<Read> kAsLeft = {
    {0.0, 0.00, 0.00},    {400.2, 0.41, 0.40},  {799.5, 0.80, 0.80}, {1200.4, 1.20, 1.20}, {1599.8, 1.60, 1.60},
    {1600.2, 1.60, 1.60}, {1199.7, 1.21, 1.20}, {800.3, 0.80, 0.80}, {399.6, 0.40, 0.40},  {0.1, 0.00, 0.00},
};

Calibration calibration(bool withAsLeft)
{
    Calibration c;
    c.gauge = pointerGauge();
    c.standard = standardGauge();
    c.procedure = procedure();
    c.stability = {0.1, 10000};
    c.asFound = runOf(RunKind::AsFound, kAsFound, 2, kAsFoundAgain);
    if (withAsLeft)
        c.asLeft = runOf(RunKind::AsLeft, kAsLeft);
    c.operatorName = QStringLiteral("张工");
    c.temperature = 20.5;
    c.humidity = 45;
    c.startedAt = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
    c.finishedAt = QDateTime(QDate(2024, 5, 10), QTime(9, 40));
    c.calibratedOn = QDate(2024, 5, 10);
    c.dueMonths = 6;
    c.certificateNumber = QStringLiteral("YL-2024-0007");
    return c;
}

// A digital gauge, 0-100 kPa to 0.1 % of span (0.100 kPa), read twice up
// and down at 0, 50 and 100 kPa against a standard of 0.02 % of 250 kPa
// (0.050 kPa: more than a quarter of 0.100, so not adequate).
Calibration digitalCalibration()
{
    Calibration c;
    c.gauge.kind = GaugeKind::Digital;
    c.gauge.model = QStringLiteral("DPG-1");
    c.gauge.range = {0, 100, kKpa};
    c.gauge.resolution = 0.01;
    c.gauge.accuracy = AccuracyClass::percentOfSpan(0.1);
    c.standard.model = QStringLiteral("KV3600-S");
    c.standard.range = {0, 250, kKpa};
    c.standard.accuracy = {StandardAccuracy::Kind::PercentOfSpan, 0.02, 0};
    c.procedure.points = {0, 50, 100};
    c.procedure.cycles = 2;
    c.stability = {0.01, 5000};
    // (standard, reading) in the sequencer's order: cycle 1 up and down, then cycle 2.
    const QList<std::pair<double, double>> reads = {
        {0.00, 0.00}, {50.00, 50.02}, {100.00, 100.03}, {100.01, 100.03}, {49.99, 50.03}, {0.01, 0.02},
        {0.00, 0.01}, {50.01, 50.05}, {99.99, 100.03},  {100.00, 100.02}, {50.00, 50.02}, {0.00, 0.01},
    };
    RunSequencer seq(c.procedure);
    for (const auto &[standard, reading] : reads) {
        PointRecord rec;
        rec.standard = standard;
        rec.standardSpread = 0.002;
        rec.standardCount = 10;
        rec.reading = reading;
        if (!seq.record(rec).isEmpty())
            qFatal("record refused");
    }
    c.asFound = CalibrationRun::of(RunKind::AsFound, seq);
    c.calibratedOn = QDate(2024, 5, 10);
    c.certificateNumber = QStringLiteral("YL-2024-0008");
    return c;
}

const QDateTime kMadeAt(QDate(2024, 5, 10), QTime(10, 15, 30));

QString pdfText(const QString &pdf)
{
    const test::CliRun r = test::runProgram(QStringLiteral("/usr/bin/pdftotext"),
                                            {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 120000);
    return r.code == 0 ? r.out : QString();
}

// A text without its white space: a line that wraps, or pdftotext's spacing
// between scripts, does not change it.
QString squeezed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s+")));
}

bool has(const QString &text, const QString &expected)
{
    return squeezed(text).contains(squeezed(expected));
}

// The words of a line of pdftotext's layout.
QStringList words(const QString &line)
{
    return line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The part of a text from the first line holding `from` to the line holding
// `to` (the end when `to` is empty or not found after it).
QString section(const QString &text, const QString &from, const QString &to)
{
    const qsizetype a = text.indexOf(from);
    if (a < 0)
        return {};
    const qsizetype b = to.isEmpty() ? -1 : text.indexOf(to, a + from.size());
    return b < 0 ? text.mid(a) : text.mid(a, b - a);
}

// The lines of a section whose first words are `lead` (a point and direction).
QList<QStringList> rowsStarting(const QString &text, const QStringList &lead)
{
    QList<QStringList> rows;
    for (const QString &line : text.split(u'\n')) {
        const QStringList w = words(line);
        if (w.mid(0, lead.size()) == lead)
            rows << w;
    }
    return rows;
}

// A figure as this fixture's pages must write it: four decimals (the limits
// 0.0256 and 0.0128 need them), signed when `sign`.
QString fixed4(double v, bool sign = false)
{
    QString s = QString::number(std::fabs(v), 'f', 4);
    if (s == QStringLiteral("0.0000"))
        return s;
    return (v < 0 ? QStringLiteral("-") : sign ? QStringLiteral("+") : QString()) + s;
}

QString signed3(double v)
{
    const QString s = QString::number(std::fabs(v), 'f', 3);
    return s == QStringLiteral("0.000") ? s : (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + s;
}

// The words a reading's row must have, from the judgement's own figures;
// a figure over its limit carries "*".
QStringList expectedRow(const ReadingResult &r, const PointRecord &rec, const RunResult &result, const QString &dir)
{
    const auto mark = [](const Judged &j, QStringList row) {
        if (!j.passed)
            row << QStringLiteral("*");
        return row;
    };
    QStringList row{QString::number(r.point, 'g', 10), dir, fixed4(r.standard), fixed4(rec.reading),
                    fixed4(rec.readingAfterTap)};
    row << mark(r.error, {fixed4(r.error.value, true)});
    row << mark(r.error, {signed3(r.errorPercentOfSpan)});
    row << QStringLiteral("±") + fixed4(r.error.limit);
    if (r.step.direction == Direction::Down) {
        for (const HysteresisResult &h : result.hysteresis) {
            if (h.point == r.step.point && h.cycle == r.step.cycle)
                row << mark(h.hysteresis, {fixed4(h.hysteresis.value)}) << fixed4(h.hysteresis.limit);
        }
    }
    row << mark(r.tapShift, {fixed4(r.tapShift.value)}) << fixed4(r.tapShift.limit);
    return row;
}

struct Language
{
    bool english;
    QString up, down;
};

} // namespace

Q_DECLARE_METATYPE(Language)

class TstCalibrationReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_dir;

    QString path(const QString &name) const
    {
        return m_dir + u'/' + name + QStringLiteral("-") + QString::fromLatin1(QTest::currentDataTag()) +
               QStringLiteral(".pdf");
    }

    // The language of the data row, installed as the program installs it.
    static void useLanguage(bool english)
    {
        QVERIFY(installTranslations(english ? UiLanguage::English : UiLanguage::Chinese, QLocale::c()));
    }

    static void addLanguages()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("zh_CN") << Language{false, QStringLiteral("上行"), QStringLiteral("下行")};
        QTest::newRow("en") << Language{true, QStringLiteral("up"), QStringLiteral("down")};
    }

    // Writes a document and gives its text; the labels that did not fit go to *overflows.
    QString write(const Calibration &c, CalibrationDocument doc, const QString &name, QStringList *overflows)
    {
        const QString pdf = path(name);
        QString error;
        const bool written = CalibrationReport(c, doc, kMadeAt).writePdf(pdf, &error, overflows);
        if (!written)
            qWarning().noquote() << error;
        return written ? pdfText(pdf) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")), "poppler-utils missing: run scripts/setup.sh");
        // YLTX_REPORT_DIR keeps the documents for looking at them.
        m_dir = qEnvironmentVariable("YLTX_REPORT_DIR", m_tmp.path());
        QVERIFY(QDir().mkpath(m_dir));
    }

    void cleanup() { installTranslations(UiLanguage::Chinese, QLocale::c()); }

    // The record: both runs, every reading's figures as the judgement made
    // them, the replaced reading, each run's verdict naming what failed where.
    void record_data() { addLanguages(); }
    void record()
    {
        QFETCH(Language, language);
        useLanguage(language.english);
        const Calibration c = calibration(true);
        QStringList overflows;
        const QString t = write(c, CalibrationDocument::Record, QStringLiteral("record"), &overflows);
        QVERIFY(!t.isEmpty());
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(u'\n')));

        const QString found = runKindName(RunKind::AsFound), left = runKindName(RunKind::AsLeft);
        QCOMPARE(found, language.english ? QStringLiteral("As found") : QStringLiteral("调整前"));
        for (const QString &expected :
             {language.english ? QStringLiteral("Calibration Record") : QStringLiteral("检定记录"),
              QStringLiteral("YL-2024-0007"), QStringLiteral("Y-100"), QStringLiteral("P-20931"),
              QStringLiteral("红旗仪表厂"), QStringLiteral("KV3600-S"), QStringLiteral("S-7788"),
              QStringLiteral("张工"), QStringLiteral("2024-05-10 09:00:00"), QStringLiteral("2024-05-10 09:40:00"),
              QStringLiteral("20.5 °C"), QStringLiteral("45.0 %RH"), c.gauge.accuracy.describe(),
              c.standard.accuracy.describe(), QStringLiteral("0, 0.4, 0.8, 1.2, 1.6 MPa")})
            QVERIFY2(has(t, expected), qPrintable(expected + QStringLiteral(" missing in:\n") + t));

        const QString resultsHeading = language.english ? QStringLiteral(": results") : QStringLiteral("：检定结果");
        const QString budgetHeading =
            language.english ? QStringLiteral(": measurement uncertainty") : QStringLiteral("：测量不确定度");
        for (const RunKind kind : {RunKind::AsFound, RunKind::AsLeft}) {
            const CalibrationRun &run = kind == RunKind::AsFound ? c.asFound : *c.asLeft;
            const RunResult result = c.judge(kind);
            const QString name = runKindName(kind);
            const QString part = section(t, name + resultsHeading,
                                         kind == RunKind::AsFound ? left + resultsHeading : found + budgetHeading);
            QVERIFY2(!part.isEmpty(), qPrintable(name));
            // The table ends where the repeated readings start.
            const QString table = section(part, name + resultsHeading,
                                          language.english ? QStringLiteral("Repeated") : QStringLiteral("重复检定"));
            QCOMPARE(result.readings.size(), 10);
            for (const ReadingResult &r : result.readings) {
                const QString dir = r.step.direction == Direction::Up ? language.up : language.down;
                const PointRecord *rec = nullptr;
                for (const PointRecord &p : run.records)
                    rec = p.step == r.step ? &p : rec;
                QVERIFY(rec);
                const QList<QStringList> rows = rowsStarting(table, {QString::number(r.point, 'g', 10), dir});
                QCOMPARE(rows.size(), 1);
                QCOMPARE(rows.first(), expectedRow(r, *rec, result, dir));
            }
            // The largest of each figure, where it was, its limit and its verdict.
            const QList<const std::optional<Extreme> *> largest{&result.largestError, &result.largestHysteresis,
                                                                &result.largestTapShift};
            for (const std::optional<Extreme> *e : largest) {
                QVERIFY(e->has_value());
                const Extreme &x = **e;
                const QStringList criterion = words(criterionName(x.criterion)); // "Tap shift" is two words
                QStringList row = criterion;
                row << fixed4(x.figure.value, x.criterion == Criterion::Error);
                if (!x.figure.passed)
                    row << QStringLiteral("*");
                row << (x.criterion == Criterion::Error ? QStringLiteral("±") : QString()) + fixed4(x.figure.limit)
                    << QString::number(x.pressure, 'g', 10) << QStringLiteral("MPa")
                    << (x.step.direction == Direction::Up ? language.up : language.down)
                    << verdictName(x.figure.passed ? Verdict::Pass : Verdict::Fail);
                QCOMPARE(rowsStarting(part, criterion), QList<QStringList>{row});
            }
            // The run's verdict after its label, naming the criterion and the
            // point that failed (合格 alone would be found in 不合格 too).
            const QString verdict = name +
                                    (language.english ? QStringLiteral(" conclusion: ") : QStringLiteral("结论：")) +
                                    result.summary(kMPa, CalibrationFigures(c).decimals());
            QVERIFY2(has(part, verdict), qPrintable(verdict + u'\n' + part));
        }
        QCOMPARE(c.judge(RunKind::AsLeft).verdict, Verdict::Pass);
        // Worked by hand: as found at 0.8 MPa down the standard's 800.1 kPa is
        // 0.8001 MPa, the gauge 0.84 after tapping: +0.0399, 2.494 % of span,
        // over ±0.0256; its hysteresis |0.0300 - 0.0399| = 0.0099.
        const QString asFound = section(t, found + resultsHeading, left + resultsHeading);
        QCOMPARE(rowsStarting(asFound, {QStringLiteral("0.8"), language.down}).value(0),
                 (QStringList{QStringLiteral("0.8"), language.down, QStringLiteral("0.8001"), QStringLiteral("0.8400"),
                              QStringLiteral("0.8400"), QStringLiteral("+0.0399"), QStringLiteral("*"),
                              QStringLiteral("+2.494"), QStringLiteral("*"), QStringLiteral("±0.0256"),
                              QStringLiteral("0.0099"), QStringLiteral("0.0256"), QStringLiteral("0.0000"),
                              QStringLiteral("0.0128")}));
        const QString worst = language.english ? QStringLiteral("Fail: Error 0.0399 MPa exceeds")
                                               : QStringLiteral("不合格：示值误差 0.0399 MPa 超过允许值 0.0256 MPa");
        QVERIFY2(has(asFound, worst), qPrintable(asFound));
        QVERIFY2(has(asFound, QStringLiteral("0.8 MPa ") + language.down), qPrintable(asFound));
        // The misread 0.85 / 0.86 kept as a record, not judged.
        QVERIFY2(asFound.contains(QRegularExpression(QStringLiteral("0\\.8\\s+") + language.up +
                                                     QStringLiteral("\\s+1\\s+0\\.8500\\s+0\\.8500\\s+0\\.8600\\s+"
                                                                    "2024-05-10 09:02:00"))),
                 qPrintable(asFound));
    }

    // The uncertainty budget of one reading, worked by hand: as left, 0.8 MPa
    // up. a = 0.05 % x 2500 kPa = 1.25 kPa = 0.00125 MPa, u1 = a/√3 =
    // 0.000722; u2 = (0.02/2)/√3 = 0.00577; s = 0.05 kPa = 0.0000500 MPa over
    // n = 10 readings, u3 = s/√10 = 0.0000158; u_c = √(u1² + u2² + u3²) =
    // 0.00582; U = 2 u_c = 0.0116, to two digits 0.012. One cycle: no u4.
    void uncertaintyBudget_data() { addLanguages(); }
    void uncertaintyBudget()
    {
        QFETCH(Language, language);
        useLanguage(language.english);
        QStringList overflows;
        const QString t = write(calibration(true), CalibrationDocument::Record, QStringLiteral("budget"), &overflows);
        const QString budget =
            section(t,
                    runKindName(RunKind::AsLeft) + (language.english ? QStringLiteral(": measurement uncertainty")
                                                                     : QStringLiteral("：测量不确定度")),
                    QString());
        QVERIFY2(!budget.isEmpty(), qPrintable(t));
        const QList<QStringList> rows = rowsStarting(budget, {QStringLiteral("0.8"), language.up});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(),
                 (QStringList{QStringLiteral("0.8"), language.up, QStringLiteral("0.00125"), QStringLiteral("0.000722"),
                              QStringLiteral("0.00577"), QStringLiteral("0.0000500"), QStringLiteral("10"),
                              QStringLiteral("0.0000158"), QStringLiteral("0.00582"), QStringLiteral("0.012")}));
        // Every reading of the run has its budget, U as the judgement made it.
        const RunResult left = calibration(true).judge(RunKind::AsLeft);
        for (const ReadingResult &r : left.readings) {
            const QList<QStringList> at =
                rowsStarting(budget, {QString::number(r.point, 'g', 10),
                                      r.step.direction == Direction::Up ? language.up : language.down});
            QCOMPARE(at.size(), 1);
            QCOMPARE(at.first().last(), QString::number(r.uncertainty.expanded, 'f', 3));
        }
    }

    // A digital gauge over two cycles: no tapping columns, each reading's row
    // with its cycle, the repeatability in the budget, and a standard that is
    // not good enough warned of, point by point. Worked by hand: cycle 1 at
    // 50 kPa down, 50.03 - 49.99 = +0.040 (+0.040 % of span), its hysteresis
    // |0.02 - 0.04| = 0.020; at 50 kPa up the errors +0.02 and +0.04 over the
    // two cycles give u4 = 0.02/√2 = 0.0141; u1 = 0.05/√3 = 0.0289, u2 =
    // 0.005/√3 = 0.00289, u3 = 0.002/√10 = 0.000632, u_c = 0.0323, U = 0.065.
    void digitalGaugeOverCycles_data() { addLanguages(); }
    void digitalGaugeOverCycles()
    {
        QFETCH(Language, language);
        useLanguage(language.english);
        const Calibration c = digitalCalibration();
        QCOMPARE(c.verdict(), Verdict::Pass);
        QStringList overflows;
        const QString t = write(c, CalibrationDocument::Record, QStringLiteral("digital"), &overflows);
        QVERIFY(!t.isEmpty());
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(u'\n')));
        const QString found = runKindName(RunKind::AsFound);
        const QString results =
            section(t, found + (language.english ? QStringLiteral(": results") : QStringLiteral("：检定结果")),
                    language.english ? QStringLiteral("Item") : QStringLiteral("项目"));
        QCOMPARE(
            rowsStarting(results, {QStringLiteral("1"), QStringLiteral("50"), language.down}),
            (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("50"), language.down, QStringLiteral("49.990"),
                                 QStringLiteral("50.030"), QStringLiteral("+0.040"), QStringLiteral("+0.040"),
                                 QStringLiteral("±0.100"), QStringLiteral("0.020"), QStringLiteral("0.100")}}));
        // Every reading has its row: 2 cycles x 3 points x 2 directions.
        int rows = 0;
        for (const QString &cycle : {QStringLiteral("1"), QStringLiteral("2")}) {
            for (const QString &p : {QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("100")})
                rows += int(rowsStarting(results, {cycle, p, language.up}).size() +
                            rowsStarting(results, {cycle, p, language.down}).size());
        }
        QCOMPARE(rows, 12);
        const QString budget = section(
            t,
            found + (language.english ? QStringLiteral(": measurement uncertainty") : QStringLiteral("：测量不确定度")),
            QString());
        QCOMPARE(rowsStarting(budget, {QStringLiteral("50"), language.up, QStringLiteral("1")}),
                 (QList<QStringList>{{QStringLiteral("50"), language.up, QStringLiteral("1"), QStringLiteral("0.0500"),
                                      QStringLiteral("0.0289"), QStringLiteral("0.00289"), QStringLiteral("0.00200"),
                                      QStringLiteral("10"), QStringLiteral("0.000632"), QStringLiteral("0.0141"),
                                      QStringLiteral("0.0323"), QStringLiteral("0.065")}}));
        // The standard: 0.050 kPa against a quarter of 0.100, at every point.
        const StandardAdequacy adequacy = checkStandardAdequacy(c.gauge, c.standard, c.procedure.points);
        QVERIFY(!adequacy.isAdequate());
        QVERIFY2(has(t, adequacy.warning(kKpa)), qPrintable(adequacy.warning(kKpa) + u'\n' + t));
        QCOMPARE(rowsStarting(t, {QStringLiteral("50"), QStringLiteral("kPa")}),
                 (QList<QStringList>{{QStringLiteral("50"), QStringLiteral("kPa"), QStringLiteral("±0.050"),
                                      QStringLiteral("±0.100"), QStringLiteral("±0.025"),
                                      language.english ? QStringLiteral("No") : QStringLiteral("不满足"),
                                      QStringLiteral("*")}}));
    }

    // The pages take the language installed when they are drawn, not when
    // the report was made: as the program switches its language, so do they.
    void languageAtDrawing()
    {
        const CalibrationReport report(calibration(true), CalibrationDocument::Certificate, kMadeAt);
        useLanguage(true);
        const QString pdf = m_dir + QStringLiteral("/switched.pdf");
        QVERIFY(report.writePdf(pdf));
        const QString t = pdfText(pdf);
        QVERIFY2(has(t, QStringLiteral("Calibration Certificate")) && has(t, QStringLiteral("Conclusion: Pass")) &&
                     !has(t, QStringLiteral("检定证书")),
                 qPrintable(t));
    }

    // The certificate of a gauge that passed as left: its title, number,
    // verdict and due date (six months on), the figures of both runs, the
    // gauge as handed back point by point; the notice of a gauge that failed
    // names the failure and gives no due date.
    void certificate_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<bool>("passed");
        const Language zh{false, QStringLiteral("上行"), QStringLiteral("下行")};
        const Language en{true, QStringLiteral("up"), QStringLiteral("down")};
        QTest::newRow("zh_CN certificate") << zh << true;
        QTest::newRow("en certificate") << en << true;
        QTest::newRow("zh_CN notice") << zh << false;
        QTest::newRow("en notice") << en << false;
    }
    void certificate()
    {
        QFETCH(Language, language);
        QFETCH(bool, passed);
        useLanguage(language.english);
        const Calibration c = calibration(passed);
        QStringList overflows;
        const QString t = write(c, CalibrationDocument::Certificate, QStringLiteral("certificate"), &overflows);
        QVERIFY(!t.isEmpty());
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(u'\n')));
        const bool en = language.english;
        const QString title =
            passed ? (en ? QStringLiteral("Calibration Certificate") : QStringLiteral("检定证书"))
                   : (en ? QStringLiteral("Notice of Non-conformity") : QStringLiteral("检定结果通知书"));
        const QString numberLabel = passed ? (en ? QStringLiteral("Certificate No.: ") : QStringLiteral("证书编号："))
                                           : (en ? QStringLiteral("Notice No.: ") : QStringLiteral("通知书编号："));
        const QString verdict =
            en ? QStringLiteral("Conclusion: ") + (passed ? QStringLiteral("Pass") : QStringLiteral("Fail"))
               : QStringLiteral("检定结论：") + (passed ? QStringLiteral("合格") : QStringLiteral("不合格"));
        const QString due = en ? QStringLiteral("Valid until: 2024-11-10") : QStringLiteral("有效期至：2024年11月10日");
        for (const QString &expected :
             {title, numberLabel + QStringLiteral("YL-2024-0007"), verdict,
              en ? QStringLiteral("Calibrated on: 2024-05-10") : QStringLiteral("检定日期：2024年05月10日"),
              QStringLiteral("P-20931"), QStringLiteral("S-7788"), c.gauge.accuracy.describe()})
            QVERIFY2(has(t, expected), qPrintable(expected + QStringLiteral(" missing in:\n") + t));
        QCOMPARE(has(t, due), passed);
        if (!passed) {
            const RunResult found = c.judge(RunKind::AsFound);
            QVERIFY(found.decisive);
            QVERIFY2(has(t, found.decisive->describe(kMPa, CalibrationFigures(c).decimals())),
                     qPrintable(found.decisive->describe(kMPa, CalibrationFigures(c).decimals()) + u'\n' + t));
        }

        // The gauge as handed back, point by point, from the judgement of its last run.
        const RunResult last = c.judge(passed ? RunKind::AsLeft : RunKind::AsFound);
        for (int p = 0; p < c.procedure.points.size(); ++p) {
            const ReadingResult *up = nullptr, *down = nullptr;
            double u = 0;
            for (const ReadingResult &r : last.readings) {
                if (r.step.point != p)
                    continue;
                (r.step.direction == Direction::Up ? up : down) = &r;
                u = std::max(u, r.uncertainty.expanded);
            }
            QVERIFY(up && down);
            const HysteresisResult *h = nullptr;
            for (const HysteresisResult &x : last.hysteresis)
                h = x.point == p ? &x : h;
            QVERIFY(h);
            QStringList row{QString::number(c.procedure.points[p], 'g', 10), fixed4(up->error.value, true)};
            if (!up->error.passed)
                row << QStringLiteral("*");
            row << fixed4(down->error.value, true);
            if (!down->error.passed)
                row << QStringLiteral("*");
            row << fixed4(h->hysteresis.value);
            if (!h->hysteresis.passed)
                row << QStringLiteral("*");
            row << QStringLiteral("±0.0256") << QString::number(u, 'f', 3);
            const QString figures =
                section(t, en ? QStringLiteral("Results (MPa)") : QStringLiteral("检定结果（MPa）"),
                        en ? QStringLiteral("Error against pressure") : QStringLiteral("示值误差曲线"));
            const QList<QStringList> rows = rowsStarting(figures, {row.first()});
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first(), row);
        }
    }

    // A document the calibration cannot have is refused with what to do, and
    // no file is written: a certificate before the run is complete or without
    // a number; either document for records that cannot be judged.
    void refused_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("named");
        QTest::newRow("certificate of an incomplete run")
            << int(CalibrationDocument::Certificate) << 0 << QStringLiteral("完成");
        QTest::newRow("certificate without a number")
            << int(CalibrationDocument::Certificate) << 1 << QStringLiteral("证书编号");
        QTest::newRow("record of a reading twice") << int(CalibrationDocument::Record) << 2 << QStringLiteral("两次");
    }
    void refused()
    {
        QFETCH(int, document);
        QFETCH(int, fault);
        QFETCH(QString, named);
        Calibration c = calibration(true);
        if (fault == 0)
            c.asLeft->records.removeLast();
        else if (fault == 1)
            c.certificateNumber.clear();
        else
            c.asLeft->records << c.asLeft->records.first();
        const CalibrationReport report(c, CalibrationDocument(document), kMadeAt);
        QVERIFY2(report.problem().contains(named), qPrintable(report.problem()));
        const QString pdf = path(QStringLiteral("refused"));
        QString error;
        QVERIFY(!report.writePdf(pdf, &error));
        QCOMPARE(error, report.problem());
        QVERIFY(!QFile::exists(pdf));
        // The record of an incomplete run is a record all the same.
        if (fault == 0)
            QVERIFY(CalibrationReport(c, CalibrationDocument::Record, kMadeAt).problem().isEmpty());
    }

    // The layout's check of its labels: a title wider than its column is
    // named with what it needs, one that fits is not.
    void labelCheck()
    {
        QPdfWriter writer(m_dir + QStringLiteral("/labels.pdf"));
        writer.setResolution(300);
        QPainter painter(&writer);
        ReportLayout layout(painter, writer, QStringLiteral("-"));
        ReportGrid g;
        g.header = {{QStringLiteral("Fits"), QStringLiteral("Uncharacteristically")}};
        g.rows = {{QStringLiteral("1"), QStringLiteral("2")}};
        g.widths = {0.5, 0.05};
        layout.startPass(true);
        layout.grid(g);
        layout.finishPass();
        QCOMPARE(layout.overflows().size(), 1);
        QVERIFY2(layout.overflows().first().startsWith(QStringLiteral("Uncharacteristically (needs")),
                 qPrintable(layout.overflows().first()));
    }

    // The chart of a zoned grade B gauge (3 % of span in the first quarter,
    // 2 % in the middle half) on 0-100 kPa: the limit line 1.5 times as far
    // from zero in the first quarter as in the middle, and the errors' line
    // at the 50 kPa point, +1 kPa, half way to the middle's limit of 2 kPa.
    void chartLimitsAndErrors()
    {
        GaugeUnderTest g;
        g.kind = GaugeKind::Digital;
        g.range = {0, 100, kKpa};
        g.resolution = 0.1;
        g.accuracy = *AccuracyClass::zonedGrade(QStringLiteral("B"));
        RunResult run;
        for (const double p : {0.0, 50.0, 100.0}) {
            ReadingResult r;
            r.step.direction = Direction::Up;
            r.point = p;
            r.error.value = p == 50 ? 1.0 : 0.0;
            run.readings << r;
        }
        QImage image(1200, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QColor runColor = channelColor(SeriesSet::Temperature);
        {
            QPainter painter(&image);
            drawErrorChart(painter, QRectF(0, 0, 1200, 800), g, {{QStringLiteral("run"), &run, runColor}}, 4.0);
        }
        const auto like = [&](int x, int y, const QColor &c) {
            const QColor p = image.pixelColor(x, y);
            return std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 40;
        };
        // The frame's top and bottom and the zero line between them: the
        // rows dark across most of the width.
        QList<int> longRows;
        for (int y = 0; y < image.height(); ++y) {
            int n = 0;
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y).lightness() < 190 ? 1 : 0;
            if (n > image.width() * 0.8 && (longRows.isEmpty() || longRows.last() != y - 1))
                longRows << y;
        }
        QCOMPARE(longRows.size(), 3);
        const int zero = longRows[1];
        // The rows of a colour in a column of the plot.
        const auto rowsOf = [&](int x, const QColor &c) {
            QList<int> ys;
            for (int y = longRows[0] + 1; y < longRows[2]; ++y) {
                if (like(x, y, c))
                    ys << y;
            }
            return ys;
        };
        // The plot's left and right: the zero line's ends.
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, zero).lightness() < 190) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        const auto columnAt = [&](double kpa) { return int(left + (right - left) * kpa / 100.0); };
        const QColor limit = errorChartLimitColor();
        const auto distance = [&](double kpa) {
            // The limit's dash-dot line may have a gap at one column: look at a few.
            for (int dx = 0; dx < 12; ++dx) {
                const QList<int> ys = rowsOf(columnAt(kpa) + dx, limit);
                if (!ys.isEmpty() && ys.first() < zero)
                    return double(zero - ys.first());
            }
            return -1.0;
        };
        const double outer = distance(12.5), middle = distance(37.5);
        QVERIFY2(outer > 0 && middle > 0, qPrintable(QStringLiteral("%1 %2").arg(outer).arg(middle)));
        QVERIFY2(std::fabs(outer / middle - 1.5) < 0.05, qPrintable(QString::number(outer / middle)));
        // The errors' dot at 50 kPa: half the middle's limit above zero.
        const QList<int> dot = rowsOf(columnAt(50), runColor);
        QVERIFY(!dot.isEmpty());
        const double centre = (dot.first() + dot.last()) / 2.0;
        QVERIFY2(std::fabs((zero - centre) / middle - 0.5) < 0.05,
                 qPrintable(QString::number((zero - centre) / middle)));
    }
};

QTEST_MAIN(TstCalibrationReport)
#include "tst_calibrationreport.moc"
