#pragma once

#include "archive/Archive.h"

#include <QPoint>
#include <QWidget>

class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QPushButton;
class QValueAxis;

namespace yltx {

// The chart of the archive browser (数据分析): the pressure of the selected
// download over time as a red line, sorted by time, with its own 关闭 button.
// It lies over the record grid and can be dragged inside its parent.
class ChartPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ChartPanel(QWidget *parent = nullptr);
    ~ChartPanel() override;

    // The readings to draw (any order; a reading without a valid time is left
    // out). A break in them (see readingGaps) breaks the line.
    void setReadings(const QList<Reading> &readings);

Q_SIGNALS:
    // The panel's 关闭 was pressed.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QChartView *DBChart1 = nullptr;
    QLineSeries *Series1 = nullptr;
    QList<QLineSeries *> m_moreSeries; // the runs after a break in the readings
    QDateTimeAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    QPushButton *Button1 = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace yltx
