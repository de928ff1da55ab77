// The chart of a download drawn with a painter (vector lines on a PDF): the
// report's chart, the same on paper as on any paint device.
#include "report/ChartDrawing.h"

#include "analysis/Decimate.h"
#include "analysis/Statistics.h"
#include "analysis/TimeTicks.h"
#include "analysis/ValueAxis.h"
#include "archive/ReadingGaps.h"
#include "report/PageText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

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

// The overview strip's height, in millimetres.
constexpr double kStripMm = 7;

// One quantity's value axis as it is drawn: its points over the span, its
// ticks, its title and the width of its widest tick label.
struct AxisPlan
{
    int channel = 0;
    bool left = false; // pressure's, on the left; the others on the right
    QList<QPointF> points;
    ValueAxisTicks axis;
    QString title;
    QString shortTitle; // the unit alone, for a plot too low for the title
    int decimals = 0;   // of every tick label of the axis
    double labelW = 0;
};

// Where a chart is drawn: the painter with the chart's font, the plot area
// inside the axes and the legend, and the time span across it.
struct ChartFrame
{
    QPainter &painter;
    QFontMetricsF fm;
    double unit; // device pixels per millimetre
    TextRecorder *recorder;
    QRectF plot; // the area the lines are drawn in
    double from;
    double to;

    // The space between a label and what it labels.
    double gap() const { return 0.8 * unit; }
    double xOf(double t) const { return plot.left() + (t - from) / (to - from) * plot.width(); }
    void text(const QRectF &box, int flags, const QString &s) const { drawPageText(painter, box, flags, s, recorder); }
};

double yOf(const QRectF &plot, const ValueAxisTicks &axis, double v)
{
    return plot.bottom() - (v - axis.min) / (axis.max - axis.min) * plot.height();
}

QString axisTitle(const Channel &ch)
{
    return ch.unit.isEmpty() ? ch.name : QStringLiteral("%1 (%2)").arg(ch.name, ch.unit);
}

// The quantities shown over from..to with their axes: pressure first.
QList<AxisPlan> planAxes(const SeriesSet &series, const bool show[], double from, double to, int columns,
                         int maxValueTicks, const QFontMetricsF &fm)
{
    QList<AxisPlan> plans;
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        const Channel &ch = series.channels[c];
        if (!show[c] || !ch.present)
            continue;
        AxisPlan a;
        a.channel = c;
        a.left = c == SeriesSet::Pressure;
        a.points = decimateMinMax(series.t.data(), ch.v.data(), series.size(), from, to, columns);
        a.axis = chartValueAxis(a.points, from, to, maxValueTicks);
        a.title = axisTitle(ch);
        a.shortTitle = ch.unit.isEmpty() ? ch.name : ch.unit;
        a.decimals = tickDecimals(a.axis);
        for (double v : a.axis.ticks)
            a.labelW = std::max(a.labelW, fm.horizontalAdvance(tickLabel(v, a.decimals)));
        plans << a;
    }
    return plans;
}

// The room an axis takes beside the plot: its labels and its turned title,
// each a gap from the other and from the axis.
double axisRoom(const AxisPlan &a, const QFontMetricsF &fm, double gap)
{
    return gap + a.labelW + gap + fm.height() + gap;
}

// Round time ticks whose labels stand apart: fewer ticks until they do.
QList<TimeTick> fittingTimeTicks(const ChartFrame &f)
{
    int maxTicks = std::max(2, int(f.plot.width() / (f.fm.horizontalAdvance(QStringLiteral("00-00 00:00")) * 1.6)));
    for (;;) {
        const QList<TimeTick> ticks = timeTicks(f.from, f.to, maxTicks);
        double widest = 0;
        double spacing = std::numeric_limits<double>::infinity();
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            widest = std::max(widest, f.fm.horizontalAdvance(ticks[i].label));
            if (i > 0)
                spacing = std::min(spacing, f.xOf(ticks[i].t) - f.xOf(ticks[i - 1].t));
        }
        if (maxTicks <= 2 || spacing >= widest + 3 * f.gap())
            return ticks;
        --maxTicks;
    }
}

