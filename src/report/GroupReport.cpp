// The group report: its input read from the archive and the group's hold
// test, and its drawing on the test report's layout and sections.
#include "report/GroupReport.h"

#include "archive/Archive.h"
#include "archive/ReadingSeries.h"
#include "report/ReportLayout.h"
#include "report/ReportSections.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace yltx {

namespace {

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("—");
}

QString orDash(const QString &s)
{
    return s.trimmed().isEmpty() ? QStringLiteral("—") : s;
}

void drawGroupDetails(ReportLayout &layout, const GroupReportInput &in)
{
    layout.heading(GroupReport::tr("记录组"));
    const DownloadGroup &g = in.group;
    QList<QStringList> rows = {
        {GroupReport::tr("名称"), orDash(g.name), GroupReport::tr("仪表数"), QString::number(in.members.size())},
        {GroupReport::tr("开始时间"), timeText(g.started), GroupReport::tr("结束时间"), timeText(g.ended)},
        {GroupReport::tr("位置/标签"), orDash(g.notes.site), GroupReport::tr("操作员"), orDash(g.notes.operatorName)},
    };
    layout.table(rows, {0.16, 0.34, 0.16, 0.34}, false, {}, true);
    // The note (a hold test's outcome among its lines) over the whole width.
    if (!g.notes.note.isEmpty())
        layout.paragraph(GroupReport::tr("备注：%1").arg(g.notes.note), ReportLayout::font(9));
    layout.advance(layout.mm(2));
}

void drawGroupVerdict(ReportLayout &layout, const GroupReportInput &in)
{
    layout.heading(GroupReport::tr("总结论"));
    if (!in.held) {
        layout.paragraph(GroupReport::tr("未进行保压测试。"), ReportLayout::font(10));
        return;
    }
    const QColor color = in.passed ? QColor(0x10, 0x80, 0x20) : QColor(0xC0, 0x10, 0x10);
    layout.table({{GroupReport::tr("结论"), in.passed ? GroupReport::tr("合格") : GroupReport::tr("不合格")}},
                 {0.2, 0.8}, false, {{1, color}});
    layout.paragraph(in.verdictLine, ReportLayout::font(10));
}

} // namespace

std::optional<GroupReportInput> groupReportInput(const Archive &archive, qint64 groupId, const GroupHoldOutcome &hold,
                                                 QString *error)
{
    GroupReportInput in;
    QString why;
    if (!archive.group(groupId, &in.group, &why)) {
        if (error)
            *error = why.isEmpty() ? GroupReport::tr("数据库中没有这个记录组。") : why;
        return std::nullopt;
    }
    // The members the archive keeps (a gauge that stored nothing has none), at their gauges' places.
    for (const GroupMember &gm : std::as_const(in.group.members)) {
        const qint64 id = gm.downloadId;
        GroupReportMember member;
        member.name = GroupReport::tr("仪表 %1").arg(gm.seq + 1);
        DownloadDetails details;
        if (!archive.details(id, &details, &why)) {
            if (error)
                *error = member.name + GroupReport::tr("：") + why;
            return std::nullopt;
        }
        if (!details.source.port.isEmpty())
            member.name = GroupReport::tr("仪表 %1（%2）").arg(gm.seq + 1).arg(details.source.port);
        const QList<Reading> readings = archive.readings(id, &why);
        if (!why.isEmpty()) {
            if (error)
                *error = member.name + GroupReport::tr("：") + why;
            return std::nullopt;
        }
        member.series = std::make_shared<const SeriesSet>(seriesFromReadings(readings));
        ReportInput &r = member.input;
        r.downloadId = id;
        r.downloadTime = details.downloadedAt;
        r.details = reportDetailsOf(details);
        r.series = member.series.get();
        const std::vector<double> &t = member.series->t;
        r.from = t.empty() ? 0 : t.front();
        r.to = t.empty() ? 0 : t.back();
        if (hold.members.contains(gm.seq))
            r.hold = hold.members.value(gm.seq);
        in.members.append(std::move(member));
    }
    in.held = hold.held;
    in.passed = hold.passed;
    in.verdictLine = hold.verdictLine;
    return in;
}

GroupReport::GroupReport(GroupReportInput input) : m_input(std::move(input))
{
    if (!m_input.madeAt.isValid())
        m_input.madeAt = QDateTime::currentDateTime();
}

QString GroupReport::title()
{
    return tr("多表测试报告");
}

int GroupReport::paint(QPainter &painter, QPagedPaintDevice &device) const
{
    ReportLayout layout(painter, device, m_input.madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    layout.setRecorder(m_recorder);
    // Measured first to count the pages, then drawn.
    for (const bool draw : {false, true}) {
        layout.startPass(draw);
        drawReportTitle(layout, GroupReport::title());
        drawGroupDetails(layout, m_input);
        for (const GroupReportMember &member : m_input.members) {
            // Each gauge from the top of a page: its chart ends its section.
            if (layout.y() > layout.body().top() + layout.mm(80))
                layout.newPage();
            layout.heading(member.name);
            drawReportDetails(layout, member.input);
            drawReportStatistics(layout, spanStats(*member.series, member.input.from, member.input.to));
            if (member.input.hold)
                drawReportHoldTest(layout, *member.input.hold);
            drawReportChart(layout, member.input, *member.series);
        }
        drawGroupVerdict(layout, m_input);
        layout.finishPass();
    }
    return layout.pageCount();
}

QByteArray GroupReport::pdfBytes(QString *error) const
{
    return renderReportPdf(
        title(), [this](QPainter &painter, QPagedPaintDevice &device) { paint(painter, device); }, error);
}

bool GroupReport::writePdf(const QString &path, QString *error) const
{
    const QByteArray pdf = pdfBytes(error);
    return !pdf.isEmpty() && writeReportFile(path, pdf, error);
}

} // namespace yltx
