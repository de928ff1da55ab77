// The report's chart of a download, drawn with a painter.
#pragma once

#include "analysis/Series.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace yltx {

class TextRecorder;

// The colour of each quantity's line, the same on screen and on paper.
QColor channelColor(int channel);

// How a chart is drawn.
struct ChartOptions
{
    bool show[SeriesSet::ChannelCount] = {true, true, true}; // the quantities drawn
    double unit = 1; // the device's pixels per millimetre: the same proportions on any device
    // The whole download as a thin strip above the chart, the span drawn
    // marked on it, and a line that says what the strip shows.
    bool overview = false;
    TextRecorder *recorder = nullptr; // told every text drawn, when set
};

// Draws the chart of a download into rect as lines and text (vector on a
// PDF): the span from..to, the quantities options.show marks, pressure on
// the left axis, temperature and the signal on right axes (each covering
// what chartValueAxis says, as the window's chart does), round time ticks,
// a legend, a solid frame; no two of its texts touch, each within its box.
void drawSeriesChart(QPainter &painter, const QRectF &rect, const SeriesSet &series, double from, double to,
                     const ChartOptions &options);

} // namespace yltx
