// The chart of a calibration's errors against pressure (see
// CalibrationChart.h): the same font, frame, grid and line widths as the
// test report's chart of readings.
#include "report/CalibrationChart.h"

#include "analysis/Statistics.h"
#include "analysis/TimeTicks.h"
#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

// The plot area and its two axes.
struct ErrorFrame
{
    QRectF plot;
    ValueAxisTicks x; // pressure
    ValueAxisTicks y; // error

    QPointF at(double pressure, double error) const
    {
        return {plot.left() + (pressure - x.min) / (x.max - x.min) * plot.width(),
                plot.bottom() - (error - y.min) / (y.max - y.min) * plot.height()};
    }
};

// The largest error the chart must show: every run's errors and the limit.
double largestMagnitude(const QList<ErrorChartRun> &runs, const QList<QPointF> &limit)
{
    double m = 0;
    for (const QPointF &p : limit)
        m = std::max(m, std::fabs(p.y()));
    for (const ErrorChartRun &run : runs) {
        for (const ReadingResult &r : run.result->readings) {
            if (std::isfinite(r.error.value))
                m = std::max(m, std::fabs(r.error.value));
        }
    }
    return m > 0 ? m : 1;
}

void drawAxes(QPainter &painter, const ErrorFrame &f, const QFontMetricsF &fm, double unit, const QString &unitName)
{
    const QPen grid(QColor(0xC8, 0xC8, 0xC8), 0.15 * unit, Qt::DotLine);
    const double labelW = fm.horizontalAdvance(QStringLiteral("-0000.000"));
    const int xDecimals = tickDecimals(f.x);
    const int yDecimals = tickDecimals(f.y);
    for (double v : f.x.ticks) {
        const double x = f.at(v, 0).x();
        painter.setPen(grid);
        painter.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x - labelW / 2, f.plot.bottom() + 0.5 * unit, labelW, fm.height()),
                         Qt::AlignHCenter | Qt::AlignTop, tickLabel(v, xDecimals));
    }
    for (double v : f.y.ticks) {
        const double y = f.at(0, v).y();
        painter.setPen(v == 0 ? QPen(Qt::black, 0.2 * unit) : grid);
        painter.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(f.plot.left() - labelW - unit, y - fm.height() / 2, labelW, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, tickLabel(v, yDecimals));
    }
    painter.drawText(QRectF(f.plot.left(), f.plot.bottom() + fm.height() * 1.3, f.plot.width(), fm.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     QCoreApplication::translate("yltx::CalibrationChart", "压力（%1）").arg(unitName));
    // The error axis's title, turned.
    painter.save();
    painter.translate(f.plot.left() - labelW - fm.height() * 1.2 + fm.ascent(), f.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-f.plot.height() / 2, -fm.ascent(), f.plot.height(), fm.height()), Qt::AlignCenter,
                     QCoreApplication::translate("yltx::CalibrationChart", "示值误差（%1）").arg(unitName));
    painter.restore();
    painter.setPen(QPen(Qt::black, 0.25 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(f.plot);
}

// One run's errors: a line per cycle and direction through its points in
// pressure order, a dot at each reading.
void drawRun(QPainter &painter, const ErrorFrame &f, const ErrorChartRun &run, double unit)
{
    QList<int> cycles;
    for (const ReadingResult &r : run.result->readings) {
        if (!cycles.contains(r.step.cycle))
            cycles << r.step.cycle;
    }
    painter.save();
    painter.setClipRect(f.plot.adjusted(-unit, -unit, unit, unit));
    for (const int cycle : cycles) {
        for (const Direction d : {Direction::Up, Direction::Down}) {
            QList<QPointF> points;
            for (const ReadingResult &r : run.result->readings) {
                if (r.step.cycle == cycle && r.step.direction == d && std::isfinite(r.error.value))
                    points << QPointF(r.point, r.error.value);
            }
            std::sort(points.begin(), points.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
            QPainterPath path;
            for (qsizetype i = 0; i < points.size(); ++i) {
                if (i == 0)
                    path.moveTo(f.at(points[i].x(), points[i].y()));
                else
                    path.lineTo(f.at(points[i].x(), points[i].y()));
            }
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(run.color, 0.3 * unit, d == Direction::Up ? Qt::SolidLine : Qt::DashLine, Qt::RoundCap,
                                Qt::RoundJoin));
            painter.drawPath(path);
            painter.setPen(QPen(run.color, 0.25 * unit));
            painter.setBrush(d == Direction::Up ? QBrush(run.color) : QBrush(Qt::white));
            for (const QPointF &p : points)
                painter.drawEllipse(f.at(p.x(), p.y()), 0.7 * unit, 0.7 * unit);
        }
    }
    painter.restore();
}

void drawLimit(QPainter &painter, const ErrorFrame &f, const QList<QPointF> &limit, double unit)
{
    painter.save();
    painter.setClipRect(f.plot);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(errorChartLimitColor(), 0.3 * unit, Qt::DashDotLine, Qt::FlatCap, Qt::MiterJoin));
    for (const double sign : {1.0, -1.0}) {
        QPainterPath path;
        for (qsizetype i = 0; i < limit.size(); ++i) {
            const QPointF at = f.at(limit[i].x(), sign * limit[i].y());
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.drawPath(path);
    }
    painter.restore();
}

// A legend entry: a piece of the line (dashed, with a dot when given) and its name.
struct LegendEntry
{
    QString name;
    QColor color;
    Qt::PenStyle style;
    bool dot;
    bool filled;
};

void drawLegend(QPainter &painter, const QRectF &rect, const QList<LegendEntry> &entries, const QFontMetricsF &fm,
                double unit)
{
    const double h = fm.height() * 1.6;
    double x = rect.left();
    double y = rect.top();
    for (const LegendEntry &e : entries) {
        const double tw = fm.horizontalAdvance(e.name);
        if (x > rect.left() && x + 10 * unit + tw > rect.right()) {
            x = rect.left();
            y += h;
        }
        const double ly = y + h / 2;
        painter.setPen(QPen(e.color, 0.4 * unit, e.style));
        painter.drawLine(QPointF(x, ly), QPointF(x + 6 * unit, ly));
        if (e.dot) {
            painter.setPen(QPen(e.color, 0.25 * unit));
            painter.setBrush(e.filled ? QBrush(e.color) : QBrush(Qt::white));
            painter.drawEllipse(QPointF(x + 3 * unit, ly), 0.7 * unit, 0.7 * unit);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + 7 * unit, y, tw + unit, h), Qt::AlignVCenter | Qt::AlignLeft, e.name);
        x += 10 * unit + tw;
    }
}

