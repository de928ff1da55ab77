// The calibration window's setup page: its three groups of inputs and the
// standard's adequacy shown as they change (the inputs are read in
// CalibrationSetupInputs.cpp).
#include "windows/CalibrationSetupPage.h"

#include "calibration/StandardAdequacy.h"
#include "convert/PressureFactors.h"
#include "windows/AccuracyClassInputs.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationWindowNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace yltx {

using Names = CalibrationWindowNames;

namespace {

constexpr GaugeKind kKinds[] = {GaugeKind::Pointer, GaugeKind::Digital, GaugeKind::Transmitter};

QSpinBox *spin(const char *name, int low, int high, int value, QWidget *parent)
{
    auto *s = calpage::named(new QSpinBox(parent), name);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QComboBox *unitBox(const char *name, QWidget *parent)
{
    auto *box = calpage::named(new QComboBox(parent), name);
    box->addItems(pressureSymbols());
    return box;
}

QFormLayout *form(QGroupBox *box)
{
    auto *f = new QFormLayout(box);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setContentsMargins(6, 4, 6, 4);
    f->setVerticalSpacing(4);
    return f;
}

} // namespace

CalibrationSetupPage::CalibrationSetupPage(IniFile &ini, const CalibrationSettings &settings, QWidget *parent)
    : QWidget(parent), m_ini(ini), m_stableChangePercent(settings.stableChangePercentOfSpan)
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto *groups = new QHBoxLayout;
    groups->addWidget(buildGauge(), 1);
    groups->addWidget(buildStandard(), 1);
    groups->addWidget(buildProcedure(settings), 1);
    top->addLayout(groups);

    m_adequacy = calpage::label(Names::kAdequacy, QString(), this);
    m_adequacy->setWordWrap(true);
    top->addWidget(m_adequacy);
    m_message = calpage::label(Names::kSetupMessage, QString(), this);
    m_message->setWordWrap(true);
    top->addWidget(m_message);
    top->addStretch(1);

    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    m_start = calpage::button(Names::kStart, tr("开始检定"), this);
    m_start->setMinimumHeight(34);
    m_start->setToolTip(tr("检查输入，然后按检定点逐点检定"));
    connect(m_start, &QPushButton::clicked, this, &CalibrationSetupPage::startRequested);
    foot->addWidget(m_start);
    top->addLayout(foot);

    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, &CalibrationSetupPage::updateAdequacy);
    for (QComboBox *c : findChildren<QComboBox *>())
        connect(c, &QComboBox::currentIndexChanged, this, &CalibrationSetupPage::updateAdequacy);
    connect(m_class, &AccuracyClassInputs::changed, this, &CalibrationSetupPage::updateAdequacy);
    connect(m_class, &AccuracyClassInputs::told, this, &CalibrationSetupPage::showMessage);
    // A combo box as wide as its field, not as its longest item (the window fits a small screen).
    for (QComboBox *c : findChildren<QComboBox *>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(5);
    }
    kindChanged();
    fillEvenPoints();
}

