// The calibration record's own sections (see CalibrationSections.h): the
// conditions, each run's readings judged against their limits, and each
// run's uncertainty budget.
#include "report/CalibrationSections.h"

#include "convert/PressureFactors.h"
#include "report/ReportLayout.h"

#include <QCoreApplication>

#include <cmath>

namespace yltx {

namespace {

QString unitOr(double v, const QString &format)
{
    return std::isnan(v) ? QStringLiteral("—") : format.arg(v, 0, 'f', 1);
}

QString dateTimeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("—");
}

QString stabilityText(const Calibration &c)
{
    return QCoreApplication::translate("yltx::CalibrationReport", "%1 秒内变化小于 %2 %3")
        .arg(QString::number(double(c.stability.windowMs) / 1000.0, 'g', 6), pointText(c.stability.maxChange),
             pressureSymbol(c.standard.range.unit));
}

QString pointsText(const CalibrationFacts &facts)
{
    QStringList points;
    for (double p : facts.calibration.procedure.points)
        points << pointText(p);
    return QStringLiteral("%1 %2").arg(points.join(QStringLiteral(", ")), facts.unit);
}

} // namespace

void drawRecordConditions(ReportLayout &layout, const CalibrationFacts &facts)
{
    const Calibration &c = facts.calibration;
    const bool passed = c.verdict() == Verdict::Pass;
    layout.heading(QCoreApplication::translate("yltx::CalibrationReport", "检定条件"));
    ReportGrid g;
    g.widths = {0.16, 0.34, 0.16, 0.34};
    g.alignment = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    g.shaded = {0, 2};
    g.points = 9;
    const QString yes = QCoreApplication::translate("yltx::CalibrationReport", "是");
    const QString no = QCoreApplication::translate("yltx::CalibrationReport", "否");
    g.rows = {
        {QCoreApplication::translate("yltx::CalibrationReport", "检定点", "the list of test points"), pointsText(facts),
         QCoreApplication::translate("yltx::CalibrationReport", "循环次数"), QString::number(c.procedure.cycles)},
        {QCoreApplication::translate("yltx::CalibrationReport", "轻敲"), c.procedure.tapped ? yes : no,
         QCoreApplication::translate("yltx::CalibrationReport", "稳定判据"), stabilityText(c)},
        {QCoreApplication::translate("yltx::CalibrationReport", "环境温度"),
         unitOr(c.temperature, QStringLiteral("%1 °C")),
         QCoreApplication::translate("yltx::CalibrationReport", "相对湿度"),
         unitOr(c.humidity, QStringLiteral("%1 %RH"))},
        {QCoreApplication::translate("yltx::CalibrationReport", "检定员"), orDash(c.operatorName),
         QCoreApplication::translate("yltx::CalibrationReport", "检定日期"),
         c.calibratedOn.isValid() ? c.calibratedOn.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("—")},
        {QCoreApplication::translate("yltx::CalibrationReport", "开始时间"), dateTimeText(c.startedAt),
         QCoreApplication::translate("yltx::CalibrationReport", "结束时间"), dateTimeText(c.finishedAt)},
        {QCoreApplication::translate("yltx::CalibrationReport", "检定周期"),
         QCoreApplication::translate("yltx::CalibrationReport", "%1 个月").arg(c.dueMonths),
         QCoreApplication::translate("yltx::CalibrationReport", "有效期至"),
         passed && c.due().isValid() ? c.due().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("—")},
    };
    layout.grid(g);
}

