#pragma once
// The columns of the archive's tables that opening checks and reading takes:
// the short pinyin names older copies of the program read (ARCHITECTURE.md's
// glossary maps them to the code's names).

namespace yltx::tables {

// sub: a reading (id, download, time, pressure, unit, signal, signal unit,
// temperature), in the order Archive::readings takes them.
inline constexpr const char *kSubColumns[] = {"id", "fid", "rq", "yl", "dw", "dxh", "dw1", "wd"};
// main: a download (id, when it was stored).
inline constexpr const char *kMainColumns[] = {"id", "xzsj"};
// download_info: what is known of a download (from layout version 2).
inline constexpr const char *kInfoColumns[] = {
    "fid",     "uuid",  "kind",     "model",   "range_low", "range_high", "range_unit",    "signal_model", "port",
    "started", "ended", "first_rq", "last_rq", "readings",  "site",       "operator_name", "note"};
// note_history: the changes of the user's fields (from layout version 2).
inline constexpr const char *kHistoryColumns[] = {"fid", "seq", "field", "old_text", "new_text", "changed"};
// download_group and group_member: groups of downloads recorded together
// (from layout version schema::kGroupsVersion).
inline constexpr const char *kGroupColumns[] = {"id",   "uuid", "started",       "ended",
                                                "name", "site", "operator_name", "note"};
inline constexpr const char *kGroupMemberColumns[] = {"group_id", "fid", "seq"};

// calibration (from layout version 3): what a list of calibrations reads of
// each (a CalibrationSummary), and the rest that reading one whole takes.
inline constexpr const char *kCalibrationSummaryColumns[] = {"id",
                                                             "uuid",
                                                             "certificate",
                                                             "calibrated_on",
                                                             "due_months",
                                                             "due_date",
                                                             "started",
                                                             "finished",
                                                             "operator_name",
                                                             "verdict",
                                                             "failure_criterion",
                                                             "failure_cycle",
                                                             "failure_point",
                                                             "failure_direction",
                                                             "failure_pressure",
                                                             "failure_value",
                                                             "failure_limit",
                                                             "gauge_kind",
                                                             "gauge_maker",
                                                             "gauge_model",
                                                             "gauge_serial",
                                                             "gauge_low",
                                                             "gauge_high",
                                                             "gauge_unit"};
inline constexpr const char *kCalibrationDetailColumns[] = {"gauge_resolution",
                                                            "class_family",
                                                            "class_name",
                                                            "class_percent",
                                                            "class_percent_middle",
                                                            "class_percent_last",
                                                            "standard_model",
                                                            "standard_serial",
                                                            "standard_low",
                                                            "standard_high",
                                                            "standard_unit",
                                                            "standard_accuracy_kind",
                                                            "standard_accuracy",
                                                            "standard_accuracy_unit",
                                                            "temperature",
                                                            "humidity",
                                                            "points",
                                                            "cycles",
                                                            "tapped",
                                                            "stable_change",
                                                            "stable_ms"};
// The columns of the calibration tables that hold a time or a date (read as
// their text on a server).
inline constexpr const char *kCalibrationTimeColumns[] = {"started",  "finished", "calibrated_on",
                                                          "due_date", "ended",    "recorded"};
// calibration_run and calibration_record, in the order the reads take them.
inline constexpr const char *kCalibrationRunColumns[] = {"kind", "started", "ended", "records", "replaced"};
inline constexpr const char *kCalibrationRecordColumns[] = {"run",
                                                            "seq",
                                                            "cycle",
                                                            "point",
                                                            "pressure",
                                                            "direction",
                                                            "standard",
                                                            "standard_spread",
                                                            "standard_count",
                                                            "reading",
                                                            "reading_after_tap",
                                                            "recorded",
                                                            "replaced"};

} // namespace yltx::tables
