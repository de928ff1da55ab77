// The live trend: its lines, axes and shaded gaps (see TrendChart.h).
#include "ui/TrendChart.h"

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace yltx {

namespace {

constexpr int kTicks = 5;

// A range with some room, never empty.
void padRange(double &lo, double &hi)
{
    if (!(hi > lo)) {
        const double pad = std::max(std::abs(lo) * 0.01, 0.001);
        lo -= pad;
        hi += pad;
        return;
    }
    const double pad = (hi - lo) * 0.08;
    lo -= pad;
    hi += pad;
}

QString axisNumber(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

TrendChart::TrendChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trendChart"));
    setMinimumSize(320, 180);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendChart::setPoints(const QList<live::TrendPoint> &points, qint64 from, qint64 to, const QString &unit,
                           const QString &signalUnit)
{
    m_points = points;
    m_from = from;
    m_to = std::max(to, from + 1);
    m_unit = unit;
    m_signalUnit = signalUnit;
    m_signal = false;
    m_lo = m_sigLo = std::numeric_limits<double>::max();
    m_hi = m_sigHi = std::numeric_limits<double>::lowest();
    for (const live::TrendPoint &p : m_points) {
        m_lo = std::min(m_lo, p.lo);
        m_hi = std::max(m_hi, p.hi);
        if (!std::isnan(p.sigLo)) {
            m_signal = true;
            m_sigLo = std::min(m_sigLo, p.sigLo);
            m_sigHi = std::max(m_sigHi, p.sigHi);
        }
    }
    if (m_points.isEmpty())
        m_lo = 0, m_hi = 1;
    if (!m_signal)
        m_sigLo = 0, m_sigHi = 1;
    padRange(m_lo, m_hi);
    padRange(m_sigLo, m_sigHi);
    layoutPieces();
    update();
}

QRectF TrendChart::plotArea() const
{
    const QFontMetrics fm(font());
    const double left = fm.horizontalAdvance(QStringLiteral("-000.0000")) + 12;
    const double right = m_signal ? fm.horizontalAdvance(QStringLiteral("-000.000")) + 12 : 12;
    const double top = fm.height() + 8;
    const double bottom = fm.height() * 2 + 10;
    return QRectF(left, top, std::max(10.0, width() - left - right), std::max(10.0, height() - top - bottom));
}

void TrendChart::layoutPieces()
{
    m_pieces.clear();
    m_signalPieces.clear();
    m_gaps.clear();
    const QRectF area = plotArea();
    const auto x = [&](qint64 t) { return area.left() + area.width() * double(t - m_from) / double(m_to - m_from); };
    const auto y = [&](double v) { return area.bottom() - area.height() * (v - m_lo) / (m_hi - m_lo); };
    const auto sy = [&](double v) { return area.bottom() - area.height() * (v - m_sigLo) / (m_sigHi - m_sigLo); };
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const live::TrendPoint &p = m_points[i];
        if (i == 0 || p.gapBefore) {
            if (i > 0)
                m_gaps.append(QRectF(QPointF(x(m_points[i - 1].t), area.top()), QPointF(x(p.t), area.bottom())));
            m_pieces.append(QPolygonF());
            m_signalPieces.append(QPolygonF());
        }
        // A merged point: its low and high, so no extreme is lost.
        m_pieces.last() << QPointF(x(p.t), y(p.lo));
        if (p.hi != p.lo)
            m_pieces.last() << QPointF(x(p.t), y(p.hi));
        if (!std::isnan(p.sigLo)) {
            m_signalPieces.last() << QPointF(x(p.t), sy(p.sigLo));
            if (p.sigHi != p.sigLo)
                m_signalPieces.last() << QPointF(x(p.t), sy(p.sigHi));
        }
    }
}

void TrendChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPieces();
}

void TrendChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRectF area = plotArea();
    const QFontMetrics fm(font());

    p.fillRect(area, QColor(250, 250, 250));
    for (const QRectF &gap : std::as_const(m_gaps))
        p.fillRect(gap, QColor(255, 225, 225));
    p.setPen(QColor(225, 225, 225));
    for (int i = 1; i < kTicks; ++i) {
        const double gx = area.left() + area.width() * i / kTicks;
        const double gy = area.top() + area.height() * i / kTicks;
        p.drawLine(QPointF(gx, area.top()), QPointF(gx, area.bottom()));
        p.drawLine(QPointF(area.left(), gy), QPointF(area.right(), gy));
    }
    p.setPen(Qt::black);
    p.drawRect(area);

    // Axes: time below, pressure left, signal right.
    const bool withDate = m_to - m_from > 86400000;
    for (int i = 0; i <= kTicks; ++i) {
        const qint64 t = m_from + (m_to - m_from) * i / kTicks;
        const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(withDate ? QStringLiteral("MM-dd HH:mm")
                                                                                  : QStringLiteral("HH:mm:ss"));
        const double lx = area.left() + area.width() * i / kTicks - fm.horizontalAdvance(label) / 2.0;
        p.drawText(
            QPointF(std::clamp(lx, 0.0, width() - fm.horizontalAdvance(label) - 1.0), area.bottom() + fm.ascent() + 4),
            label);
        const double v = m_lo + (m_hi - m_lo) * i / kTicks;
        const double ly = area.bottom() - area.height() * i / kTicks + fm.ascent() / 2.0;
        const QString vl = axisNumber(v);
        p.drawText(QPointF(area.left() - fm.horizontalAdvance(vl) - 4, ly), vl);
        if (m_signal) {
            p.setPen(Qt::blue);
            p.drawText(QPointF(area.right() + 4, ly), axisNumber(m_sigLo + (m_sigHi - m_sigLo) * i / kTicks));
            p.setPen(Qt::black);
        }
    }
    p.drawText(QPointF(4, fm.ascent() + 2), tr("压力 (%1)").arg(m_unit));
    if (m_signal) {
        const QString s = tr("电信号 (%1)").arg(m_signalUnit);
        p.setPen(Qt::blue);
        p.drawText(QPointF(width() - fm.horizontalAdvance(s) - 4, fm.ascent() + 2), s);
    }
    p.setPen(Qt::black);
    const QString timeTitle = tr("时间");
    p.drawText(QPointF(area.center().x() - fm.horizontalAdvance(timeTitle) / 2.0, height() - 4), timeTitle);

    p.setClipRect(area.adjusted(-1, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing);
    if (m_signal) {
        p.setPen(QPen(Qt::blue, 1.2));
        for (const QPolygonF &piece : std::as_const(m_signalPieces))
            piece.size() == 1 ? p.drawEllipse(piece.first(), 1.5, 1.5) : p.drawPolyline(piece);
    }
    p.setPen(QPen(Qt::red, 1.5));
    for (const QPolygonF &piece : std::as_const(m_pieces))
        piece.size() == 1 ? p.drawEllipse(piece.first(), 1.5, 1.5) : p.drawPolyline(piece);
}

} // namespace yltx