namespace {

// The columns of a run's table: which ones the gauge and procedure have.
struct RunColumns
{
    bool cycles;
    bool tapped;
};

ReportGrid runGrid(const CalibrationFacts &facts, const RunColumns &cols)
{
    const QString &u = facts.unit;
    ReportGrid g;
    QStringList titles, units;
    QList<double> widths;
    const auto add = [&](const QString &title, const QString &unit, double width) {
        titles << title;
        units << unit;
        widths << width;
    };
    if (cols.cycles)
        add(QCoreApplication::translate("yltx::CalibrationReport", "循环"), QString(), 0.05);
    add(QCoreApplication::translate("yltx::CalibrationReport", "检定点"), u, 0.07);
    add(QCoreApplication::translate("yltx::CalibrationReport", "行程"), QString(), 0.06);
    add(QCoreApplication::translate("yltx::CalibrationReport", "标准值"), u, 0.085);
    if (cols.tapped) {
        add(QCoreApplication::translate("yltx::CalibrationReport", "轻敲前示值"), u, 0.085);
        add(QCoreApplication::translate("yltx::CalibrationReport", "轻敲后示值"), u, 0.085);
    } else {
        add(QCoreApplication::translate("yltx::CalibrationReport", "示值"), u, 0.09);
    }
    add(QCoreApplication::translate("yltx::CalibrationReport", "示值误差"), u, 0.095);
    add(QCoreApplication::translate("yltx::CalibrationReport", "示值误差"),
        QCoreApplication::translate("yltx::CalibrationReport", "% 量程"), 0.085);
    add(QCoreApplication::translate("yltx::CalibrationReport", "允许误差"), u, 0.075);
    add(QCoreApplication::translate("yltx::CalibrationReport", "回程误差"), u, 0.09);
    add(QCoreApplication::translate("yltx::CalibrationReport", "允许回程误差"), u, 0.09);
    if (cols.tapped) {
        add(QCoreApplication::translate("yltx::CalibrationReport", "轻敲位移"), u, 0.085);
        add(QCoreApplication::translate("yltx::CalibrationReport", "允许轻敲位移"), u, 0.085);
    }
    // The widths as parts of the whole.
    double sum = 0;
    for (double w : widths)
        sum += w;
    for (double &w : widths)
        w /= sum;
    g.header = {titles, units};
    g.widths = widths;
    for (qsizetype c = 0; c < titles.size(); ++c)
        g.alignment << Qt::AlignRight;
    g.alignment[cols.cycles ? 2 : 1] = Qt::AlignHCenter;
    if (cols.cycles)
        g.alignment[0] = Qt::AlignHCenter;
    return g;
}

const HysteresisResult *hysteresisAt(const RunResult &r, int cycle, int point)
{
    for (const HysteresisResult &h : r.hysteresis) {
        if (h.cycle == cycle && h.point == point)
            return &h;
    }
    return nullptr;
}

// A judged figure with its mark when over, and its colour in the grid.
QString judgedText(ReportGrid &g, int column, const Judged &j, const QString &text)
{
    if (j.isKnown() && !j.passed) {
        g.colors.insert(QPoint(column, int(g.rows.size())), overColor());
        return text + overMark();
    }
    return text;
}

void fillRunRows(ReportGrid &g, const CalibrationFacts &facts, RunKind kind, const RunColumns &cols)
{
    const RunResult &result = facts.result(kind);
    const CalibrationFigures &f = facts.figures;
    for (const ReadingResult &r : result.readings) {
        const PointRecord *rec = facts.record(kind, r.step);
        QStringList row;
        if (cols.cycles)
            row << QString::number(r.step.cycle);
        row << pointText(r.point) << directionName(r.step.direction) << f.pressure(r.standard);
        if (cols.tapped)
            row << f.pressure(rec ? rec->reading : std::nan(""))
                << f.pressure(rec ? rec->readingAfterTap : std::nan(""));
        else
            row << f.pressure(r.reading);
        row << judgedText(g, int(row.size()), r.error, f.signedPressure(r.error.value));
        row << judgedText(g, int(row.size()), r.error, CalibrationFigures::percent(r.errorPercentOfSpan));
        row << f.plusMinus(r.error.limit);
        const HysteresisResult *h =
            r.step.direction == Direction::Down ? hysteresisAt(result, r.step.cycle, r.step.point) : nullptr;
        row << (h ? judgedText(g, int(row.size()), h->hysteresis, f.pressure(h->hysteresis.value)) : QString());
        row << (h ? f.pressure(h->hysteresis.limit) : QString());
        if (cols.tapped) {
            row << judgedText(g, int(row.size()), r.tapShift, f.pressure(r.tapShift.value));
            row << f.pressure(r.tapShift.limit);
        }
        g.rows << row;
    }
}

// The records a repeat replaced, as they were read.
void drawReplaced(ReportLayout &layout, const CalibrationFacts &facts, RunKind kind, const RunColumns &cols)
{
    const QList<PointRecord> &replaced = facts.run(kind).replaced;
    if (replaced.isEmpty())
        return;
    const Calibration &c = facts.calibration;
    const CalibrationFigures &f = facts.figures;
    // The note kept on the page with the table's header and first row.
    layout.ensure(layout.mm(24));
    layout.paragraph(QCoreApplication::translate("yltx::CalibrationReport",
                                                 "重复检定：下列读数已由重新检定的读数代替，只作记录，不参与判定。"),
                     ReportLayout::font(9));
    ReportGrid g;
    QStringList titles{QCoreApplication::translate("yltx::CalibrationReport", "检定点"),
                       QCoreApplication::translate("yltx::CalibrationReport", "行程"),
                       QCoreApplication::translate("yltx::CalibrationReport", "循环"),
                       QCoreApplication::translate("yltx::CalibrationReport", "标准值")};
    QStringList units{facts.unit, QString(), QString(), facts.unit};
    if (cols.tapped) {
        titles << QCoreApplication::translate("yltx::CalibrationReport", "轻敲前示值")
               << QCoreApplication::translate("yltx::CalibrationReport", "轻敲后示值");
        units << facts.unit << facts.unit;
    } else {
        titles << QCoreApplication::translate("yltx::CalibrationReport", "示值");
        units << facts.unit;
    }
    titles << QCoreApplication::translate("yltx::CalibrationReport", "记录时间");
    units << QString();
    g.header = {titles, units};
    g.widths = cols.tapped ? QList<double>{0.12, 0.1, 0.08, 0.15, 0.15, 0.15, 0.25}
                           : QList<double>{0.13, 0.11, 0.09, 0.18, 0.18, 0.31};
    g.alignment = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignHCenter};
    while (g.alignment.size() < titles.size() - 1)
        g.alignment << Qt::AlignRight;
    g.alignment << Qt::AlignHCenter;
    for (const PointRecord &r : replaced) {
        QStringList row{pointText(c.procedure.points.value(r.step.point)), directionName(r.step.direction),
                        QString::number(r.step.cycle),
                        f.pressure(convertPressure(r.standard, c.standard.range.unit, c.gauge.range.unit))};
        row << f.pressure(r.reading);
        if (cols.tapped)
            row << f.pressure(r.readingAfterTap);
        row << (r.recordedAt.isValid() ? r.recordedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                       : QStringLiteral("—"));
        g.rows << row;
    }
    layout.grid(g);
}

