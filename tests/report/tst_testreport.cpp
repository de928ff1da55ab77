// The test report read back with poppler: its text (title, details,
// statistics, verdict, in Chinese, as real text), page 1 rendered and not
// blank, and a readings table of 21,428 rows continued over pages with the
// page count right; the chart's breaks at gaps and its axis between two
// readings; a text fitted to its width; and the report walk: reports of
// downloads of every kind in Chinese and English, every text drawn kept to
// its box and clear of every other, read back from the PDF with the chart
// of the analysed span under the whole download's strip.
#include "../testutil.h"

#include "archive/ReadingSeries.h"
#include "base/Language.h"
#include "report/ChartDrawing.h"
#include "report/PageText.h"
#include "report/TestReport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

// Makes synthetic readings from a fixed start time, turns them into a SeriesSet and has TestReport
// write a PDF, which separate command line tools then take apart. One test checks a single page
// with a hold verdict, as text and as pixels; the other follows a long readings table from page to
// page. Both get their ReportInput from input() and add only what they need. Since the times and
// values follow from the row index, the expected texts can be worked out by hand.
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
    // Starts at -1 so that a value nobody filled in is not mistaken for exit code 0, success.
    int code = -1;
    QString out;
};

// Uses the full path under /usr/bin, the same place initTestCase checks, and does not depend on
// PATH.
Poppler poppler(const QString &tool, const QStringList &args)
{
    const test::CliRun r = test::runProgram(QStringLiteral("/usr/bin/") + tool, args, 120000);
    return {r.code, r.out};
}

// "第 n 页 / 共 m 页" as pdftotext gives it (it may drop the narrow spaces).
QRegularExpression pageMark(int n, int m)
{
    // The spaces are optional at every joint. The characters around the numbers bound them, so the
    // mark for page 1 does not match page 11.
    return QRegularExpression(QStringLiteral("第\\s*%1\\s*页\\s*/\\s*共\\s*%2\\s*页").arg(n).arg(m));
}

// A report's hold test in the walk: none, one that passed, one that failed,
// one that could not be judged.
enum class WalkHold
{
    None,
    Passed,
    Failed,
    Undecided
};

// The span a walk's report analyses: 08:30 to 09:00 of the two hours, one
// minute (09:10 to 09:11), or the whole download.
enum class WalkSpan
{
    HalfHour,
    Minute,
    Whole
};

// Two hours of readings 15 s apart from 08:00, pressure falling a quarter
// of a unit a reading from 500 (so 470 at 08:30, 440 at 09:00, 380.25 at
// the last), in kPa or as many thousandths of it in MPa; a temperature
// and a 4-20 mA signal when asked for.
QList<Reading> walkReadings(bool mpa, bool signal, bool temperature)
{
    QList<Reading> rows;
    for (int i = 0; i < 480; ++i) {
        Reading r;
        r.time = kStart.addSecs(15 * i);
        r.pressure = (500 - 0.25 * i) / (mpa ? 1000 : 1);
        r.unit = mpa ? QStringLiteral("MPa") : QStringLiteral("kPa");
        if (temperature)
            r.temperature = QString::number(18 + i / 100.0, 'f', 2);
        if (signal) {
            r.signal = QString::number(4 + 16.0 * i / 480, 'f', 3);
            r.signalUnit = QStringLiteral("mA");
        }
        rows << r;
    }
    return rows;
}

double wallMs(const QDateTime &t)
{
    return double(QDateTime(t.date(), t.time(), Qt::UTC).toMSecsSinceEpoch());
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

// What is wrong with the texts drawn on pages of `page`'s size: a text whose
// lines leave its box, a box off the page, two texts on a page closer than
// a fifth of a millimetre (touching or overlapping).
QStringList textProblems(const QList<DrawnText> &texts, const QRectF &page, double pxPerMm)
{
    QStringList problems;
    const double slack = 0.02 * pxPerMm; // a layout's rounding
    const double half = 0.1 * pxPerMm;
    const auto shown = [](const QString &text) {
        const QString line = QString(text).replace(u'\n', u'|');
        return line.size() > 60 ? line.left(60) + QStringLiteral("…") : line;
    };
    const auto name = [&](const DrawnText &t) {
        return QStringLiteral("page %1 \"%2\"").arg(t.page).arg(shown(t.text));
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const DrawnText &t = texts[i];
        const QRectF room = t.box.adjusted(-slack, -slack, slack, slack);
        if (t.lines.left() < room.left() || t.lines.right() > room.right() || t.lines.top() < room.top() ||
            t.lines.bottom() > room.bottom())
            problems
                << QStringLiteral("%1 needs %2 but its box is %3").arg(name(t), rectText(t.lines), rectText(t.box));
        if (!page.contains(t.box))
            problems << QStringLiteral("%1 has its box %2 off the page").arg(name(t), rectText(t.box));
        const QRectF around = t.lines.adjusted(-half, -half, half, half);
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const DrawnText &u = texts[j];
            if (u.page == t.page && around.intersects(u.lines.adjusted(-half, -half, half, half)))
                problems << QStringLiteral("%1 %2 touches \"%3\" %4")
                                .arg(name(t), rectText(t.lines), shown(u.text), rectText(u.lines));
        }
    }
    return problems;
}

