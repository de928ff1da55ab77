// The chart of a download drawn with a painter (vector lines on a PDF): the
// report's chart, the same on paper as on any paint device.
#include "report/ChartDrawing.h"

#include "analysis/Decimate.h"
#include "analysis/Statistics.h"
#include "analysis/TimeTicks.h"
#include "analysis/ValueAxis.h"
#include "archive/ReadingGaps.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace yltx {

QColor channelColor(int channel)
{
    switch (channel) {
    case SeriesSet::Pressure:
        return QColor(0xD0, 0x10, 0x10);
    case SeriesSet::Temperature:
        return QColor(0x10, 0x50, 0xC0);
    default:
        return QColor(0x10, 0x90, 0x30);
    }
}

namespace {

// Where a chart is drawn: the painter with the chart's font, the plot area
// inside the axes and the legend, and the time span across it.
struct ChartFrame
{
    QPainter &painter;
    QFontMetricsF fm;
    double unit;   // device pixels per millimetre
    double labelW; // the width of a value label
    QRectF rect;   // the whole chart
    QRectF plot;   // the area the lines are drawn in
    double from;
    double to;
    QPen grid;

    double xOf(double t) const { return plot.left() + (t - from) / (to - from) * plot.width(); }
};

// Round time ticks with their grid lines and labels, and the axis title.
void drawTimeAxis(const ChartFrame &f)
{
    QPainter &painter = f.painter;
    const int maxTimeTicks =
        std::max(2, int(f.plot.width() / (f.fm.horizontalAdvance(QStringLiteral("00-00 00:00")) * 1.6)));
    for (const TimeTick &tick : timeTicks(f.from, f.to, maxTimeTicks)) {
        const double x = f.xOf(tick.t);
        painter.setPen(f.grid);
        painter.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x - 20 * f.unit, f.plot.bottom() + 0.5 * f.unit, 40 * f.unit, f.fm.height()),
                         Qt::AlignHCenter | Qt::AlignTop, tick.label);
    }
    painter.drawText(QRectF(f.plot.left(), f.plot.bottom() + f.fm.height() * 1.3, f.plot.width(), f.fm.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QCoreApplication::translate("yltx::ChartDrawing", "时间"));
}

