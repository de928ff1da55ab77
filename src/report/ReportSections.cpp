// The test report's sections (see ReportSections.h), each drawn on the
// shared page layout.
#include "report/ReportSections.h"

#include "archive/ReadingSeries.h"
#include "base/Version.h"
#include "report/ChartDrawing.h"
#include "report/ReportLayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace yltx {

namespace {

QString orDash(const QString &s)
{
    return s.trimmed().isEmpty() ? QStringLiteral("—") : s;
}

QString minutesText(double ms)
{
    return QString::number(ms / 60000.0, 'g', 6) + QStringLiteral(" min");
}

} // namespace

void drawReportTitle(ReportLayout &layout, const QString &text)
{
    const QRectF &body = layout.body();
    const QFont title = ReportLayout::font(18, true);
    const double th = QFontMetricsF(title, &layout.device()).height() * 1.4;
    layout.setFont(title);
    layout.setPen(Qt::black);
    layout.text(QRectF(body.left(), layout.y(), body.width(), th), Qt::AlignCenter,
                text.isEmpty() ? QCoreApplication::translate("yltx::TestReport", "压力测试报告") : text);
    layout.advance(th);
    const QFont small = ReportLayout::font(8.5);
    const double sh = QFontMetricsF(small, &layout.device()).height() * 1.3;
    layout.setFont(small);
    layout.setPen(QColor(0x40, 0x40, 0x40));
    layout.text(QRectF(body.left(), layout.y(), body.width(), sh), Qt::AlignCenter,
                QStringLiteral("%1  yltx %2")
                    .arg(QCoreApplication::translate("yltx::MainWindow", kAppTitle), QString::fromUtf8(kFileVersion)));
    layout.advance(sh + layout.mm(3));
}

namespace {

// The details as rows of label, value, label, value; a row with one pair
// (the third field empty) takes the whole width.
QList<QStringList> detailRows(const ReportInput &in)
{
    QList<QStringList> details = {
        {QCoreApplication::translate("yltx::TestReport", "仪表型号"), orDash(in.details.gaugeModel),
         QCoreApplication::translate("yltx::TestReport", "量程"), orDash(in.details.range)},
        {QCoreApplication::translate("yltx::TestReport", "下载时间"),
         in.downloadTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
         QCoreApplication::translate("yltx::TestReport", "下载编号"), QString::number(in.downloadId)},
    };
    if (!in.details.site.isEmpty() || !in.details.operatorName.isEmpty())
        details.append({QCoreApplication::translate("yltx::TestReport", "位置/标签"), orDash(in.details.site),
                        QCoreApplication::translate("yltx::TestReport", "操作员"), orDash(in.details.operatorName)});
    if (!in.details.kind.isEmpty())
        details.append(
            {QCoreApplication::translate("yltx::TestReport", "数据来源"), in.details.kind, QString(), QString()});
    if (!in.details.note.isEmpty())
        details.append(
            {QCoreApplication::translate("yltx::TestReport", "备注"), in.details.note, QString(), QString()});
    details.append({QCoreApplication::translate("yltx::TestReport", "分析时段"),
                    QCoreApplication::translate("yltx::TestReport", "%1 至 %2")
                        .arg(formatWallClock(in.from), formatWallClock(in.to)),
                    QString(), QString()});
    return details;
}

} // namespace

