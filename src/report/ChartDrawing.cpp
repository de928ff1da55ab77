/*
 * Paints the chosen channels of a series over one shared time axis, each with its own value scale,
 * and a legend above. The margins are worked out first from the text size and the number of
 * right-hand axes; the frame and time grid follow, then axis, curve and legend entry channel by
 * channel. rightX and legendX carry the next free position from one channel to the next. Line
 * widths and small gaps are multiples of unit, while text room follows the font metrics.
 */
#include "report/ChartDrawing.h"

#include "analysis/Decimate.h"
#include "analysis/Statistics.h"
#include "analysis/TimeTicks.h"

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

void drawSeriesChart(QPainter &painter, const QRectF &rect, const SeriesSet &series, double from, double to,
                     const bool show[SeriesSet::ChannelCount], double unit)
{
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    painter.setFont(font);
    // The size is given in points, so its extent depends on the device; measuring for the
    // painter's own device keeps the margins right for it.
    const QFontMetricsF fm(font, painter.device());
    // Every value label gets the room of this sample text, whatever its own length.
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
    // Each right-hand axis takes labelW plus 1.4 line heights. rightX advances by the same amount
    // after each one, so the two must be changed together.
    QRectF plot = rect.adjusted(labelW + fm.height() * 1.4, legendH, -(rightAxes * (labelW + fm.height() * 1.4)) - unit,
                                -fm.height() * 2.6);
    // An empty span would make xOf() divide by zero. When from equals to, the widened span puts
    // that time in the middle of the plot: 30000 / 60000 of its width.
    if (!(to > from)) {
        from -= 30000;
        to += 30000;
    }

    painter.setPen(QPen(Qt::black, 0.25 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    // Time axis.
    const auto xOf = [&](double t) { return plot.left() + (t - from) / (to - from) * plot.width(); };
    // Each tick is allowed 1.6 label widths so that neighbours stay apart: a plot 400 wide with
    // labels of 50 gets at most 400 / 80 = 5.
    const int maxTimeTicks =
        std::max(2, int(plot.width() / (fm.horizontalAdvance(QStringLiteral("00-00 00:00")) * 1.6)));
    QPen grid(QColor(0xC8, 0xC8, 0xC8), 0.15 * unit, Qt::DotLine);
    for (const TimeTick &tick : timeTicks(from, to, maxTimeTicks)) {
        const double x = xOf(tick.t);
        painter.setPen(grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x - 20 * unit, plot.bottom() + 0.5 * unit, 40 * unit, fm.height()),
                         Qt::AlignHCenter | Qt::AlignTop, tick.label);
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + fm.height() * 1.3, plot.width(), fm.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QCoreApplication::translate("yltx::ChartDrawing", "时间"));

    // Value axes and lines.
    const int columns = std::max(100, int(plot.width() / (0.15 * unit)));
    double rightX = plot.right();
    double legendX = plot.left();
    for (int c : channels) {
        const Channel &ch = series.channels[c];
        const QList<QPointF> points = decimateMinMax(series.t.data(), ch.v.data(), series.size(), from, to, columns);
        double lo = INFINITY, hi = -INFINITY;
        for (const QPointF &p : points) {
            // Points outside the time range do not stretch the value axis, yet they stay in the
            // path below, so that the curve runs on to the plot's edge.
            if (p.x() < from || p.x() > to)
                continue;
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
        // No point fell inside the range and lo is still infinite; an axis from 0 to 1 stands in.
        if (!std::isfinite(lo)) {
            lo = 0;
            hi = 1;
        }
        const ValueAxisTicks axis = niceValueTicks(lo, hi, std::max(2, int(plot.height() / (fm.height() * 2.5))));
        const auto yOf = [&](double v) {
            // Painter coordinates grow downwards, so the height is taken off the bottom: on an
            // axis from 0 to 10, the value 2.5 lies a quarter of the way up.
            return plot.bottom() - (v - axis.min) / (axis.max - axis.min) * plot.height();
        };
        const bool left = c == SeriesSet::Pressure;
        const QColor color = channelColor(c);
        const QString title = ch.unit.isEmpty() ? ch.name : QStringLiteral("%1 (%2)").arg(ch.name, ch.unit);
        for (double v : axis.ticks) {
            const double y = yOf(v);
            // Only pressure draws horizontal grid lines; the other channels have scales of their
            // own, and their lines would fall between these.
            if (left) {
                painter.setPen(grid);
                painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            }
            painter.setPen(left ? QColor(Qt::black) : color);
            const QString text = formatFigure(v);
            if (left)
                painter.drawText(QRectF(plot.left() - labelW - unit, y - fm.height() / 2, labelW, fm.height()),
                                 Qt::AlignRight | Qt::AlignVCenter, text);
            else
                painter.drawText(QRectF(rightX + unit, y - fm.height() / 2, labelW, fm.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        // Axis title, turned.
        painter.save();
        painter.setPen(left ? QColor(Qt::black) : color);
        const double tx = left ? plot.left() - labelW - fm.height() * 1.2 : rightX + labelW + fm.height() * 0.4;
        // The origin moves to the middle of the axis before the turn, so the text rotates about
        // that point and reads upwards. In the turned system x runs along the axis, which is why
        // the title's box is as wide as the plot is high.
        painter.translate(tx + fm.ascent(), plot.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-plot.height() / 2, -fm.ascent(), plot.height(), fm.height()), Qt::AlignCenter, title);
        painter.restore();
        if (!left) {
            painter.setPen(QPen(color, 0.25 * unit));
            painter.drawLine(QPointF(rightX, plot.top()), QPointF(rightX, plot.bottom()));
            rightX += labelW + fm.height() * 1.4;
        }

        QPainterPath path;
        bool started = false;
        for (const QPointF &p : points) {
            const QPointF at(xOf(p.x()), yOf(p.y()));
            // The first point only sets the start; a line to it would begin at the path's default
            // origin.
            if (!started) {
                path.moveTo(at);
                started = true;
            } else {
                path.lineTo(at);
            }
        }
        painter.save();
        // The clip sits in its own save and restore, because the legend and the next channel's
        // labels lie outside the plot and would be cut off too.
        painter.setClipRect(plot);
        painter.setPen(QPen(color, 0.3 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.restore();

        // Legend entry.
        painter.setPen(QPen(color, 0.6 * unit));
        const double ly = rect.top() + legendH / 2;
        painter.drawLine(QPointF(legendX, ly), QPointF(legendX + 6 * unit, ly));
        painter.setPen(Qt::black);
        const double tw = fm.horizontalAdvance(title);
        painter.drawText(QRectF(legendX + 7 * unit, rect.top(), tw + unit, legendH), Qt::AlignVCenter | Qt::AlignLeft,
                         title);
        // An entry is 6 units of line, 1 of gap, the title, and 3 more before the next entry: 10
        // units plus the text width.
        legendX += 10 * unit + tw;
    }
    // The frame and time axis are already drawn by now, so an empty chart keeps its shape and
    // shows this text inside.
    if (channels.isEmpty()) {
        painter.setPen(Qt::gray);
        painter.drawText(plot, Qt::AlignCenter, QCoreApplication::translate("yltx::ChartDrawing", "没有可显示的读数"));
    }
    painter.restore();
}

} // namespace yltx