// A value axis: pressure's on the left with the grid lines across the plot,
// any other at rightX in its line's colour; its ticks' labels and its turned
// title.
void drawValueAxis(const ChartFrame &f, const ValueAxisTicks &axis, bool left, const QColor &color,
                   const QString &title, double rightX)
{
    QPainter &painter = f.painter;
    const QFontMetricsF &fm = f.fm;
    for (double v : axis.ticks) {
        const double y = f.plot.bottom() - (v - axis.min) / (axis.max - axis.min) * f.plot.height();
        if (left) {
            painter.setPen(f.grid);
            painter.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        }
        painter.setPen(left ? QColor(Qt::black) : color);
        const QString text = formatFigure(v);
        if (left)
            painter.drawText(QRectF(f.plot.left() - f.labelW - f.unit, y - fm.height() / 2, f.labelW, fm.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        else
            painter.drawText(QRectF(rightX + f.unit, y - fm.height() / 2, f.labelW, fm.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // Axis title, turned.
    painter.save();
    painter.setPen(left ? QColor(Qt::black) : color);
    const double tx = left ? f.plot.left() - f.labelW - fm.height() * 1.2 : rightX + f.labelW + fm.height() * 0.4;
    painter.translate(tx + fm.ascent(), f.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-f.plot.height() / 2, -fm.ascent(), f.plot.height(), fm.height()), Qt::AlignCenter, title);
    painter.restore();
    if (!left) {
        painter.setPen(QPen(color, 0.25 * f.unit));
        painter.drawLine(QPointF(rightX, f.plot.top()), QPointF(rightX, f.plot.bottom()));
    }
}

// The line through the points on the axis, clipped to the plot, with a new
// subpath after each break in the readings: no line across a gap.
void drawLine(const ChartFrame &f, const QList<QPointF> &points, const QList<GapSpan> &gaps, const ValueAxisTicks &axis,
              const QColor &color)
{
    const auto yOf = [&](double v) {
        return f.plot.bottom() - (v - axis.min) / (axis.max - axis.min) * f.plot.height();
    };
    QPainterPath path;
    for (const QList<QPointF> &run : splitAtGaps(points, gaps)) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            const QPointF at(f.xOf(run[i].x()), yOf(run[i].y()));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        if (run.size() == 1) // a reading alone between two breaks: a dot
            path.addEllipse(QPointF(f.xOf(run[0].x()), yOf(run[0].y())), 0.2 * f.unit, 0.2 * f.unit);
    }
    QPainter &painter = f.painter;
    painter.save();
    painter.setClipRect(f.plot);
    painter.setPen(QPen(color, 0.3 * f.unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}

} // namespace

void drawSeriesChart(QPainter &painter, const QRectF &rect, const SeriesSet &series, double from, double to,
                     const bool show[SeriesSet::ChannelCount], double unit)
{
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const double labelW = fm.horizontalAdvance(QStringLiteral("-0000.000")) + unit;

    // Which axes are drawn: pressure left, the others right.
    QList<int> channels;
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        if (show[c] && series.channels[c].present)
            channels << c;
    }
    int rightAxes = 0;
    for (int c : channels)
        rightAxes += c != SeriesSet::Pressure ? 1 : 0;
    const double legendH = fm.height() * 1.6;
    const QRectF plot = rect.adjusted(labelW + fm.height() * 1.4, legendH,
                                      -(rightAxes * (labelW + fm.height() * 1.4)) - unit, -fm.height() * 2.6);
    if (!(to > from)) {
        from -= 30000;
        to += 30000;
    }
    const ChartFrame f{
        painter, fm, unit, labelW, rect, plot, from, to, QPen(QColor(0xC8, 0xC8, 0xC8), 0.15 * unit, Qt::DotLine)};

    painter.setPen(QPen(Qt::black, 0.25 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    drawTimeAxis(f);

    // Value axes, lines and legend entries.
    const int columns = std::max(100, int(plot.width() / (0.15 * unit)));
    const int maxValueTicks = std::max(2, int(plot.height() / (fm.height() * 2.5)));
    const QList<GapSpan> gaps = gapSpans(series.t.data(), series.size());
    double rightX = plot.right();
    double legendX = plot.left();
    for (int c : channels) {
        const Channel &ch = series.channels[c];
        const QList<QPointF> points = decimateMinMax(series.t.data(), ch.v.data(), series.size(), from, to, columns);
        const ValueAxisTicks axis = chartValueAxis(points, from, to, maxValueTicks);
        const bool left = c == SeriesSet::Pressure;
        const QColor color = channelColor(c);
        const QString title = ch.unit.isEmpty() ? ch.name : QStringLiteral("%1 (%2)").arg(ch.name, ch.unit);
        drawValueAxis(f, axis, left, color, title, rightX);
        if (!left)
            rightX += labelW + fm.height() * 1.4;
        drawLine(f, points, gaps, axis, color);

        // Legend entry.
        painter.setPen(QPen(color, 0.6 * unit));
        const double ly = rect.top() + legendH / 2;
        painter.drawLine(QPointF(legendX, ly), QPointF(legendX + 6 * unit, ly));
        painter.setPen(Qt::black);
        const double tw = fm.horizontalAdvance(title);
        painter.drawText(QRectF(legendX + 7 * unit, rect.top(), tw + unit, legendH), Qt::AlignVCenter | Qt::AlignLeft,
                         title);
        legendX += 10 * unit + tw;
    }
    if (channels.isEmpty()) {
        painter.setPen(Qt::gray);
        painter.drawText(plot, Qt::AlignCenter, QCoreApplication::translate("yltx::ChartDrawing", "没有可显示的读数"));
    }
    painter.restore();
}

} // namespace yltx