// The largest of each figure, where it was and its limit.
void drawLargest(ReportLayout &layout, const CalibrationFacts &facts, const RunResult &result)
{
    const CalibrationFigures &f = facts.figures;
    ReportGrid g;
    g.header = {{QCoreApplication::translate("yltx::CalibrationReport", "项目"),
                 QCoreApplication::translate("yltx::CalibrationReport", "最大值"),
                 QCoreApplication::translate("yltx::CalibrationReport", "允许值"),
                 QCoreApplication::translate("yltx::CalibrationReport", "位置"),
                 QCoreApplication::translate("yltx::CalibrationReport", "结论")}};
    g.widths = {0.2, 0.16, 0.16, 0.34, 0.14};
    g.alignment = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter};
    g.shaded = {0};
    for (const std::optional<Extreme> *e : {&result.largestError, &result.largestHysteresis, &result.largestTapShift}) {
        if (!*e)
            continue;
        const Extreme &x = **e;
        const bool signedFigure = x.criterion == Criterion::Error;
        const QString over = x.figure.passed ? QString() : overMark();
        if (!x.figure.passed)
            g.colors.insert(QPoint(1, int(g.rows.size())), overColor());
        g.rows << QStringList{criterionName(x.criterion),
                              (signedFigure ? f.signedPressure(x.figure.value) : f.pressure(x.figure.value)) + over,
                              signedFigure ? f.plusMinus(x.figure.limit) : f.pressure(x.figure.limit),
                              facts.where(x.step, x.pressure),
                              verdictName(x.figure.passed ? Verdict::Pass : Verdict::Fail)};
    }
    if (!g.rows.isEmpty())
        layout.grid(g);
}

// The model, each source named as the budget names it.
QString uncertaintyModel(const CalibrationFacts &facts, bool cycles)
{
    const auto named = [](UncertaintySource s) {
        UncertaintyContribution u;
        u.source = s;
        return std::pair{u.basis(), u.name()};
    };
    const auto [a, accuracy] = named(UncertaintySource::StandardAccuracy);
    const auto [d, resolution] = named(UncertaintySource::Resolution);
    const auto [s, spread] = named(UncertaintySource::StandardSpread);
    QStringList parts{
        QCoreApplication::translate("yltx::CalibrationReport", "u1 = %1，%2，a 为标准器在检定点的允许误差")
            .arg(a, accuracy),
        QCoreApplication::translate("yltx::CalibrationReport", "u2 = %1，%2，d = %3 %4")
            .arg(d, resolution, pointText(facts.calibration.gauge.resolution), facts.unit),
        QCoreApplication::translate("yltx::CalibrationReport", "u3 = %1，%2，s 与 n 为标准器稳定时读数的标准差与个数")
            .arg(s, spread)};
    if (cycles) {
        const auto [r, repeatability] = named(UncertaintySource::Repeatability);
        parts << QCoreApplication::translate("yltx::CalibrationReport", "u4 = %1，%2，各次循环示值误差的标准差")
                     .arg(r, repeatability);
    }
    parts << QCoreApplication::translate("yltx::CalibrationReport", "u_c = √(Σ uᵢ²)，U = k · u_c，k = 2");
    return parts.join(QCoreApplication::translate("yltx::CalibrationReport", "；")) +
           QCoreApplication::translate("yltx::CalibrationReport", "。");
}

} // namespace

