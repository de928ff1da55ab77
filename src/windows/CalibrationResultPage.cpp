// The calibration window's result page: the verdict, each run's figures and
// largest values, the uncertainty budget of a reading, store and documents.
#include "windows/CalibrationResultPage.h"

#include "convert/PressureFactors.h"
#include "report/CalibrationFigures.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationPointsModel.h"
#include "windows/CalibrationWindowNames.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace yltx {

using Names = CalibrationWindowNames;

namespace {

QString kindSuffix(RunKind kind)
{
    return kind == RunKind::AsFound ? QStringLiteral("AsFound") : QStringLiteral("AsLeft");
}

QString colourOf(bool passed)
{
    return passed ? QStringLiteral("#108020") : QStringLiteral("#c00000");
}

} // namespace

CalibrationResultPage::CalibrationResultPage(QWidget *parent) : QWidget(parent)
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    m_verdict = calpage::label(Names::kVerdict, QString(), this);
    QFont big;
    big.setPixelSize(26);
    big.setBold(true);
    m_verdict->setFont(big);
    top->addWidget(m_verdict);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    top->addWidget(m_summary);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_runs = calpage::named(new QTabWidget(split), Names::kResultRuns);
    m_asFound = new CalibrationPointsModel(this);
    m_asLeft = new CalibrationPointsModel(this);
    m_runs->addTab(buildRunTab(RunKind::AsFound, m_asFound, &m_asFoundTable, &m_asFoundLargest),
                   runKindName(RunKind::AsFound));
    m_asLeftTab = buildRunTab(RunKind::AsLeft, m_asLeft, &m_asLeftTable, &m_asLeftLargest);
    m_runs->addTab(m_asLeftTab, runKindName(RunKind::AsLeft));
    auto *budget = new QWidget(split);
    auto *bv = new QVBoxLayout(budget);
    bv->setContentsMargins(0, 0, 0, 0);
    m_budgetTitle = new QLabel(tr("不确定度明细：在表中选择一个读数"), budget);
    m_budgetTitle->setWordWrap(true);
    m_uncertainty = calpage::named(new QTableWidget(0, 4, budget), Names::kUncertainty);
    m_uncertainty->setHorizontalHeaderLabels({tr("分量"), tr("计算"), tr("输入"), tr("u")});
    m_uncertainty->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_uncertainty->verticalHeader()->hide();
    m_uncertainty->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_uncertainty->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_uncertainty->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_uncertainty->setWordWrap(true);
    bv->addWidget(m_budgetTitle);
    bv->addWidget(m_uncertainty, 1);
    split->addWidget(m_runs);
    split->addWidget(budget);
    // The table of points takes most of the width; the budget's names wrap.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({790, 300});
    top->addWidget(split, 1);

    m_storedAs = calpage::label(Names::kStoredAs, QString(), this);
    m_storedAs->setWordWrap(true);
    top->addWidget(m_storedAs);
    auto *foot = new QHBoxLayout;
    m_back = calpage::button(Names::kBackToRun, tr("返回检定"), this);
    m_store = calpage::button(Names::kStore, tr("保存到数据库"), this);
    m_recordPdf = calpage::button(Names::kRecordPdf, tr("检定记录 PDF"), this);
    m_certificatePdf = calpage::button(Names::kCertificatePdf, tr("证书 PDF"), this);
    m_printRecord = calpage::button(Names::kPrintRecord, tr("打印记录"), this);
    m_printCertificate = calpage::button(Names::kPrintCertificate, tr("打印证书"), this);
    m_close = calpage::button(Names::kClose, tr("关闭"), this);
    foot->addWidget(m_back);
    foot->addStretch(1);
    for (QPushButton *b : {m_store, m_recordPdf, m_certificatePdf, m_printRecord, m_printCertificate, m_close}) {
        b->setMinimumHeight(30);
        foot->addWidget(b);
    }
    top->addLayout(foot);

    connect(m_back, &QPushButton::clicked, this, &CalibrationResultPage::backRequested);
    connect(m_store, &QPushButton::clicked, this, &CalibrationResultPage::storeRequested);
    connect(m_close, &QPushButton::clicked, this, &CalibrationResultPage::closeRequested);
    const auto document = [this](QPushButton *b, CalibrationDocument d, bool print) {
        connect(b, &QPushButton::clicked, this, [this, d, print] { Q_EMIT documentRequested(d, print); });
    };
    document(m_recordPdf, CalibrationDocument::Record, false);
    document(m_printRecord, CalibrationDocument::Record, true);
    document(m_certificatePdf, CalibrationDocument::Certificate, false);
    document(m_printCertificate, CalibrationDocument::Certificate, true);
}

