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

#include <algorithm>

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

void drawReportTitle(ReportLayout &layout)
{
    const QRectF &body = layout.body();
    const QFont title = ReportLayout::font(18, true);
    const double th = QFontMetricsF(title, &layout.device()).height() * 1.4;
    layout.setFont(title);
    layout.setPen(Qt::black);
    layout.text(QRectF(body.left(), layout.y(), body.width(), th), Qt::AlignCenter,
                QCoreApplication::translate("yltx::TestReport", "压力测试报告"));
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
    const double h = QFontMetricsF(f, &layout.device()).height() * 1.45;
    const double lw = layout.mm(24);
    const double half = body.width() / 2;
    const QFontMetricsF fm(f, &layout.device());
    for (const QStringList &row : detailRows(in)) {
        const bool wide = row[2].isEmpty();
        // A wide row (a note) wraps over as many lines as it needs.
        const int valueFlags = Qt::AlignLeft | Qt::AlignVCenter | (wide ? int(Qt::TextWordWrap) : 0);
        double rh = h;
        if (wide) {
            const QRectF need = fm.boundingRect(QRectF(0, 0, body.width() - lw, 1e6), valueFlags, row[1]);
            rh = std::max(h, need.height() + (h - fm.height()));
        }
        layout.ensure(rh);
        for (int k = 0; k < (wide ? 1 : 2); ++k) {
            const double x = body.left() + k * half;
            layout.setFont(fb);
            layout.setPen(Qt::black);
            layout.text(QRectF(x, layout.y(), lw, h), Qt::AlignLeft | Qt::AlignVCenter, row[2 * k]);
            layout.setFont(f);
            layout.text(QRectF(x + lw, layout.y(), (wide ? body.width() : half) - lw, rh), valueFlags, row[2 * k + 1]);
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
        static const char *const keys[] = {"pressure", "temperature", "signal"};
        for (const StatLine &l : lines) {
            if (l.channelKey == QLatin1String(keys[c]) && l.key == key)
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
        hold << QStringList{QCoreApplication::translate("yltx::TestReport", "结论"), r.verdictText(),
                            QCoreApplication::translate("yltx::TestReport", "判据"), criterion}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "保压时段"), spanText,
                            QCoreApplication::translate("yltx::TestReport", "稳定时间"),
                            minutesText(h.span.stabiliseMs)}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "起始压力"),
                            formatFigure(r.startPressure) + u' ' + u,
                            QCoreApplication::translate("yltx::TestReport", "结束压力"),
                            formatFigure(r.endPressure) + u' ' + u}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "压降"), formatFigure(r.drop) + u' ' + u,
                            QCoreApplication::translate("yltx::TestReport", "允许压降"),
                            formatFigure(r.allowedDrop) + u' ' + u}
             << QStringList{QCoreApplication::translate("yltx::TestReport", "压降速率"),
                            QStringLiteral("%1 %2/min").arg(formatFigure(r.dropRatePerMinute), u),
                            QCoreApplication::translate("yltx::TestReport", "温度变化"),
                            r.hasTemperature
                                ? QStringLiteral("%1 °C（%2 → %3 °C）")
                                      .arg(formatFigure(r.temperatureChange), formatFigure(r.temperatureStart),
                                           formatFigure(r.temperatureEnd))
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
    layout.table(hold, {0.13, 0.37, 0.13, 0.37}, false, colors, true);
}

void drawReportChart(ReportLayout &layout, const ReportInput &in, const SeriesSet &series)
{
    const QRectF &body = layout.body();
    if (body.bottom() - layout.y() - layout.headingHeight() < layout.mm(70))
        layout.newPage();
    layout.heading(QCoreApplication::translate("yltx::TestReport", "曲线"));
    const double chartH = std::min(layout.mm(110), body.bottom() - layout.y() - layout.mm(3));
    if (layout.drawing()) {
        layout.painter().setFont(ReportLayout::font(8));
        const bool zoomed = hasValue(in.chartFrom) && hasValue(in.chartTo) && in.chartTo > in.chartFrom;
        drawSeriesChart(layout.painter(), QRectF(body.left(), layout.y(), body.width(), chartH), series,
                        zoomed ? in.chartFrom : in.from, zoomed ? in.chartTo : in.to, in.showChannel,
                        layout.pixelsPerMm());
    }
    layout.advance(chartH + layout.mm(3));
}

