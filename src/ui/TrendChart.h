#pragma once
// The real-time window's trend of the readings of a session.

#include "analysis/TimeTicks.h"
#include "analysis/ValueAxis.h"
#include "live/TrendBuffer.h"

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QWidget>

namespace yltx {

// The live trend: the readings of a session against wall-clock time, the
// pressure on the left axis and, for a signal-capable gauge, the signal on
// the right one, with the round ticks of the analysis's charts (timeTicks,
// chartValueAxis). The line is broken, and the time between shaded, where the
// connection was lost and wherever the readings break off by the analysis's
// rule (gapSpans), so no line joins a single read to a recording started
// later; a merged point shows as a vertical stroke from its low to its high.
// No label covers another. Before the first reading it says that it has none.
// It draws what it was last given and never reads the gauge. Several lines
// (several gauges, a difference) share its pressure axis, each in its colour
// and broken by the same rule (setLines).
class TrendChart : public QWidget
{
    Q_OBJECT
public:
    // A text the chart draws, where it is drawn.
    struct Label
    {
        enum class Kind
        {
            Time,        // a time tick's label
            Value,       // a pressure tick's label
            Signal,      // a signal tick's label
            Title,       // the pressure's axis title
            SignalTitle, // the signal's axis title
            Message      // what an empty chart says
        };
        Kind kind;
        QString text;
        QRectF rect;
    };

    // One line of several on the pressure axis: its points and its colour.
    struct Line
    {
        QList<live::TrendPoint> points;
        QColor color;
        bool rightAxis = false; // on the right axis (a difference in a unit of its own)
    };

    explicit TrendChart(QWidget *parent = nullptr);

    // The points to draw, from..to in ms since the epoch; units for the axes.
    // No points: the chart says it has no readings yet.
    void setPoints(const QList<live::TrendPoint> &points, qint64 from, qint64 to, const QString &unit,
                   const QString &signalUnit);
    // Several lines, from..to in ms since the epoch: those on the pressure
    // axis in unit, those marked rightAxis on the right axis titled
    // rightTitle; no points in any: no readings yet.
    void setLines(const QList<Line> &lines, qint64 from, qint64 to, const QString &unit,
                  const QString &rightTitle = {});
    bool isEmpty() const;
    // The pressure line as drawn, one polygon per unbroken piece (for tests).
    QList<QPolygonF> pressurePieces() const { return m_pieces.value(0); }
    // Line n of setLines as drawn, one polygon per unbroken piece.
    QList<QPolygonF> linePieces(qsizetype n) const { return m_pieces.value(n); }
    qsizetype lineCount() const { return m_lines.size(); }
    bool showsSignal() const { return m_signal; }
    // The texts drawn and the axes they belong to (for tests).
    const QList<Label> &labels() const { return m_labels; }
    const ValueAxisTicks &pressureAxis() const { return m_axis; }
    const ValueAxisTicks &signalAxis() const { return m_signalAxis; }
    QRectF plotArea() const { return m_plot; }

    // What the chart says before the first reading.
    static QString emptyText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Works out the axes, the labels and the lines for the size and font now.
    void layoutChart();
    void layoutValueLabels(const ValueAxisTicks &axis, Label::Kind kind, double x, bool alignRight);
    void layoutTimeLabels(qint64 wallOffsetMs);
    void layoutLines();
    void layoutLine(const Line &line, bool withSignal);
    double yOf(const ValueAxisTicks &axis, double v) const;

    QList<Line> m_lines;
    qint64 m_from = 0;
    qint64 m_to = 1;
    QString m_unit;
    QString m_signalUnit;
    bool m_signal = false;
    bool m_withSignal = true; // line 0's signal on the right axis (setPoints)
    QString m_rightTitle;     // the right axis's title when lines are on it (setLines)
    QColor m_rightColor;
    ValueAxisTicks m_axis;
    ValueAxisTicks m_signalAxis;
    QRectF m_plot;
    QList<Label> m_labels;
    QList<double> m_timeGrid;         // x of each time tick
    QList<QList<QPolygonF>> m_pieces; // per line
    QList<QPolygonF> m_signalPieces;
    QList<QRectF> m_gaps;
};

} // namespace yltx
