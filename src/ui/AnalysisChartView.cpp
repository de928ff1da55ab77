// The analysis chart: decimated lines broken at gaps, axes, zoom, pan and the crosshair (see AnalysisChartView.h).
#include "ui/AnalysisChartView.h"

#include "analysis/Decimate.h"
#include "analysis/Statistics.h"
#include "analysis/TimeTicks.h"
#include "analysis/ValueAxis.h"
#include "convert/Significant.h"
#include "report/ChartDrawing.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QDateTime>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

constexpr double kMinSpanMs = 2000; // the deepest zoom: two seconds
constexpr double kClickSlop = 4;    // pixels a click may move and stay a click
constexpr int kMinColumns = 50;     // pixel columns decimated for at least

// A time span in the interface language's words ("6 分 0 秒", "6 min 0 s").
QString durationText(double ms)
{
    const qint64 s = qint64(std::llround(std::fabs(ms) / 1000.0));
    const QString sign = ms < 0 ? QStringLiteral("-") : QString();
    if (s < 60)
        return sign + QCoreApplication::translate("yltx::AnalysisChartView", "%1 秒").arg(s);
    if (s < 3600)
        return sign + QCoreApplication::translate("yltx::AnalysisChartView", "%1 分 %2 秒").arg(s / 60).arg(s % 60);
    return sign + QCoreApplication::translate("yltx::AnalysisChartView", "%1 小时 %2 分 %3 秒")
                      .arg(s / 3600)
                      .arg(s / 60 % 60)
                      .arg(s % 60);
}

} // namespace

AnalysisChartView::AnalysisChartView(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("DBChart1"));
    // Lines are not antialiased: a dense line of one-pixel steps looks the
    // same either way and draws in half the time (text stays smooth).
    setRenderHint(QPainter::Antialiasing, false);
    setRubberBand(QChartView::NoRubberBand);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);

    auto *c = new QChart;
    c->setTitle(tr("数据分析"));
    c->setBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(false);
    c->legend()->setAlignment(Qt::AlignTop);
    c->setMargins(QMargins(4, 4, 4, 4));
    setChart(c);

    m_x = new QCategoryAxis(c);
    m_x->setObjectName(QStringLiteral("timeAxis"));
    m_x->setTitleText(tr("时间"));
    m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    c->addAxis(m_x, Qt::AlignBottom);
    static const char *const kNames[] = {"Series1", "Series2", "Series3"};
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        m_lines[ch] = new QLineSeries(c);
        m_lines[ch]->setObjectName(QLatin1String(kNames[ch]));
        // One pixel wide: a dense line is drawn without the stroker, faster.
        m_lines[ch]->setPen(QPen(ch == SeriesSet::Pressure ? QColor(Qt::red) : channelColor(ch), 1));
        m_lines[ch]->setPointsVisible(false);
        m_lines[ch]->setPointLabelsVisible(false);
        c->addSeries(m_lines[ch]);
        m_y[ch] = new QValueAxis(c);
        m_y[ch]->setLabelFormat(QStringLiteral("%.6g"));
        if (ch != SeriesSet::Pressure) {
            m_y[ch]->setLinePenColor(channelColor(ch));
            m_y[ch]->setLabelsColor(channelColor(ch));
            m_y[ch]->setTitleBrush(channelColor(ch));
            m_y[ch]->setGridLineVisible(false);
        }
        c->addAxis(m_y[ch], ch == SeriesSet::Pressure ? Qt::AlignLeft : Qt::AlignRight);
        m_lines[ch]->attachAxis(m_x);
        m_lines[ch]->attachAxis(m_y[ch]);
    }
    // Axes whose labels grow or shrink change the width of the plot after a
    // step has been decimated for the old one: once the chart is laid out,
    // decimate again for the new width. Not at once: the plot changes while a
    // step sets its axes, and a step must not start inside another.
    connect(c, &QChart::plotAreaChanged, this, [this] {
        if (m_refitPending)
            return;
        m_refitPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refitPending = false;
                if (std::max(kMinColumns, int(chart()->plotArea().width())) != m_columns)
                    refresh();
            },
            Qt::QueuedConnection);
    });
    setSeries({});
}