QGroupBox *CalibrationSetupPage::buildGauge()
{
    auto *box = new QGroupBox(tr("被检表"), this);
    QFormLayout *f = form(box);
    m_source = calpage::named(new QComboBox(box), Names::kSetupReadingSource);
    m_source->setToolTip(tr("被检表是另一个端口上联机的仪表时，从它读取示值"));
    f->addRow(tr("被检表读数"), m_source);
    setReadingSources({});
    connect(m_source, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT readingSourceChosen(m_source->currentData().toInt()); });
    m_kind = calpage::named(new QComboBox(box), Names::kGaugeKind);
    for (const GaugeKind k : kKinds)
        m_kind->addItem(GaugeUnderTest::kindName(k), int(k));
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CalibrationSetupPage::kindChanged);
    f->addRow(tr("类型"), m_kind);
    m_maker = calpage::edit(Names::kGaugeMaker, box);
    f->addRow(tr("制造厂"), m_maker);
    m_model = calpage::edit(Names::kGaugeModel, box);
    f->addRow(tr("型号"), m_model);
    m_serial = calpage::edit(Names::kGaugeSerial, box);
    f->addRow(tr("编号"), m_serial);

    auto *range = new QHBoxLayout;
    m_low = calpage::edit(Names::kRangeLow, box, QStringLiteral("0"));
    m_high = calpage::edit(Names::kRangeHigh, box, QStringLiteral("1.6"));
    m_unit = unitBox(Names::kRangeUnit, box);
    m_unit->setCurrentText(QStringLiteral("MPa"));
    range->addWidget(m_low, 1);
    range->addWidget(new QLabel(QStringLiteral("～"), box));
    range->addWidget(m_high, 1);
    range->addWidget(m_unit);
    f->addRow(tr("量程"), range);
    connect(m_low, &QLineEdit::textEdited, this, &CalibrationSetupPage::rangeChanged);
    connect(m_high, &QLineEdit::textEdited, this, &CalibrationSetupPage::rangeChanged);
    m_resolution = calpage::edit(Names::kResolution, box, QStringLiteral("0.02"));
    m_resolution->setToolTip(tr("被检表的分度值（最小分格或显示分辨力），单位同量程"));
    f->addRow(tr("分度值"), m_resolution);
    m_class = new AccuracyClassInputs(m_ini, f, box);
    return box;
}

QGroupBox *CalibrationSetupPage::buildStandard()
{
    auto *box = new QGroupBox(tr("标准器（已连接的仪表）"), this);
    QFormLayout *f = form(box);
    m_standardModelLabel = calpage::label(Names::kStandardModel, QStringLiteral("—"), box);
    f->addRow(tr("型号"), m_standardModelLabel);
    m_standardRangeLabel = calpage::label(Names::kStandardRange, QStringLiteral("—"), box);
    f->addRow(tr("量程"), m_standardRangeLabel);
    m_standardSerial = calpage::edit(Names::kStandardSerial, box);
    m_standardSerial->setToolTip(tr("标准器的出厂编号：仪表不报告编号，请按铭牌输入；其准确度按型号和编号保存"));
    connect(m_standardSerial, &QLineEdit::editingFinished, this,
            [this] { Q_EMIT standardSerialEdited(standardSerial()); });
    f->addRow(tr("编号"), m_standardSerial);

    m_accuracyKind = calpage::named(new QComboBox(box), Names::kStandardAccuracyKind);
    m_accuracyKind->addItem(tr("% 量程"), int(StandardAccuracy::Kind::PercentOfSpan));
    m_accuracyKind->addItem(tr("% 读数"), int(StandardAccuracy::Kind::PercentOfReading));
    m_accuracyKind->addItem(tr("绝对值"), int(StandardAccuracy::Kind::Absolute));
    m_accuracy = calpage::edit(Names::kStandardAccuracy, box);
    m_accuracy->setToolTip(tr("标准器的允许误差（±）：每台标准器输入一次，之后自动填入"));
    m_accuracyUnit = unitBox(Names::kStandardAccuracyUnit, box);
    auto *accuracy = new QHBoxLayout;
    accuracy->addWidget(new QLabel(QStringLiteral("±"), box));
    accuracy->addWidget(m_accuracy, 1);
    accuracy->addWidget(m_accuracyKind);
    accuracy->addWidget(m_accuracyUnit);
    f->addRow(tr("允许误差"), accuracy);
    connect(m_accuracyKind, &QComboBox::currentIndexChanged, this, [this] {
        m_accuracyUnit->setEnabled(m_accuracyKind->currentData().toInt() == int(StandardAccuracy::Kind::Absolute));
    });
    m_accuracyUnit->setEnabled(false);
    m_signalNote = new QLabel(box);
    m_signalNote->setWordWrap(true);
    f->addRow(m_signalNote);
    return box;
}