void drawRecordRun(ReportLayout &layout, const CalibrationFacts &facts, RunKind kind)
{
    const RunResult &result = facts.result(kind);
    const RunColumns cols{facts.calibration.procedure.cycles > 1, facts.calibration.procedure.tapped};
    layout.heading(QCoreApplication::translate("yltx::CalibrationReport", "%1：检定结果").arg(runKindName(kind)));
    ReportGrid g = runGrid(facts, cols);
    fillRunRows(g, facts, kind, cols);
    layout.grid(g);
    if (!g.colors.isEmpty())
        layout.paragraph(QCoreApplication::translate("yltx::CalibrationReport", "* 超过允许值"),
                         ReportLayout::font(8.5), overColor());
    drawReplaced(layout, facts, kind, cols);
    // The largest figures kept on one page with the verdict below them.
    layout.ensure(layout.mm(32));
    drawLargest(layout, facts, result);
    const QColor color = result.verdict == Verdict::Pass   ? QColor(0x10, 0x80, 0x20)
                         : result.verdict == Verdict::Fail ? overColor()
                                                           : QColor(Qt::black);
    layout.paragraph(
        QCoreApplication::translate("yltx::CalibrationReport", "%1结论：%2")
            .arg(runKindName(kind), result.summary(facts.calibration.gauge.range.unit, facts.figures.decimals())),
        ReportLayout::font(10, true), color);
    layout.advance(layout.mm(2));
}

void drawRecordUncertainty(ReportLayout &layout, const CalibrationFacts &facts, RunKind kind)
{
    const RunResult &result = facts.result(kind);
    if (result.readings.isEmpty())
        return;
    const Calibration &c = facts.calibration;
    const bool cycles = c.procedure.cycles > 1;
    layout.heading(QCoreApplication::translate("yltx::CalibrationReport", "%1：测量不确定度（%2，k = 2）")
                       .arg(runKindName(kind), facts.unit));
    layout.paragraph(uncertaintyModel(facts, cycles), ReportLayout::font(8.5));
    ReportGrid g;
    QStringList titles{QCoreApplication::translate("yltx::CalibrationReport", "检定点"),
                       QCoreApplication::translate("yltx::CalibrationReport", "行程")};
    if (cycles)
        titles << QCoreApplication::translate("yltx::CalibrationReport", "循环");
    titles << QStringLiteral("a") << QStringLiteral("u1") << QStringLiteral("u2") << QStringLiteral("s")
           << QStringLiteral("n") << QStringLiteral("u3");
    if (cycles)
        titles << QStringLiteral("u4");
    titles << QStringLiteral("u_c") << QStringLiteral("U");
    g.header = {titles};
    g.widths = {cycles ? 0.08 : 0.1, cycles ? 0.07 : 0.08};
    g.alignment = {Qt::AlignRight, Qt::AlignHCenter};
    if (cycles) {
        g.widths << 0.05;
        g.alignment << Qt::AlignHCenter;
    }
    const double first = cycles ? 0.2 : 0.18;
    const qsizetype figures = titles.size() - g.widths.size();
    while (g.widths.size() < titles.size()) {
        g.widths << (1 - first) / double(figures);
        g.alignment << Qt::AlignRight;
    }
    for (const ReadingResult &r : result.readings) {
        const UncertaintyBudget &b = r.uncertainty;
        QStringList row{pointText(r.point), directionName(r.step.direction)};
        if (cycles)
            row << QString::number(r.step.cycle);
        const PointRecord *rec = facts.record(kind, r.step);
        for (const UncertaintyContribution &u : b.contributions) {
            if (u.source == UncertaintySource::StandardAccuracy)
                row << CalibrationFigures::significant(u.input, 3) << CalibrationFigures::significant(u.u, 3);
            else if (u.source == UncertaintySource::Resolution)
                row << CalibrationFigures::significant(u.u, 3);
            else if (u.source == UncertaintySource::StandardSpread)
                row << (rec && rec->standardCount > 1 ? CalibrationFigures::significant(u.input, 3)
                                                      : QStringLiteral("—"))
                    << (rec && rec->standardCount > 0 ? QString::number(rec->standardCount) : QStringLiteral("—"))
                    << CalibrationFigures::significant(u.u, 3);
            else
                row << CalibrationFigures::significant(u.u, 3);
        }
        // A point read in one cycle only (a run not complete) has no repeatability yet.
        while (row.size() < titles.size() - 2)
            row << QStringLiteral("—");
        row << CalibrationFigures::significant(b.combined, 3) << CalibrationFigures::significant(b.expanded, 2);
        g.rows << row;
    }
    layout.grid(g);
}

} // namespace yltx
