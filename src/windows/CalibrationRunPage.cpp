// The calibration window's run page: the target, the standard's reading and
// stability, the entries and the table of points.
#include "windows/CalibrationRunPage.h"

#include "convert/PressureFactors.h"
#include "report/CalibrationFigures.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationPointsModel.h"
#include "windows/CalibrationWindowNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace yltx {

using Names = CalibrationWindowNames;

namespace {

QFont bigFont(int px)
{
    QFont f;
    f.setPixelSize(px);
    f.setBold(true);
    return f;
}

QString figure(double v)
{
    return QString::number(v, 'g', 4);
}

void setLight(QLabel *light, const QString &colour)
{
    light->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #606060; border-radius: 9px;").arg(colour));
}

} // namespace

CalibrationRunPage::CalibrationRunPage(QWidget *parent) : QWidget(parent)
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(buildTarget(), 3);
    head->addWidget(buildStandard(), 3);
    head->addWidget(buildEntries(), 4);
    top->addLayout(head);

    m_message = calpage::label(Names::kRunMessage, QString(), this);
    m_message->setWordWrap(true);
    top->addWidget(m_message);

    m_points = new CalibrationPointsModel(this);
    m_table = calpage::named(new QTableView(this), Names::kPointsTable);
    m_table->setModel(m_points);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    top->addWidget(m_table, 1);

    auto *foot = new QHBoxLayout;
    m_verdict = calpage::label(Names::kRunVerdict, QString(), this);
    m_verdict->setWordWrap(true);
    foot->addWidget(m_verdict, 1);
    m_back = calpage::button(Names::kBackToSetup, tr("返回设置"), this);
    m_back->setToolTip(tr("回到检定设置（已记录的检定点将放弃）"));
    m_adjust = calpage::button(Names::kAdjust, tr("调整后再检"), this);
    m_adjust->setToolTip(tr("调整被检表后，按相同的检定点再检一轮（调整后），与调整前一同保存"));
    m_finish = calpage::button(Names::kFinish, tr("完成"), this);
    m_finish->setToolTip(tr("结束检定，查看结果并保存"));
    for (QPushButton *b : {m_back, m_adjust, m_finish}) {
        b->setMinimumHeight(30);
        foot->addWidget(b);
    }
    top->addLayout(foot);

    connect(m_record, &QPushButton::clicked, this, &CalibrationRunPage::recordRequested);
    connect(m_repeat, &QPushButton::clicked, this, [this] {
        if (const std::optional<RunStep> step = selectedStep())
            Q_EMIT repeatRequested(*step);
        else
            showMessage(tr("请先在表中选择要重复的检定点。"), true);
    });
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT readingSourceChosen(readingSource()); });
    connect(m_back, &QPushButton::clicked, this, &CalibrationRunPage::backRequested);
    connect(m_adjust, &QPushButton::clicked, this, &CalibrationRunPage::adjustRequested);
    connect(m_finish, &QPushButton::clicked, this, &CalibrationRunPage::finishRequested);
}

QWidget *CalibrationRunPage::buildTarget()
{
    auto *box = new QGroupBox(tr("当前检定点"), this);
    auto *v = new QVBoxLayout(box);
    m_runTitle = calpage::label(Names::kRunTitle, QString(), box);
    m_target = calpage::label(Names::kTarget, QStringLiteral("—"), box);
    m_target->setFont(bigFont(40));
    m_target->setAlignment(Qt::AlignCenter);
    m_step = calpage::label(Names::kStep, QString(), box);
    m_step->setAlignment(Qt::AlignCenter);
    v->addWidget(m_runTitle);
    v->addWidget(m_target, 1);
    v->addWidget(m_step);
    return box;
}

QWidget *CalibrationRunPage::buildStandard()
{
    auto *box = new QGroupBox(tr("标准器读数"), this);
    auto *v = new QVBoxLayout(box);
    m_standard = calpage::label(Names::kStandardReading, QStringLiteral("--"), box);
    m_standard->setFont(bigFont(28));
    m_standard->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout;
    m_light = calpage::label(Names::kStabilityLight, QString(), box);
    m_light->setFixedSize(18, 18);
    setLight(m_light, QStringLiteral("#A0A0A0"));
    m_stability = calpage::label(Names::kStabilityText, tr("等待读数"), box);
    m_stability->setWordWrap(true);
    row->addWidget(m_light, 0, Qt::AlignTop);
    row->addWidget(m_stability, 1);
    v->addWidget(m_standard, 1);
    v->addLayout(row);
    return box;
}

