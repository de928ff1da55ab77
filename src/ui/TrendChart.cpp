// The live trend: its axes with round ticks, its labels placed apart, its
// lines broken at gaps (see TrendChart.h).
#include "ui/TrendChart.h"

#include "archive/ReadingGaps.h"

#include <QDateTime>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

const QColor kSignalColor(Qt::blue);

// A tick's value with as many decimals as its step has, so that the labels
// of an axis line up.
QString tickText(double v, double step)
{
    const int decimals = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 12);
    return QString::number(std::fabs(v) < step * 1e-9 ? 0.0 : v, 'f', decimals);
}

} // namespace

TrendChart::TrendChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trendChart"));
    setMinimumSize(320, 180);
    setAttribute(Qt::WA_OpaquePaintEvent);
    layoutChart();
}

QString TrendChart::emptyText()
{
    return tr("尚无读数");
}

void TrendChart::setPoints(const QList<live::TrendPoint> &points, qint64 from, qint64 to, const QString &unit,
                           const QString &signalUnit)
{
    m_lines = {Line{points, QColor(Qt::red)}};
    m_withSignal = true;
    m_rightTitle.clear();
    m_from = from;
    m_to = std::max(to, from + 1);
    m_unit = unit;
    m_signalUnit = signalUnit;
    layoutChart();
    update();
}

void TrendChart::setLines(const QList<Line> &lines, qint64 from, qint64 to, const QString &unit,
                          const QString &rightTitle)
{
    m_lines = lines;
    m_withSignal = false;
    m_rightTitle = rightTitle;
    m_from = from;
    m_to = std::max(to, from + 1);
    m_unit = unit;
    m_signalUnit.clear();
    layoutChart();
    update();
}

bool TrendChart::isEmpty() const
{
    return std::all_of(m_lines.cbegin(), m_lines.cend(), [](const Line &l) { return l.points.isEmpty(); });
}

void TrendChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChart();
}

void TrendChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layoutChart();
}

void TrendChart::layoutChart()
{
    m_labels.clear();
    m_timeGrid.clear();
    m_pieces.clear();
    m_signalPieces.clear();
    m_gaps.clear();
    m_axis = m_signalAxis = ValueAxisTicks{};
    m_signal = false;
    m_rightColor = QColor();
    const QFontMetricsF fm(font());
    const double h = fm.height();
    if (isEmpty()) {
        m_plot = QRectF(rect()).adjusted(4, 4, -4, -4);
        const QString text = emptyText();
        const double w = fm.horizontalAdvance(text);
        m_labels.append({Label::Kind::Message, text, QRectF(m_plot.center() - QPointF(w / 2, h / 2), QSizeF(w, h))});
        return;
    }

    // The rows from the top: the axis titles, half a label (the top tick's
    // label is centred on the plot's top edge), the plot, half a label and
    // the time labels.
    const double top = 2 + h + 2 + h / 2;
    const double below = h / 2 + 2 + h + 2;
    const double plotHeight = std::max(10.0, height() - top - below);
    const int maxValueTicks = std::max(2, int(plotHeight / (h * 1.8)));
    QList<QPointF> values;
    QList<QPointF> signal;
    for (const Line &line : std::as_const(m_lines)) {
        for (const live::TrendPoint &p : line.points) {
            (line.rightAxis ? signal : values) << QPointF(double(p.t), p.lo) << QPointF(double(p.t), p.hi);
            if (m_withSignal && !std::isnan(p.sigLo))
                signal << QPointF(double(p.t), p.sigLo) << QPointF(double(p.t), p.sigHi);
        }
        if (line.rightAxis && !m_rightColor.isValid())
            m_rightColor = line.color;
    }
    m_axis = chartValueAxis(values.isEmpty() ? signal : values, double(m_from), double(m_to), maxValueTicks);
    m_signal = !signal.isEmpty();
    if (m_signal)
        m_signalAxis = chartValueAxis(signal, double(m_from), double(m_to), maxValueTicks);
    const auto widest = [&](const ValueAxisTicks &axis) {
        double w = 0;
        for (double v : axis.ticks)
            w = std::max(w, fm.horizontalAdvance(tickText(v, axis.step)));
        return w;
    };
    const double left = 4 + widest(m_axis) + 6;
    const double right = width() - 4 - (m_signal ? widest(m_signalAxis) + 6 : 8);
    m_plot = QRectF(left, top, std::max(10.0, right - left), plotHeight);

    const QString title = m_unit.isEmpty() ? tr("压力") : tr("压力 (%1)").arg(m_unit);
    m_labels.append({Label::Kind::Title, title, QRectF(4, 2, fm.horizontalAdvance(title), h)});
    layoutValueLabels(m_axis, Label::Kind::Value, m_plot.left() - 6, true);
    if (m_signal) {
        const QString s = !m_rightTitle.isEmpty()  ? m_rightTitle
                          : m_signalUnit.isEmpty() ? tr("电信号")
                                                   : tr("电信号 (%1)").arg(m_signalUnit);
        const double w = fm.horizontalAdvance(s);
        m_labels.append({Label::Kind::SignalTitle, s, QRectF(width() - 4 - w, 2, w, h)});
        layoutValueLabels(m_signalAxis, Label::Kind::Signal, m_plot.right() + 6, false);
    }
    // The time axis in the computer's wall-clock time, as the analysis counts it.
    layoutTimeLabels(qint64(QDateTime::fromMSecsSinceEpoch(m_from).offsetFromUtc()) * 1000);
    layoutLines();
}