QGroupBox *CalibrationSetupPage::buildProcedure(const CalibrationSettings &settings)
{
    auto *box = new QGroupBox(tr("检定步骤"), this);
    QFormLayout *f = form(box);
    m_points = calpage::edit(Names::kPoints, box);
    m_points->setToolTip(tr("检定点，单位同被检表量程，用空格或逗号分开，由小到大"));
    f->addRow(tr("检定点"), m_points);
    auto *even = new QHBoxLayout;
    m_pointCount = spin(Names::kPointCount, 2, 21, kDefaultPointCount, box);
    auto *evenButton = calpage::button(Names::kEvenPoints, tr("按量程均分"), box);
    connect(evenButton, &QPushButton::clicked, this, &CalibrationSetupPage::fillEvenPoints);
    even->addWidget(m_pointCount);
    even->addWidget(evenButton);
    even->addStretch(1);
    f->addRow(tr("点数"), even);
    m_cycles = spin(Names::kCycles, kMinCycles, kMaxCycles, kMinCycles, box);
    m_cycles->setToolTip(tr("每次循环先上行（由低到高）再下行（由高到低）"));
    f->addRow(tr("循环次数"), m_cycles);
    m_tapped = calpage::named(new QCheckBox(tr("轻敲前后各读一次"), box), Names::kTapped);
    m_tapped->setToolTip(tr("指针式压力表在轻敲表壳前后各读一次示值；其他类型不轻敲"));
    m_tapped->setEnabled(false);
    f->addRow(tr("轻敲"), m_tapped);

    auto *stable = new QHBoxLayout;
    m_stableSeconds = spin(Names::kStableSeconds, 1, 600, std::clamp(settings.stableSeconds, 1, 600), box);
    m_stableSeconds->setSuffix(tr(" 秒内"));
    m_stableChange = calpage::edit(Names::kStableChange, box);
    m_stableChange->setToolTip(tr("标准器读数在设定时间内的变化（最大减最小）小于此值时为稳定，单位同标准器"));
    m_stableUnit = new QLabel(box);
    stable->addWidget(m_stableSeconds);
    stable->addWidget(new QLabel(tr("变化 <"), box));
    stable->addWidget(m_stableChange, 1);
    stable->addWidget(m_stableUnit);
    f->addRow(tr("稳定判据"), stable);

    auto *environment = new QHBoxLayout;
    m_temperature = calpage::edit(Names::kTemperature, box);
    m_humidity = calpage::edit(Names::kHumidity, box);
    environment->addWidget(m_temperature, 1);
    environment->addWidget(new QLabel(QStringLiteral("°C"), box));
    environment->addWidget(m_humidity, 1);
    environment->addWidget(new QLabel(QStringLiteral("%RH"), box));
    f->addRow(tr("环境"), environment);
    m_operator = calpage::edit(Names::kOperator, box);
    f->addRow(tr("检定员"), m_operator);
    m_dueMonths = spin(Names::kDueMonths, 1, kMaxDueMonths, std::clamp(settings.dueMonths, 1, kMaxDueMonths), box);
    m_dueMonths->setSuffix(tr(" 个月"));
    f->addRow(tr("检定周期"), m_dueMonths);
    return box;
}

void CalibrationSetupPage::setStandard(const QString &model, const PressureRange &range, bool rangeKnown,
                                       bool signalCurrent)
{
    m_standardModel = model;
    m_standardRange = range;
    m_standardRangeKnown = rangeKnown;
    m_signalCurrent = signalCurrent;
    m_standardModelLabel->setText(model.isEmpty() ? QStringLiteral("—") : model);
    m_standardRangeLabel->setText(rangeKnown ? range.describe() : tr("未知（请重新联机）"));
    m_stableUnit->setText(pressureSymbol(range.unit));
    if (rangeKnown && m_stableChange->text().isEmpty())
        m_stableChange->setText(
            calpage::numberText(roundedPressure(m_stableChangePercent / 100.0 * range.span()), this));
    if (m_accuracy->text().isEmpty())
        m_accuracyUnit->setCurrentIndex(range.unit - 1);
    kindChanged();
}

void CalibrationSetupPage::setStandardSerial(const QString &serial)
{
    m_standardSerial->setText(serial);
}

