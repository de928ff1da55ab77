// The report's chart of a download, drawn with a painter.
#pragma once

#include "analysis/Series.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace yltx {

// The colour of each quantity's line, the same on screen and on paper.
QColor channelColor(int channel);

// Draws the chart of a download into rect as lines and text (vector on a
// PDF): the span from..to, the quantities marked in show, pressure on the
// left axis, temperature and the signal on right axes (each covering what
// chartValueAxis says, as the window's chart does), round time ticks, a
// legend. unit is the device's pixels per millimetre, so the drawing has the
// same proportions on any device.
void drawSeriesChart(QPainter &painter, const QRectF &rect, const SeriesSet &series, double from, double to,
                     const bool show[SeriesSet::ChannelCount], double unit);

} // namespace yltx
