// The calibration window: its pages placed and wired, the standard taken
// from the link, and the run from the setup to the stored calibration (the
// reading schedule and the documents in CalibrationWindowRun.cpp).
#include "windows/CalibrationWindow.h"

#include "archive/CurrentArchive.h"
#include "config/AppSettings.h"
#include "convert/PressureFactors.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "ui/AppDialogs.h"
#include "ui/Fonts.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationResultPage.h"
#include "windows/CalibrationRunPage.h"
#include "windows/CalibrationSetupPage.h"
#include "windows/CalibrationWindowNames.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace yltx {

using Names = CalibrationWindowNames;

namespace {

// How many of the newest calibrations are looked through for the serial
// number last given to a standard of the connected gauge's model.
constexpr int kStandardSerialLookBack = 20;

double rangeLimit(const QString &text, double fallback, double scale)
{
    const std::optional<double> v = live::parseDecimal(text);
    return (v ? *v : fallback) / scale;
}

} // namespace

CalibrationWindow::CalibrationWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs,
                                     DeviceLink &link, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_archive(archive), m_dialogs(dialogs), m_link(link)
{
    setObjectName(QString::fromLatin1(Names::kWindow));
    setWindowTitle(tr("检定/校准"));
    const CalibrationSettings calibrationSettings = CalibrationSettings::read(m_settings.file());
    m_setup = new CalibrationSetupPage(m_settings.file(), calibrationSettings, this);
    m_run = new CalibrationRunPage(this);
    m_result = new CalibrationResultPage(this);
    m_pages = calpage::named(new QStackedWidget(this), Names::kPages);
    m_pages->addWidget(m_setup);
    m_pages->addWidget(m_run);
    m_pages->addWidget(m_result);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->addWidget(m_pages);

    connect(m_setup, &CalibrationSetupPage::startRequested, this, &CalibrationWindow::startClicked);
    connect(m_setup, &CalibrationSetupPage::standardSerialEdited, this, &CalibrationWindow::lookUpStandardAccuracy);
    connect(m_setup, &CalibrationSetupPage::readingSourceChosen, this, &CalibrationWindow::sourceChosenInSetup);
    connect(m_run, &CalibrationRunPage::recordRequested, this, &CalibrationWindow::recordClicked);
    connect(m_run, &CalibrationRunPage::repeatRequested, this, &CalibrationWindow::repeatClicked);
    connect(m_run, &CalibrationRunPage::adjustRequested, this, &CalibrationWindow::adjustClicked);
    connect(m_run, &CalibrationRunPage::finishRequested, this, &CalibrationWindow::finishClicked);
    connect(m_run, &CalibrationRunPage::backRequested, this, &CalibrationWindow::backToSetup);
    connect(m_run, &CalibrationRunPage::readingSourceChosen, this, &CalibrationWindow::chooseReadingSource);
    connect(m_result, &CalibrationResultPage::storeRequested, this, &CalibrationWindow::storeClicked);
    connect(m_result, &CalibrationResultPage::documentRequested, this, &CalibrationWindow::documentClicked);
    connect(m_result, &CalibrationResultPage::backRequested, this, &CalibrationWindow::backToRun);
    connect(m_result, &CalibrationResultPage::closeRequested, this, &QWidget::close);

    m_clock.start();
    identifyStandard();
    // Set once every control is in place: each lays itself out in this font.
    setFont(songti(13));
    resize(1120, 680);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        resize(size().boundedTo(s->availableGeometry().size() - QSize(16, 48)));
}

CalibrationWindow::~CalibrationWindow() = default;

// The standard is the connected gauge as its identify and range replies
// gave it: its range in the unit its display shows (MPa for a large range).
std::optional<PressureRange> CalibrationWindow::shownRange(const DeviceState &s)
{
    if (s.rangeScale <= 0)
        return std::nullopt;
    PressureRange range;
    range.unit = pressureUnitBySymbol(live::pressureUnitText(s.rangeScale));
    const double scale = live::isMpaScale(s.rangeScale) ? 1000.0 : 1.0;
    range.low = roundedPressure(rangeLimit(s.rangeLowText, s.rangeLow, scale));
    range.high = roundedPressure(rangeLimit(s.rangeHighText, s.rangeHigh, scale));
    return range;
}

void CalibrationWindow::identifyStandard()
{
    const DeviceState &s = m_link.state();
    const QString model = protocol::stripControl(s.modelCode);
    const std::optional<PressureRange> range = shownRange(s);
    m_setup->setStandard(model, range.value_or(PressureRange{}), range.has_value(), s.signalModel);
    if (!m_archive.isOpen() || !m_archive.archive().hasCalibrations())
        return;
    // The gauge tells no serial number: the one given last to a standard of its model is offered.
    QString error;
    const QList<CalibrationSummary> list = m_archive.archive().listCalibrations({}, &error);
    for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), kStandardSerialLookBack); ++i) {
        StoredCalibration c;
        if (m_archive.archive().calibration(list[i].id, &c) && c.calibration.standard.model == model) {
            m_setup->setStandardSerial(c.calibration.standard.serial);
            break;
        }
    }
    lookUpStandardAccuracy(m_setup->standardSerial());
}