void drawReportDetails(ReportLayout &layout, const ReportInput &in)
{
    const QRectF &body = layout.body();
    const QFont f = ReportLayout::font(9);
    const QFont fb = ReportLayout::font(9, true);
    const double lineH = QFontMetricsF(f, &layout.device()).height();
    const double pad = (lineH * 1.45 - lineH) / 2;
    const double half = body.width() / 2;
    const double gap = layout.mm(3);
    const QList<QStringList> rows = detailRows(in);
    // The label column as wide as the widest label, within a part of a half.
    double widest = 0;
    for (const QStringList &row : rows)
        widest = std::max({widest, layout.textWidth(row[0], fb), layout.textWidth(row[2], fb)});
    const double lw = std::clamp(widest + gap, layout.mm(24), half * 0.45);
    for (const QStringList &row : rows) {
        // A wide row (a note) takes the whole width; any text wraps over as
        // many lines as it needs.
        const int pairs = row[2].isEmpty() ? 1 : 2;
        const double valueW = (pairs == 1 ? body.width() : half - gap) - lw;
        QList<FittedText> texts;
        double rh = 0;
        for (int k = 0; k < pairs; ++k) {
            texts << layout.fit(row[2 * k], fb, lw - gap, Qt::AlignLeft | Qt::AlignTop)
                  << layout.fit(row[2 * k + 1], f, valueW, Qt::AlignLeft | Qt::AlignTop);
            rh = std::max({rh, texts[2 * k].height, texts[2 * k + 1].height});
        }
        rh += 2 * pad;
        layout.ensure(rh);
        layout.setPen(Qt::black);
        for (int k = 0; k < pairs; ++k) {
            const double x = body.left() + k * half;
            layout.setFont(texts[2 * k].font);
            layout.text(QRectF(x, layout.y() + pad, lw - gap, rh - 2 * pad), texts[2 * k].flags, row[2 * k]);
            layout.setFont(texts[2 * k + 1].font);
            layout.text(QRectF(x + lw, layout.y() + pad, valueW, rh - 2 * pad), texts[2 * k + 1].flags, row[2 * k + 1]);
        }
        layout.advance(rh);
    }
    layout.advance(layout.mm(2));
}

namespace {

// The statistics as a table: a title row, then one row per figure with a
// column per quantity present (just the count of none when none is).
QList<QStringList> statisticsRows(const SpanStats &stats, qsizetype *columns)
{
    QList<int> present;
    QStringList head{QCoreApplication::translate("yltx::TestReport", "项目")};
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        if (!stats.present[c])
            continue;
        present << c;
        head << (stats.units[c].isEmpty() ? stats.names[c]
                                          : QStringLiteral("%1 (%2)").arg(stats.names[c], stats.units[c]));
    }
    *columns = present.size();
    if (present.isEmpty())
        return {{QCoreApplication::translate("yltx::TestReport", "项目")},
                {QCoreApplication::translate("yltx::TestReport", "个数"), QStringLiteral("0")}};
    QList<QStringList> rows{head};
    const QList<StatLine> lines = statLines(stats);
    const auto figure = [&](int c, const QString &key) -> const StatLine * {
        static const char *const kKeys[] = {"pressure", "temperature", "signal"};
        for (const StatLine &l : lines) {
            if (l.channelKey == QLatin1String(kKeys[c]) && l.key == key)
                return &l;
        }
        return nullptr;
    };
    const QList<std::pair<QString, QString>> order = {
        {QStringLiteral("count"), QCoreApplication::translate("yltx::TestReport", "个数")},
        {QStringLiteral("first"), QCoreApplication::translate("yltx::TestReport", "起始值")},
        {QStringLiteral("last"), QCoreApplication::translate("yltx::TestReport", "结束值")},
        {QStringLiteral("min"), QCoreApplication::translate("yltx::TestReport", "最小值")},
        {QStringLiteral("min@"), QCoreApplication::translate("yltx::TestReport", "最小值时间")},
        {QStringLiteral("max"), QCoreApplication::translate("yltx::TestReport", "最大值")},
        {QStringLiteral("max@"), QCoreApplication::translate("yltx::TestReport", "最大值时间")},
        {QStringLiteral("mean"), QCoreApplication::translate("yltx::TestReport", "平均值")},
        {QStringLiteral("stddev"), QCoreApplication::translate("yltx::TestReport", "标准差")},
        {QStringLiteral("change"), QCoreApplication::translate("yltx::TestReport", "总变化")},
        {QStringLiteral("rate_per_min"), QCoreApplication::translate("yltx::TestReport", "变化率（每分钟）")},
        {QStringLiteral("rate_per_hour"), QCoreApplication::translate("yltx::TestReport", "变化率（每小时）")},
    };
    for (const auto &[key, label] : order) {
        QStringList row{label};
        for (int c : present) {
            const bool at = key.endsWith(u'@');
            const StatLine *l = figure(c, at ? key.chopped(1) : key);
            row << (!l ? QString() : at ? formatWallClock(l->time) : l->value);
        }
        rows << row;
    }
    return rows;
}

} // namespace