QWidget *CalibrationRunPage::buildEntries()
{
    auto *box = new QGroupBox(tr("被检表示值"), this);
    auto *f = new QFormLayout(box);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_source = calpage::named(new QComboBox(box), Names::kReadingSource);
    f->addRow(tr("被检表读数"), m_source);
    m_readingCaption = calpage::label(Names::kReadingCaption, tr("示值"), box);
    m_reading = calpage::edit(Names::kReading, box);
    m_reading->setFont(bigFont(18));
    f->addRow(m_readingCaption, m_reading);
    m_afterTapCaption = new QLabel(tr("轻敲后示值"), box);
    m_afterTap = calpage::edit(Names::kReadingAfterTap, box);
    m_afterTap->setFont(bigFont(18));
    f->addRow(m_afterTapCaption, m_afterTap);
    m_readingPressure = calpage::label(Names::kReadingPressure, QString(), box);
    f->addRow(m_readingPressure);
    m_testedState = calpage::label(Names::kTestedGaugeState, QString(), box);
    m_testedState->setWordWrap(true);
    m_testedState->hide();
    f->addRow(m_testedState);
    auto *buttons = new QHBoxLayout;
    m_record = calpage::button(Names::kRecord, tr("记录（Enter）"), box);
    m_record->setMinimumHeight(34);
    m_record->setToolTip(tr("记录当前检定点：标准器取稳定时段的平均值"));
    m_repeat = calpage::button(Names::kRepeat, tr("重复选中点"), box);
    m_repeat->setToolTip(tr("重新检定表中选中的点；新的记录替换原记录，原记录保留在检定记录中"));
    buttons->addWidget(m_record, 1);
    buttons->addWidget(m_repeat);
    f->addRow(buttons);
    return box;
}

void CalibrationRunPage::begin(const Calibration &calibration, RunKind kind, bool signalReading)
{
    const QString unit = pressureSymbol(calibration.gauge.range.unit);
    const bool tapped = calibration.procedure.tapped;
    const bool transmitter = calibration.gauge.kind == GaugeKind::Transmitter;
    m_tapped = tapped;
    m_transmitter = transmitter;
    m_signalReading = signalReading;
    m_unit = unit;
    refillSources();
    showReadingCaption(false);
    m_afterTapCaption->setText(tr("轻敲后示值（%1）").arg(unit));
    m_afterTapCaption->setVisible(tapped);
    m_afterTap->setVisible(tapped);
    m_readingPressure->setVisible(transmitter);
    m_readingPressure->clear();
    setReadingFromGauge(false);
    m_table->setColumnHidden(CalibrationPointsModel::ColAfterTap, !tapped);
    m_table->setColumnHidden(CalibrationPointsModel::ColTapShift, !tapped);
    m_table->setColumnHidden(CalibrationPointsModel::ColCycle, calibration.procedure.cycles < 2);
    m_runTitle->setText(tr("%1 · %2").arg(runKindName(kind), calibration.gauge.accuracy.describe()));
    clearEntries();
    showMessage(QString(), false);
}

void CalibrationRunPage::showProgress(const Calibration &calibration, RunKind kind, std::optional<RunStep> current)
{
    m_points->show(calibration, kind, current);
    const int unit = calibration.gauge.range.unit;
    const Procedure &p = calibration.procedure;
    if (current) {
        m_target->setText(
            QStringLiteral("%1 %2").arg(QString::number(p.points[current->point], 'g', 10), pressureSymbol(unit)));
        QString step =
            tr("%1 第 %2/%3 点").arg(directionName(current->direction)).arg(current->point + 1).arg(p.points.size());
        if (p.cycles > 1)
            step += tr("，第 %1/%2 次循环").arg(current->cycle).arg(p.cycles);
        m_step->setText(step);
        m_table->scrollTo(m_points->index(m_points->rowOf(*current), 0));
    } else {
        m_target->setText(QStringLiteral("—"));
        m_step->setText(tr("本轮已全部记录"));
    }
    m_record->setEnabled(current.has_value());
    const RunResult &r = m_points->result();
    const QString colour = r.verdict == Verdict::Pass   ? QStringLiteral("#108020")
                           : r.verdict == Verdict::Fail ? QStringLiteral("#c00000")
                                                        : QStringLiteral("#404040");
    m_verdict->setText(
        tr("%1：%2").arg(runKindName(kind), r.summary(unit, CalibrationFigures(calibration).decimals())));
    m_verdict->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour));
}

void CalibrationRunPage::showStandard(const QString &reading, const StableWindow &window, const StabilityRule &rule,
                                      int unit)
{
    m_standard->setText(reading);
    const QString u = pressureSymbol(unit);
    const double seconds = double(rule.windowMs) / 1000.0;
    if (window.toMs - window.fromMs < rule.windowMs) {
        setLight(m_light, QStringLiteral("#E0A000"));
        m_stability->setText(tr("未稳定：读数尚不足 %1 秒").arg(figure(seconds)));
        return;
    }
    setLight(m_light, window.stable ? QStringLiteral("#20B020") : QStringLiteral("#D02020"));
    const QString figures =
        tr("%1 秒内变化 %2 %3（须小于 %4 %3）").arg(figure(seconds), figure(window.change), u, figure(rule.maxChange));
    m_stability->setText((window.stable ? tr("稳定：%1") : tr("未稳定：%1")).arg(figures));
}

