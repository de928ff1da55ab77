// The calibration window's gauge under test read from one of the program's
// own gauges on another port: the choice of source, that gauge's reading
// schedule, and its readings converted into the tested gauge's unit.
#include "windows/CalibrationWindow.h"

#include "convert/PressureFactors.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "report/CalibrationFigures.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationRunPage.h"
#include "windows/CalibrationSetupPage.h"

#include <QStackedWidget>
#include <QTimer>

namespace yltx {

void CalibrationWindow::setTestedGaugeSources(const QList<TestedGaugeSource> &sources)
{
    const DeviceLink *chosen = m_testedSource >= 0 ? m_sources[m_testedSource].link.data() : nullptr;
    chooseReadingSource(-1);
    m_sources.clear();
    QStringList labels;
    int again = -1;
    for (const TestedGaugeSource &s : sources) {
        // The standard cannot be the gauge it checks.
        if (!s.link || s.link == &m_link)
            continue;
        if (chosen && s.link == chosen)
            again = int(m_sources.size());
        m_sources.append({s.label, s.link});
        labels << s.label;
    }
    m_setup->setReadingSources(labels);
    m_run->setReadingSources(labels);
    chooseReadingSource(again);
}

void CalibrationWindow::chooseReadingSource(int index)
{
    if (index < 0 || index >= m_sources.size() || !m_sources[index].link)
        index = -1;
    // Both pages show the choice (a pointer gauge's run falls back to typing when it begins).
    m_setup->chooseReadingSource(index);
    m_run->chooseReadingSource(index);
    if (index == m_testedSource)
        return;
    stopTestedSchedule();
    m_testedSource = index;
    m_testedValue.reset();
    m_run->setReadingFromGauge(index >= 0);
    if (m_pages->currentWidget() == m_run)
        startTestedSchedule();
    m_run->focusEntry();
}

void CalibrationWindow::sourceChosenInSetup(int index)
{
    chooseReadingSource(index);
    if (m_testedSource < 0 || !m_sources[m_testedSource].link)
        return;
    const DeviceState &s = m_sources[m_testedSource].link->state();
    m_setup->offerGauge(protocol::stripControl(s.modelCode), shownRange(s));
}

void CalibrationWindow::startTestedSchedule()
{
    if (m_testedLogger || m_testedSource < 0)
        return;
    const Source &source = m_sources[m_testedSource];
    if (!source.link) {
        testedReadingLost(tr("%1 已不在联机仪表中：请改为手动输入。").arg(source.label));
        return;
    }
    m_testedLogger = std::make_unique<live::LiveLogger>(*source.link);
    m_testedLogger->setIntervalMs(live::kContinuousIntervalMs);
    m_testedLogger->setDecimalPoint(calpage::decimalPoint(this));
    if (m_loggerSetup)
        m_loggerSetup(*m_testedLogger);
    const QString label = source.label;
    live::LiveLogger &schedule = *m_testedLogger;
    connect(&schedule, &live::LiveLogger::readingTaken, this, &CalibrationWindow::takeTestedReading);
    connect(&schedule, &live::LiveLogger::readingInvalid, this,
            [this, label](const QString &text) { testedReadingLost(tr("%1 的读数“%2”不是数字").arg(label, text)); });
    connect(&schedule, &live::LiveLogger::readUnanswered, this, [this, label](DeviceLink::Answer answer) {
        if (answer == DeviceLink::Answer::NoReply || answer == DeviceLink::Answer::EchoOnly)
            testedReadingLost(tr("%1 无应答：没有被检表的读数").arg(label));
    });
    connect(&schedule, &live::LiveLogger::connectionLost, this,
            [this, label] { testedReadingLost(tr("与 %1 的连接中断，正在重试……").arg(label)); });
    connect(&schedule, &live::LiveLogger::ended, this,
            [this, label](live::LiveLogger::End how, const QString &message) {
                if (how == live::LiveLogger::End::Stopped)
                    return;
                testedReadingLost(how == live::LiveLogger::End::OtherGauge
                                      ? tr("%1 上换了另一台仪表，读数已停止：请改为手动输入。").arg(label)
                                      : message);
                // Not from inside the schedule's own signal.
                QTimer::singleShot(0, this, [this] { stopTestedSchedule(); });
            });
    m_testedLogger->start();
}

void CalibrationWindow::stopTestedSchedule()
{
    if (!m_testedLogger)
        return;
    m_testedLogger->disconnect(this);
    m_testedLogger->stop();
    // It may be the one whose signal is being handled: it goes from the event loop.
    m_testedLogger.release()->deleteLater();
}

void CalibrationWindow::takeTestedReading(const live::StampedReading &r)
{
    if (m_testedSource < 0)
        return;
    const QString &label = m_sources[m_testedSource].label;
    if (!r.shown.ok) {
        testedReadingLost(tr("%1 的读数“%2”不是数字").arg(label, r.shown.failedText));
        return;
    }
    const GaugeUnderTest &gauge = m_calibration.gauge;
    m_testedValue = convertPressure(r.value, pressureUnitBySymbol(r.shown.unit), gauge.range.unit);
    m_run->showTestedReading(*m_testedValue, CalibrationFigures::decimalsOf(gauge.resolution), label);
}

// No reading is no evidence of what the gauge under test shows: nothing is
// recorded until it answers again.
void CalibrationWindow::testedReadingLost(const QString &why)
{
    m_testedValue.reset();
    m_run->showTestedAway(why);
}

std::optional<double> CalibrationWindow::testedReading(QString *problem) const
{
    if (!m_testedValue)
        *problem = tr("没有 %1 的新读数：请等它应答后再记录，或改为手动输入。").arg(m_sources[m_testedSource].label);
    return m_testedValue;
}

} // namespace yltx