void drawReportStatistics(ReportLayout &layout, const SpanStats &stats)
{
    layout.heading(QCoreApplication::translate("yltx::TestReport", "统计"));
    qsizetype columns = 0;
    const QList<QStringList> rows = statisticsRows(stats, &columns);
    QList<double> widths{0.28};
    for (qsizetype k = 0; k < columns; ++k)
        widths << 0.72 / double(columns);
    layout.table(rows, columns == 0 ? QList<double>{0.28, 0.72} : widths, true);
}

void drawReportHoldTest(ReportLayout &layout, const ReportHold &h)
{
    const HoldResult &r = h.result;
    layout.heading(QCoreApplication::translate("yltx::TestReport", "保压测试"));
    const QString u = r.unit;
    const QString criterion = QCoreApplication::translate("yltx::TestReport", "允许压降 ") + h.criterion.describe() +
                              (h.criterion.name.isEmpty() ? QString() : QStringLiteral("（%1）").arg(h.criterion.name));
    QList<QStringList> hold;
    QHash<int, QColor> colors;
    // The end's date only when it differs from the start's.
    const QString startText = formatWallClock(h.span.start);
    const QString endText = formatWallClock(h.span.end);
    const QString spanText = QCoreApplication::translate("yltx::TestReport", "%1 至 %2")
                                 .arg(startText, endText.left(10) == startText.left(10) ? endText.mid(11) : endText);
    if (r.ok) {
        const HoldFigureTexts f = holdFigureTexts(r);
        hold << QStringList{QCoreApplication::translate("yltx::TestReport", "结论"), r.verdictText(),
                            QCoreApplication::translate("yltx::TestReport", "判据"), criterion}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "保压时段"), spanText,
                            QCoreApplication::translate("yltx::TestReport", "稳定时间"),
                            minutesText(h.span.stabiliseMs)}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "起始压力"), f.startPressure + u' ' + u,
                            QCoreApplication::translate("yltx::TestReport", "结束压力"), f.endPressure + u' ' + u}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "压降"), f.drop + u' ' + u,
                            QCoreApplication::translate("yltx::TestReport", "允许压降"), f.allowedDrop + u' ' + u}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "压降速率"),
                            QStringLiteral("%1 %2/min").arg(f.dropRatePerMinute, u),
                            QCoreApplication::translate("yltx::TestReport", "温度变化"),
                            r.hasTemperature ? QStringLiteral("%1 °C（%2 → %3 °C）")
                                                   .arg(f.temperatureChange, f.temperatureStart, f.temperatureEnd)
                                             : QStringLiteral("—")};
        colors.insert(1, r.passed ? QColor(0x10, 0x80, 0x20) : QColor(0xC0, 0x10, 0x10));
    } else {
        hold << QStringList{QCoreApplication::translate("yltx::TestReport", "结论"),
                            QCoreApplication::translate("yltx::TestReport", "无法判定：") + r.error,
                            QCoreApplication::translate("yltx::TestReport", "判据"), criterion}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "保压时段"), spanText,
                            QCoreApplication::translate("yltx::TestReport", "稳定时间"),
                            minutesText(h.span.stabiliseMs)};
    }
    // Each label column as wide as its widest label, within limits; the
    // values share the rest.
    const QFont fb = ReportLayout::font(9, true);
    double labelW[2] = {0, 0};
    for (const QStringList &row : hold) {
        for (int k = 0; k < 2; ++k)
            labelW[k] = std::max(labelW[k], layout.textWidth(row[2 * k], fb) + layout.mm(3.5));
    }
    const double l0 = std::clamp(labelW[0] / layout.body().width(), 0.13, 0.22);
    const double l2 = std::clamp(labelW[1] / layout.body().width(), 0.13, 0.22);
    const double value = (1 - l0 - l2) / 2;
    layout.table(hold, {l0, value, l2, value}, false, colors, true);
}

