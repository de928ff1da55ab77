// The report of a group recording: the group's details, each gauge's
// chart, figures and verdict, and the group's verdict.
#pragma once

#include "archive/DownloadGroup.h"
#include "report/TestReport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QPagedPaintDevice;

namespace yltx {

class Archive;
class TextRecorder;

// One gauge of the group as the report shows it: its name in the group
// ("仪表 2（COM4）"), its download as a test report's input (details,
// series, span and hold test), and the series it points to.
struct GroupReportMember
{
    QString name;
    ReportInput input;
    std::shared_ptr<const SeriesSet> series;
};

// Everything a group report shows.
struct GroupReportInput
{
    DownloadGroup group;
    QList<GroupReportMember> members;
    // The group's hold test: whether it ran, passed, and its line naming the
    // gauges that did not pass (GroupHoldTest::summary).
    bool held = false;
    bool passed = false;
    QString verdictLine;
    QDateTime madeAt; // when the report was made (now when invalid)
};

// A hold test across a group as it was run: each gauge's test by its place
// in the group, and the group's verdict with its line naming the gauges
// that did not pass.
struct GroupHoldOutcome
{
    bool held = false; // a test ran to its end
    bool passed = false;
    QString verdictLine;
    QMap<int, ReportHold> members;
};

// The report's input for a group of downloads, read from the archive (the
// group, each member's details and readings), with the group's hold test.
// Each member's span is its readings'. nullopt with the reason when the
// archive cannot give the group or a member's readings.
std::optional<GroupReportInput> groupReportInput(const Archive &archive, qint64 groupId, const GroupHoldOutcome &hold,
                                                 QString *error = nullptr);

// The group's report (多表测试报告) on A4 pages through the test report's
// layout and sections: the title, the group's details, for each gauge a
// section with its details, statistics, hold test and chart, then the
// group's verdict. The same drawing goes to a PDF file and to a printer.
class GroupReport
{
    Q_DECLARE_TR_FUNCTIONS(yltx::GroupReport)

public:
    explicit GroupReport(GroupReportInput input);

    // Draws every page on a paged device the painter is open on; the number of pages.
    int paint(QPainter &painter, QPagedPaintDevice &device) const;
    // The report as a PDF in memory, drawn in the language installed now;
    // empty with the reason when it cannot be drawn.
    QByteArray pdfBytes(QString *error = nullptr) const;
    // Writes the report as a PDF file, all or nothing.
    bool writePdf(const QString &path, QString *error = nullptr) const;

    const GroupReportInput &input() const { return m_input; }
    // Tells every text drawn from now on to recorder (none when null).
    void setRecorder(TextRecorder *recorder) { m_recorder = recorder; }

    // The report's title in the language installed now.
    static QString title();

private:
    GroupReportInput m_input;
    TextRecorder *m_recorder = nullptr;
};

} // namespace yltx
