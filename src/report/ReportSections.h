// The sections of the test report, top to bottom: each one drawn (or, in the
// layout's measuring pass, only measured) at the layout's running position,
// moving it down and breaking pages as it needs.
#pragma once

#include "report/TestReport.h"

#include <QList>

namespace yltx {

class ReportLayout;

// The report's title (the test report's 压力测试报告 when empty), the program and its version.
void drawReportTitle(ReportLayout &layout, const QString &title = {});
// The download's details in two columns of label and value; a note wraps
// over as many lines as it needs.
void drawReportDetails(ReportLayout &layout, const ReportInput &in);
// The figures of the span, one column per quantity present.
void drawReportStatistics(ReportLayout &layout, const SpanStats &stats);
// The hold test: its verdict in its colour, criterion, span and figures.
void drawReportHoldTest(ReportLayout &layout, const ReportHold &hold);
// The chart of the span analysed, under a strip of the whole download with
// the span marked on it: the rest of the page when that is enough,
// otherwise a new page.
void drawReportChart(ReportLayout &layout, const ReportInput &in, const SeriesSet &series);
// The readings, continued over pages with the header repeated on each.
void drawReportReadings(ReportLayout &layout, const QList<const Reading *> &readings);

} // namespace yltx
