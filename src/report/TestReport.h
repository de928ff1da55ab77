// The test report: what it shows and how it is drawn and written.
#pragma once

#include "analysis/HoldTest.h"
#include "analysis/Statistics.h"
#include "archive/Archive.h"

#include <QByteArray>
#include <QDateTime>
#include <QPageLayout>
#include <QString>

#include <optional>

class QPainter;
class QPagedPaintDevice;

namespace yltx {

class TextRecorder;

// What is known of a download besides its readings (empty when unknown).
struct ReportDetails
{
    QString gaugeModel;
    QString range;
    QString site; // site or tag of the measuring point
    QString operatorName;
    QString note;
    QString kind; // how the readings came ("实时记录", ...), empty when unknown
};

// The report's details of a download as the archive knows them: its gauge
// model and range, how it came, site, operator and note. The window and
// yltx-cli report both take them from here. Empty (with the reason in *error
// when the archive could not be read) when the download is not known.
ReportDetails reportDetailsOf(const DownloadDetails &details);
ReportDetails reportDetailsOf(const Archive &archive, qint64 id, QString *error = nullptr);

// A hold test as it was run: its span, its criterion and the outcome.
struct ReportHold
{
    HoldSpan span;
    HoldCriterion criterion;
    HoldResult result;
};

// Everything a test report shows. The series and the readings must outlive
// the report.
struct ReportInput
{
    qint64 downloadId = 0;
    QDateTime downloadTime;
    ReportDetails details;
    const SeriesSet *series = nullptr;
    // The span analysed (wall-clock ms): the statistics' and the chart's.
    double from = 0;
    double to = 0;
    bool showChannel[SeriesSet::ChannelCount] = {true, true, true}; // as the chart shows them
    std::optional<ReportHold> hold;
    // The readings table: every reading of the span, in time order.
    bool includeReadings = false;
    const QList<Reading> *readings = nullptr;
    QDateTime madeAt; // when the report was made (now when invalid)
};

// The test report (压力测试报告) on A4 pages: heading and details, the
// statistics table, the hold test with its verdict, the chart of the span as
// drawn lines under a strip of the whole download with the span marked, optionally the readings table continued over
// pages with its header repeated, and "第 n 页 / 共 m 页" on every page. The same drawing goes to a PDF file and to a
// printer; each section is a function of its own (ReportSections.h) on one shared page layout (ReportLayout.h).
class TestReport
{
public:
    explicit TestReport(ReportInput input);
    ~TestReport();
    TestReport(const TestReport &) = delete;
    TestReport &operator=(const TestReport &) = delete;

    // Draws every page on a paged device (a QPdfWriter, a QPrinter) the
    // painter is open on. Returns the number of pages.
    int paint(QPainter &painter, QPagedPaintDevice &device) const;

    // The report as a PDF (A4, fonts embedded) in memory, drawn in the
    // language installed now; empty with the reason when it cannot be drawn.
    QByteArray pdfBytes(QString *error = nullptr) const;
    // Writes the report as a PDF file (A4, fonts embedded), all or nothing.
    bool writePdf(const QString &path, QString *error = nullptr) const;
    // The PDF file's page (A4 upright, its margins) and resolution.
    static QPageLayout pdfPageLayout();
    static constexpr int kPdfResolution = 300;

    const ReportInput &input() const { return m_input; }

    // Tells every text drawn from now on to recorder (none when null).
    void setRecorder(TextRecorder *recorder) { m_recorder = recorder; }

private:
    ReportInput m_input;
    TextRecorder *m_recorder = nullptr;
};

} // namespace yltx
