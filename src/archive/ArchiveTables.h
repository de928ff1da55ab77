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

} // namespace yltx::tables