// The time ticks with their grid lines, their labels from labelTop (below
// the lowest value label) kept inside bounds, and the axis title below them.
void drawTimeAxis(const ChartFrame &f, const QRectF &bounds, double labelTop, const QPen &grid)
{
    QPainter &painter = f.painter;
    const double h = f.fm.height();
    for (const TimeTick &tick : fittingTimeTicks(f)) {
        const double x = f.xOf(tick.t);
        painter.setPen(grid);
        painter.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
        const double w = f.fm.horizontalAdvance(tick.label) + f.gap();
        const double left = std::clamp(x - w / 2, bounds.left(), bounds.right() - w);
        painter.setPen(Qt::black);
        f.text(QRectF(left, labelTop, w, h), Qt::AlignHCenter | Qt::AlignTop, tick.label);
    }
    f.text(QRectF(f.plot.left(), labelTop + h * 1.3, f.plot.width(), h), Qt::AlignHCenter | Qt::AlignTop,
           QCoreApplication::translate("yltx::ChartDrawing", "时间"));
}

// A title turned up the side of the plot, centred on x, set smaller when it
// is longer than the plot is high, and only its short form (the legend
// names the quantity) when even that is not enough.
void drawTurnedTitle(const ChartFrame &f, double x, const QString &full, const QString &shortForm)
{
    QPainter &painter = f.painter;
    const double length = f.plot.height() - 2 * f.gap();
    QString title = full;
    FittedText fitted = fitText(title, painter.font(), length, Qt::AlignCenter, painter.device(), TextFit::OneLine);
    if (QFontMetricsF(fitted.font, painter.device()).horizontalAdvance(title) > length) {
        title = shortForm;
        fitted = fitText(title, painter.font(), length, Qt::AlignCenter, painter.device(), TextFit::OneLine);
    }
    painter.save();
    painter.setFont(fitted.font);
    painter.translate(x, f.plot.center().y());
    painter.rotate(-90);
    const double h = QFontMetricsF(fitted.font, painter.device()).height();
    f.text(QRectF(-length / 2, -h / 2, length, h), Qt::AlignCenter, title);
    painter.restore();
}

// A value axis: pressure's on the left with the grid lines across the plot,
// any other at axisX in its line's colour with its ticks; its labels and
// its turned title.
void drawValueAxis(const ChartFrame &f, const AxisPlan &a, double axisX, const QPen &grid)
{
    QPainter &painter = f.painter;
    const double h = f.fm.height();
    const QColor color = a.left ? QColor(Qt::black) : channelColor(a.channel);
    for (double v : a.axis.ticks) {
        const double y = yOf(f.plot, a.axis, v);
        if (a.left) {
            painter.setPen(grid);
            painter.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        } else {
            painter.setPen(QPen(color, 0.2 * f.unit));
            painter.drawLine(QPointF(axisX, y), QPointF(axisX + 0.6 * f.gap(), y));
        }
        painter.setPen(color);
        if (a.left)
            f.text(QRectF(axisX - f.gap() - a.labelW, y - h / 2, a.labelW, h), Qt::AlignRight | Qt::AlignVCenter,
                   tickLabel(v, a.decimals));
        else
            f.text(QRectF(axisX + f.gap(), y - h / 2, a.labelW, h), Qt::AlignLeft | Qt::AlignVCenter,
                   tickLabel(v, a.decimals));
    }
    painter.setPen(color);
    const double side = f.gap() + a.labelW + f.gap() + h / 2;
    drawTurnedTitle(f, a.left ? axisX - side : axisX + side, a.title, a.shortTitle);
    if (!a.left) {
        painter.setPen(QPen(color, 0.25 * f.unit));
        painter.drawLine(QPointF(axisX, f.plot.top()), QPointF(axisX, f.plot.bottom()));
    }
}

// The line through the points on the axis, clipped to the plot, with a new
// subpath after each break in the readings: no line across a gap.
void drawLine(const ChartFrame &f, const QList<QPointF> &points, const QList<GapSpan> &gaps, const ValueAxisTicks &axis,
              const QPen &pen)
{
    QPainterPath path;
    for (const QList<QPointF> &run : splitAtGaps(points, gaps)) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            const QPointF at(f.xOf(run[i].x()), yOf(f.plot, axis, run[i].y()));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        if (run.size() == 1) // a reading alone between two breaks: a dot
            path.addEllipse(QPointF(f.xOf(run[0].x()), yOf(f.plot, axis, run[0].y())), 0.2 * f.unit, 0.2 * f.unit);
    }
    QPainter &painter = f.painter;
    painter.save();
    painter.setClipRect(f.plot);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// Each quantity's colour and title in a row from the plot's left (the