void drawReportChart(ReportLayout &layout, const ReportInput &in, const SeriesSet &series)
{
    const QRectF &body = layout.body();
    if (body.bottom() - layout.y() - layout.headingHeight() < layout.mm(70))
        layout.newPage();
    layout.heading(QCoreApplication::translate("yltx::TestReport", "曲线"));
    const double chartH = std::min(layout.mm(125), body.bottom() - layout.y() - layout.mm(3));
    if (layout.drawing()) {
        layout.painter().setFont(ReportLayout::font(8));
        ChartOptions options;
        std::copy(std::begin(in.showChannel), std::end(in.showChannel), std::begin(options.show));
        options.unit = layout.pixelsPerMm();
        options.overview = true;
        options.recorder = layout.recorder();
        drawSeriesChart(layout.painter(), QRectF(body.left(), layout.y(), body.width(), chartH), series, in.from, in.to,
                        options);
    }
    layout.advance(chartH + layout.mm(3));
}

namespace {

constexpr int kReadingFields = 7;

// A column of the readings table: the field it shows (readingCell), its
// title and width (device pixels).
struct ReadingColumn
{
    int field;
    QString title;
    double width;
};

// The readings table's columns: the signal's and the temperature's only when
// a reading has one; each column as wide as its widest text, the rest of the
// width shared out; when the texts are wider than the page, all of them
// smaller (down to the smallest a text is set) and the widths in proportion.
struct ReadingTable
{
    QList<ReadingColumn> cols;
    QFont font;
    QFont titleFont;
};

QString readingCell(const Reading &r, int field, qsizetype index)
{
    switch (field) {
    case 0:
        return QString::number(index + 1);
    case 1:
        return r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case 2:
        return QString::number(r.pressure, 'g', 15);
    case 3:
        return r.unit;
    case 4:
        return r.signal;
    case 5:
        return r.signalUnit;
    default:
        return r.temperature;
    }
}

ReadingTable readingTable(const ReportLayout &layout, const QList<const Reading *> &readings)
{
    const QString titles[kReadingFields] = {QCoreApplication::translate("yltx::TestReport", "序号"),
                                            QCoreApplication::translate("yltx::TestReport", "时间"),
                                            QCoreApplication::translate("yltx::TestReport", "压力"),
                                            QCoreApplication::translate("yltx::TestReport", "单位"),
                                            QCoreApplication::translate("yltx::TestReport", "电信号"),
                                            QCoreApplication::translate("yltx::TestReport", "单位"),
                                            QCoreApplication::translate("yltx::TestReport", "温度 ℃")};
    const double shares[kReadingFields] = {0.09, 0.27, 0.17, 0.10, 0.14, 0.08, 0.15};
    const bool anySignal = std::any_of(readings.begin(), readings.end(), [](const Reading *r) {
        return !r->signal.isEmpty() || !r->signalUnit.isEmpty();
    });
    const bool anyTemperature =
        std::any_of(readings.begin(), readings.end(), [](const Reading *r) { return !r->temperature.isEmpty(); });
    ReadingTable t{{}, ReportLayout::font(8), ReportLayout::font(8, true)};
    const QFontMetricsF fm(t.font, &layout.device());
    QChar widestDigit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    }
    QList<double> needed;
    double sum = 0;
    double shareSum = 0;
    for (int field = 0; field < kReadingFields; ++field) {
        if (((field == 4 || field == 5) && !anySignal) || (field == 6 && !anyTemperature))
            continue;
        double w = layout.textWidth(titles[field], t.titleFont);
        // Measured by shape: every digit as the widest one, so that tens of
        // thousands of readings take a few measurements (and none is wider).
        QSet<QString> shapes;
        for (qsizetype i = 0; i < readings.size(); ++i) {
            QString shape = readingCell(*readings[i], field, i);
            for (QChar &ch : shape) {
                if (ch.isDigit())
                    ch = widestDigit;
            }
            shapes.insert(shape);
        }
        for (const QString &shape : shapes)
            w = std::max(w, fm.horizontalAdvance(shape));
        needed << w + layout.mm(2.5);
        sum += needed.last();
        shareSum += shares[field];
        t.cols << ReadingColumn{field, titles[field], 0};
    }
    const double width = layout.body().width();
    const double scale = std::max(kSmallestTextScale, std::min(1.0, width / sum));
    if (scale < 1) {
        t.font.setPointSizeF(t.font.pointSizeF() * scale);
        t.titleFont.setPointSizeF(t.titleFont.pointSizeF() * scale);
    }
    const double rest = std::max(0.0, width - sum);
    for (qsizetype c = 0; c < t.cols.size(); ++c)
        t.cols[c].width = rest > 0 ? needed[c] + rest * shares[t.cols[c].field] / shareSum : width * needed[c] / sum;
    return t;
}

