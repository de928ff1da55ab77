// The sections of a calibration's pages, top to bottom: each one drawn (or,
// in the layout's measuring pass, only measured) at the layout's running
// position, moving it down and breaking pages as it needs. The record's
// sections are in CalibrationRecord.cpp, the certificate's in
// CalibrationCertificate.cpp, those both show in CalibrationReport.cpp.
#pragma once

#include "calibration/Calibration.h"
#include "calibration/StandardAdequacy.h"
#include "report/CalibrationFigures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace yltx {

class ReportLayout;

// What every section draws from: the calibration, its runs judged once, the
// standard's adequacy at the test points and how the figures are written.
struct CalibrationFacts
{
    explicit CalibrationFacts(const Calibration &calibration);

    const Calibration &calibration;
    RunResult asFound;
    std::optional<RunResult> asLeft;
    StandardAdequacy adequacy;
    CalibrationFigures figures;
    QString unit; // the tested gauge's unit symbol

    // The runs there are: as found, and as left when there is one.
    QList<RunKind> kinds() const;
    const RunResult &result(RunKind kind) const;
    const CalibrationRun &run(RunKind kind) const;
    // The run the calibration's verdict is that of.
    RunKind lastKind() const;
    // The reading recorded at a step of a run.
    const PointRecord *record(RunKind kind, const RunStep &step) const;
    // "0.8 MPa 上行" and, with more than one cycle, "，第 2 次循环".
    QString where(const RunStep &step, double pressure) const;
};

// A test point as typed: "0.8".
QString pointText(double point);
// A text, or a dash when empty.
QString orDash(const QString &s);
// A body cell's colour when its figure is over its limit (and the mark its
// text carries).
QColor overColor();
QString overMark();

// Shown on both documents.
void drawCalibrationTitle(ReportLayout &layout, const QString &title, const QString &numberLabel,
                          const QString &number);
void drawGaugeUnderTest(ReportLayout &layout, const CalibrationFacts &facts);
// Label and value pairs, two a row of a four-column grid.
using ReportPairs = QList<std::pair<QString, QString>>;
// The standard, and the conditions when given, then whether the standard is
// good enough (with the figures per point when `perPoint`).
void drawStandard(ReportLayout &layout, const CalibrationFacts &facts, bool perPoint,
                  const ReportPairs &conditions = {});
// A line to sign for each role; the operator's name printed on the first.
void drawSignatures(ReportLayout &layout, const QStringList &roles, const QString &operatorName);

// The record's.
void drawRecordConditions(ReportLayout &layout, const CalibrationFacts &facts);
void drawRecordRun(ReportLayout &layout, const CalibrationFacts &facts, RunKind kind);
void drawRecordUncertainty(ReportLayout &layout, const CalibrationFacts &facts, RunKind kind);

// The certificate's.
ReportPairs certificateConditions(const CalibrationFacts &facts);
void drawCertificateConclusion(ReportLayout &layout, const CalibrationFacts &facts);
void drawCertificateFigures(ReportLayout &layout, const CalibrationFacts &facts);
// The chart of the errors, leaving `below` at the foot of the page.
void drawCertificateChart(ReportLayout &layout, const CalibrationFacts &facts, double below);

} // namespace yltx
