// A calibration's documents: what they need before they can be made, their
// pages drawn section by section, their PDF file; and the sections both
// documents show (the title, the two gauges, the lines to sign).
#include "report/CalibrationReport.h"

#include "base/Version.h"
#include "convert/PressureFactors.h"
#include "report/CalibrationSections.h"
#include "report/ReportLayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace yltx {

CalibrationFacts::CalibrationFacts(const Calibration &c)
    : calibration(c), asFound(c.judge(RunKind::AsFound)),
      adequacy(checkStandardAdequacy(c.gauge, c.standard, c.procedure.points)), figures(c),
      unit(pressureSymbol(c.gauge.range.unit))
{
    if (c.asLeft)
        asLeft = c.judge(RunKind::AsLeft);
}

QList<RunKind> CalibrationFacts::kinds() const
{
    return asLeft ? QList<RunKind>{RunKind::AsFound, RunKind::AsLeft} : QList<RunKind>{RunKind::AsFound};
}

const RunResult &CalibrationFacts::result(RunKind kind) const
{
    return kind == RunKind::AsLeft && asLeft ? *asLeft : asFound;
}

const CalibrationRun &CalibrationFacts::run(RunKind kind) const
{
    return kind == RunKind::AsLeft && calibration.asLeft ? *calibration.asLeft : calibration.asFound;
}

RunKind CalibrationFacts::lastKind() const
{
    return asLeft ? RunKind::AsLeft : RunKind::AsFound;
}

const PointRecord *CalibrationFacts::record(RunKind kind, const RunStep &step) const
{
    for (const PointRecord &r : run(kind).records) {
        if (r.step == step)
            return &r;
    }
    return nullptr;
}

QString CalibrationFacts::where(const RunStep &step, double pressure) const
{
    QString s = QStringLiteral("%1 %2 %3").arg(pointText(pressure), unit, directionName(step.direction));
    if (calibration.procedure.cycles > 1)
        s += QCoreApplication::translate("yltx::CalibrationReport", "，第 %1 次循环").arg(step.cycle);
    return s;
}

QString pointText(double point)
{
    return QString::number(point, 'g', 10);
}

QString orDash(const QString &s)
{
    return s.trimmed().isEmpty() ? QStringLiteral("—") : s;
}

QColor overColor()
{
    return {0xC0, 0x10, 0x10};
}

QString overMark()
{
    return QStringLiteral(" *");
}

void drawCalibrationTitle(ReportLayout &layout, const QString &title, const QString &numberLabel, const QString &number)
{
    const QRectF &body = layout.body();
    const QFont big = ReportLayout::font(18, true);
    const double th = QFontMetricsF(big, &layout.device()).height() * 1.4;
    layout.setFont(big);
    layout.setPen(Qt::black);
    layout.text(QRectF(body.left(), layout.y(), body.width(), th), Qt::AlignCenter, title);
    layout.advance(th);
    const QFont small = ReportLayout::font(8.5);
    const double sh = QFontMetricsF(small, &layout.device()).height() * 1.4;
    layout.setFont(small);
    layout.setPen(QColor(0x40, 0x40, 0x40));
    layout.text(QRectF(body.left(), layout.y(), body.width() / 2, sh), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("%1  yltx %2")
                    .arg(QCoreApplication::translate("yltx::MainWindow", kAppTitle), QString::fromUtf8(kFileVersion)));
    layout.setFont(ReportLayout::font(10, true));
    layout.setPen(Qt::black);
    layout.text(QRectF(body.left() + body.width() / 2, layout.y(), body.width() / 2, sh),
                Qt::AlignRight | Qt::AlignVCenter, numberLabel + orDash(number));
    layout.advance(sh + layout.mm(2));
}

namespace {

// Pairs of label and value as a grid of four columns, two pairs a row.
ReportGrid pairGrid(const ReportPairs &pairs)
{
    ReportGrid g;
    g.widths = {0.16, 0.34, 0.16, 0.34};
    g.alignment = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    g.shaded = {0, 2};
    g.points = 9;
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        QStringList row{pairs[i].first, pairs[i].second};
        if (i + 1 < pairs.size())
            row << pairs[i + 1].first << pairs[i + 1].second;
        else
            row << QString() << QString();
        g.rows << row;
    }
    return g;
}

QString resolutionText(const CalibrationFacts &facts)
{
    return QStringLiteral("%1 %2").arg(pointText(facts.calibration.gauge.resolution), facts.unit);
}

} // namespace