void CalibrationWindow::lookUpStandardAccuracy(const QString &serial)
{
    if (!m_archive.isOpen() || !m_archive.archive().hasCalibrations())
        return;
    QString error;
    const std::optional<StandardAccuracy> kept =
        m_archive.archive().standardAccuracy(protocol::stripControl(m_link.state().modelCode), serial, &error);
    if (kept)
        m_setup->setStandardAccuracy(*kept);
    else if (!error.isEmpty())
        m_setup->showMessage(tr("标准器的准确度未能读出：%1").arg(error), true);
}

void CalibrationWindow::startClicked()
{
    QString problem;
    const std::optional<Calibration> c = m_setup->inputs(&problem);
    if (!c) {
        m_setup->showMessage(problem, true);
        return;
    }
    // Everything the judgement needs of the inputs, checked before the first point.
    const RunResult check = judgeRun(c->gauge, c->standard, c->procedure, {});
    if (!check.problem.isEmpty()) {
        m_setup->showMessage(check.problem, true);
        return;
    }
    const QString warning = m_setup->adequacyWarning();
    if (!warning.isEmpty() && !m_dialogs.confirmBox(warning + QStringLiteral("\n\n") + tr("仍要用这台标准器检定吗？")))
        return;
    m_setup->showMessage(QString(), false);
    if (m_archive.isOpen() && !m_archive.isReadOnly() && m_archive.archive().hasCalibrations()) {
        QString error;
        if (!m_archive.archive().setStandardAccuracy(c->standard.model, c->standard.serial, c->standard.accuracy,
                                                     QDateTime::currentDateTime(), &error))
            m_setup->showMessage(tr("标准器的准确度未能保存（下次需重新输入）：%1").arg(error), true);
    }
    m_calibration = *c;
    m_calibration.startedAt = QDateTime::currentDateTime();
    m_asFound = std::make_unique<RunSequencer>(m_calibration.procedure);
    m_asLeft.reset();
    m_stored.reset();
    m_monitor.setRule(m_calibration.stability);
    m_signalMonitor.setRule({std::numeric_limits<double>::max(), m_calibration.stability.windowMs});
    m_signalReading = m_calibration.gauge.kind == GaugeKind::Transmitter && m_link.state().signalModel;
    beginRun(RunKind::AsFound);
}

void CalibrationWindow::beginRun(RunKind kind)
{
    m_kind = kind;
    // The page offers the sources this gauge may have; the choice made is kept.
    const int source = m_testedSource;
    chooseReadingSource(-1);
    m_run->begin(m_calibration, kind, m_signalReading);
    m_run->chooseReadingSource(source);
    chooseReadingSource(m_run->readingSource());
    if (kind == RunKind::AsLeft)
        m_run->showMessage(tr("请调整被检表，然后按相同的检定点再检一轮（调整后）。"), false);
    m_monitor.reset();
    m_signalMonitor.reset();
    refreshRun();
    m_pages->setCurrentWidget(m_run);
    m_run->makeRecordDefault(true);
    startSchedule();
    m_run->focusEntry();
}

void CalibrationWindow::refreshRun()
{
    m_calibration.asFound = CalibrationRun::of(RunKind::AsFound, *m_asFound);
    if (m_asLeft)
        m_calibration.asLeft = CalibrationRun::of(RunKind::AsLeft, *m_asLeft);
    else
        m_calibration.asLeft.reset();
    m_run->showProgress(m_calibration, m_kind, sequencer().current());
    const bool verdict = runHasVerdict();
    m_run->setEndButtons(m_kind == RunKind::AsFound && verdict, verdict);
}

bool CalibrationWindow::runHasVerdict() const
{
    return m_calibration.judge(m_kind).verdict != Verdict::Incomplete;
}