QString CalibrationSetupPage::standardSerial() const
{
    return m_standardSerial->text().trimmed();
}

void CalibrationSetupPage::setStandardAccuracy(const StandardAccuracy &accuracy)
{
    m_accuracyKind->setCurrentIndex(m_accuracyKind->findData(int(accuracy.kind)));
    m_accuracy->setText(calpage::numberText(accuracy.value, this));
    if (accuracy.kind == StandardAccuracy::Kind::Absolute && accuracy.unit >= 1 && accuracy.unit <= kPressureUnitCount)
        m_accuracyUnit->setCurrentIndex(accuracy.unit - 1);
}

void CalibrationSetupPage::kindChanged()
{
    const auto kind = GaugeKind(m_kind->currentData().toInt());
    m_tapped->setChecked(kind == GaugeKind::Pointer);
    if (kind != GaugeKind::Transmitter)
        m_signalNote->clear();
    else
        m_signalNote->setText(m_signalCurrent ? tr("变送器的输出电流由标准器的电信号通道读取。")
                                              : tr("标准器不测量电流：变送器的输出电流请在检定时逐点输入。"));
    updateAdequacy();
}

void CalibrationSetupPage::setReadingSources(const QStringList &labels)
{
    const QSignalBlocker block(m_source);
    m_source->clear();
    m_source->addItem(tr("手动输入"), -1);
    for (qsizetype i = 0; i < labels.size(); ++i)
        m_source->addItem(labels[i], int(i));
    m_source->setEnabled(!labels.isEmpty());
}

void CalibrationSetupPage::chooseReadingSource(int index)
{
    const QSignalBlocker block(m_source);
    const int at = m_source->findData(index);
    m_source->setCurrentIndex(at < 0 ? 0 : at);
}

void CalibrationSetupPage::offerGauge(const QString &model, const std::optional<PressureRange> &range)
{
    if (GaugeKind(m_kind->currentData().toInt()) == GaugeKind::Pointer)
        m_kind->setCurrentIndex(m_kind->findData(int(GaugeKind::Digital)));
    if (!model.isEmpty())
        m_model->setText(model);
    if (!range)
        return;
    m_low->setText(calpage::numberText(range->low, this));
    m_high->setText(calpage::numberText(range->high, this));
    m_unit->setCurrentIndex(range->unit - 1);
    rangeChanged();
    updateAdequacy();
}

void CalibrationSetupPage::rangeChanged()
{
    // Points filled in evenly follow the range; points the user typed stay.
    if (m_points->text() == m_evenPointsText)
        fillEvenPoints();
}

void CalibrationSetupPage::fillEvenPoints()
{
    const std::optional<double> low = calpage::number(m_low);
    const std::optional<double> high = calpage::number(m_high);
    if (!low || !high)
        return;
    const PressureRange range{*low, *high, m_unit->currentIndex() + 1};
    if (!range.validate().isEmpty())
        return;
    QStringList texts;
    for (double p : evenTestPoints(range, m_pointCount->value()))
        texts << calpage::numberText(p, this);
    m_evenPointsText = texts.join(QLatin1Char(' '));
    m_points->setText(m_evenPointsText);
}

void CalibrationSetupPage::updateAdequacy()
{
    QString problem;
    const std::optional<Calibration> c = inputs(&problem);
    if (!c) {
        m_warning.clear();
        m_adequacy->clear();
        return;
    }
    const StandardAdequacy a = checkStandardAdequacy(c->gauge, c->standard, c->procedure.points);
    m_warning = a.warning(c->gauge.range.unit);
    if (m_warning.isEmpty()) {
        m_adequacy->setText(tr("标准器满足要求：各检定点上其允许误差不大于被检表的四分之一。"));
        m_adequacy->setStyleSheet(QStringLiteral("color: #108020;"));
    } else {
        m_adequacy->setText(m_warning);
        m_adequacy->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    }
}

void CalibrationSetupPage::showMessage(const QString &text, bool alarm)
{
    m_message->setText(text);
    m_message->setStyleSheet(alarm ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

} // namespace yltx
