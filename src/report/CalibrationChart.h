// The chart of a calibration's errors against pressure, drawn with a painter
// in the style of the test report's chart.
#pragma once

#include "calibration/RunJudgement.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace yltx {

// One run's errors on the chart: its name in the legend and its colour.
struct ErrorChartRun
{
    QString name;
    const RunResult *result = nullptr;
    QColor color;
};

// Draws into rect the errors (gauge - standard, in the gauge's unit) of each
// run at its test points against pressure: a solid line through the up
// readings and a dashed one through the down readings of every cycle, a dot
// at each reading; the permissible error as two lines, + and -, over the
// whole span (stepped for a zoned grade, widening for a % of reading); round
// ticks on both axes, zero marked, and a legend. unit is the device's
// pixels per millimetre, so the drawing has the same proportions on any
// device.
void drawErrorChart(QPainter &painter, const QRectF &rect, const GaugeUnderTest &gauge,
                    const QList<ErrorChartRun> &runs, double unit);

// The colour of the permissible error's lines.
QColor errorChartLimitColor();

// The permissible error's line over the gauge's span: (pressure, limit)
// pairs, ascending, with a step where the limit jumps (a zoned grade's
// quarters) drawn upright.
QList<QPointF> permissibleErrorLine(const GaugeUnderTest &gauge, int samples = 200);

} // namespace yltx
