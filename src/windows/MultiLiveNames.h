#pragma once
// The object names of the several-gauges window's controls, by which the
// tests and accessibility find them.

namespace yltx {

struct MultiLiveNames
{

    static constexpr char kWindow[] = "MultiLiveWindow";
    // A tile's own controls are named with the gauge's place appended ("tile1").
    static constexpr char kTile[] = "tile";
    static constexpr char kTilePort[] = "tilePort";
    static constexpr char kTileReading[] = "tileReading";
    static constexpr char kTileCommon[] = "tileCommon";
    static constexpr char kTileState[] = "tileState";
    static constexpr char kTileStored[] = "tileStored";
    static constexpr char kTileVerdict[] = "tileVerdict";
    static constexpr char kTileTrend[] = "tileTrend";

    static constexpr char kCommonUnit[] = "commonUnit";
    static constexpr char kCombinedTrend[] = "combinedTrend";
    static constexpr char kDifference[] = "difference";
    static constexpr char kDifferenceA[] = "differenceA";
    static constexpr char kDifferenceB[] = "differenceB";
    static constexpr char kDifferenceUnit[] = "differenceUnit";
    static constexpr char kLegend[] = "legend";

    static constexpr char kRecord[] = "record";
    static constexpr char kInterval[] = "interval";
    static constexpr char kRecordStatus[] = "recordStatus";
    static constexpr char kRecordDetails[] = "groupRecordDetails";
    static constexpr char kGroupName[] = "groupName";
    static constexpr char kSite[] = "site";
    static constexpr char kOperator[] = "operator";
    static constexpr char kNote[] = "note";

    static constexpr char kHoldBox[] = "groupHoldBox";
    static constexpr char kEachOwn[] = "eachOwnCriterion";
    static constexpr char kCriteria[] = "criteria";
    static constexpr char kHoldMinutes[] = "holdMinutes";
    static constexpr char kHoldStabilise[] = "holdStabilise";
    static constexpr char kHoldStart[] = "holdStart";
    static constexpr char kGroupVerdict[] = "groupVerdict";
    static constexpr char kReportPdf[] = "groupReportPdf";
    static constexpr char kReportPrint[] = "groupReportPrint";
    static constexpr char kClose[] = "close";
};

} // namespace yltx