QString withoutSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// A report of the walk: its language, readings and sections.
struct WalkCase
{
    bool english;
    bool mpa;
    bool signal;
    bool temperature;
    WalkHold hold;
    bool table;
    WalkSpan span;

    QString inLanguage(const char *zh, const char *en) const
    {
        return english ? QString::fromUtf8(en) : QString::fromUtf8(zh);
    }
};

// The walk's report input: the span, the hold test over it, the readings
// table, and details long enough to wrap when asked for.
ReportInput walkInput(ReportInput in, const WalkCase &c, bool longTexts)
{
    if (longTexts) {
        in.details.gaugeModel = QStringLiteral("KV3600-S/HighRange-Extended");
        in.details.range = QStringLiteral("0～1600 kPa");
        in.details.site = QStringLiteral("东区 3 号阀门组 A 线压力变送器前端取压点（靠近泵房北墙）");
        in.details.operatorName = QStringLiteral("张工程师 / Zhang Wei, Commissioning");
        in.details.kind = QStringLiteral("实时记录");
        in.details.note = QStringLiteral("复检：更换密封件后重新保压。") +
                          QStringLiteral("Retest after the seals were replaced; the line was held at the test "
                                         "pressure with the block valves closed and the vent plugged. ")
                              .repeated(3);
    }
    if (c.span == WalkSpan::HalfHour) {
        in.from = wallMs(kStart.addSecs(1800));
        in.to = wallMs(kStart.addSecs(3600));
    } else if (c.span == WalkSpan::Minute) {
        in.from = wallMs(kStart.addSecs(4200));
        in.to = wallMs(kStart.addSecs(4260));
    }
    in.includeReadings = c.table;
    if (c.hold != WalkHold::None) {
        ReportHold h;
        h.criterion.value = c.hold == WalkHold::Failed ? 0.1 : 500;
        h.criterion.unit = 7; // kPa
        // Undecided: the settling time takes the whole span.
        h.span = {in.from, in.to, (in.to - in.from) / (c.hold == WalkHold::Undecided ? 1 : 4)};
        h.result = runHoldTest(*in.series, h.span, h.criterion);
        in.hold = h;
    }
    return in;
}

// The texts drawn that pdftotext does not find on their pages (spaces
// aside: a wrapped text is read back a line at a time).
QStringList missingOnPages(const QString &pdf, const QList<DrawnText> &texts)
{
    const Poppler raw = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (raw.code != 0)
        return {QStringLiteral("pdftotext exited with %1").arg(raw.code)};
    QStringList pageTexts;
    for (const QString &p : raw.out.split(u'\f', Qt::SkipEmptyParts))
        pageTexts << withoutSpaces(p);
    QStringList missing;
    for (const DrawnText &t : texts) {
        if (t.page > pageTexts.size() || !pageTexts[t.page - 1].contains(withoutSpaces(t.text)))
            missing << QStringLiteral("page %1: %2").arg(t.page).arg(t.text);
    }
    return missing;
}

