// A calibration's documents on A4 pages: the record (every point of both
// runs, the largest figures, the verdict, the uncertainty budget) and the
// certificate, or for a gauge that failed the notice of non-conformity.
#pragma once

#include "calibration/Calibration.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

namespace yltx {

enum class CalibrationDocument
{
    Record,     // 检定记录
    Certificate // 检定证书, or 检定结果通知书 when the gauge failed
};

// The drawing of one document of a calibration. The same drawing goes to a
// PDF file and to a printer, on the shared page layout (ReportLayout.h) as
// the test report's. Its texts come in the language of the translation
// installed when it is drawn (applyLanguage), as the test report's do: the
// window's language, and yltx-cli's.
//
// The record shows what was done: the two gauges (the standard with its
// adequacy), the procedure, the conditions, who and when; for each run (as
// found, then as left) every reading with its standard value, the readings
// before and after tapping, the error in the range's unit and in % of span,
// the hysteresis and the tap shift, each beside its limit and marked when
// over; the records a repeat replaced; the largest of each; the run's
// verdict naming the criterion and point that failed; and the uncertainty
// budget of every reading. The certificate states the result: its number,
// the gauge, the standard, the conclusion (with the due date for a gauge
// that passed, the failure for one that did not), the figures of the gauge
// as it is handed back, the chart of the errors against pressure with the
// permissible error over the span, and the lines to sign.
class CalibrationReport
{
public:
    // madeAt: the time of making every footer shows (now when invalid).
    CalibrationReport(Calibration calibration, CalibrationDocument document, QDateTime madeAt = {});
    ~CalibrationReport();
    CalibrationReport(const CalibrationReport &) = delete;
    CalibrationReport &operator=(const CalibrationReport &) = delete;

    // Empty when the document can be made, otherwise why not and what to do:
    // a calibration that cannot be judged; a certificate for a run not
    // complete or without a certificate number.
    QString problem() const;
    // 检定记录, 检定证书 or 检定结果通知书, as the pages are titled.
    QString title() const;

    // Draws every page on a paged device (a QPdfWriter, a QPrinter) the
    // painter is open on; the labels that do not fit their boxes go to
    // *overflows. Returns the number of pages (0 when problem() is not empty:
    // nothing is drawn).
    int paint(QPainter &painter, QPagedPaintDevice &device, QStringList *overflows = nullptr) const;

    // The document as a PDF (A4, fonts embedded) in memory, drawn in the
    // language installed now; empty with the reason when problem() is not
    // empty or the drawing cannot start.
    QByteArray pdfBytes(QString *error = nullptr, QStringList *overflows = nullptr) const;
    // Writes the document as a PDF file (A4, fonts embedded), all or
    // nothing; nothing when problem() is not empty.
    bool writePdf(const QString &path, QString *error = nullptr, QStringList *overflows = nullptr) const;

    const Calibration &calibration() const { return m_calibration; }
    CalibrationDocument document() const { return m_document; }

private:
    Calibration m_calibration;
    CalibrationDocument m_document;
    QDateTime m_madeAt;
};

} // namespace yltx
