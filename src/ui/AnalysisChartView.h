#pragma once
// The chart of one download in the analysis panel.

#include "analysis/Decimate.h"
#include "analysis/Series.h"
#include "archive/ReadingGaps.h"

#include <QChartView>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace yltx {

// The chart of one download: pressure on the left axis, temperature and the
// signal on right axes, a wall-clock time axis with round ticks. It draws
// through min/max decimation per pixel column, so a large download draws as
// fast as a small one and keeps its spikes.
//
// Mouse and keys: drag a rectangle (left button) or turn the wheel to zoom,
// drag with the right button or press the arrow keys to pan, double-click or
// Home to show all; Shift + drag selects a span (statistics, hold test); a
// click marks a point, a second click a second one and the readout gives the
// difference between them; Esc clears both. The crosshair follows the mouse
// and reads the time and every shown quantity at the nearest reading.
class AnalysisChartView : public QChartView
{
    Q_OBJECT
public:
    explicit AnalysisChartView(QWidget *parent = nullptr);
    ~AnalysisChartView() override;

    void setSeries(SeriesSet series);
    const SeriesSet &series() const { return m_data; }

    // The span shown (wall-clock ms).
    double visibleFrom() const { return m_from; }
    double visibleTo() const { return m_to; }
    void setVisibleRange(double from, double to);
    void showAll();
    // factor < 1 zooms in around the time at.
    void zoomBy(double factor, double at);
    // Moves the span by a fraction of its width (negative: earlier).
    void panBy(double fraction);

    void setChannelVisible(int channel, bool visible);
    bool channelVisible(int channel) const { return m_show[channel]; }
    // Whether a quantity is drawn: shown and present in the download.
    bool channelDrawn(int channel) const;

    // The selected span; NaN when nothing is selected.
    double selectionFrom() const { return m_selFrom; }
    double selectionTo() const { return m_selTo; }
    void setSelection(double from, double to);
    void clearSelection();

    // The readout at the reading nearest to t: its time and the value of each
    // drawn quantity.
    QString readoutAt(double t) const;
    // What the crosshair shows now (empty while the mouse is away), and the
    // difference between the two marked points (empty until both are set).
    QString crosshairText() const { return m_crossText; }
    QString deltaText() const { return m_deltaText; }
    // Marks a point at the reading nearest to t (the first, then the second).
    void markPoint(double t);

    // The time under a position of the view, and back.
    double timeAt(const QPointF &viewPos) const;
    QPointF viewPosOf(double t) const;

    // The points last handed to each line (for checks of the drawing), and
    // the same as the runs drawn: a line is broken where the readings break
    // off (a recording that lost its gauge), never drawn across the gap.
    QList<QPointF> drawnPoints(int channel) const;
    QList<QList<QPointF>> drawnRuns(int channel) const;
    // The labels of the time axis now.
    QStringList timeLabels() const;
    QValueAxis *valueAxis(int channel) const { return m_y[channel]; }

Q_SIGNALS:
    void visibleRangeChanged(double from, double to);
    void selectionChanged(double from, double to);
    void readoutChanged(const QString &crosshair, const QString &delta);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    enum class Drag
    {
        None,
        Zoom,
        Select,
        Pan
    };
    void refresh();
    void updateTimeAxis();
    size_t nearestIndex(double t) const;
    void setCrosshair(double t);
    QRectF plotInScene() const;

    SeriesSet m_data;
    // The line series of the first run of each quantity
    QLineSeries *m_lines[SeriesSet::ChannelCount] = {};
    // ... and those of the runs after a break (kept for reuse, out of the legend).
    QList<QLineSeries *> m_runs[SeriesSet::ChannelCount];
    QList<GapSpan> m_gaps;
    // Where the extremes of each quantity lie, for the decimation of a step.
    MinMaxIndex m_extremes[SeriesSet::ChannelCount];
    int m_columns = 0; // the pixel columns of the last decimation
    bool m_refitPending = false;
    QValueAxis *m_y[SeriesSet::ChannelCount] = {};
    QCategoryAxis *m_x = nullptr;
    bool m_show[SeriesSet::ChannelCount] = {true, true, true};
    double m_from = 0;
    double m_to = 1;
    double m_selFrom = kNoValue;
    double m_selTo = kNoValue;
    double m_crossT = kNoValue;
    double m_pointA = kNoValue;
    double m_pointB = kNoValue;
    QString m_crossText;
    QString m_deltaText;
    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QPointF m_dragPos;
    double m_panFrom = 0;
    double m_panTo = 0;
};

} // namespace yltx