AnalysisChartView::~AnalysisChartView() = default;

// Replaces the data and drops everything that refers to times of the old one. The choice of shown
// channels in m_show is kept.
void AnalysisChartView::setSeries(SeriesSet series)
{
    m_data = std::move(series);
    // Gaps and extremes depend on the data alone, so they are found once here and reused by each
    // refresh(). They must be ready before showAll(), which draws.
    m_gaps = gapSpans(m_data.t.data(), m_data.size());
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        const Channel &c = m_data.channels[ch];
        // An index is built only when the channel has one value for each time; otherwise an empty
        // one replaces that of the previous data.
        m_extremes[ch] = c.present && c.v.size() == m_data.size() ? MinMaxIndex(c.v.data(), c.v.size()) : MinMaxIndex();
    }
    m_selFrom = m_selTo = kNoValue;
    m_pointA = m_pointB = kNoValue;
    m_crossT = kNoValue;
    m_crossText.clear();
    m_deltaText.clear();
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        const Channel &c = m_data.channels[ch];
        const QString name = c.name.isEmpty() ? tr("压力") : c.name;
        const QString title = c.unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, c.unit);
        m_lines[ch]->setName(title);
        m_y[ch]->setTitleText(title);
    }
    showAll();
    Q_EMIT readoutChanged({}, {});
}

bool AnalysisChartView::channelDrawn(int channel) const
{
    // Pressure keeps its axis even in an empty chart.
    return m_show[channel] &&
           (m_data.channels[channel].present || (channel == SeriesSet::Pressure && m_data.isEmpty()));
}

void AnalysisChartView::showAll()
{
    if (m_data.isEmpty()) {
        // With no readings the axis shows the hour up to now.
        const double now = double(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch());
        setVisibleRange(now - 3600000.0, now);
        return;
    }
    double from = m_data.firstTime();
    double to = m_data.lastTime();
    // A single reading has a span of 0 and would sit on the edge; a second is added on each side,
    // so it lands in the middle of a two-second span.
    if (to - from < kMinSpanMs) {
        from -= kMinSpanMs / 2;
        to += kMinSpanMs / 2;
    }
    setVisibleRange(from, to);
}

// The span may reach beyond the data; only its order and its least width are enforced. The width
// is therefore never 0 for ordinary times, which the divisions by m_to - m_from rely on.
void AnalysisChartView::setVisibleRange(double from, double to)
{
    if (!(to > from))
        std::swap(from, to);
    // Widens around the middle: 10000 to 10500 becomes 9250 to 11250.
    if (to - from < kMinSpanMs) {
        const double mid = (from + to) / 2;
        from = mid - kMinSpanMs / 2;
        to = mid + kMinSpanMs / 2;
    }
    m_from = from;
    m_to = to;
    refresh();
    // Sent after refresh(), so a listener finds the lines and axes already at the new span.
    Q_EMIT visibleRangeChanged(m_from, m_to);
}

// Scales both sides of the time by the same factor, so it keeps its place on the screen. For 0 to
// 10000 with factor 0.8 at 2000 the new span is 400 to 8400, and 2000 is still a fifth of the way
// in. With kNoValue the middle is used.
void AnalysisChartView::zoomBy(double factor, double at)
{
    if (!hasValue(at))
        at = (m_from + m_to) / 2;
    setVisibleRange(at - (at - m_from) * factor, at + (m_to - at) * factor);
}

void AnalysisChartView::panBy(double fraction)
{
    const double d = (m_to - m_from) * fraction;
    setVisibleRange(m_from + d, m_to + d);
}

void AnalysisChartView::setChannelVisible(int channel, bool visible)
{
    m_show[channel] = visible;
    refresh();
}

