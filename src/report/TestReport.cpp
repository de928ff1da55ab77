#include "report/TestReport.h"

#include "archive/ReadingSeries.h"
#include "base/AtomicFile.h"
#include "base/Version.h"
#include "report/ChartDrawing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

QFont reportFont(double points, bool bold = false)
{
    QFont f(QStringList{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("SimSun"), QStringLiteral("宋体")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString orDash(const QString &s)
{
    return s.trimmed().isEmpty() ? QStringLiteral("—") : s;
}

QString wallClockText(double ms)
{
    return formatWallClock(ms);
}

QString minutesText(double ms)
{
    return QString::number(ms / 60000.0, 'g', 6) + QStringLiteral(" min");
}

} // namespace

// One pass over the pages: measuring (draw false) to count them, then
// drawing with the count known.
struct TestReport::Layout
{
    QPainter *p = nullptr;
    QPagedPaintDevice *dev = nullptr;
    bool draw = false;
    double mmPx = 1; // device pixels per millimetre
    QRectF body;     // the page's writable area
    double footerY = 0;
    double y = 0;
    int page = 1;
    int total = 1;
    QString madeAt;

    double mm(double v) const { return v * mmPx; }

    void footer() const
    {
        if (!draw)
            return;
        p->save();
        p->setFont(reportFont(8));
        p->setPen(Qt::black);
        const QRectF r(body.left(), footerY, body.width(), mm(6));
        p->drawLine(QPointF(body.left(), footerY), QPointF(body.right(), footerY));
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                    QCoreApplication::translate("yltx::TestReport", "生成时间：") + madeAt);
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                    QCoreApplication::translate("yltx::TestReport", "第 %1 页 / 共 %2 页").arg(page).arg(total));
        p->restore();
    }
    void newPage()
    {
        footer();
        if (draw)
            dev->newPage();
        ++page;
        y = body.top();
    }
    void ensure(double h)
    {
        if (y + h > body.bottom() && y > body.top())
            newPage();
    }
    void text(const QRectF &r, int flags, const QString &s) const
    {
        if (draw)
            p->drawText(r, flags, s);
    }
    void heading(const QString &s)
    {
        const QFont f = reportFont(11, true);
        const double h = QFontMetricsF(f, dev).height() * 1.5;
        ensure(h + mm(20));
        if (draw) {
            p->setFont(f);
            p->setPen(Qt::black);
        }
        text(QRectF(body.left(), y, body.width(), h), Qt::AlignLeft | Qt::AlignBottom, s);
        y += h + mm(1.5);
    }
    // Rows of cells in a grid; widths in parts of the body width.
    // colors: a cell's text colour by row * 16 + column.
    void table(const QList<QStringList> &rows, const QList<double> &widths, bool header,
               const QHash<int, QColor> &colors = {}, bool labels2 = false)
    {
        const QFont f = reportFont(9);
        const QFont fb = reportFont(9, true);
        const double h = QFontMetricsF(f, dev).height() * 1.45;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            ensure(h);
            double x = body.left();
            for (qsizetype c = 0; c < rows[r].size() && c < widths.size(); ++c) {
                const double w = widths[c] * body.width();
                const QRectF cell(x, y, w, h);
                if (draw) {
                    p->setFont(header && r == 0 ? fb : f);
                    p->setPen(QPen(QColor(0x90, 0x90, 0x90), mm(0.15)));
                    if (header && r == 0)
                        p->fillRect(cell, QColor(0xEE, 0xF2, 0xF8));
                    p->drawRect(cell);
                    p->setPen(colors.value(int(r * 16 + c), QColor(Qt::black)));
                    p->setFont(colors.contains(int(r * 16 + c)) ? fb : p->font());
                }
                const bool label = c == 0 || (labels2 && c == 2);
                text(cell.adjusted(mm(1.5), 0, -mm(1.5), 0),
                     Qt::AlignVCenter | (label ? Qt::AlignLeft : Qt::AlignRight), rows[r][c]);
                x += w;
            }
            y += h;
        }
        y += mm(3);
    }
};

ReportDetails reportDetailsOf(const DownloadDetails &details)
{
    ReportDetails r;
    r.gaugeModel = details.source.model;
    r.range = details.rangeText();
    r.kind = kindText(details.source.kind);
    r.site = details.notes.site;
    r.operatorName = details.notes.operatorName;
    r.note = details.notes.note;
    return r;
}

