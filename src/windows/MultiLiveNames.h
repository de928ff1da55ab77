#pragma once
// The object names of the several-gauges window's controls, by which the
// tests and accessibility find them.

namespace yltx::MultiLiveNames {

inline constexpr char kWindow[] = "MultiLiveWindow";
// A tile's own controls are named with the gauge's place appended ("tile1").
inline constexpr char kTile[] = "tile";
inline constexpr char kTilePort[] = "tilePort";
inline constexpr char kTileReading[] = "tileReading";
inline constexpr char kTileCommon[] = "tileCommon";
inline constexpr char kTileState[] = "tileState";
inline constexpr char kTileStored[] = "tileStored";
inline constexpr char kTileVerdict[] = "tileVerdict";
inline constexpr char kTileTrend[] = "tileTrend";

inline constexpr char kCommonUnit[] = "commonUnit";
inline constexpr char kCombinedTrend[] = "combinedTrend";
inline constexpr char kDifference[] = "difference";
inline constexpr char kDifferenceA[] = "differenceA";
inline constexpr char kDifferenceB[] = "differenceB";
inline constexpr char kDifferenceUnit[] = "differenceUnit";
inline constexpr char kLegend[] = "legend";

inline constexpr char kRecord[] = "record";
inline constexpr char kInterval[] = "interval";
inline constexpr char kRecordStatus[] = "recordStatus";
inline constexpr char kRecordDetails[] = "groupRecordDetails";
inline constexpr char kGroupName[] = "groupName";
inline constexpr char kSite[] = "site";
inline constexpr char kOperator[] = "operator";
inline constexpr char kNote[] = "note";

inline constexpr char kHoldBox[] = "groupHoldBox";
inline constexpr char kEachOwn[] = "eachOwnCriterion";
inline constexpr char kCriteria[] = "criteria";
inline constexpr char kHoldMinutes[] = "holdMinutes";
inline constexpr char kHoldStabilise[] = "holdStabilise";
inline constexpr char kHoldStart[] = "holdStart";
inline constexpr char kGroupVerdict[] = "groupVerdict";
inline constexpr char kReportPdf[] = "groupReportPdf";
inline constexpr char kReportPrint[] = "groupReportPrint";
inline constexpr char kClose[] = "close";

} // namespace yltx::MultiLiveNames