void TrendChart::layoutValueLabels(const ValueAxisTicks &axis, Label::Kind kind, double x, bool alignRight)
{
    const QFontMetricsF fm(font());
    for (double v : axis.ticks) {
        const double y = yOf(axis, v);
        const QString text = tickText(v, axis.step);
        const double w = fm.horizontalAdvance(text);
        m_labels.append({kind, text, QRectF(alignRight ? x - w : x, y - fm.height() / 2, w, fm.height())});
    }
}

void TrendChart::layoutTimeLabels(qint64 wallOffsetMs)
{
    const QFontMetricsF fm(font());
    const double from = double(m_from + wallOffsetMs);
    const double to = double(m_to + wallOffsetMs);
    // As many ticks as labels of the widest kind fit side by side.
    double labelWidth = fm.horizontalAdvance(QStringLiteral("00:00:00"));
    QList<TimeTick> ticks;
    for (int pass = 0; pass < 2; ++pass) {
        ticks = timeTicks(from, to, std::max(2, int(m_plot.width() / (labelWidth + 16))));
        double widest = 0;
        for (const TimeTick &t : std::as_const(ticks))
            widest = std::max(widest, fm.horizontalAdvance(t.label));
        if (widest <= labelWidth)
            break;
        labelWidth = widest;
    }
    const double y = m_plot.bottom() + fm.height() / 2 + 2;
    double lastRight = -1e9;
    for (const TimeTick &tick : std::as_const(ticks)) {
        const double x = m_plot.left() + m_plot.width() * (tick.t - from) / (to - from);
        m_timeGrid.append(x);
        const double w = fm.horizontalAdvance(tick.label);
        const QRectF r(x - w / 2, y, w, fm.height());
        // A label that would leave the chart or touch the one before is left out; its grid line stays.
        if (r.left() < 0 || r.right() > width() - 1 || r.left() < lastRight + 6)
            continue;
        m_labels.append({Label::Kind::Time, tick.label, r});
        lastRight = r.right();
    }
}

double TrendChart::yOf(const ValueAxisTicks &axis, double v) const
{
    return m_plot.bottom() - m_plot.height() * (v - axis.min) / (axis.max - axis.min);
}

void TrendChart::layoutLines()
{
    for (qsizetype n = 0; n < m_lines.size(); ++n)
        layoutLine(m_lines[n], n == 0 && m_withSignal);
}