void CalibrationRunPage::showStandardAway(const QString &why)
{
    m_standard->setText(QStringLiteral("--"));
    setLight(m_light, QStringLiteral("#A0A0A0"));
    m_stability->setText(why);
}

void CalibrationRunPage::showSignal(const QString &milliamps, double pressure, int unit)
{
    m_reading->setText(milliamps);
    m_readingPressure->setText(tr("相当于 %1 %2").arg(figure(pressure), pressureSymbol(unit)));
}

void CalibrationRunPage::showReadingCaption(bool fromGauge)
{
    m_readingCaption->setText(m_tapped                      ? tr("轻敲前示值（%1）").arg(m_unit)
                              : m_transmitter && !fromGauge ? tr("输出电流（mA）")
                                                            : tr("示值（%1）").arg(m_unit));
}

void CalibrationRunPage::setReadingSources(const QStringList &labels)
{
    m_sourceLabels = labels;
    refillSources();
}

// 手动输入 first; the gauges after it, unless the gauge under test is a
// pointer gauge (read by eye before and after tapping). The choice made is
// kept while that gauge is still offered.
void CalibrationRunPage::refillSources()
{
    const int chosen = readingSource();
    const QSignalBlocker block(m_source);
    m_source->clear();
    m_source->addItem(tr("手动输入"), -1);
    if (!m_tapped) {
        for (qsizetype i = 0; i < m_sourceLabels.size(); ++i)
            m_source->addItem(m_sourceLabels[i], int(i));
    }
    m_source->setEnabled(m_source->count() > 1);
    m_source->setToolTip(m_tapped && !m_sourceLabels.isEmpty() ? tr("指针式压力表的示值须由人读取后输入")
                         : m_sourceLabels.isEmpty()            ? tr("没有另外联机的仪表")
                                                    : tr("被检表是另一个端口上联机的仪表时，从它读取示值"));
    const int at = m_source->findData(chosen);
    m_source->setCurrentIndex(at < 0 ? 0 : at);
}

int CalibrationRunPage::readingSource() const
{
    return m_source->count() > 0 ? m_source->currentData().toInt() : -1;
}

void CalibrationRunPage::chooseReadingSource(int index)
{
    const QSignalBlocker block(m_source);
    const int at = m_source->findData(index);
    m_source->setCurrentIndex(at < 0 ? 0 : at);
}

void CalibrationRunPage::setReadingFromGauge(bool on)
{
    m_reading->setReadOnly(on || m_signalReading);
    m_reading->setToolTip(on ? tr("由所选仪表读取") : m_signalReading ? tr("由标准器的电信号通道读取") : QString());
    m_reading->clear();
    m_reading->setPlaceholderText(QString());
    m_readingPressure->setVisible(m_transmitter && !on);
    m_testedState->setVisible(on);
    m_testedState->setText(on ? tr("等待所选仪表的读数") : QString());
    showReadingCaption(on);
}

void CalibrationRunPage::showTestedReading(double value, int decimals, const QString &from)
{
    m_reading->setText(calpage::fixedText(value, decimals, this));
    m_testedState->setText(tr("读自 %1").arg(from));
    m_testedState->setStyleSheet(QString());
}

void CalibrationRunPage::showTestedAway(const QString &why)
{
    m_reading->clear();
    m_reading->setPlaceholderText(QStringLiteral("--"));
    m_testedState->setText(why);
    m_testedState->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
}

void CalibrationRunPage::showMessage(const QString &text, bool alarm)
{
    m_message->setText(text);
    m_message->setStyleSheet(alarm ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

void CalibrationRunPage::clearEntries()
{
    if (!m_reading->isReadOnly())
        m_reading->clear();
    m_afterTap->clear();
}

void CalibrationRunPage::focusEntry(bool afterTap)
{
    QLineEdit *e = afterTap && m_afterTap->isVisible() ? m_afterTap : m_reading;
    e->setFocus();
    e->selectAll();
}

std::optional<RunStep> CalibrationRunPage::selectedStep() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return m_points->stepAt(rows.first().row());
}

void CalibrationRunPage::setEndButtons(bool adjust, bool finish)
{
    m_adjust->setEnabled(adjust);
    m_finish->setEnabled(finish);
}

void CalibrationRunPage::makeRecordDefault(bool on)
{
    m_record->setDefault(on);
}

} // namespace yltx
