// The test report: what it shows (its input and the details of a
// download), its drawing section by section on A4 pages, and its PDF file.
#include "report/TestReport.h"

#include "archive/ReadingSeries.h"
#include "base/AtomicFile.h"
#include "base/Version.h"
#include "report/ReportLayout.h"
#include "report/ReportSections.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace yltx {

namespace {

// The readings of the span, in time order (stable); none unless the report
// has its readings table.
QList<const Reading *> readingsOfSpan(const ReportInput &in)
{
    QList<const Reading *> readings;
    if (!in.includeReadings || !in.readings)
        return readings;
    QList<std::pair<double, const Reading *>> keyed;
    keyed.reserve(in.readings->size());
    for (const Reading &r : *in.readings) {
        if (!r.time.isValid())
            continue;
        const double t = wallClockMs(r.time);
        if (t >= in.from && t <= in.to)
            keyed.append({t, &r});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    readings.reserve(keyed.size());
    for (const auto &k : keyed)
        readings.append(k.second);
    return readings;
}

} // namespace

ReportDetails reportDetailsOf(const DownloadDetails &details)
{
    ReportDetails r;
    r.gaugeModel = details.source.model;
    r.range = details.rangeText();
    r.kind = kindText(details.source.kind);
    r.site = details.notes.site;
    r.operatorName = details.notes.operatorName;
    r.note = details.notes.note;
    return r;
}

ReportDetails reportDetailsOf(const Archive &archive, qint64 id, QString *error)
{
    DownloadDetails details;
    if (!archive.details(id, &details, error))
        return {};
    return reportDetailsOf(details);
}

TestReport::TestReport(ReportInput input) : m_input(std::move(input))
{
    // Fixed once here, so the footers of all pages, and of repeated output from the same report,
    // show the same time.
    if (!m_input.madeAt.isValid())
        m_input.madeAt = QDateTime::currentDateTime();
}

TestReport::~TestReport() = default;

int TestReport::paint(QPainter &painter, QPagedPaintDevice &device) const
{
    const ReportInput &in = m_input;
    static const SeriesSet kEmpty;
    const SeriesSet &series = in.series ? *in.series : kEmpty;
    const SpanStats stats = spanStats(series, in.from, in.to);
    const QList<const Reading *> readings = readingsOfSpan(in);

    ReportLayout layout(painter, device, in.madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    layout.setRecorder(m_recorder);
    // Measured first to count the pages, then drawn.
    for (const bool draw : {false, true}) {
        layout.startPass(draw);
        drawReportTitle(layout);
        drawReportDetails(layout, in);
        drawReportStatistics(layout, stats);
        if (in.hold)
            drawReportHoldTest(layout, *in.hold);
        drawReportChart(layout, in, series);
        drawReportReadings(layout, readings);
        layout.finishPass();
    }
    return layout.pageCount();
}

QPageLayout TestReport::pdfPageLayout()
{
    return reportPdfPageLayout();
}

QByteArray TestReport::pdfBytes(QString *error) const
{
    return renderReportPdf(
        QCoreApplication::translate("yltx::TestReport", "压力测试报告"),
        [this](QPainter &painter, QPagedPaintDevice &device) { paint(painter, device); }, error);
}

bool TestReport::writePdf(const QString &path, QString *error) const
{
    const QByteArray pdf = pdfBytes(error);
    return !pdf.isEmpty() && writeReportFile(path, pdf, error);
}

} // namespace yltx