// Readings first..first+n of the table under its header at the running
// position: the header, then each column as one block of lines.
void drawReadingRows(ReportLayout &layout, const ReadingTable &table, const QList<const Reading *> &readings,
                     qsizetype first, qsizetype n, double rowH, double headH)
{
    QPainter &p = layout.painter();
    const QRectF &body = layout.body();
    const double y = layout.y();
    p.setPen(Qt::black);
    p.fillRect(QRectF(body.left(), y, body.width(), headH), QColor(0xEE, 0xF2, 0xF8));
    p.setFont(table.titleFont);
    double x = body.left();
    for (const ReadingColumn &col : table.cols) {
        layout.text(QRectF(x + layout.mm(1), y, col.width - layout.mm(2), headH), Qt::AlignVCenter | Qt::AlignLeft,
                    col.title);
        x += col.width;
    }
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), layout.mm(0.15)));
    p.drawLine(QPointF(body.left(), y + headH), QPointF(body.right(), y + headH));
    p.setFont(table.font);
    p.setPen(Qt::black);
    x = body.left();
    for (const ReadingColumn &col : table.cols) {
        QStringList block;
        for (qsizetype i = first; i < first + n; ++i)
            block << readingCell(*readings[i], col.field, i);
        layout.text(QRectF(x + layout.mm(1), y + headH, col.width - layout.mm(2), rowH * double(n)),
                    Qt::AlignTop | Qt::AlignLeft, block.join(u'\n'));
        x += col.width;
    }
}

} // namespace

void drawReportReadings(ReportLayout &layout, const QList<const Reading *> &readings)
{
    if (readings.isEmpty())
        return;
    layout.heading(QCoreApplication::translate("yltx::TestReport", "读数（%1 条）").arg(readings.size()));
    const ReadingTable table = readingTable(layout, readings);
    // A row's height: the pitch of the lines a column's block is laid out in.
    const QFontMetricsF fm(table.font, &layout.device());
    const double rowH = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, QStringLiteral("0\n0")).height() -
                        fm.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, QStringLiteral("0")).height();
    qsizetype next = 0;
    while (next < readings.size()) {
        layout.ensure(rowH * 3);
        const double headH = rowH * 1.3;
        const qsizetype fit = std::max<qsizetype>(1, qsizetype((layout.body().bottom() - layout.y() - headH) / rowH));
        const qsizetype n = std::min(fit, readings.size() - next);
        if (layout.drawing())
            drawReadingRows(layout, table, readings, next, n, rowH, headH);
        layout.advance(headH + rowH * double(n));
        next += n;
        if (next < readings.size())
            layout.newPage();
    }
}

} // namespace yltx
