#pragma once
// The live trend chart of the real-time window.

#include "live/TrendBuffer.h"

#include <QList>
#include <QPolygonF>
#include <QString>
#include <QWidget>

namespace yltx {

// The live trend: the readings of a session against wall-clock time, the
// pressure on the left axis and, for a signal-capable gauge, the signal on
// the right one. A gap in the connection breaks the line and is shaded; a
// merged point shows as a vertical stroke from its low to its high. It draws
// what it was last given and never reads the gauge.
class TrendChart : public QWidget
{
    Q_OBJECT
public:
    explicit TrendChart(QWidget *parent = nullptr);

    // The points to draw, from..to in ms since the epoch; units for the axes.
    void setPoints(const QList<live::TrendPoint> &points, qint64 from, qint64 to, const QString &unit,
                   const QString &signalUnit);
    // The pressure line as drawn, one polygon per unbroken piece (for tests).
    QList<QPolygonF> pressurePieces() const { return m_pieces; }
    bool showsSignal() const { return m_signal; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPieces();
    QRectF plotArea() const;

    QList<live::TrendPoint> m_points;
    qint64 m_from = 0;
    qint64 m_to = 1;
    QString m_unit;
    QString m_signalUnit;
    bool m_signal = false;
    double m_lo = 0, m_hi = 1, m_sigLo = 0, m_sigHi = 1;
    QList<QPolygonF> m_pieces;
    QList<QPolygonF> m_signalPieces;
    QList<QRectF> m_gaps;
};

} // namespace yltx
