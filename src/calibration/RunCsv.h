#pragma once
// A run of a calibration read from a CSV file: a header line naming the
// columns point, direction, standard, reading, reading_after_tap (in any
// order), then one line per reading: the nominal point, up or down, the
// standard's value, the tested gauge's reading and, for a tapped gauge, its
// reading after tapping (empty otherwise). Numbers are decimal with a point.
// The k-th line of a point and direction is its k-th cycle; the points are
// the distinct points of the file, and every point needs each direction in
// every cycle. The values are in the tested gauge's unit; the file carries no
// stability window (standardCount 0).
//
// A file with any fault gives no run: the first fault found is named by its
// line and column, with what is wrong and what to do.

#include "calibration/Procedure.h"
#include "calibration/RunSequencer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace yltx {

struct ImportedRun
{
    Procedure procedure;        // the file's points, its cycles, tapped when it has readings after tapping
    QList<PointRecord> records; // in the run's order
};

struct RunCsvError
{
    QString path;   // empty for text not read from a file
    int line = 0;   // 1-based; 0 for a fault of the whole file
    QString column; // empty when not one column's
    QString message;

    // "<path>: 第 3 行 standard 列：<message>".
    QString text() const;
};

// Whether lines carry a reading after tapping.
enum class AfterTapReadings
{
    AsGiven,  // all lines one way or all the other
    Required, // every line (a pointer gauge)
    Absent    // no line (a gauge that is not tapped)
};

struct RunCsvResult
{
    std::optional<ImportedRun> run;
    RunCsvError error; // when there is no run
};

struct RunCsvPair
{
    std::optional<ImportedRun> asFound;
    std::optional<ImportedRun> asLeft;
    RunCsvError error; // when there are not both
};

class RunCsv
{
public:
    static constexpr const char *kColumns[] = {"point", "direction", "standard", "reading", "reading_after_tap"};

    // The run in `bytes` (UTF-8, a byte-order mark allowed) for a gauge of `range`.
    static RunCsvResult parse(const QByteArray &bytes, const PressureRange &range, AfterTapReadings afterTap);
    static RunCsvResult read(const QString &path, const PressureRange &range, AfterTapReadings afterTap);
    // As found and as left from two files, with the same points, the same
    // number of cycles and the same way of reading (both with readings after
    // tapping or both without): the two runs of one procedure.
    static RunCsvPair readPair(const QString &asFoundPath, const QString &asLeftPath, const PressureRange &range,
                               AfterTapReadings afterTap);
};

} // namespace yltx