// The legend's entries: each run up and down, then the limit.
QList<LegendEntry> legendEntries(const QList<ErrorChartRun> &runs)
{
    QList<LegendEntry> entries;
    for (const ErrorChartRun &run : runs) {
        for (const Direction d : {Direction::Up, Direction::Down})
            entries.append(
                {QCoreApplication::translate("yltx::CalibrationChart", "%1 %2").arg(run.name, directionName(d)),
                 run.color, d == Direction::Up ? Qt::SolidLine : Qt::DashLine, true, d == Direction::Up});
    }
    entries.append({QCoreApplication::translate("yltx::CalibrationChart", "允许误差 ±"), errorChartLimitColor(),
                    Qt::DashDotLine, false, false});
    return entries;
}

} // namespace

QColor errorChartLimitColor()
{
    return {0x50, 0x50, 0x50};
}

QList<QPointF> permissibleErrorLine(const GaugeUnderTest &gauge, int samples)
{
    const PressureRange &range = gauge.range;
    QList<double> at;
    for (int i = 0; i <= samples; ++i)
        at << range.low + range.span() * i / samples;
    // A zoned grade changes its limit at the quarters (each boundary takes the
    // middle half's); just outside each the outer zone's holds.
    const double tol = range.samePressureTolerance();
    for (const double q : {0.25, 0.75}) {
        const double b = range.low + range.span() * q;
        at << b - 2 * tol << b << b + 2 * tol;
    }
    std::sort(at.begin(), at.end());
    QList<QPointF> line;
    for (double p : at)
        line << QPointF(p, gauge.accuracy.permissibleError(p, range));
    return line;
}

void drawErrorChart(QPainter &painter, const QRectF &rect, const GaugeUnderTest &gauge,
                    const QList<ErrorChartRun> &runs, double unit)
{
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const QString unitName = pressureSymbol(gauge.range.unit);

    const QList<QPointF> limit = permissibleErrorLine(gauge);
    const QList<LegendEntry> entries = legendEntries(runs);
    // The legend on one line, or two when the names are long.
    double legendW = 0;
    for (const LegendEntry &e : entries)
        legendW += 10 * unit + fm.horizontalAdvance(e.name);
    const double labelW = fm.horizontalAdvance(QStringLiteral("-0000.000"));
    const double left = labelW + fm.height() * 2.4;
    const double legendH = fm.height() * 1.6 * (legendW > rect.width() - left ? 2 : 1);
    ErrorFrame f;
    f.plot = rect.adjusted(left, legendH + unit, -2 * unit, -fm.height() * 2.6);
    const double m = largestMagnitude(runs, limit) * 1.15;
    const int maxTicks = std::max(2, int(f.plot.height() / (fm.height() * 1.8)));
    f.y = niceValueTicks(-m, m, maxTicks);
    f.x = niceValueTicks(gauge.range.low, gauge.range.high,
                         std::max(2, int(f.plot.width() / (fm.horizontalAdvance(QStringLiteral("0000.00")) * 1.8))));

    drawAxes(painter, f, fm, unit, unitName);
    drawLimit(painter, f, limit, unit);
    for (const ErrorChartRun &run : runs)
        drawRun(painter, f, run, unit);
    drawLegend(painter, QRectF(f.plot.left(), rect.top(), f.plot.width(), legendH), entries, fm, unit);
    painter.restore();
}

} // namespace yltx