// value labels of the plot's top reach up into the row beside the plot,
// clear of the legend).
void drawLegend(const ChartFrame &f, const QList<AxisPlan> &plans, const QRectF &row)
{
    QPainter &painter = f.painter;
    double x = f.plot.left();
    for (const AxisPlan &a : plans) {
        painter.setPen(QPen(channelColor(a.channel), 0.6 * f.unit));
        painter.drawLine(QPointF(x, row.center().y()), QPointF(x + 6 * f.unit, row.center().y()));
        painter.setPen(Qt::black);
        const double tw = f.fm.horizontalAdvance(a.title) + f.unit;
        f.text(QRectF(x + 7 * f.unit, row.top(), tw, row.height()), Qt::AlignVCenter | Qt::AlignLeft, a.title);
        x += 10 * f.unit + tw;
    }
}

// A time as its caption on the strip shows it: the date only on the first.
QString spanText(double from, double to)
{
    const QString a = formatWallClock(from);
    const QString b = formatWallClock(to);
    return QCoreApplication::translate("yltx::ChartDrawing", "%1 至 %2")
        .arg(a, b.left(10) == a.left(10) ? b.mid(11) : b);
}

// The whole download as a strip at the main plot's width: one quantity's
// line (the first shown, else the first there is) without axes, the parts
// outside from..to veiled and the span framed; the caption row above says
// what it shows, and that the frame is the span the chart below draws, or
// that the span is the whole download.
void drawOverview(const ChartFrame &main, const SeriesSet &series, const QList<AxisPlan> &plans, const QRectF &caption,
                  const QRectF &strip, const QList<GapSpan> &gaps)
{
    QPainter &painter = main.painter;
    double first = series.firstTime();
    double last = series.lastTime();
    const bool whole = main.from <= first && main.to >= last;
    if (!(last > first)) {
        first -= 30000;
        last += 30000;
    }
    const ChartFrame f{painter, main.fm, main.unit, main.recorder, strip, first, last};

    // The caption: what the strip is, left; what its frame is, right.
    const QString what = whole ? QCoreApplication::translate("yltx::ChartDrawing", "分析时段为全部读数")
                               : QCoreApplication::translate("yltx::ChartDrawing", "框内为分析时段");
    const double whatW = main.fm.horizontalAdvance(what) + main.gap();
    painter.setPen(QColor(0x40, 0x40, 0x40));
    f.text(QRectF(strip.right() - whatW, caption.top(), whatW, caption.height()), Qt::AlignRight | Qt::AlignBottom,
           what);
    const QString title = QCoreApplication::translate("yltx::ChartDrawing", "全部读数：%1")
                              .arg(spanText(series.firstTime(), series.lastTime()));
    const QRectF titleBox(strip.left(), caption.top(), std::max(0.0, strip.width() - whatW - 3 * main.gap()),
                          caption.height());
    const FittedText fitted = fitText(title, painter.font(), titleBox.width(), Qt::AlignLeft | Qt::AlignBottom,
                                      painter.device(), TextFit::OneLine);
    painter.save();
    painter.setFont(fitted.font);
    f.text(titleBox, fitted.flags, title);
    painter.restore();

    // The span's edges, at least a visible width apart.
    double x0 = std::clamp(f.xOf(main.from), strip.left(), strip.right());
    double x1 = std::clamp(f.xOf(main.to), strip.left(), strip.right());
    const double least = 0.8 * main.unit;
    if (x1 - x0 < least) {
        const double mid = std::clamp((x0 + x1) / 2, strip.left() + least / 2, strip.right() - least / 2);
        x0 = mid - least / 2;
        x1 = mid + least / 2;
    }
    const QColor veil(0xE2, 0xE2, 0xE2);
    painter.fillRect(QRectF(strip.left(), strip.top(), x0 - strip.left(), strip.height()), veil);
    painter.fillRect(QRectF(x1, strip.top(), strip.right() - x1, strip.height()), veil);

    int channel = plans.isEmpty() ? -1 : plans.first().channel;
    for (int c = 0; c < SeriesSet::ChannelCount && channel < 0; ++c) {
        if (series.channels[c].present)
            channel = c;
    }
    if (channel >= 0) {
        const Channel &ch = series.channels[channel];
        const int columns = std::max(100, int(strip.width() / (0.15 * main.unit)));
        const QList<QPointF> points = decimateMinMax(series.t.data(), ch.v.data(), series.size(), first, last, columns);
        drawLine(f, points, gaps, chartValueAxis(points, first, last, 2),
                 QPen(channelColor(channel), 0.2 * main.unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.2 * main.unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(strip);
    painter.setPen(QPen(Qt::black, 0.45 * main.unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(x0, strip.top(), x1 - x0, strip.height()));
}

} // namespace

void drawSeriesChart(QPainter &painter, const QRectF &rect, const SeriesSet &series, double from, double to,
                     const ChartOptions &options)
{
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const double unit = options.unit;
    const double h = fm.height();
    const double gap = 0.8 * unit;
    if (!(to > from)) {
        from -= 30000;
        to += 30000;
    }

    // Top to bottom: the overview's caption and strip, the legend, the plot,
    // below it the time labels (clear of the lowest value label) and title.
    const bool overview = options.overview && series.size() > 0;
    double top = rect.top();
    const QRectF captionRow(rect.left(), top, rect.width(), h * 1.2);
    if (overview)
        top += captionRow.height() + kStripMm * unit + h * 0.7;
    const QRectF legendRow(rect.left(), top, rect.width(), h * 1.6);
    top = legendRow.bottom();
    const double timeLabelsRoom = h / 2 + gap;
    const double bottom = rect.bottom() - (timeLabelsRoom + h * 2.3);

    const int maxValueTicks = std::max(2, int((bottom - top) / (h * 2.5)));
    const int columns = std::max(100, int(rect.width() / (0.15 * unit)));
    const QList<AxisPlan> plans = planAxes(series, options.show, from, to, columns, maxValueTicks, fm);
    // Beside the plot: pressure's axis left, the others right; half a time
    // label where there is no axis.
    const double halfTimeLabel = fm.horizontalAdvance(QStringLiteral("00-00 00:00:00")) / 2 + gap;
    double leftRoom = halfTimeLabel;
    double rightRoom = 0;
    for (const AxisPlan &a : plans) {
        if (a.left)
            leftRoom = axisRoom(a, fm, gap);
        else
            rightRoom += axisRoom(a, fm, gap);
    }
    rightRoom = std::max(rightRoom, halfTimeLabel);
    const QRectF plot(rect.left() + leftRoom, top, rect.width() - leftRoom - rightRoom, bottom - top);
    const ChartFrame f{painter, fm, unit, options.recorder, plot, from, to};

    const QPen grid(QColor(0xDC, 0xDC, 0xDC), 0.12 * unit);
    painter.fillRect(plot, Qt::white);
    drawTimeAxis(f, rect, plot.bottom() + timeLabelsRoom, grid);
    const QList<GapSpan> gaps = gapSpans(series.t.data(), series.size());
    double rightX = plot.right();
    for (const AxisPlan &a : plans) {
        drawValueAxis(f, a, a.left ? plot.left() : rightX, grid);
        if (!a.left)
            rightX += axisRoom(a, fm, gap);
    }
    for (const AxisPlan &a : plans)
        drawLine(f, a.points, gaps, a.axis,
                 QPen(channelColor(a.channel), 0.3 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    drawLegend(f, plans, legendRow);
    if (plans.isEmpty()) {
        painter.setPen(Qt::gray);
        f.text(plot, Qt::AlignCenter, QCoreApplication::translate("yltx::ChartDrawing", "没有可显示的读数"));
    }
    // The frame over the grid's ends: one solid line all round.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0.25 * unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(plot);
    if (overview)
        drawOverview(f, series, plans, captionRow,
                     QRectF(plot.left(), captionRow.bottom(), plot.width(), kStripMm * unit), gaps);
    painter.restore();
}

} // namespace yltx
