#pragma once
// The object names of the real-time window's controls: what tests and
// accessibility tools find them by. Most are the names the original forms
// gave them, kept as they are; the window and its pages name their controls
// from here, and the tests find them from here.

#include <QString>

namespace yltx {

struct LiveWindowNames
{
    static constexpr char kWindow[] = "fmsskz";
    static constexpr char kPages[] = "PC"; // the tabs: settings, records, trend
    static constexpr char kStatusLine[] = "statusLine";
    static constexpr char kBluetoothOff[] = "RzBitBtn2";
    static constexpr char kClose[] = "RzBitBtn1";
    static constexpr char kLinkStatus[] = "linkStatus";
    static constexpr char kPortError[] = "portError";
    static constexpr char kReadError[] = "readError";

    // The readings, their precision, zero and conversions.
    static constexpr char kReadingArea[] = "readingArea";
    static constexpr char kPressureCaption[] = "RzLabel1";
    static constexpr char kPressure[] = "RzEdit1";
    static constexpr char kPressureUnit[] = "ldw";
    static constexpr char kSignalCaption[] = "RzLabel2";
    static constexpr char kSignal[] = "RzEdit3";
    static constexpr char kSignalUnit[] = "Label20";
    static constexpr char kPrecisionCaption[] = "Label28";
    static constexpr char kPrecision[] = "CJD";
    static constexpr char kZero[] = "bjl4";
    static constexpr char kContinuous[] = "RzBitBtn4";
    static constexpr char kReadOnce[] = "RzBitBtn9";
    static constexpr char kConversionColumn[] = "conversionColumn";
    // The conversion edit of unit n (1..14 without 7, kPa) and its label.
    static QString conversionEdit(int n) { return QStringLiteral("RzNumericEdit%1").arg(n); }
    static QString conversionLabel(int n) { return QStringLiteral("convLabel%1").arg(n); }

    // The gauge's settings.
    static constexpr char kSettingsPage[] = "TabSheet1";
    static constexpr char kBatteryCaption[] = "Label1";
    static constexpr char kBattery[] = "ldc";
    static constexpr char kReadBattery[] = "RzBitBtn3";
    static constexpr char kPowerOffCaption[] = "Label3";
    static constexpr char kPowerOff[] = "RzSpinEdit7";
    static constexpr char kPowerOffUnit[] = "Label12";
    static constexpr char kSetPowerOff[] = "RzBitBtn5";
    static constexpr char kFilterCaption[] = "Label4";
    static constexpr char kFilter[] = "RzComboBox1";
    static constexpr char kSetFilter[] = "RzBitBtn7";
    static constexpr char kBacklightCaption[] = "Label5";
    static constexpr char kBacklight[] = "RzSpinEdit8";
    static constexpr char kBacklightUnit[] = "Label13";
    static constexpr char kSetBacklight[] = "RzBitBtn8";
    static constexpr char kClockCaption[] = "Label2";
    static constexpr char kSetClock[] = "RzBitBtn6";
    static constexpr char kSyncClock[] = "RzBitBtn11";
    static constexpr char kClockTimer[] = "clockTimer";
    // The clock box of part 1..6 (year, month, day, hour, minute, second) and its unit.
    static QString clockBox(int part) { return QStringLiteral("RzSpinEdit%1").arg(part); }
    static QString clockUnit(int part) { return QStringLiteral("clockUnit%1").arg(part); }

    // The live record list.
    static constexpr char kRecordsPage[] = "TabSheet2";
    static constexpr char kRecordSwitch[] = "RzCheckBox1";
    static constexpr char kExportRecords[] = "RzBitBtn10";
    static constexpr char kRecordGrid[] = "DBGridEh1";
    static constexpr char kRecordMenu[] = "PopupMenu2";
    static constexpr char kExportAction[] = "N1";

    // The trend, recording into the archive and the hold test.
    static constexpr char kTrendPage[] = "TabSheet3";
    static constexpr char kTrendSpan[] = "trendSpan";
    static constexpr char kTrendPause[] = "trendPause";
    static constexpr char kTrendValues[] = "trendValues";
    static constexpr char kRecordToArchive[] = "recordToArchive";
    static constexpr char kRecordInterval[] = "recordInterval";
    static constexpr char kRecordStatus[] = "recordStatus";
    static constexpr char kRecordDetails[] = "recordDetails"; // the question before a recording
    static constexpr char kSite[] = "site";
    static constexpr char kOperator[] = "operator";
    static constexpr char kNote[] = "note";
    static constexpr char kHoldBox[] = "liveHold";
    static constexpr char kHoldMinutes[] = "holdMinutes";
    static constexpr char kHoldStabilise[] = "holdStabilise";
    static constexpr char kHoldStart[] = "holdStart";
    static constexpr char kHoldProgress[] = "holdProgress";
    static constexpr char kHoldOutcome[] = "holdOutcome";
};

} // namespace yltx