void AnalysisChartView::setSelection(double from, double to)
{
    // A drag from right to left gives the later time first.
    if (to < from)
        std::swap(from, to);
    m_selFrom = from;
    m_selTo = to;
    viewport()->update();
    Q_EMIT selectionChanged(from, to);
}

void AnalysisChartView::clearSelection()
{
    m_selFrom = m_selTo = kNoValue;
    viewport()->update();
    Q_EMIT selectionChanged(kNoValue, kNoValue);
}

void AnalysisChartView::refresh()
{
    const int columns = std::max(kMinColumns, int(chart()->plotArea().width()));
    const int valueTicks = std::max(3, int(chart()->plotArea().height() / 45));
    m_columns = columns;
    QList<QList<QPointF>> runs[SeriesSet::ChannelCount];
    ValueAxisTicks axes[SeriesSet::ChannelCount];
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        if (!channelDrawn(ch) || m_data.isEmpty())
            continue;
        const Channel &c = m_data.channels[ch];
        const QList<QPointF> points =
            decimateMinMax(m_data.t.data(), c.v.data(), m_data.size(), m_from, m_to, columns, &m_extremes[ch]);
        runs[ch] = splitAtGaps(points, m_gaps);
        axes[ch] = chartValueAxis(points, m_from, m_to, valueTicks);
    }
    // The lines are emptied before the axes change and filled after: a line
    // lays out (and outlines) all its points again on every change of an axis
    // it is attached to, so this way each does it once a step.
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        m_lines[ch]->clear();
        for (QLineSeries *run : std::as_const(m_runs[ch]))
            run->clear();
    }
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        const bool drawn = channelDrawn(ch);
        m_lines[ch]->setVisible(drawn);
        m_y[ch]->setVisible(drawn);
        if (!drawn)
            continue;
        if (axes[ch].ticks.empty())
            axes[ch] = chartValueAxis({}, m_from, m_to, valueTicks); // no readings: the default range
        m_y[ch]->setRange(axes[ch].min, axes[ch].max);
        m_y[ch]->setLabelFormat(QStringLiteral("%.%1f").arg(tickDecimals(axes[ch])));
        m_y[ch]->setTickCount(int(axes[ch].ticks.size()));
    }
    updateTimeAxis();
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        if (!channelDrawn(ch)) {
            for (QLineSeries *run : std::as_const(m_runs[ch]))
                run->setVisible(false);
            continue;
        }
        const QList<QList<QPointF>> &chRuns = runs[ch];
        // A reading alone between two breaks shows as a dot.
        m_lines[ch]->setPointsVisible(chRuns.value(0).size() == 1);
        m_lines[ch]->replace(chRuns.value(0));
        while (m_runs[ch].size() < chRuns.size() - 1) {
            auto *run = new QLineSeries(chart());
            run->setPen(m_lines[ch]->pen());
            chart()->addSeries(run);
            run->attachAxis(m_x);
            run->attachAxis(m_y[ch]);
            for (QLegendMarker *marker : chart()->legend()->markers(run))
                marker->setVisible(false);
            m_runs[ch].append(run);
        }
        for (qsizetype k = 0; k < m_runs[ch].size(); ++k) {
            m_runs[ch][k]->setPointsVisible(chRuns.value(k + 1).size() == 1);
            m_runs[ch][k]->setVisible(k + 1 < chRuns.size());
            if (k + 1 < chRuns.size())
                m_runs[ch][k]->replace(chRuns[k + 1]);
        }
    }
    viewport()->update();
}

void AnalysisChartView::updateTimeAxis()
{
    const QStringList old = m_x->categoriesLabels();
    // The old labels go first: the axis refuses a label it already has, or an end value that is
    // not above the last one.
    for (const QString &label : old)
        m_x->remove(label);
    m_x->setRange(m_from, m_to);
    m_x->setStartValue(m_from);
    const QFontMetrics fm(m_x->labelsFont());
    // The width of a full date and time plus 16 pixels of space. At 116 pixels for a label, a plot
    // 900 wide gets at most 7 ticks.
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("00-00 00:00:00")) + 16;
    const double width = std::max(100.0, chart()->plotArea().width());
    const int maxTicks = std::max(2, int(width / labelWidth));
    QStringList used;
    for (const TimeTick &tick : timeTicks(m_from, m_to, maxTicks)) {
        QString label = tick.label;
        while (used.contains(label))
            label += QChar(0x200B); // the axis needs every label once
        used << label;
        m_x->append(label, tick.t);
    }
}

