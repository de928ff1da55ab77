// The certificate's own sections (see CalibrationSections.h): the
// conclusion with the due date or the failure, the conditions, the figures
// of both runs, the errors of the gauge as it is handed back, the chart.
#include "report/CalibrationSections.h"

#include "report/CalibrationChart.h"
#include "report/CalibrationFigures.h"
#include "report/ChartDrawing.h"
#include "report/ReportLayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

// A date as a certificate writes it: 2024年05月10日.
QString certificateDate(const QDate &d)
{
    return d.isValid() ? d.toString(QCoreApplication::translate("yltx::CalibrationReport", "yyyy年MM月dd日"))
                       : QStringLiteral("—");
}

QColor passColor()
{
    return {0x10, 0x80, 0x20};
}

} // namespace

void drawCertificateConclusion(ReportLayout &layout, const CalibrationFacts &facts)
{
    const Calibration &c = facts.calibration;
    const RunResult &last = facts.result(facts.lastKind());
    const bool passed = last.verdict == Verdict::Pass;
    layout.advance(layout.mm(2));
    layout.paragraph(
        QCoreApplication::translate("yltx::CalibrationReport", "检定结论：%1").arg(verdictName(last.verdict)),
        ReportLayout::font(14, true), passed ? passColor() : overColor());
    if (passed) {
        layout.paragraph(
            QCoreApplication::translate("yltx::CalibrationReport", "符合 %1 的要求。").arg(c.gauge.accuracy.describe()),
            ReportLayout::font(10));
        layout.paragraph(QCoreApplication::translate("yltx::CalibrationReport", "检定日期：%1        有效期至：%2")
                             .arg(certificateDate(c.calibratedOn), certificateDate(c.due())),
                         ReportLayout::font(11, true));
    } else {
        layout.paragraph(
            QCoreApplication::translate("yltx::CalibrationReport", "不符合 %1 的要求：%2。")
                .arg(c.gauge.accuracy.describe(),
                     last.decisive ? last.decisive->describe(c.gauge.range.unit, facts.figures.decimals()) : QString()),
            ReportLayout::font(10, true), overColor());
        layout.paragraph(
            QCoreApplication::translate("yltx::CalibrationReport",
                                        "该表经检定不合格，不得按上述准确度等级使用；修理或调整后须重新检定。"),
            ReportLayout::font(10));
        layout.paragraph(
            QCoreApplication::translate("yltx::CalibrationReport", "检定日期：%1").arg(certificateDate(c.calibratedOn)),
            ReportLayout::font(11, true));
    }
    layout.advance(layout.mm(1));
}

ReportPairs certificateConditions(const CalibrationFacts &facts)
{
    const Calibration &c = facts.calibration;
    QStringList points;
    for (double p : c.procedure.points)
        points << pointText(p);
    const auto orNumber = [](double v, const QString &unit) {
        return std::isnan(v) ? QStringLiteral("—") : QStringLiteral("%1 %2").arg(v, 0, 'f', 1).arg(unit);
    };
    return {{QCoreApplication::translate("yltx::CalibrationReport", "环境温度"),
             orNumber(c.temperature, QStringLiteral("°C"))},
            {QCoreApplication::translate("yltx::CalibrationReport", "相对湿度"),
             orNumber(c.humidity, QStringLiteral("%RH"))},
            {QCoreApplication::translate("yltx::CalibrationReport", "检定点", "the list of test points"),
             QStringLiteral("%1 %2").arg(points.join(QStringLiteral(", ")), facts.unit)},
            {QCoreApplication::translate("yltx::CalibrationReport", "循环次数"), QString::number(c.procedure.cycles)}};
}

