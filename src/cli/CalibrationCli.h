#pragma once
// What the calibration commands of yltx-cli share: the words their lines
// use for a verdict and a criterion, and a stored calibration read by its id.

#include "archive/ArchiveCalibrations.h"
#include "cli/Cli.h"

#include <QString>

#include <optional>

namespace yltx::cli {

// "error", "hysteresis", "tap shift": a criterion as the lines name it.
QString criterionWord(Criterion criterion);
// "up", "down".
QString directionWord(Direction direction);
// "pass", or "fail (CRITERION, POINT UNIT)" naming the failure that decided
// it; "incomplete" for a run without a verdict.
QString outcomeText(Verdict verdict, const std::optional<Failure> &failure, int unit);
// A user's text as one field of a tab-separated line: tabs and line breaks
// become spaces.
QString field(QString text);
// A pressure as a test point is written: "0.8".
QString pointNumber(double pressure);

// Reads calibration `idText` for `command` ("calibration show") from the
// archive. Returns kExitOk with *out filled, or the exit code after saying
// why not.
int loadCalibration(Context &ctx, const QString &command, const QString &idText, StoredCalibration *out);

// A whole number option from min to max; otherwise nullopt, after saying
// what it must be in the words Options::number uses.
std::optional<int> wholeValue(const Options &o, const QString &name, int min, int max, const QString &what);
// A day option, yyyy-MM-dd (or yyyy/M/d), read as every date a user gives
// is. *day is left as it is when the option is absent; false after saying
// why when it is no day.
bool readDayOption(const Options &o, const QString &name, QDate *day);

// calibration import (CmdCalibrationImport.cpp) and show
// (CmdCalibrationShow.cpp), registered with the others so that --help lists
// the group in its order.
const Syntax &calibrationImportSyntax();
int importCalibration(Context &ctx);
const Syntax &calibrationShowSyntax();
int showCalibration(Context &ctx);

} // namespace yltx::cli