void drawGaugeUnderTest(ReportLayout &layout, const CalibrationFacts &facts)
{
    const GaugeUnderTest &g = facts.calibration.gauge;
    layout.heading(QCoreApplication::translate("yltx::CalibrationReport", "被检表"));
    layout.grid(pairGrid({
        {QCoreApplication::translate("yltx::CalibrationReport", "名称"), GaugeUnderTest::kindName(g.kind)},
        {QCoreApplication::translate("yltx::CalibrationReport", "制造单位"), orDash(g.maker)},
        {QCoreApplication::translate("yltx::CalibrationReport", "型号"), orDash(g.model)},
        {QCoreApplication::translate("yltx::CalibrationReport", "编号"), orDash(g.serial)},
        {QCoreApplication::translate("yltx::CalibrationReport", "测量范围"), g.range.describe()},
        {QCoreApplication::translate("yltx::CalibrationReport", "分度值"), resolutionText(facts)},
        {QCoreApplication::translate("yltx::CalibrationReport", "准确度等级"), g.accuracy.describe()},
    }));
}

void drawStandard(ReportLayout &layout, const CalibrationFacts &facts, bool perPoint, const ReportPairs &conditions)
{
    const StandardGauge &s = facts.calibration.standard;
    layout.heading(conditions.isEmpty() ? QCoreApplication::translate("yltx::CalibrationReport", "标准器")
                                        : QCoreApplication::translate("yltx::CalibrationReport", "标准器与检定条件"));
    layout.grid(
        pairGrid(ReportPairs{
                     {QCoreApplication::translate("yltx::CalibrationReport", "标准器型号"), orDash(s.model)},
                     {QCoreApplication::translate("yltx::CalibrationReport", "标准器编号"), orDash(s.serial)},
                     {QCoreApplication::translate("yltx::CalibrationReport", "测量范围"), s.range.describe()},
                     {QCoreApplication::translate("yltx::CalibrationReport", "允许误差", "the standard's accuracy"),
                      s.accuracy.describe()},
                 } +
                 conditions));
    const StandardAdequacy &a = facts.adequacy;
    if (perPoint) {
        ReportGrid g;
        g.header = {{QCoreApplication::translate("yltx::CalibrationReport", "检定点"),
                     QCoreApplication::translate("yltx::CalibrationReport", "标准器允许误差"),
                     QCoreApplication::translate("yltx::CalibrationReport", "被检表允许误差"),
                     QCoreApplication::translate("yltx::CalibrationReport", "其四分之一"),
                     QCoreApplication::translate("yltx::CalibrationReport", "标准器是否满足")}};
        g.widths = {0.16, 0.21, 0.21, 0.21, 0.21};
        g.alignment = {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignHCenter};
        for (qsizetype i = 0; i < a.points.size(); ++i) {
            const AdequacyAtPoint &p = a.points[i];
            g.rows << QStringList{QStringLiteral("%1 %2").arg(pointText(p.point), facts.unit),
                                  facts.figures.plusMinusExact(p.standardError), facts.figures.plusMinus(p.gaugeError),
                                  facts.figures.plusMinusExact(p.allowed),
                                  p.adequate
                                      ? QCoreApplication::translate("yltx::CalibrationReport", "满足")
                                      : QCoreApplication::translate("yltx::CalibrationReport", "不满足") + overMark()};
            if (!p.adequate)
                g.colors.insert(QPoint(4, int(i)), overColor());
        }
        layout.grid(g);
    }
    if (a.isAdequate())
        layout.paragraph(QCoreApplication::translate(
                             "yltx::CalibrationReport",
                             "标准器满足要求：在每个检定点，标准器的允许误差都不大于被检表允许误差的四分之一。"),
                         ReportLayout::font(9), QColor(0x10, 0x80, 0x20));
    else
        layout.paragraph(a.warning(facts.calibration.gauge.range.unit), ReportLayout::font(9, true), overColor());
    layout.advance(layout.mm(1.5));
}

void drawSignatures(ReportLayout &layout, const QStringList &roles, const QString &operatorName)
{
    const QRectF &body = layout.body();
    const QFont f = ReportLayout::font(10);
    const QFontMetricsF fm(f, &layout.device());
    const double h = fm.height() * 1.9;
    layout.ensure(h + layout.mm(3));
    layout.advance(layout.mm(3));
    const double w = body.width() / double(roles.size());
    for (qsizetype i = 0; i < roles.size(); ++i) {
        const double x = body.left() + double(i) * w;
        const QString label = roles[i] + QCoreApplication::translate("yltx::CalibrationReport", "：");
        const double lw = fm.horizontalAdvance(label) + layout.mm(1);
        const QRectF line(x + lw, layout.y(), w - lw - layout.mm(6), h);
        layout.setFont(f);
        layout.setPen(Qt::black);
        layout.text(QRectF(x, layout.y(), lw, h), Qt::AlignLeft | Qt::AlignBottom, label);
        if (layout.drawing())
            layout.painter().drawLine(line.bottomLeft() - QPointF(0, fm.descent()),
                                      line.bottomRight() - QPointF(0, fm.descent()));
        if (i == 0 && !operatorName.isEmpty()) {
            layout.setFont(ReportLayout::font(8));
            layout.setPen(QColor(0x40, 0x40, 0x40));
            layout.text(line.adjusted(layout.mm(1), 0, 0, -fm.descent() - layout.mm(0.5)),
                        Qt::AlignLeft | Qt::AlignBottom, operatorName);
        }
    }
    layout.advance(h + layout.mm(2));
}