QStringList AnalysisChartView::timeLabels() const
{
    QStringList out;
    // Takes off the zero-width spaces that updateTimeAxis() adds to tell equal labels apart. The
    // loop copies each label because remove() changes it.
    for (QString l : m_x->categoriesLabels())
        out << l.remove(QChar(0x200B));
    return out;
}

QList<QPointF> AnalysisChartView::drawnPoints(int channel) const
{
    QList<QPointF> all;
    for (const QList<QPointF> &run : drawnRuns(channel))
        all += run;
    return all;
}

// Runs come in the order refresh() handed them out. The first run is always in the main line, so
// when that is empty nothing is drawn.
QList<QList<QPointF>> AnalysisChartView::drawnRuns(int channel) const
{
    QList<QList<QPointF>> runs;
    if (m_lines[channel]->count() == 0)
        return runs;
    runs.append(m_lines[channel]->points());
    for (QLineSeries *run : m_runs[channel]) {
        if (run->isVisible() && run->count() > 0)
            runs.append(run->points());
    }
    return runs;
}

// The plot area is in chart coordinates; the mouse code and the painting both work in scene
// coordinates, so all of them convert through here.
QRectF AnalysisChartView::plotInScene() const
{
    return chart()->mapToScene(chart()->plotArea()).boundingRect();
}

// Not limited to the plot: a position left of it gives a time before m_from. With a plot 500 wide,
// a point 125 from its left edge is a quarter into the span.
double AnalysisChartView::timeAt(const QPointF &viewPos) const
{
    const QRectF plot = plotInScene();
    const QPointF scene = mapToScene(viewPos.toPoint());
    if (plot.width() <= 0)
        return m_from;
    return m_from + (scene.x() - plot.left()) / plot.width() * (m_to - m_from);
}

QPointF AnalysisChartView::viewPosOf(double t) const
{
    const QRectF plot = plotInScene();
    const double x = plot.left() + (t - m_from) / (m_to - m_from) * plot.width();
    return mapFromScene(QPointF(x, plot.center().y()));
}

// Needs ascending times. A tie goes to the earlier reading: 1500 between 1000 and 2000 gives that
// of 1000. Without readings it returns 0, which is no valid index, so callers check for empty data
// first.
size_t AnalysisChartView::nearestIndex(double t) const
{
    const auto &ts = m_data.t;
    const size_t i = size_t(std::lower_bound(ts.begin(), ts.end(), t) - ts.begin());
    if (i == 0)
        return 0;
    if (i >= ts.size())
        return ts.size() - 1;
    return t - ts[i - 1] <= ts[i] - t ? i - 1 : i;
}

QString AnalysisChartView::readoutAt(double t) const
{
    if (m_data.isEmpty())
        return {};
    const size_t i = nearestIndex(t);
    QString text = formatWallClock(m_data.t[i]);
    for (int ch = 0; ch < SeriesSet::ChannelCount; ++ch) {
        if (!channelDrawn(ch) || m_data.isEmpty())
            continue;
        const Channel &c = m_data.channels[ch];
        text += QStringLiteral("  %1 %2").arg(c.name, readingText(c.v[i])); // as stored
        if (!c.unit.isEmpty() && hasValue(c.v[i]))
            text += u' ' + c.unit;
    }
    return text;
}

void AnalysisChartView::setCrosshair(double t)
{
    // The line stays at the exact time under the mouse, while the text is that of the nearest
    // reading.
    m_crossT = t;
    m_crossText = hasValue(t) ? readoutAt(t) : QString();
    viewport()->update();
    Q_EMIT readoutChanged(m_crossText, m_deltaText);
}