void CalibrationWindow::recordClicked()
{
    if (!m_asFound || !sequencer().current())
        return;
    PointRecord record;
    const StableWindow w = m_monitor.window();
    // Without a stable window the standard's value is not known: the run refuses it and says why.
    if (w.stable) {
        record.standard = w.mean;
        record.standardSpread = w.stddev;
        record.standardCount = w.count;
    }
    bool empty = false;
    const GaugeUnderTest &gauge = m_calibration.gauge;
    std::optional<double> reading = calpage::number(m_run->readingEdit(), &empty);
    const bool fromGauge = m_testedSource >= 0;
    if (fromGauge) {
        QString problem;
        reading = testedReading(&problem);
        if (!reading) {
            m_run->showMessage(problem, true);
            return;
        }
    } else if (m_signalReading) {
        const StableWindow current = m_signalMonitor.window();
        reading = current.count > 0 ? std::optional(current.mean) : std::nullopt;
        empty = !reading;
    }
    if (!reading && !empty) {
        m_run->showMessage(tr("示值“%1”不是数字，请重新输入。").arg(m_run->readingEdit()->text().trimmed()), true);
        m_run->focusEntry();
        return;
    }
    if (reading)
        record.reading =
            gauge.kind == GaugeKind::Transmitter && !fromGauge ? transmitterPressure(*reading, gauge.range) : *reading;
    if (m_calibration.procedure.tapped) {
        const std::optional<double> after = calpage::number(m_run->afterTapEdit(), &empty);
        if (!after && !empty) {
            m_run->showMessage(tr("轻敲后示值“%1”不是数字，请重新输入。").arg(m_run->afterTapEdit()->text().trimmed()),
                               true);
            m_run->focusEntry(true);
            return;
        }
        record.readingAfterTap = after.value_or(std::numeric_limits<double>::quiet_NaN());
    }
    record.recordedAt = QDateTime::currentDateTime();
    const RunStep step = *sequencer().current();
    if (const QString problem = sequencer().record(record); !problem.isEmpty()) {
        m_run->showMessage(problem, true);
        m_run->focusEntry(std::isfinite(record.reading) && std::isnan(record.readingAfterTap) &&
                          m_calibration.procedure.tapped);
        return;
    }
    // The next point needs a stable window, and a reading of the gauge under test, of its own.
    m_monitor.reset();
    m_signalMonitor.reset();
    m_testedValue.reset();
    m_run->clearEntries();
    if (fromGauge)
        m_run->setReadingFromGauge(true);
    m_run->showMessage(tr("已记录：%1 %2 %3。")
                           .arg(QString::number(m_calibration.procedure.points[step.point], 'g', 10),
                                pressureSymbol(gauge.range.unit), directionName(step.direction)),
                       false);
    refreshRun();
    m_run->focusEntry();
}

void CalibrationWindow::repeatClicked(const RunStep &step)
{
    if (const QString problem = sequencer().repeat(step); !problem.isEmpty()) {
        m_run->showMessage(problem, true);
        return;
    }
    m_monitor.reset();
    m_signalMonitor.reset();
    m_run->showMessage(tr("重复检定 %1 %2 %3：请把压力调回该点，新的记录将替换原记录。")
                           .arg(QString::number(m_calibration.procedure.points[step.point], 'g', 10),
                                pressureSymbol(m_calibration.gauge.range.unit), directionName(step.direction)),
                       false);
    refreshRun();
    m_run->focusEntry();
}

void CalibrationWindow::adjustClicked()
{
    if (m_kind != RunKind::AsFound || !runHasVerdict())
        return;
    m_asLeft = std::make_unique<RunSequencer>(m_calibration.procedure);
    beginRun(RunKind::AsLeft);
}

void CalibrationWindow::finishClicked()
{
    if (!runHasVerdict())
        return;
    stopSchedule();
    m_run->makeRecordDefault(false);
    m_calibration.finishedAt = QDateTime::currentDateTime();
    m_calibration.calibratedOn = m_calibration.finishedAt.date();
    m_result->showResult(m_calibration);
    const bool storable = m_archive.isOpen() && !m_archive.isReadOnly() && m_archive.archive().hasCalibrations();
    m_result->setStorable(storable, storable ? QString() : tr("数据库为只读或版本过旧，不能保存检定结果。"));
    m_pages->setCurrentWidget(m_result);
}

void CalibrationWindow::backToSetup()
{
    const int recorded = m_asFound ? m_asFound->recordedCount() + (m_asLeft ? m_asLeft->recordedCount() : 0) : 0;
    if (recorded > 0 && !m_dialogs.confirmBox(tr("放弃已记录的 %1 个检定点，回到检定设置吗？").arg(recorded)))
        return;
    stopSchedule();
    m_run->makeRecordDefault(false);
    m_asFound.reset();
    m_asLeft.reset();
    m_calibration = Calibration{};
    m_pages->setCurrentWidget(m_setup);
}

void CalibrationWindow::backToRun()
{
    if (m_stored)
        return; // stored as it is
    m_pages->setCurrentWidget(m_run);
    m_run->makeRecordDefault(true);
    refreshRun();
    startSchedule();
}

void CalibrationWindow::storeClicked()
{
    if (m_stored)
        return;
    const QString pattern = CalibrationSettings::read(m_settings.file()).certificatePattern;
    QString error;
    const StoredCalibration s = m_archive.archive().addCalibration(m_calibration, pattern, &error);
    if (s.id == 0) {
        m_result->showMessage(tr("检定结果未保存：%1").arg(error), true);
        return;
    }
    m_stored = s;
    m_calibration = s.calibration;
    m_result->showStored(s);
    Q_EMIT calibrationStored(s.id);
}

void CalibrationWindow::done(int result)
{
    const bool unsaved = m_asFound && m_asFound->recordedCount() > 0 && !m_stored;
    if (unsaved && !m_dialogs.confirmBox(tr("检定结果尚未保存到数据库，关闭后将丢失。确定要关闭吗？")))
        return;
    stopSchedule();
    QDialog::done(result);
}

} // namespace yltx