// What a reader must find in the walk's report: the labels in its language,
// the span's first and last pressure (falling from 500 by a quarter a
// reading), the strip's caption and note, the quantities and the sections
// it has.
QStringList expectedTexts(const WalkCase &c)
{
    const auto p = [&](double kpa) { return QString::number(c.mpa ? kpa / 1000 : kpa, 'g', 7); };
    const QString first = c.span == WalkSpan::HalfHour ? p(470) : c.span == WalkSpan::Minute ? p(430) : p(500);
    const QString last = c.span == WalkSpan::HalfHour ? p(440) : c.span == WalkSpan::Minute ? p(429) : p(380.25);
    QStringList expected = {
        c.inLanguage("压力测试报告", "Pressure test report"),
        c.inLanguage("分析时段", "Analysed span"),
        c.inLanguage("统计", "Statistics"),
        c.inLanguage("压力 (", "Pressure (") + (c.mpa ? QStringLiteral("MPa)") : QStringLiteral("kPa)")),
        first,
        last,
        c.inLanguage("全部读数：2024-05-01 08:00:00 至 09:59:45", "Whole download: 2024-05-01 08:00:00 to 09:59:45"),
        c.span == WalkSpan::Whole ? c.inLanguage("分析时段为全部读数", "The analysed span is the whole download")
                                  : c.inLanguage("框内为分析时段", "The frame marks the analysed span")};
    if (c.signal)
        expected << c.inLanguage("电信号 (mA)", "Signal (mA)");
    if (c.temperature)
        expected << c.inLanguage("温度 (°C)", "Temperature (°C)");
    if (c.hold == WalkHold::Passed || c.hold == WalkHold::Failed) {
        expected << c.inLanguage("保压测试", "Pressure hold test") << c.inLanguage("压降速率", "Drop rate")
                 << (c.hold == WalkHold::Passed ? c.inLanguage("合格", "Pass") : c.inLanguage("不合格", "Fail"));
        if (c.temperature)
            expected << c.inLanguage("温度变化", "Temperature change");
    }
    if (c.hold == WalkHold::Undecided)
        expected << c.inLanguage("无法判定", "Cannot evaluate");
    if (c.table)
        expected << c.inLanguage("读数（", "Readings (") << c.inLanguage("温度 ℃", "Temp. ℃");
    return expected;
}

// The whole download's strip on a rendered page: from its top left to its
// top right (image pixels), times first to last across it.
struct StripProbe
{
    const QImage &image;
    QPointF topLeft;
    QPointF topRight;
    double first;
    double last;

    // Whether the strip is veiled (light grey, not white) at time t, in a
    // band just under its top edge, the line's coloured pixels aside.
    bool veiledAt(double t) const
    {
        const double x = topLeft.x() + (t - first) / (last - first) * (topRight.x() - topLeft.x());
        int grey = 0, all = 0;
        for (int dx = -2; dx <= 2; ++dx) {
            for (int y = int(topLeft.y()) + 3; y < int(topLeft.y()) + 12; ++y) {
                const QColor c = image.pixelColor(int(x) + dx, y);
                if (c.red() != c.green() || c.green() != c.blue())
                    continue;
                ++all;
                grey += c.lightness() > 200 && c.lightness() < 240 ? 1 : 0;
            }
        }
        return all > 0 && grey * 2 > all;
    }
};

} // namespace

class TstTestReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The result keeps the addresses of series and rows, not copies. Both must be named objects
    // that live until writePdf has returned; a temporary would bind to these parameters and be
    // gone too early.
    ReportInput input(const SeriesSet &series, const QList<Reading> &rows)
    {
        ReportInput in;
        in.downloadId = 42;
        // 7200 seconds after 08:00 is 10:00:00, which the text check expects.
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
        // A fixed time of making instead of the current one, so that the printed text can be
        // compared.
        in.madeAt = QDateTime(QDate(2024, 5, 2), QTime(9, 30, 15));
        return in;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")), "poppler-utils missing: run scripts/setup.sh");
    }
    // Back to Chinese after a test that switched to English.
    void cleanup() { applyLanguage(UiLanguage::Chinese); }

    // One page: details, statistics and the verdict as text; the chart drawn.
    void textAndPicture_data()
    {
        // The two limits lie on either side of the same pressure fall, so only the criterion
        // changes the verdict and its colour.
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
        // The hold test runs on the same series and the same span as the report, and its result
        // goes into the input with the criterion it was judged by.
        hold.result = runHoldTest(series, hold.span, hold.criterion);
        QVERIFY(hold.result.ok);
        in.hold = hold;
        const QString pdf =
            m_dir.filePath(QStringLiteral("report-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())));
        QString error;
        QVERIFY2(TestReport(in).writePdf(pdf, &error), qPrintable(error));

        // The final - sends the text to standard output. With -layout the text keeps its place on
        // the page, which the search for a label followed by its value relies on.
        const Poppler text =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        const QString t = text.out;
        // The end time 08:09:59 is 599 seconds after the start, because 600 readings span 599
        // intervals.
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
        // The font name is searched for as a part of the line, as an embedded subset carries a
        // prefix before its name.
        QVERIFY2(fonts.out.contains(QStringLiteral("WenQuanYi")) && fonts.out.contains(QStringLiteral(" yes ")),
                 qPrintable(fonts.out));

        // Page 1 rendered: not blank, the pressure line drawn in its red and the verdict in its colour.
        const QString png = m_dir.filePath(QStringLiteral("page-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        // With -singlefile the tool adds only .png to the given name and no page number, so the
        // picture can be opened under a known name below.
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
                // A tolerance of just under 40 per channel admits blended edge pixels: for the
                // green 16, 128, 32 it takes red up to 55, green 89 to 167 and blue up to 71.
                if (std::abs(c.red() - qRed(verdictColour)) < 40 && std::abs(c.green() - qGreen(verdictColour)) < 40 &&
                    std::abs(c.blue() - qBlue(verdictColour)) < 40)
                    ++verdictInk;
            }
        }
        // More than a fiftieth of the pixels, 2 percent, must be darker than the background.
        QVERIFY2(ink > page.width() * page.height() / 50, qPrintable(QString::number(ink)));
        QVERIFY2(red > 100, qPrintable(QString::number(red)));
        // The verdict is a few small characters at 60 dpi, so its minimum is far lower than that
        // of the line.
        QVERIFY2(verdictInk > 10, qPrintable(QString::number(verdictInk)));
    }

    // 21,428 readings: the table runs over the pages with its header on
    // each; every page says 第 n 页 / 共 m 页 with m the real page count.
    void readingsTableOverPages()
    {
        // At one reading a second the last one falls at 13:57:07, still on the start day; the row
        // pattern below relies on that fixed date.
        const int n = 21'428;
        const QList<Reading> rows = readings(n);
        const SeriesSet series = seriesFromReadings(rows);
        ReportInput in = input(series, rows);
        in.includeReadings = true;
        const QString pdf = m_dir.filePath(QStringLiteral("readings.pdf"));
        QString error;
        QVERIFY2(TestReport(in).writePdf(pdf, &error), qPrintable(error));

        // The page count is taken from the PDF itself, so the total printed on the pages is
        // checked against an independent number.
        const Poppler info = poppler(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out);
        QVERIFY2(m.hasMatch(), qPrintable(info.out));
        const int pages = m.captured(1).toInt();
        QVERIFY2(pages > 100, qPrintable(QString::number(pages)));

        const Poppler text =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // pdftotext ends each page with a form feed; skipping empty parts drops the piece after
        // the last one, which would count as an extra page.
        const QStringList pageTexts = text.out.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        int numbered = 0;
        QSet<int> rowsSeen;
        // Matches a row number followed by date and time at the start of a line. Without the
        // multiline option ^ would match only at the start of the page, and at most one row would
        // be found.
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
                // Row numbers start at 1 and the readings at second 0, hence no - 1: row 61 must
                // show 08:01:00. This ties each number to its own reading.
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

    // A text fitted to a width: on one line when it fits, over lines when
    // it does not, smaller (never below the smallest) when one word is
    // wider, wrapped anywhere when even that is not enough; a text kept to
    // one line only smaller. Whatever comes back fits the width.
    void fitsItsWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("widthOfText"); // the width, as a part of the text's on one line
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("anywhere");
        QTest::newRow("fits") << QStringLiteral("Temperature change") << 1.2 << false << false << false << false;
        QTest::newRow("wraps at a space")
            << QStringLiteral("Rate of change (per minute)") << 0.6 << false << true << false << false;
        QTest::newRow("a word a little wider")
            << QStringLiteral("Temperature") << 0.9 << false << false << true << false;
        QTest::newRow("a word far wider")
            << QStringLiteral("Temperaturechange") << 0.4 << false << false << true << true;
        QTest::newRow("one line, smaller")
            << QStringLiteral("Temperature change") << 0.9 << true << false << true << false;
        QTest::newRow("one line, at the smallest")
            << QStringLiteral("温度变化") << 0.5 << true << false << true << false;
    }
    void fitsItsWidth()
    {
        QFETCH(QString, text);
        QFETCH(double, widthOfText);
        QFETCH(bool, oneLine);
        QFETCH(bool, wrapped);
        QFETCH(bool, smaller);
        QFETCH(bool, anywhere);
        QImage device(10, 10, QImage::Format_RGB32);
        device.setDotsPerMeterX(11811); // 300 dpi
        device.setDotsPerMeterY(11811);
        QFont font(QStringLiteral("WenQuanYi Zen Hei"));
        font.setPointSizeF(9);
        const QFontMetricsF fm(font, &device);
        const double width = fm.horizontalAdvance(text) * widthOfText;
        const FittedText fitted =
            fitText(text, font, width, Qt::AlignLeft, &device, oneLine ? TextFit::OneLine : TextFit::Wrap);
        QCOMPARE(bool(fitted.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)), wrapped || anywhere);
        QCOMPARE(bool(fitted.flags & Qt::TextWrapAnywhere), anywhere);
        QCOMPARE(fitted.font.pointSizeF() < 9, smaller);
        QVERIFY2(fitted.font.pointSizeF() >= 9 * kSmallestTextScale - 1e-9,
                 qPrintable(QString::number(fitted.font.pointSizeF())));
        const QFontMetricsF fitFm(fitted.font, &device);
        const QRectF lines = fitFm.boundingRect(QRectF(0, 0, width, 1e6), fitted.flags, text);
        QCOMPARE(lines.height(), fitted.height);
        if (oneLine && fitted.font.pointSizeF() - 0.25 < 9 * kSmallestTextScale && lines.width() > width)
            return; // at the smallest and still wider: left so, the report walk finds it
        QVERIFY2(lines.width() <= width, qPrintable(QStringLiteral("%1 > %2").arg(lines.width()).arg(width)));
        QCOMPARE(lines.height() > fitFm.height() * 1.5, wrapped || anywhere);
    }

    // The report walk: the report of a download with and without signal
    // and temperature, with no hold test, a passed, a failed and an
    // undecided one, with and without its readings table, over half an
    // hour, a minute or the whole download, in Chinese and English. Every
    // text drawn lies inside its box and on the page and touches no other;
    // poppler reads back each of them on its page, the labels and figures;
    // the chart's time labels lie in the analysed span; the strip of the
    // whole download is veiled outside the span and clear inside it.
    void reportWalk_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("mpa");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<bool>("temperature");
        QTest::addColumn<int>("hold");
        QTest::addColumn<bool>("table");
        QTest::addColumn<int>("span");
        QTest::addColumn<bool>("longTexts");
        const struct
        {
            const char *name;
            bool mpa, signal, temperature;
            WalkHold hold;
            bool table;
            WalkSpan span;
            bool longTexts;
        } cases[] = {
            {"signal and temperature, passed, readings, half an hour", false, true, true, WalkHold::Passed, true,
             WalkSpan::HalfHour, true},
            {"pressure only, failed, whole download", true, false, false, WalkHold::Failed, false, WalkSpan::Whole,
             false},
            {"temperature, undecided, readings, whole download", false, false, true, WalkHold::Undecided, true,
             WalkSpan::Whole, true},
            {"signal, no hold test, a minute", false, true, false, WalkHold::None, false, WalkSpan::Minute, false},
            {"signal and temperature in MPa, failed, a minute", true, true, true, WalkHold::Failed, false,
             WalkSpan::Minute, true},
        };
        for (const bool english : {false, true}) {
            for (const auto &c : cases)
                QTest::addRow("%s, %s", english ? "en" : "zh", c.name)
                    << english << c.mpa << c.signal << c.temperature << int(c.hold) << c.table << int(c.span)
                    << c.longTexts;
        }
    }
    void reportWalk()
    {
        QFETCH(bool, english);
        QFETCH(bool, mpa);
        QFETCH(bool, signal);
        QFETCH(bool, temperature);
        QFETCH(int, hold);
        QFETCH(bool, table);
        QFETCH(int, span);
        QFETCH(bool, longTexts);
        QVERIFY(applyLanguage(english ? UiLanguage::English : UiLanguage::Chinese));
        const WalkCase c{english, mpa, signal, temperature, WalkHold(hold), table, WalkSpan(span)};
        const QList<Reading> rows = walkReadings(mpa, signal, temperature);
        const SeriesSet series = seriesFromReadings(rows);
        const ReportInput in = walkInput(input(series, rows), c, longTexts);
        if (in.hold)
            QCOMPARE(in.hold->result.ok, c.hold != WalkHold::Undecided);
        TextRecorder recorder;
        TestReport report(in);
        report.setRecorder(&recorder);
        const QString pdf = m_dir.filePath(
            QStringLiteral("walk-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())).replace(u' ', u'_'));
        QString error;
        QVERIFY2(report.writePdf(pdf, &error), qPrintable(error));
        const QList<DrawnText> &texts = recorder.texts();
        QVERIFY(texts.size() > 50);

        // Every text inside its box and the page, none touching another.
        const QPageLayout page = TestReport::pdfPageLayout();
        const double pxPerMm = TestReport::kPdfResolution / 25.4;
        const QRectF area(QPointF(0, 0), QSizeF(page.paintRectPixels(TestReport::kPdfResolution).size()));
        const QStringList problems = textProblems(texts, area, pxPerMm);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 12).join(u'\n')));

        // Each text read back on its page; the labels and figures as a reader finds them.
        const QStringList missing = missingOnPages(pdf, texts);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.mid(0, 12).join(u'\n')));
        const Poppler layoutText =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QString t = layoutText.out;
        for (const QString &e : expectedTexts(c))
            QVERIFY2(t.contains(e), qPrintable(e + QStringLiteral(" missing in:\n") + t.left(4000)));
        const QString wholeNote = c.inLanguage("分析时段为全部读数", "The analysed span is the whole download");
        if (c.span != WalkSpan::Whole)
            QVERIFY2(!t.contains(wholeNote), qPrintable(t));

        // The chart's time labels: in the span analysed, not the whole download.
        int chartPage = 0;
        QRectF caption, frameNote;
        for (const DrawnText &d : texts) {
            if (d.text.startsWith(c.inLanguage("全部读数：", "Whole download: "))) {
                chartPage = d.page;
                caption = d.box;
            } else if (d.text == c.inLanguage("框内为分析时段", "The frame marks the analysed span") ||
                       d.text == wholeNote) {
                frameNote = d.box;
            }
        }
        QVERIFY(chartPage > 0 && !frameNote.isNull());
        QList<double> tickTimes;
        for (const DrawnText &d : texts) {
            const QTime at =
                QTime::fromString(d.text, d.text.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
            if (d.page == chartPage && at.isValid())
                tickTimes << wallMs(QDateTime(kStart.date(), at));
        }
        QVERIFY2(tickTimes.size() >= 3, qPrintable(QString::number(tickTimes.size())));
        for (double at : tickTimes)
            QVERIFY2(at >= in.from && at <= in.to, qPrintable(formatWallClock(at)));

        // The strip of the whole download (from the caption's left to the
        // note's right, under them): veiled outside the span, clear within.
        const QString png = m_dir.filePath(QStringLiteral("walk-page"));
        QCOMPARE(
            poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                 QStringLiteral("-f"), QString::number(chartPage), QStringLiteral("-l"),
                                                 QString::number(chartPage), QStringLiteral("-singlefile"), pdf, png})
                .code,
            0);
        const QImage image(png + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        const QMarginsF margins = page.margins(QPageLayout::Millimeter);
        const auto toImage = [&](QPointF at) {
            return QPointF((at.x() / pxPerMm + margins.left()) * 80 / 25.4,
                           (at.y() / pxPerMm + margins.top()) * 80 / 25.4);
        };
        const StripProbe strip{image, toImage(caption.bottomLeft()), toImage(frameNote.bottomRight()),
                               series.firstTime(), series.lastTime()};
        if (c.span == WalkSpan::Whole) {
            for (const double part : {0.1, 0.5, 0.9})
                QVERIFY(!strip.veiledAt(series.firstTime() + (series.lastTime() - series.firstTime()) * part));
        } else {
            QVERIFY(strip.veiledAt((series.firstTime() + in.from) / 2));
            QVERIFY(strip.veiledAt((in.to + series.lastTime()) / 2));
            if (c.span == WalkSpan::HalfHour)
                QVERIFY(!strip.veiledAt((in.from + in.to) / 2));
        }
    }
};

// Drawing text with fonts needs a QGuiApplication, so the guiless main would not do here.
QTEST_MAIN(TstTestReport)
#include "tst_testreport.moc"