namespace {

struct ReadingColumn
{
    QString title;
    double width; // in parts of the body width
};

// Readings first..first+n of the table under its header at the running
// position: the header, then each column as one block of lines.
void drawReadingRows(ReportLayout &layout, const QList<ReadingColumn> &cols, const QList<const Reading *> &readings,
                     qsizetype first, qsizetype n, double rowH, double headH)
{
    QPainter &p = layout.painter();
    const QRectF &body = layout.body();
    const double y = layout.y();
    double x = body.left();
    p.setPen(Qt::black);
    p.fillRect(QRectF(body.left(), y, body.width(), headH), QColor(0xEE, 0xF2, 0xF8));
    for (const ReadingColumn &col : cols) {
        p.setFont(ReportLayout::font(8, true));
        p.drawText(QRectF(x + layout.mm(1), y, col.width * body.width() - layout.mm(2), headH),
                   Qt::AlignVCenter | Qt::AlignLeft, col.title);
        x += col.width * body.width();
    }
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), layout.mm(0.15)));
    p.drawLine(QPointF(body.left(), y + headH), QPointF(body.right(), y + headH));
    QStringList blocks[7];
    for (qsizetype i = first; i < first + n; ++i) {
        const Reading &r = *readings[i];
        blocks[0] << QString::number(i + 1);
        blocks[1] << r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        blocks[2] << QString::number(r.pressure, 'g', 15);
        blocks[3] << r.unit;
        blocks[4] << r.signal;
        blocks[5] << r.signalUnit;
        blocks[6] << r.temperature;
    }
    p.setFont(ReportLayout::font(8));
    p.setPen(Qt::black);
    x = body.left();
    for (int c = 0; c < 7; ++c) {
        const double w = cols[c].width * body.width();
        p.drawText(QRectF(x + layout.mm(1), y + headH, w - layout.mm(2), rowH * double(n) + rowH),
                   Qt::AlignTop | Qt::AlignLeft, blocks[c].join(u'\n'));
        x += w;
    }
}

} // namespace

void drawReportReadings(ReportLayout &layout, const QList<const Reading *> &readings)
{
    if (readings.isEmpty())
        return;
    layout.heading(QCoreApplication::translate("yltx::TestReport", "读数（%1 条）").arg(readings.size()));
    const double rowH = QFontMetricsF(ReportLayout::font(8), &layout.device()).lineSpacing();
    const QList<ReadingColumn> cols = {{QCoreApplication::translate("yltx::TestReport", "序号"), 0.09},
                                       {QCoreApplication::translate("yltx::TestReport", "时间"), 0.27},
                                       {QCoreApplication::translate("yltx::TestReport", "压力"), 0.17},
                                       {QCoreApplication::translate("yltx::TestReport", "单位"), 0.10},
                                       {QCoreApplication::translate("yltx::TestReport", "电信号"), 0.14},
                                       {QCoreApplication::translate("yltx::TestReport", "单位"), 0.08},
                                       {QCoreApplication::translate("yltx::TestReport", "温度 ℃"), 0.15}};
    qsizetype next = 0;
    while (next < readings.size()) {
        layout.ensure(rowH * 3);
        const double headH = rowH * 1.3;
        const qsizetype fit = std::max<qsizetype>(1, qsizetype((layout.body().bottom() - layout.y() - headH) / rowH));
        const qsizetype n = std::min(fit, readings.size() - next);
        if (layout.drawing())
            drawReadingRows(layout, cols, readings, next, n, rowH, headH);
        layout.advance(headH + rowH * double(n));
        next += n;
        if (next < readings.size())
            layout.newPage();
    }
}

} // namespace yltx
