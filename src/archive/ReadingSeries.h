#pragma once
// A download's readings as an analysis series.

#include "analysis/Series.h"
#include "archive/Archive.h"

#include <QDateTime>

namespace yltx {

// A download's readings as the analysis takes them (see SeriesSet): sorted
// by time (stable), readings without a valid time left out; pressure in the
// unit of the first reading (a reading in another of the 14 units is
// converted, one in an unknown other unit is missing), temperature in °C and
// the signal in the first signal unit, each read from the stored text only
// when the text is a plain number (with an optional "℃"/"°C" or unit).
SeriesSet seriesFromReadings(const QList<Reading> &readings);

// A stored reading time as the wall-clock milliseconds the analysis uses,
// and back.
double wallClockMs(const QDateTime &time);
QDateTime wallClockFromMs(double ms);

} // namespace yltx