QWidget *CalibrationResultPage::buildRunTab(RunKind kind, CalibrationPointsModel *model, QTableView **table,
                                            QLabel **largest)
{
    auto *tab = new QWidget(m_runs);
    auto *v = new QVBoxLayout(tab);
    v->setContentsMargins(2, 2, 2, 2);
    auto *view = new QTableView(tab);
    view->setObjectName(QString::fromLatin1(Names::kResultTable) + kindSuffix(kind));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->verticalHeader()->hide();
    // Each column as wide as its texts, the last one taking what is left.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, kind](const QModelIndex &current) { showBudget(kind, current.row()); });
    auto *label = new QLabel(tab);
    label->setObjectName(QString::fromLatin1(Names::kLargest) + kindSuffix(kind));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    v->addWidget(view, 1);
    v->addWidget(label);
    *table = view;
    *largest = label;
    return tab;
}

void CalibrationResultPage::showResult(const Calibration &calibration)
{
    m_calibration = calibration;
    m_stored = false;
    const RunKind last = calibration.asLeft ? RunKind::AsLeft : RunKind::AsFound;
    const RunResult result = calibration.judge(last);
    const int unit = calibration.gauge.range.unit;
    m_verdict->setText(tr("检定结论：%1").arg(verdictName(result.verdict)));
    m_verdict->setStyleSheet(QStringLiteral("color: %1;").arg(colourOf(result.verdict == Verdict::Pass)));
    const int decimals = CalibrationFigures(calibration).decimals();
    QString summary = tr("%1：%2").arg(runKindName(last), result.summary(unit, decimals));
    if (calibration.asLeft)
        summary = tr("%1：%2；")
                      .arg(runKindName(RunKind::AsFound), calibration.judge(RunKind::AsFound).summary(unit, decimals)) +
                  summary;
    m_summary->setText(summary);
    const bool tapped = calibration.procedure.tapped;
    for (const RunKind kind : {RunKind::AsFound, RunKind::AsLeft}) {
        if (kind == RunKind::AsLeft && !calibration.asLeft)
            continue;
        points(kind)->show(calibration, kind, std::nullopt);
        QTableView *view = table(kind);
        view->setColumnHidden(CalibrationPointsModel::ColAfterTap, !tapped);
        view->setColumnHidden(CalibrationPointsModel::ColTapShift, !tapped);
        view->setColumnHidden(CalibrationPointsModel::ColCycle, calibration.procedure.cycles < 2);
        showLargest(calibration, kind, kind == RunKind::AsFound ? m_asFoundLargest : m_asLeftLargest);
    }
    m_runs->setTabVisible(1, calibration.asLeft.has_value());
    m_runs->setCurrentIndex(calibration.asLeft ? 1 : 0);
    m_uncertainty->setRowCount(0);
    m_budgetTitle->setText(tr("不确定度明细：在表中选择一个读数"));
    // A gauge that failed gets a notice of non-conformity instead of a certificate.
    const bool passed = result.verdict == Verdict::Pass;
    m_certificatePdf->setText(passed ? tr("证书 PDF") : tr("通知书 PDF"));
    m_printCertificate->setText(passed ? tr("打印证书") : tr("打印通知书"));
    const QString title = CalibrationReport(calibration, CalibrationDocument::Certificate).title();
    m_certificatePdf->setToolTip(title);
    m_printCertificate->setToolTip(title);
    m_storedAs->clear();
    setStorable(m_storable);
}

