// The test report read back with poppler: its text (title, details,
// statistics, verdict, in Chinese, as real text), page 1 rendered and not
// blank, and a readings table of 21,428 rows continued over pages with the
// page count right; the chart's breaks at gaps and its axis between two
// readings.
#include "../testutil.h"

#include "archive/ReadingSeries.h"
#include "report/ChartDrawing.h"
#include "report/TestReport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

const QDateTime kStart(QDate(2024, 5, 1), QTime(8, 0));

// n readings a second apart: pressure falling 0.001 kPa a reading from 500,
// temperature 20.0 .. rising slowly, a 4-20 mA signal.
QList<Reading> readings(int n)
{
    QList<Reading> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.time = kStart.addSecs(i);
        r.pressure = 500 - 0.001 * i;
        r.unit = QStringLiteral("kPa");
        r.temperature = QString::number(20 + i / 10000.0, 'f', 2);
        r.signal = QString::number(4 + 16.0 * i / n, 'f', 3);
        r.signalUnit = QStringLiteral("mA");
        rows << r;
    }
    return rows;
}

struct Poppler
{
    int code = -1;
    QString out;
};

Poppler poppler(const QString &tool, const QStringList &args)
{
    const test::CliRun r = test::runProgram(QStringLiteral("/usr/bin/") + tool, args, 120000);
    return {r.code, r.out};
}

// "第 n 页 / 共 m 页" as pdftotext gives it (it may drop the narrow spaces).
QRegularExpression pageMark(int n, int m)
{
    return QRegularExpression(QStringLiteral("第\\s*%1\\s*页\\s*/\\s*共\\s*%2\\s*页").arg(n).arg(m));
}

} // namespace

class TstTestReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    ReportInput input(const SeriesSet &series, const QList<Reading> &rows)
    {
        ReportInput in;
        in.downloadId = 42;
        in.downloadTime = kStart.addSecs(7200);
        in.details.gaugeModel = QStringLiteral("KV3600-S");
        in.details.range = QStringLiteral("0~1MPa");
        in.details.site = QStringLiteral("东区3号阀");
        in.details.operatorName = QStringLiteral("张工");
        in.details.note = QStringLiteral("复检");
        in.series = &series;
        in.from = series.firstTime();
        in.to = series.lastTime();
        in.readings = &rows;
        in.madeAt = QDateTime(QDate(2024, 5, 2), QTime(9, 30, 15));
        return in;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")), "poppler-utils missing: run scripts/setup.sh");
    }

    // One page: details, statistics and the verdict as text; the chart drawn.
    void textAndPicture_data()
    {
        QTest::addColumn<double>("allowedKpa");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QRgb>("verdictColour");
        // 600 readings fall 0.599 kPa.
        QTest::newRow("held") << 0.6 << QStringLiteral("合格") << qRgb(0x10, 0x80, 0x20);
        QTest::newRow("leaked") << 0.5 << QStringLiteral("不合格") << qRgb(0xC0, 0x10, 0x10);
    }
    void textAndPicture()
    {
        QFETCH(double, allowedKpa);
        QFETCH(QString, verdict);
        QFETCH(QRgb, verdictColour);
        const QList<Reading> rows = readings(600);
        const SeriesSet series = seriesFromReadings(rows);
        ReportInput in = input(series, rows);
        ReportHold hold;
        hold.criterion.value = allowedKpa;
        hold.criterion.unit = 7; // kPa
        hold.span = {in.from, in.to, 0};
        hold.result = runHoldTest(series, hold.span, hold.criterion);
        QVERIFY(hold.result.ok);
        in.hold = hold;
        const QString pdf =
            m_dir.filePath(QStringLiteral("report-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())));
        QString error;
        QVERIFY2(TestReport(in).writePdf(pdf, &error), qPrintable(error));

        const Poppler text =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        const QString t = text.out;
        for (const QString &expected :
             {QStringLiteral("压力测试报告"), QStringLiteral("压力通信软件"), QStringLiteral("KV3600-S"),
              QStringLiteral("0~1MPa"), QStringLiteral("东区3号阀"), QStringLiteral("张工"), QStringLiteral("复检"),
              QStringLiteral("2024-05-01 10:00:00"), QStringLiteral("2024-05-01 08:00:00 至 2024-05-01 08:09:59"),
              QStringLiteral("最大值"), QStringLiteral("标准差"), QStringLiteral("压力 (kPa)"),
              QStringLiteral("电信号 (mA)"), QStringLiteral("保压测试"), QStringLiteral("0.599 kPa"),
              QStringLiteral("2024-05-02 09:30:15"), QStringLiteral("yltx ") + QLatin1String(YLTX_VERSION)})
            QVERIFY2(t.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + t));
        // The verdict right after its label (合格 is part of 不合格).
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("结论\\s+") + verdict + QStringLiteral("\\s+判据"))),
                 qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("500")) && t.contains(QStringLiteral("499.401")));
        QVERIFY2(t.contains(pageMark(1, 1)), qPrintable(t.right(200)));
        // The font is embedded.
        const Poppler fonts = poppler(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.out.contains(QStringLiteral("WenQuanYi")) && fonts.out.contains(QStringLiteral(" yes ")),
                 qPrintable(fonts.out));

        // Page 1 rendered: not blank, the pressure line drawn in its red and the verdict in its colour.
        const QString png = m_dir.filePath(QStringLiteral("page-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QCOMPARE(
            poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                 QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png})
                .code,
            0);
        QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        int ink = 0, red = 0, verdictInk = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.lightness() < 200)
                    ++ink;
                if (c.red() > 170 && c.green() < 90 && c.blue() < 90)
                    ++red;
                if (std::abs(c.red() - qRed(verdictColour)) < 40 && std::abs(c.green() - qGreen(verdictColour)) < 40 &&
                    std::abs(c.blue() - qBlue(verdictColour)) < 40)
                    ++verdictInk;
            }
        }
        QVERIFY2(ink > page.width() * page.height() / 50, qPrintable(QString::number(ink)));
        QVERIFY2(red > 100, qPrintable(QString::number(red)));
        QVERIFY2(verdictInk > 10, qPrintable(QString::number(verdictInk)));
    }

    // 21,428 readings: the table runs over the pages with its header on
    // each; every page says 第 n 页 / 共 m 页 with m the real page count.
    void readingsTableOverPages()
    {
        const int n = 21'428;
        const QList<Reading> rows = readings(n);
        const SeriesSet series = seriesFromReadings(rows);
        ReportInput in = input(series, rows);
        in.includeReadings = true;
        const QString pdf = m_dir.filePath(QStringLiteral("readings.pdf"));
        QString error;
        QVERIFY2(TestReport(in).writePdf(pdf, &error), qPrintable(error));

        const Poppler info = poppler(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out);
        QVERIFY2(m.hasMatch(), qPrintable(info.out));
        const int pages = m.captured(1).toInt();
        QVERIFY2(pages > 100, qPrintable(QString::number(pages)));

        const Poppler text =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QStringList pageTexts = text.out.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        int numbered = 0;
        QSet<int> rowsSeen;
        const QRegularExpression rowLine(QStringLiteral("^\\s*(\\d+)\\s+2024-05-01 (\\d\\d:\\d\\d:\\d\\d)\\s+"),
                                         QRegularExpression::MultilineOption);
        for (int p = 0; p < pages; ++p) {
            const QString &pt = pageTexts[p];
            QVERIFY2(pt.contains(pageMark(p + 1, pages)), qPrintable(pt.right(300)));
            if (p > 0)
                QVERIFY2(pt.contains(QStringLiteral("序号")) && pt.contains(QStringLiteral("温度 ℃")),
                         qPrintable(QString::number(p + 1)));
            auto it = rowLine.globalMatch(pt);
            while (it.hasNext()) {
                const auto rm = it.next();
                const int no = rm.captured(1).toInt();
                QVERIFY(!rowsSeen.contains(no));
                rowsSeen.insert(no);
                QCOMPARE(rm.captured(2), kStart.addSecs(no - 1).toString(QStringLiteral("HH:mm:ss")));
                ++numbered;
            }
        }
        // Every reading once, none lost between pages.
        QCOMPARE(numbered, n);
        QVERIFY(rowsSeen.contains(1) && rowsSeen.contains(n));
    }

    // The report's chart of a recording whose gauge was away for a minute
    // (seconds 20 to 79): no line crosses the middle of the gap, and the
    // line is there on both sides of it.
    void chartBreaksAtAGap()
    {
        QList<Reading> rows;
        for (int i = 0; i < 40; ++i) {
            Reading r;
            r.time = kStart.addSecs(i < 20 ? i : 60 + i);
            r.pressure = i < 20 ? 100 + i : 130 + i; // 100..119, then 150..169
            r.unit = QStringLiteral("kPa");
            rows << r;
        }
        const SeriesSet series = seriesFromReadings(rows);
        QImage image(1000, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ChartOptions options;
            options.unit = 4.0;
            drawSeriesChart(painter, QRectF(0, 0, 1000, 500), series, series.firstTime(), series.lastTime(), options);
        }
        const QColor line = channelColor(SeriesSet::Pressure);
        const auto lineIn = [&](int x0, int x1) {
            int n = 0;
            for (int x = x0; x < x1; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) +
                            std::abs(c.blue() - line.blue()) <
                        60)
                        ++n;
                }
            }
            return n;
        };
        QCOMPARE(lineIn(450, 550), 0); // the middle of the gap
        QVERIFY(lineIn(850, 950) > 0); // after it
    }

    // Zoomed in between two readings (100 kPa at 08:00:00, 104 kPa at
    // 08:01:00; the span 08:00:20 to 08:00:40 holds none), the chart's axis
    // takes the two neighbours, as the window's chart does: the line through
    // the span is drawn at its value (101.3 .. 102.7 kPa, the middle of the
    // plot), not lost above an axis of 0 .. 1.
    void chartBetweenTwoReadings()
    {
        QList<Reading> rows;
        for (int i = 0; i < 2; ++i) {
            Reading r;
            r.time = kStart.addSecs(60 * i);
            r.pressure = 100 + 4 * i;
            r.unit = QStringLiteral("kPa");
            rows << r;
        }
        const SeriesSet series = seriesFromReadings(rows);
        QImage image(1000, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ChartOptions options;
            options.unit = 4.0;
            drawSeriesChart(painter, QRectF(0, 0, 1000, 500), series, series.firstTime() + 20000,
                            series.firstTime() + 40000, options);
        }
        const QColor line = channelColor(SeriesSet::Pressure);
        // Below the legend (whose entry has a piece of the line's colour too).
        int inMiddle = 0, elsewhere = 0;
        for (int y = 60; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) +
                        std::abs(c.blue() - line.blue()) >=
                    60)
                    continue;
                ++(y >= 120 && y < 380 ? inMiddle : elsewhere);
            }
        }
        QVERIFY2(inMiddle > 500 && elsewhere == 0,
                 qPrintable(QStringLiteral("%1 line pixels in the middle, %2 elsewhere").arg(inMiddle).arg(elsewhere)));
    }
};

QTEST_MAIN(TstTestReport)
#include "tst_testreport.moc"
