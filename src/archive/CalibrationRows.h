#pragma once
// The calibration tables' rows as the archive reads them: the columns a
// statement asks for (a server's times and dates as their text, read as a
// file's stored text is) and each row read into the calibration's types. A
// value that cannot be read is named, never taken as something else.
// Shared by the archive's reads of calibrations.

#include "archive/ArchiveCalibrations.h"

#include <QSqlQuery>
#include <QString>

namespace yltx::calibrationrows {

// The columns of calibration (as alias c) a summary reads, with the column
// adjusted (whether it has an as-left run); with `whole` also the rest that
// reading a calibration whole takes.
QString calibrationColumns(bool server, bool whole);

// A common table expression `ranked` of every calibration's id with its
// place among the calibrations of its gauge (n, 1 for the last) and their
// number (times): "with ranked as (...)".
QString rankedByGauge();
// The order of calibrations newest first, for alias c.
QString newestFirst();

// The row q stands on, read as a summary; false with *problem naming what
// cannot be read.
bool summaryOf(const QSqlQuery &q, CalibrationSummary *out, QString *problem);
// The same row read as the calibration's own fields (everything but the
// runs); false with *problem naming what cannot be read.
bool calibrationOf(const QSqlQuery &q, StoredCalibration *out, QString *problem);

// The columns of calibration_run and calibration_record the reads take, in
// that order, the times as their text on a server.
QString runColumns(bool server);
QString recordColumns(bool server);

// One row of each: a run's kind and how many records it counts (judged and
// replaced); a record with the run it belongs to and whether it was replaced.
struct RunRow
{
    RunKind kind = RunKind::AsFound;
    int records = 0;
    int replaced = 0;
};
bool runOf(const QSqlQuery &q, RunRow *out, QString *problem);
struct RecordRow
{
    RunKind run = RunKind::AsFound;
    bool replaced = false;
    PointRecord record;
};
bool recordOf(const QSqlQuery &q, RecordRow *out, QString *problem);

} // namespace yltx::calibrationrows