void AnalysisChartView::markPoint(double t)
{
    if (m_data.isEmpty())
        return;
    const double at = m_data.t[nearestIndex(t)];
    if (!hasValue(m_pointA) || hasValue(m_pointB)) {
        m_pointA = at;
        m_pointB = kNoValue;
        m_deltaText.clear();
    } else {
        m_pointB = at;
        const size_t a = nearestIndex(m_pointA);
        const size_t b = nearestIndex(m_pointB);
        const double dt = m_data.t[b] - m_data.t[a];
        const Channel &p = m_data.pressure();
        const double dp = p.v[b] - p.v[a];
        // The difference with the two readings' decimals, the rate with those
        // one step of them over the time between them justifies.
        const int decimals = std::max(decimalsOf(p.v[a]), decimalsOf(p.v[b]));
        const double minutes = dt / 60000.0;
        m_deltaText =
            QStringLiteral("Δt %1  Δp %2 %3  Δp/Δt %4 %3/min")
                .arg(durationText(dt), fixedText(dp, decimals), p.unit,
                     dt != 0 ? fixedText(dp / minutes, scaledDecimals(decimals, 1.0L / minutes)) : QStringLiteral("-"));
    }
    viewport()->update();
    Q_EMIT readoutChanged(m_crossText, m_deltaText);
}

void AnalysisChartView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    m_pressPos = m_dragPos = event->position();
    if (event->button() == Qt::LeftButton) {
        m_drag = event->modifiers() & Qt::ShiftModifier ? Drag::Select : Drag::Zoom;
    } else if (event->button() == Qt::RightButton) {
        m_drag = Drag::Pan;
        // The span at the press is kept, as the moves work out the pan from it.
        m_panFrom = m_from;
        m_panTo = m_to;
    }
    event->accept();
}

void AnalysisChartView::mouseMoveEvent(QMouseEvent *event)
{
    m_dragPos = event->position();
    if (m_drag == Drag::Pan) {
        const QRectF plot = plotInScene();
        if (plot.width() > 0) {
            // Uses the whole way since the press and the span at that time, so moves do not add up
            // errors. On a plot 500 wide showing 10000 ms, 50 pixels to the right give 1000, and
            // the span moves that much earlier, so the curve follows the mouse.
            const double d = (m_dragPos.x() - m_pressPos.x()) / plot.width() * (m_panTo - m_panFrom);
            setVisibleRange(m_panFrom - d, m_panTo - d);
        }
    }
    // After the pan, so that the time is read from the new span. The repaint it asks for also
    // redraws the drag band.
    setCrosshair(plotInScene().contains(mapToScene(event->position().toPoint())) ? timeAt(event->position())
                                                                                 : kNoValue);
    event->accept();
}

void AnalysisChartView::mouseReleaseEvent(QMouseEvent *event)
{
    const Drag drag = m_drag;
    // Reset before anything is repainted, so the band disappears with the release.
    m_drag = Drag::None;
    const bool click = std::fabs(event->position().x() - m_pressPos.x()) < kClickSlop &&
                       std::fabs(event->position().y() - m_pressPos.y()) < kClickSlop;
    // Both times are taken before the span changes, since timeAt() depends on it.
    const double t0 = timeAt(m_pressPos);
    const double t1 = timeAt(event->position());
    if (drag == Drag::Zoom || drag == Drag::Select) {
        if (click)
            markPoint(t0);
        else if (drag == Drag::Zoom)
            setVisibleRange(std::min(t0, t1), std::max(t0, t1));
        else
            setSelection(t0, t1);
    }
    viewport()->update();
    event->accept();
}

// Leaves m_drag at None, so the release that follows a double-click marks no point.
void AnalysisChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    showAll();
    event->accept();
}

void AnalysisChartView::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    // One step for each event, whatever its size. 0.8 times 1.25 is 1, so a step out undoes a step
    // in at the same place.
    if (dy != 0)
        zoomBy(dy > 0 ? 0.8 : 1.25, timeAt(event->position()));
    event->accept();
}