CalibrationReport::CalibrationReport(Calibration calibration, CalibrationDocument document, QDateTime madeAt)
    : m_calibration(std::move(calibration)), m_document(document), m_madeAt(std::move(madeAt))
{
    if (!m_madeAt.isValid())
        m_madeAt = QDateTime::currentDateTime();
}

CalibrationReport::~CalibrationReport() = default;

QString CalibrationReport::problem() const
{
    const QString invalid = m_calibration.validate();
    if (!invalid.isEmpty())
        return invalid;
    if (m_document == CalibrationDocument::Record)
        return {};
    if (m_calibration.verdict() == Verdict::Incomplete)
        return QCoreApplication::translate("yltx::CalibrationReport",
                                           "这次检定还没有完成，不能出具证书：请先记录每个检定点的读数。");
    if (m_calibration.certificateNumber.trimmed().isEmpty())
        return QCoreApplication::translate("yltx::CalibrationReport",
                                           "这次检定还没有证书编号：请先保存检定，编号由证书编号规则给出。");
    if (m_calibration.verdict() == Verdict::Pass && !m_calibration.due().isValid())
        return QCoreApplication::translate(
                   "yltx::CalibrationReport",
                   "检定日期或有效期无效，算不出有效期：请填写检定日期和 1 到 %1 个月的有效期。")
            .arg(kMaxDueMonths);
    return {};
}

QString CalibrationReport::title() const
{
    if (m_document == CalibrationDocument::Record)
        return QCoreApplication::translate("yltx::CalibrationReport", "检定记录");
    return m_calibration.verdict() == Verdict::Fail
               ? QCoreApplication::translate("yltx::CalibrationReport", "检定结果通知书")
               : QCoreApplication::translate("yltx::CalibrationReport", "检定证书");
}

int CalibrationReport::paint(QPainter &painter, QPagedPaintDevice &device, QStringList *overflows) const
{
    if (!problem().isEmpty())
        return 0;
    const CalibrationFacts facts(m_calibration);
    const bool record = m_document == CalibrationDocument::Record;
    const bool failed = m_calibration.verdict() == Verdict::Fail;
    const QString numberLabel = !record && failed
                                    ? QCoreApplication::translate("yltx::CalibrationReport", "通知书编号：")
                                    : QCoreApplication::translate("yltx::CalibrationReport", "证书编号：");
    ReportLayout layout(painter, device, m_madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Measured first to count the pages, then drawn.
    for (const bool draw : {false, true}) {
        layout.startPass(draw);
        drawCalibrationTitle(layout, title(), numberLabel, m_calibration.certificateNumber);
        if (record) {
            drawGaugeUnderTest(layout, facts);
            drawStandard(layout, facts, true);
            drawRecordConditions(layout, facts);
            for (const RunKind kind : facts.kinds())
                drawRecordRun(layout, facts, kind);
            for (const RunKind kind : facts.kinds())
                drawRecordUncertainty(layout, facts, kind);
            drawSignatures(layout,
                           {QCoreApplication::translate("yltx::CalibrationReport", "检定员"),
                            QCoreApplication::translate("yltx::CalibrationReport", "核验员")},
                           m_calibration.operatorName);
        } else {
            drawGaugeUnderTest(layout, facts);
            drawCertificateConclusion(layout, facts);
            drawStandard(layout, facts, false, certificateConditions(facts));
            drawCertificateFigures(layout, facts);
            // The lines to sign (drawSignatures) kept below the chart.
            const double signatures = QFontMetricsF(ReportLayout::font(10), &device).height() * 1.9 + layout.mm(5.5);
            drawCertificateChart(layout, facts, signatures);
            drawSignatures(layout,
                           {QCoreApplication::translate("yltx::CalibrationReport", "检定员"),
                            QCoreApplication::translate("yltx::CalibrationReport", "核验员"),
                            QCoreApplication::translate("yltx::CalibrationReport", "批准人")},
                           m_calibration.operatorName);
        }
        layout.finishPass();
    }
    if (overflows)
        *overflows = layout.overflows();
    return layout.pageCount();
}

QByteArray CalibrationReport::pdfBytes(QString *error, QStringList *overflows) const
{
    const QString why = problem();
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return renderReportPdf(
        title(), [&](QPainter &painter, QPagedPaintDevice &device) { paint(painter, device, overflows); }, error);
}

bool CalibrationReport::writePdf(const QString &path, QString *error, QStringList *overflows) const
{
    const QByteArray pdf = pdfBytes(error, overflows);
    return !pdf.isEmpty() && writeReportFile(path, pdf, error);
}

} // namespace yltx