ReportDetails reportDetailsOf(const Archive &archive, qint64 id, QString *error)
{
    DownloadDetails details;
    if (!archive.details(id, &details, error))
        return {};
    return reportDetailsOf(details);
}

TestReport::TestReport(ReportInput input) : m_input(std::move(input))
{
    if (!m_input.madeAt.isValid())
        m_input.madeAt = QDateTime::currentDateTime();
}

TestReport::~TestReport() = default;

int TestReport::paint(QPainter &painter, QPagedPaintDevice &device) const
{
    const ReportInput &in = m_input;
    static const SeriesSet kEmpty;
    const SeriesSet &series = in.series ? *in.series : kEmpty;
    const SpanStats stats = spanStats(series, in.from, in.to);

    // The readings of the span, in time order (stable).
    QList<const Reading *> readings;
    if (in.includeReadings && in.readings) {
        QList<std::pair<double, const Reading *>> keyed;
        keyed.reserve(in.readings->size());
        for (const Reading &r : *in.readings) {
            if (!r.time.isValid())
                continue;
            const double t = wallClockMs(r.time);
            if (t >= in.from && t <= in.to)
                keyed.append({t, &r});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        readings.reserve(keyed.size());
        for (const auto &k : keyed)
            readings.append(k.second);
    }

    const auto run = [&](Layout &L) {
        L.y = L.body.top();
        L.page = 1;
        // Title, program and version.
        const QFont title = reportFont(18, true);
        const double th = QFontMetricsF(title, &device).height() * 1.4;
        if (L.draw) {
            painter.setFont(title);
            painter.setPen(Qt::black);
        }
        L.text(QRectF(L.body.left(), L.y, L.body.width(), th), Qt::AlignCenter,
               QCoreApplication::translate("yltx::TestReport", "压力测试报告"));
        L.y += th;
        const QFont small = reportFont(8.5);
        const double sh = QFontMetricsF(small, &device).height() * 1.3;
        if (L.draw) {
            painter.setFont(small);
            painter.setPen(QColor(0x40, 0x40, 0x40));
        }
        L.text(QRectF(L.body.left(), L.y, L.body.width(), sh), Qt::AlignCenter,
               QStringLiteral("%1  yltx %2")
                   .arg(QCoreApplication::translate("yltx::MainWindow", kAppTitle), QString::fromUtf8(kFileVersion)));
        L.y += sh + L.mm(3);

        // Details of the download.
        QList<QStringList> details = {
            {QCoreApplication::translate("yltx::TestReport", "仪表型号"), orDash(in.details.gaugeModel),
             QCoreApplication::translate("yltx::TestReport", "量程"), orDash(in.details.range)},
            {QCoreApplication::translate("yltx::TestReport", "下载时间"),
             in.downloadTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             QCoreApplication::translate("yltx::TestReport", "下载编号"), QString::number(in.downloadId)},
        };
        if (!in.details.site.isEmpty() || !in.details.operatorName.isEmpty())
            details.append({QCoreApplication::translate("yltx::TestReport", "测点/位号"), orDash(in.details.site),
                            QCoreApplication::translate("yltx::TestReport", "操作员"),
                            orDash(in.details.operatorName)});
        if (!in.details.kind.isEmpty())
            details.append(
                {QCoreApplication::translate("yltx::TestReport", "数据来源"), in.details.kind, QString(), QString()});
        if (!in.details.note.isEmpty())
            details.append(
                {QCoreApplication::translate("yltx::TestReport", "备注"), in.details.note, QString(), QString()});
        details.append({QCoreApplication::translate("yltx::TestReport", "分析时段"),
                        QCoreApplication::translate("yltx::TestReport", "%1 至 %2")
                            .arg(wallClockText(in.from), wallClockText(in.to)),
                        QString(), QString()});
        {
            const QFont f = reportFont(9);
            const QFont fb = reportFont(9, true);
            const double h = QFontMetricsF(f, &device).height() * 1.45;
            const double lw = L.mm(24);
            const double half = L.body.width() / 2;
            const QFontMetricsF fm(f, &device);
            for (const QStringList &row : details) {
                const bool wide = row[2].isEmpty();
                // A wide row (a note) wraps over as many lines as it needs.
                const int valueFlags = Qt::AlignLeft | Qt::AlignVCenter | (wide ? int(Qt::TextWordWrap) : 0);
                double rh = h;
                if (wide) {
                    const QRectF need = fm.boundingRect(QRectF(0, 0, L.body.width() - lw, 1e6), valueFlags, row[1]);
                    rh = std::max(h, need.height() + (h - fm.height()));
                }
                L.ensure(rh);
                for (int k = 0; k < (wide ? 1 : 2); ++k) {
                    const double x = L.body.left() + k * half;
                    if (L.draw) {
                        painter.setFont(fb);
                        painter.setPen(Qt::black);
                    }
                    L.text(QRectF(x, L.y, lw, h), Qt::AlignLeft | Qt::AlignVCenter, row[2 * k]);
                    if (L.draw)
                        painter.setFont(f);
                    L.text(QRectF(x + lw, L.y, (wide ? L.body.width() : half) - lw, rh), valueFlags, row[2 * k + 1]);
                }
                L.y += rh;
            }
            L.y += L.mm(2);
        }

        // Statistics: one column per quantity.
        L.heading(QCoreApplication::translate("yltx::TestReport", "统计"));
        QList<int> present;
        QStringList head{QCoreApplication::translate("yltx::TestReport", "项目")};
        for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
            if (!stats.present[c])
                continue;
            present << c;
            head << (stats.units[c].isEmpty() ? stats.names[c]
                                              : QStringLiteral("%1 (%2)").arg(stats.names[c], stats.units[c]));
        }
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
            {QStringLiteral("rate_per_min"), QCoreApplication::translate("yltx::TestReport", "变化率 (每分钟)")},
            {QStringLiteral("rate_per_hour"), QCoreApplication::translate("yltx::TestReport", "变化率 (每小时)")},
        };
        for (const auto &[key, label] : order) {
            QStringList row{label};
            for (int c : present) {
                const bool at = key.endsWith(u'@');
                const StatLine *l = figure(c, at ? key.chopped(1) : key);
                row << (!l ? QString() : at ? wallClockText(l->time) : l->value);
            }
            rows << row;
        }
        QList<double> widths{0.28};
        for (qsizetype k = 0; k < present.size(); ++k)
            widths << 0.72 / double(std::max<qsizetype>(1, present.size()));
        if (present.isEmpty())
            rows = {{QCoreApplication::translate("yltx::TestReport", "项目")},
                    {QCoreApplication::translate("yltx::TestReport", "个数"), QStringLiteral("0")}};
        L.table(rows, present.isEmpty() ? QList<double>{0.28, 0.72} : widths, true);

        // The hold test.
        if (in.hold) {
            const ReportHold &h = *in.hold;
            const HoldResult &r = h.result;
            L.heading(QCoreApplication::translate("yltx::TestReport", "保压测试"));
            const QString u = r.unit;
            const QString criterion =
                QCoreApplication::translate("yltx::TestReport", "允许压降 ") + h.criterion.describe() +
                (h.criterion.name.isEmpty() ? QString() : QStringLiteral("（%1）").arg(h.criterion.name));
            QList<QStringList> hold;
            QHash<int, QColor> colors;
            // The end's date only when it differs from the start's.
            const QString endText = wallClockText(h.span.end);
            const QString spanText =
                QCoreApplication::translate("yltx::TestReport", "%1 至 %2")
                    .arg(wallClockText(h.span.start),
                         endText.left(10) == wallClockText(h.span.start).left(10) ? endText.mid(11) : endText);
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
                     << QStringList{QCoreApplication::translate("yltx::TestReport", "压降"),
                                    formatFigure(r.drop) + u' ' + u,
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
            L.table(hold, {0.13, 0.37, 0.13, 0.37}, false, colors, true);
        }

        // The chart of the span: the rest of the page when that is enough,
        // otherwise a new page.
        {
            const double headingH = QFontMetricsF(reportFont(11, true), &device).height() * 1.5 + L.mm(1.5);
            if (L.body.bottom() - L.y - headingH < L.mm(70))
                L.newPage();
        }
        L.heading(QCoreApplication::translate("yltx::TestReport", "曲线"));
        const double chartH = std::min(L.mm(110), L.body.bottom() - L.y - L.mm(3));
        if (L.draw) {
            painter.setFont(reportFont(8));
            const bool zoomed = hasValue(in.chartFrom) && hasValue(in.chartTo) && in.chartTo > in.chartFrom;
            drawSeriesChart(painter, QRectF(L.body.left(), L.y, L.body.width(), chartH), series,
                            zoomed ? in.chartFrom : in.from, zoomed ? in.chartTo : in.to, in.showChannel, L.mmPx);
        }
        L.y += chartH + L.mm(3);

        // The readings, continued over pages with the header repeated.
        if (!readings.isEmpty()) {
            L.heading(QCoreApplication::translate("yltx::TestReport", "读数（%1 条）").arg(readings.size()));
            const QFont f = reportFont(8);
            const QFont fb = reportFont(8, true);
            const QFontMetricsF fm(f, &device);
            const double rowH = fm.lineSpacing();
            const QList<std::pair<QString, double>> cols = {
                {QCoreApplication::translate("yltx::TestReport", "序号"), 0.09},
                {QCoreApplication::translate("yltx::TestReport", "时间"), 0.27},
                {QCoreApplication::translate("yltx::TestReport", "压力"), 0.17},
                {QCoreApplication::translate("yltx::TestReport", "单位"), 0.10},
                {QCoreApplication::translate("yltx::TestReport", "电信号"), 0.14},
                {QCoreApplication::translate("yltx::TestReport", "单位"), 0.08},
                {QCoreApplication::translate("yltx::TestReport", "温度 ℃"), 0.15}};
            qsizetype next = 0;
            while (next < readings.size()) {
                L.ensure(rowH * 3);
                const double headH = rowH * 1.3;
                const qsizetype fit = std::max<qsizetype>(1, qsizetype((L.body.bottom() - L.y - headH) / rowH));
                const qsizetype n = std::min(fit, readings.size() - next);
                if (L.draw) {
                    // The header, then each column as one block of lines.
                    double x = L.body.left();
                    painter.setPen(Qt::black);
                    painter.fillRect(QRectF(L.body.left(), L.y, L.body.width(), headH), QColor(0xEE, 0xF2, 0xF8));
                    for (const auto &[name, w] : cols) {
                        painter.setFont(fb);
                        painter.drawText(QRectF(x + L.mm(1), L.y, w * L.body.width() - L.mm(2), headH),
                                         Qt::AlignVCenter | Qt::AlignLeft, name);
                        x += w * L.body.width();
                    }
                    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), L.mm(0.15)));
                    painter.drawLine(QPointF(L.body.left(), L.y + headH), QPointF(L.body.right(), L.y + headH));
                    QStringList blocks[7];
                    for (qsizetype i = next; i < next + n; ++i) {
                        const Reading &r = *readings[i];
                        blocks[0] << QString::number(i + 1);
                        blocks[1] << r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                        blocks[2] << QString::number(r.pressure, 'g', 15);
                        blocks[3] << r.unit;
                        blocks[4] << r.signal;
                        blocks[5] << r.signalUnit;
                        blocks[6] << r.temperature;
                    }
                    painter.setFont(f);
                    painter.setPen(Qt::black);
                    x = L.body.left();
                    for (int c = 0; c < 7; ++c) {
                        const double w = cols[c].second * L.body.width();
                        painter.drawText(QRectF(x + L.mm(1), L.y + headH, w - L.mm(2), rowH * double(n) + rowH),
                                         Qt::AlignTop | Qt::AlignLeft, blocks[c].join(u'\n'));
                        x += w;
                    }
                }
                L.y += headH + rowH * double(n);
                next += n;
                if (next < readings.size())
                    L.newPage();
            }
        }
        L.footer();
    };

    const double mmPx = device.logicalDpiX() / 25.4;
    const QRectF paper(QPointF(0, 0), QSizeF(device.width(), device.height()));
    Layout L;
    L.p = &painter;
    L.dev = &device;
    L.mmPx = mmPx;
    L.body = paper.adjusted(0, 0, 0, -L.mm(9));
    L.footerY = paper.bottom() - L.mm(7);
    L.madeAt = in.madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    L.draw = false;
    run(L);
    L.total = L.page;
    L.draw = true;
    run(L);
    return L.total;
}

bool TestReport::writePdf(const QString &path, QString *error) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 10),
                                         QPageLayout::Millimeter));
        writer.setTitle(QCoreApplication::translate("yltx::TestReport", "压力测试报告"));
        writer.setCreator(QStringLiteral("yltx %1").arg(QString::fromUtf8(kFileVersion)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("cannot start the PDF drawing");
            return false;
        }
        paint(painter, writer);
        painter.end();
    }
    AtomicFile file(path);
    if (!file.open() || !file.write(buffer.data()) || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace yltx