void AnalysisChartView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        panBy(-0.1);
        break;
    case Qt::Key_Right:
        panBy(0.1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Plus:
        zoomBy(0.8, kNoValue);
        break;
    case Qt::Key_Down:
    case Qt::Key_Minus:
        zoomBy(1.25, kNoValue);
        break;
    case Qt::Key_Home:
        showAll();
        break;
    case Qt::Key_Escape:
        // The crosshair is kept, as it belongs to the mouse position; clearSelection() sends its
        // own signal.
        m_pointA = m_pointB = kNoValue;
        m_deltaText.clear();
        clearSelection();
        Q_EMIT readoutChanged(m_crossText, m_deltaText);
        break;
    default:
        QChartView::keyPressEvent(event);
        // Returns before accept(), leaving it to the base class whether the key is passed on.
        return;
    }
    event->accept();
}

void AnalysisChartView::leaveEvent(QEvent *event)
{
    setCrosshair(kNoValue);
    QChartView::leaveEvent(event);
}

void AnalysisChartView::resizeEvent(QResizeEvent *event)
{
    // The base class resizes the chart first; refresh() then measures the new plot area.
    QChartView::resizeEvent(event);
    refresh();
}

void AnalysisChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    const QRectF plot = plotInScene();
    const auto xOf = [&](double t) { return plot.left() + (t - m_from) / (m_to - m_from) * plot.width(); };
    painter->save();
    painter->setClipRect(plot);
    if (hasValue(m_selFrom)) {
        const QRectF sel(QPointF(xOf(m_selFrom), plot.top()), QPointF(xOf(m_selTo), plot.bottom()));
        painter->fillRect(sel, QColor(0x40, 0x80, 0xE0, 40));
        painter->setPen(QPen(QColor(0x40, 0x80, 0xE0), 1));
        painter->drawLine(sel.topLeft(), sel.bottomLeft());
        painter->drawLine(sel.topRight(), sel.bottomRight());
    }
    if (m_drag == Drag::Zoom || m_drag == Drag::Select) {
        const QRectF band(mapToScene(m_pressPos.toPoint()), mapToScene(m_dragPos.toPoint()));
        painter->setPen(QPen(QColor(0x30, 0x30, 0x30), 1, Qt::DashLine));
        painter->setBrush(QColor(0x80, 0x80, 0x80, 30));
        painter->drawRect(band.normalized());
    }
    for (double p : {m_pointA, m_pointB}) {
        if (!hasValue(p))
            continue;
        painter->setPen(QPen(QColor(0x00, 0x80, 0x00), 1, Qt::DashDotLine));
        painter->drawLine(QPointF(xOf(p), plot.top()), QPointF(xOf(p), plot.bottom()));
    }
    if (hasValue(m_crossT) && !m_crossText.isEmpty()) {
        const double x = xOf(m_crossT);
        painter->setPen(QPen(QColor(0x50, 0x50, 0x50), 1, Qt::DotLine));
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QFontMetricsF fm(painter->font());
        QString text = m_crossText;
        QRectF box(0, 0, fm.horizontalAdvance(text) + 10, fm.height() + 6);
        if (box.width() > plot.width() - 4) {
            // Too wide for the plot: the time and each quantity on a line of its own.
            text = m_crossText.split(QStringLiteral("  "), Qt::SkipEmptyParts).join(u'\n');
            const QRectF lines = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text);
            box = QRectF(0, 0, lines.width() + 10, lines.height() + 6);
        }
        box.moveTopLeft(QPointF(x + 8, plot.top() + 4));
        if (box.right() > plot.right())
            box.moveRight(x - 8);
        if (box.left() < plot.left())
            box.moveLeft(plot.left() + 2);
        painter->setPen(QColor(0x60, 0x60, 0x60));
        painter->setBrush(QColor(255, 255, 230, 235));
        painter->drawRect(box);
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, text);
    }
    painter->restore();
}

} // namespace yltx