void CalibrationResultPage::showLargest(const Calibration &calibration, RunKind kind, QLabel *label) const
{
    const RunResult r = calibration.judge(kind);
    const CalibrationFigures f(calibration);
    const QString unit = pressureSymbol(calibration.gauge.range.unit);
    QStringList lines;
    for (const std::optional<Extreme> *e : {&r.largestError, &r.largestHysteresis, &r.largestTapShift}) {
        if (!*e)
            continue;
        const Extreme &x = **e;
        const bool error = x.criterion == Criterion::Error;
        QString where =
            QStringLiteral("%1 %2 %3").arg(QString::number(x.pressure, 'g', 10), unit, directionName(x.step.direction));
        if (calibration.procedure.cycles > 1)
            where += tr("，第 %1 次循环").arg(x.step.cycle);
        QString value =
            (error ? f.signedPressure(x.figure.value) : f.pressure(x.figure.value)) + QLatin1Char(' ') + unit;
        if (error)
            value += tr("（%1 %FS）")
                         .arg(CalibrationFigures::percent(x.figure.value / calibration.gauge.range.span() * 100.0));
        const QString limit = error ? f.plusMinus(x.figure.limit) : f.pressure(x.figure.limit);
        lines << QStringLiteral("<span style='color:%1'>%2</span>")
                     .arg(colourOf(x.figure.passed),
                          tr("最大%1 %2，允许 %3 %4，在 %5：%6")
                              .arg(criterionName(x.criterion), value, limit, unit, where,
                                   verdictName(x.figure.passed ? Verdict::Pass : Verdict::Fail))
                              .toHtmlEscaped());
    }
    label->setText(lines.join(QStringLiteral("<br>")));
}

void CalibrationResultPage::showBudget(RunKind kind, int row)
{
    const ReadingResult *r = points(kind)->readingAt(row);
    m_uncertainty->setRowCount(0);
    if (!r) {
        m_budgetTitle->setText(tr("不确定度明细：在表中选择一个读数"));
        return;
    }
    const QString unit = pressureSymbol(m_calibration.gauge.range.unit);
    QString where =
        QStringLiteral("%1 %2 %3").arg(QString::number(r->point, 'g', 10), unit, directionName(r->step.direction));
    if (m_calibration.procedure.cycles > 1)
        where += tr("，第 %1 次循环").arg(r->step.cycle);
    m_budgetTitle->setText(tr("不确定度明细（%1，%2，单位 %3）").arg(runKindName(kind), where, unit));
    const auto add = [this](const QString &name, const QString &basis, const QString &input, const QString &u) {
        const int at = m_uncertainty->rowCount();
        m_uncertainty->insertRow(at);
        const QStringList cells{name, basis, input, u};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            m_uncertainty->setItem(at, c, item);
        }
    };
    const auto sig = [](double v) { return CalibrationFigures::significant(v, 3); };
    for (const UncertaintyContribution &c : r->uncertainty.contributions)
        add(c.name(), c.basis(), sig(c.input), sig(c.u));
    add(tr("合成标准不确定度 u_c"), QStringLiteral("√(Σ uᵢ²)"), QString(), sig(r->uncertainty.combined));
    add(tr("扩展不确定度 U"), QStringLiteral("k = %1").arg(r->uncertainty.k), QString(), sig(r->uncertainty.expanded));
}

void CalibrationResultPage::showStored(const StoredCalibration &stored)
{
    m_stored = true;
    m_calibration = stored.calibration;
    const QDate due = stored.dueDate;
    m_storedAs->setText(stored.verdict == Verdict::Pass
                            ? tr("已保存：证书编号 %1，有效期至 %2。")
                                  .arg(stored.calibration.certificateNumber, due.toString(Qt::ISODate))
                            : tr("已保存：结果通知书编号 %1（不合格）。").arg(stored.calibration.certificateNumber));
    m_storedAs->setStyleSheet(QStringLiteral("color: #108020; font-weight: bold;"));
    setStorable(false);
}

void CalibrationResultPage::setStorable(bool storable, const QString &why)
{
    if (!m_stored)
        m_storable = storable;
    m_store->setEnabled(!m_stored && m_storable);
    m_store->setToolTip(why);
    m_back->setEnabled(!m_stored);
    // A certificate carries the number the archive gives.
    m_certificatePdf->setEnabled(m_stored);
    m_printCertificate->setEnabled(m_stored);
    if (!m_stored)
        m_certificatePdf->setToolTip(tr("保存到数据库后，检定证书才有编号"));
}

void CalibrationResultPage::showMessage(const QString &text, bool alarm)
{
    m_storedAs->setText(text);
    m_storedAs->setStyleSheet(alarm ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

QTableView *CalibrationResultPage::table(RunKind kind) const
{
    return kind == RunKind::AsFound ? m_asFoundTable : m_asLeftTable;
}

CalibrationPointsModel *CalibrationResultPage::points(RunKind kind) const
{
    return kind == RunKind::AsFound ? m_asFound : m_asLeft;
}

} // namespace yltx