void TrendChart::layoutLine(const Line &line, bool withSignal)
{
    const QList<live::TrendPoint> &points = line.points;
    const ValueAxisTicks &axis = line.rightAxis ? m_signalAxis : m_axis;
    const auto x = [&](qint64 t) {
        return m_plot.left() + m_plot.width() * double(t - m_from) / double(m_to - m_from);
    };
    const auto y = [&](const ValueAxisTicks &a, double v) { return yOf(a, v); };
    // The runs by the analysis's rule for breaks in readings, each cut again
    // where the connection was lost.
    QList<double> times;
    QList<QPointF> byIndex;
    for (qsizetype i = 0; i < points.size(); ++i) {
        times << double(points[i].t);
        byIndex << QPointF(times.last(), double(i));
    }
    QList<QList<qsizetype>> runs;
    for (const QList<QPointF> &run : splitAtGaps(byIndex, gapSpans(times.constData(), size_t(times.size())))) {
        runs.append(QList<qsizetype>());
        for (const QPointF &p : run) {
            const auto i = qsizetype(p.y());
            if (points[i].gapBefore && !runs.last().isEmpty())
                runs.append(QList<qsizetype>());
            runs.last().append(i);
        }
    }
    QList<QPolygonF> pieces;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        if (r > 0)
            m_gaps.append(QRectF(QPointF(x(points[runs[r - 1].last()].t), m_plot.top()),
                                 QPointF(x(points[runs[r].first()].t), m_plot.bottom())));
        QPolygonF piece;
        QPolygonF signalPiece;
        for (const qsizetype i : std::as_const(runs[r])) {
            // A merged point: its low and high, so no extreme is lost.
            const live::TrendPoint &p = points[i];
            piece << QPointF(x(p.t), y(axis, p.lo));
            if (p.hi != p.lo)
                piece << QPointF(x(p.t), y(axis, p.hi));
            if (withSignal && m_signal && !std::isnan(p.sigLo)) {
                signalPiece << QPointF(x(p.t), y(m_signalAxis, p.sigLo));
                if (p.sigHi != p.sigLo)
                    signalPiece << QPointF(x(p.t), y(m_signalAxis, p.sigHi));
            }
        }
        pieces.append(piece);
        if (withSignal)
            m_signalPieces.append(signalPiece);
    }
    m_pieces.append(pieces);
}

void TrendChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!isEmpty()) {
        p.fillRect(m_plot, QColor(250, 250, 250));
        for (const QRectF &gap : std::as_const(m_gaps))
            p.fillRect(gap, QColor(255, 225, 225));
        p.setPen(QColor(225, 225, 225));
        for (double gx : std::as_const(m_timeGrid))
            p.drawLine(QPointF(gx, m_plot.top()), QPointF(gx, m_plot.bottom()));
        for (double v : std::as_const(m_axis.ticks))
            p.drawLine(QPointF(m_plot.left(), yOf(m_axis, v)), QPointF(m_plot.right(), yOf(m_axis, v)));
        p.setPen(Qt::black);
        p.drawRect(m_plot);
    }
    for (const Label &l : std::as_const(m_labels)) {
        const bool signal = l.kind == Label::Kind::Signal || l.kind == Label::Kind::SignalTitle;
        const QColor right = m_rightColor.isValid() ? m_rightColor : kSignalColor;
        p.setPen(l.kind == Label::Kind::Message ? QColor(Qt::gray) : signal ? right : QColor(Qt::black));
        p.drawText(l.rect, Qt::AlignCenter, l.text);
    }
    if (isEmpty())
        return;
    p.setClipRect(m_plot.adjusted(-1, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](const QList<QPolygonF> &pieces) {
        for (const QPolygonF &piece : pieces) {
            if (piece.size() == 1)
                p.drawEllipse(piece.first(), 1.5, 1.5);
            else if (piece.size() > 1)
                p.drawPolyline(piece);
        }
    };
    if (m_signal) {
        p.setPen(QPen(kSignalColor, 1.2));
        draw(m_signalPieces);
    }
    for (qsizetype n = m_lines.size() - 1; n >= 0; --n) {
        p.setPen(QPen(m_lines[n].color, 1.5));
        draw(m_pieces.value(n));
    }
}

} // namespace yltx