namespace {

QString largestText(const CalibrationFacts &facts, const std::optional<Extreme> &e, bool limit)
{
    if (!e)
        return QStringLiteral("—");
    const CalibrationFigures &f = facts.figures;
    if (e->criterion == Criterion::Error)
        return limit ? f.plusMinus(e->figure.limit) : f.signedPressure(e->figure.value);
    return f.pressure(limit ? e->figure.limit : e->figure.value);
}

// The largest of each figure in each run, beside its limit, and the run's verdict.
void drawRunSummaries(ReportLayout &layout, const CalibrationFacts &facts)
{
    ReportGrid g;
    const bool tapped = facts.calibration.procedure.tapped;
    g.header = {{QCoreApplication::translate("yltx::CalibrationReport", "轮次"),
                 QCoreApplication::translate("yltx::CalibrationReport", "最大示值误差"),
                 QCoreApplication::translate("yltx::CalibrationReport", "允许误差"),
                 QCoreApplication::translate("yltx::CalibrationReport", "最大回程误差"),
                 QCoreApplication::translate("yltx::CalibrationReport", "允许回程误差")}};
    if (tapped)
        g.header[0] << QCoreApplication::translate("yltx::CalibrationReport", "最大轻敲位移")
                    << QCoreApplication::translate("yltx::CalibrationReport", "允许轻敲位移");
    g.header[0] << QCoreApplication::translate("yltx::CalibrationReport", "结论");
    g.widths = tapped ? QList<double>{0.14, 0.13, 0.12, 0.13, 0.12, 0.13, 0.12, 0.11}
                      : QList<double>{0.16, 0.18, 0.16, 0.18, 0.16, 0.16};
    for (qsizetype c = 0; c < g.widths.size(); ++c)
        g.alignment << Qt::AlignRight;
    g.alignment[0] = Qt::AlignLeft;
    g.alignment.last() = Qt::AlignHCenter;
    g.shaded = {0};
    for (const RunKind kind : facts.kinds()) {
        const RunResult &r = facts.result(kind);
        const int row = int(g.rows.size());
        QStringList cells{runKindName(kind)};
        QList<const std::optional<Extreme> *> figures{&r.largestError, &r.largestHysteresis};
        if (tapped)
            figures << &r.largestTapShift;
        for (const std::optional<Extreme> *e : figures) {
            const bool over = *e && !(*e)->figure.passed;
            if (over)
                g.colors.insert(QPoint(int(cells.size()), row), overColor());
            cells << largestText(facts, *e, false) + (over ? overMark() : QString()) << largestText(facts, *e, true);
        }
        g.colors.insert(QPoint(int(cells.size()), row), r.verdict == Verdict::Pass ? passColor() : overColor());
        cells << verdictName(r.verdict);
        g.rows << cells;
    }
    layout.grid(g);
}

// The gauge as it is handed back, point by point: the largest error each
// way and hysteresis over the cycles, the permissible error and the
// largest expanded uncertainty (in the unit the section's heading names).
void drawPointFigures(ReportLayout &layout, const CalibrationFacts &facts)
{
    const Calibration &c = facts.calibration;
    const RunResult &r = facts.result(facts.lastKind());
    const CalibrationFigures &f = facts.figures;
    ReportGrid g;
    g.header = {{QCoreApplication::translate("yltx::CalibrationReport", "检定点"),
                 QCoreApplication::translate("yltx::CalibrationReport", "上行示值误差"),
                 QCoreApplication::translate("yltx::CalibrationReport", "下行示值误差"),
                 QCoreApplication::translate("yltx::CalibrationReport", "回程误差"),
                 QCoreApplication::translate("yltx::CalibrationReport", "允许误差"),
                 QCoreApplication::translate("yltx::CalibrationReport", "扩展不确定度 U (k = 2)")}};
    g.widths = {0.14, 0.17, 0.17, 0.16, 0.16, 0.2};
    g.alignment = {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};
    for (qsizetype p = 0; p < c.procedure.points.size(); ++p) {
        const int row = int(g.rows.size());
        std::optional<Judged> worst[2];
        double uncertainty = std::nan("");
        for (const ReadingResult &x : r.readings) {
            if (x.step.point != p)
                continue;
            std::optional<Judged> &w = worst[x.step.direction == Direction::Up ? 0 : 1];
            if (!w || std::fabs(x.error.value) > std::fabs(w->value))
                w = x.error;
            if (std::isnan(uncertainty) || x.uncertainty.expanded > uncertainty)
                uncertainty = x.uncertainty.expanded;
        }
        std::optional<Judged> hysteresis;
        for (const HysteresisResult &h : r.hysteresis) {
            if (h.point == p && (!hysteresis || h.hysteresis.value > hysteresis->value))
                hysteresis = h.hysteresis;
        }
        QStringList cells{pointText(c.procedure.points[p])};
        for (const std::optional<Judged> &j : {worst[0], worst[1], hysteresis}) {
            const bool over = j && !j->passed;
            if (over)
                g.colors.insert(QPoint(int(cells.size()), row), overColor());
            cells << (!j ? QStringLiteral("—")
                         : (cells.size() < 3 ? f.signedPressure(j->value) : f.pressure(j->value)) +
                               (over ? overMark() : QString()));
        }
        cells << f.plusMinus(c.gauge.accuracy.permissibleError(c.procedure.points[p], c.gauge.range))
              << CalibrationFigures::significant(uncertainty, 2);
        g.rows << cells;
    }
    layout.grid(g);
}

} // namespace

void drawCertificateFigures(ReportLayout &layout, const CalibrationFacts &facts)
{
    layout.heading(QCoreApplication::translate("yltx::CalibrationReport", "检定结果（%1）").arg(facts.unit));
    drawRunSummaries(layout, facts);
    if (facts.asLeft)
        layout.paragraph(QCoreApplication::translate("yltx::CalibrationReport", "调整后各检定点的结果："),
                         ReportLayout::font(9));
    drawPointFigures(layout, facts);
}

void drawCertificateChart(ReportLayout &layout, const CalibrationFacts &facts, double below)
{
    const QRectF &body = layout.body();
    const double least = layout.mm(40);
    if (body.bottom() - layout.y() - layout.headingHeight() - below < least)
        layout.newPage();
    layout.heading(QCoreApplication::translate("yltx::CalibrationReport", "示值误差曲线"));
    const double h = std::clamp(body.bottom() - layout.y() - below, least, layout.mm(95));
    if (layout.drawing()) {
        QList<ErrorChartRun> runs;
        for (const RunKind kind : facts.kinds())
            runs.append({runKindName(kind), &facts.result(kind),
                         channelColor(kind == RunKind::AsFound ? SeriesSet::Pressure : SeriesSet::Temperature)});
        layout.painter().setFont(ReportLayout::font(8));
        drawErrorChart(layout.painter(), QRectF(body.left(), layout.y(), body.width(), h), facts.calibration.gauge,
                       runs, layout.pixelsPerMm());
    }
    layout.advance(h + layout.mm(2));
}

} // namespace yltx
