#pragma once
// The object names of the calibration window's and the instrument register's
// controls: what tests and accessibility tools find them by. The window and
// its pages name their controls from here, and the tests find them from here.

namespace yltx {

struct CalibrationWindowNames
{
    static constexpr char kWindow[] = "calibrationWindow";
    static constexpr char kPages[] = "calibrationPages"; // setup, run, result

    // The gauge under test.
    static constexpr char kSetupReadingSource[] = "setupReadingSource"; // the same choice where the gauge is described
    static constexpr char kGaugeKind[] = "gaugeKind";
    static constexpr char kGaugeMaker[] = "gaugeMaker";
    static constexpr char kGaugeModel[] = "gaugeModel";
    static constexpr char kGaugeSerial[] = "gaugeSerial";
    static constexpr char kRangeLow[] = "rangeLow";
    static constexpr char kRangeHigh[] = "rangeHigh";
    static constexpr char kRangeUnit[] = "rangeUnit";
    static constexpr char kResolution[] = "resolution";
    // Its accuracy class: the presets, and the class the inputs make.
    static constexpr char kClassPreset[] = "classPreset";
    static constexpr char kClassFamily[] = "classFamily";
    static constexpr char kClassName[] = "className";
    static constexpr char kClassValues[] = "classValues";
    static constexpr char kSavePreset[] = "savePreset";
    static constexpr char kDeletePreset[] = "deletePreset";

    // The standard.
    static constexpr char kStandardModel[] = "standardModel";
    static constexpr char kStandardRange[] = "standardRange";
    static constexpr char kStandardSerial[] = "standardSerial";
    static constexpr char kStandardAccuracyKind[] = "standardAccuracyKind";
    static constexpr char kStandardAccuracy[] = "standardAccuracy";
    static constexpr char kStandardAccuracyUnit[] = "standardAccuracyUnit";
    static constexpr char kAdequacy[] = "adequacy";

    // The procedure.
    static constexpr char kPoints[] = "testPoints";
    static constexpr char kPointCount[] = "pointCount";
    static constexpr char kEvenPoints[] = "evenPoints";
    static constexpr char kCycles[] = "cycles";
    static constexpr char kTapped[] = "tapped";
    static constexpr char kStableChange[] = "stableChange";
    static constexpr char kStableSeconds[] = "stableSeconds";
    static constexpr char kTemperature[] = "temperature";
    static constexpr char kHumidity[] = "humidity";
    static constexpr char kOperator[] = "calibrationOperator";
    static constexpr char kDueMonths[] = "dueMonths";
    static constexpr char kSetupMessage[] = "setupMessage";
    static constexpr char kStart[] = "startCalibration";

    // The run.
    static constexpr char kRunTitle[] = "runTitle";
    static constexpr char kTarget[] = "target";
    static constexpr char kStep[] = "step";
    static constexpr char kStandardReading[] = "standardReading";
    static constexpr char kStabilityLight[] = "stabilityLight";
    static constexpr char kStabilityText[] = "stabilityText";
    static constexpr char kReadingCaption[] = "readingCaption";
    static constexpr char kReading[] = "reading";
    static constexpr char kReadingAfterTap[] = "readingAfterTap";
    static constexpr char kReadingPressure[] = "readingPressure";   // a transmitter's current as pressure
    static constexpr char kReadingSource[] = "readingSource";       // typed, or one of our gauges
    static constexpr char kTestedGaugeState[] = "testedGaugeState"; // that gauge answering or not
    static constexpr char kRecord[] = "recordPoint";
    static constexpr char kRepeat[] = "repeatPoint";
    static constexpr char kRunMessage[] = "runMessage";
    static constexpr char kPointsTable[] = "pointsTable";
    static constexpr char kRunVerdict[] = "runVerdict";
    static constexpr char kAdjust[] = "adjustAndRunAgain";
    static constexpr char kFinish[] = "finishCalibration";
    static constexpr char kBackToSetup[] = "backToSetup";

    // The result.
    static constexpr char kVerdict[] = "verdict";
    static constexpr char kResultRuns[] = "resultRuns";
    static constexpr char kResultTable[] = "resultTable"; // + "AsFound" / "AsLeft"
    static constexpr char kLargest[] = "largest";         // + "AsFound" / "AsLeft"
    static constexpr char kUncertainty[] = "uncertainty";
    static constexpr char kStore[] = "storeCalibration";
    static constexpr char kStoredAs[] = "storedAs";
    static constexpr char kRecordPdf[] = "recordPdf";
    static constexpr char kCertificatePdf[] = "certificatePdf";
    static constexpr char kPrintRecord[] = "printRecord";
    static constexpr char kPrintCertificate[] = "printCertificate";
    static constexpr char kBackToRun[] = "backToRun";
    static constexpr char kClose[] = "closeCalibration";
    static constexpr char kSaveDialog[] = "calibrationSaveDialog";

    // The instrument register.
    static constexpr char kRegister[] = "instrumentRegister";
    static constexpr char kRegisterShow[] = "registerShow"; // all, due within, overdue
    static constexpr char kRegisterDays[] = "registerDays";
    static constexpr char kRegisterGrid[] = "registerGrid";
    static constexpr char kRegisterCount[] = "registerCount";
    static constexpr char kRegisterExport[] = "registerExport";
    static constexpr char kRegisterClose[] = "registerClose";
};

} // namespace yltx
