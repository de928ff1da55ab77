// The reading schedule: reads on a fixed interval through a cable that drops,
// into a recording and a CSV file.
#include "live/LiveLogger.h"

#include <QCoreApplication>

#include "archive/LiveRecording.h"
#include "device/DeviceLink.h"
#include "device/PortCatalog.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "live/ReadingCsv.h"

namespace yltx::live {

std::optional<int> LiveLogger::nextDurationCheckMs(qint64 durationMs, qint64 elapsedMs)
{
    const qint64 left = durationMs - elapsedMs;
    if (left <= 0)
        return std::nullopt;
    return int(qMin<qint64>(left, kDurationCheckMaxMs));
}

LiveLogger::LiveLogger(DeviceLink &link, QObject *parent)
    : QObject(parent), m_link(link), m_reconnector(std::make_unique<Reconnector>(link))
{
    m_tick.setTimerType(Qt::PreciseTimer); // the schedule keeps its rate
    m_tick.setInterval(m_intervalMs);
    connect(&m_tick, &QTimer::timeout, this, &LiveLogger::tick);
    m_durationCheck.setSingleShot(true);
    m_durationCheck.setTimerType(Qt::PreciseTimer);
    connect(&m_durationCheck, &QTimer::timeout, this, &LiveLogger::checkDuration);

    connect(m_reconnector.get(), &Reconnector::connectionLost, this, [this](const QString &reason) {
        // A read waiting for its answer has none coming.
        m_request.reset();
        m_step = Step::Idle;
        Q_EMIT connectionLost(reason);
    });
    connect(m_reconnector.get(), &Reconnector::retrying, this, &LiveLogger::retrying);
    connect(m_reconnector.get(), &Reconnector::reconnected, this, [this](qint64 gapMs) {
        m_silentInARow = 0;
        Q_EMIT reconnected(gapMs);
    });
    connect(m_reconnector.get(), &Reconnector::otherGauge, this, [this](const QString &model, const QString &range) {
        m_otherModel = model;
        m_otherRange = range;
        finish(End::OtherGauge,
               range.isEmpty()
                   ? QCoreApplication::translate("yltx::live::LiveLogger", "串口上应答的是另一台仪表（%1）").arg(model)
                   : QCoreApplication::translate("yltx::live::LiveLogger",
                                                 "串口上应答的是另一台仪表：型号同为 %1，但量程是 %2，而不是 %3")
                         .arg(model, range, m_reconnector->watchedRange()));
    });
}

LiveLogger::~LiveLogger()
{
    m_tick.stop();
    m_durationCheck.stop();
    m_request.reset();
}

void LiveLogger::setIntervalMs(int ms)
{
    m_intervalMs = qMax(kMinIntervalMs, ms);
    m_tick.setInterval(m_intervalMs);
}

void LiveLogger::setRecording(LiveRecording *recording)
{
    m_recording = recording;
}

bool LiveLogger::isReconnecting() const
{
    return m_reconnector->isReconnecting();
}

void LiveLogger::start(const QString &serialNumber)
{
    stop();
    m_running = true;
    m_endMessage.clear();
    m_otherModel.clear();
    m_otherRange.clear();
    m_taken = m_stored = m_refused = 0;
    m_ticks = m_skippedBusy = m_skippedGap = m_unanswered = m_readsEnded = 0;
    m_lossAnswer = DeviceLink::Answer::NoReply;
    m_silentInARow = 0;
    m_missedSinceReading = 0;
    m_awayAtEnd = false;
    m_storeDue = false;
    m_elapsed.start();
    // As the window does: the adapter's serial number from the present ports.
    m_serial =
        serialNumber.isEmpty() ? serialNumberOfPort(m_reconnector->portLister()(), m_link.portName()) : serialNumber;
    if (m_reconnects)
        m_reconnector->watch(m_link.portName(), m_link.state().modelCode, m_serial);
    if (m_durationMs > 0)
        checkDuration();
    m_tick.start();
    tick();
}

void LiveLogger::stop()
{
    if (m_running)
        finish(End::Stopped, QString());
}

void LiveLogger::checkDuration()
{
    if (!m_running || m_durationMs <= 0)
        return;
    const std::optional<int> next = nextDurationCheckMs(m_durationMs, m_elapsed.elapsed());
    if (!next) {
        finish(End::DurationOver, QCoreApplication::translate("yltx::live::LiveLogger", "记录时长已到"));
        return;
    }
    m_durationCheck.start(*next);
}

void LiveLogger::finish(End how, const QString &message)
{
    // The gauge was away at the end: it did not come back, or its last
    // reads went unanswered.
    m_awayAtEnd = m_reconnector->isReconnecting() || m_silentInARow > 0 || how == End::GaugeLost;
    m_running = false;
    m_tick.stop();
    m_durationCheck.stop();
    m_request.reset();
    m_step = Step::Idle;
    m_reconnector->stop();
    m_endMessage = message;
    Q_EMIT ended(how, message);
}

void LiveLogger::tick()
{
    if (!m_running)
        return;
    ++m_ticks;
    Q_EMIT ticked(m_ticks, m_elapsed.elapsed());
    if (!m_running)
        return;
    ++m_missedSinceReading; // until this tick's reading is taken
    // A reading is due for the recording at every m_storeEvery-th tick; the
    // first one taken from then on is stored.
    if ((m_ticks - 1) % m_storeEvery == 0)
        m_storeDue = true;
    if (m_reconnector->isReconnecting()) {
        ++m_skippedGap;
        return;
    }
    if (m_step != Step::Idle || m_held) {
        ++m_skippedBusy;
        return;
    }
    send(Step::Pressure);
}

void LiveLogger::send(Step step)
{
    m_step = step;
    const bool pressure = step == Step::Pressure;
    m_request = m_link.request(pressure ? protocol::kReadPressure : protocol::kReadSignal,
                               pressure ? QStringLiteral("MRMD") : QStringLiteral("MRMDD"), m_replyWaitMs);
    connect(m_request.get(), &LinkRequest::finished, this, &LiveLogger::onAnswer);
}

void LiveLogger::onAnswer(DeviceLink::Answer answer)
{
    if (!m_running || m_step == Step::Idle)
        return;
    switch (answer) {
    case DeviceLink::Answer::Replied:
        if (m_step == Step::Pressure && m_link.state().signalModel) {
            send(Step::Signal);
            return;
        }
        complete();
        return;
    case DeviceLink::Answer::WriteFailed:
        // The port is gone without a word from the system: get it back.
        m_step = Step::Idle;
        ++m_unanswered;
        ++m_readsEnded;
        Q_EMIT readUnanswered(answer);
        if (m_running)
            loseGauge(answer);
        readEnded();
        return;
    case DeviceLink::Answer::PortLost:
        m_step = Step::Idle; // the reconnector has it
        ++m_readsEnded;
        Q_EMIT readUnanswered(answer);
        if (m_running && !m_reconnects)
            loseGauge(answer);
        readEnded();
        return;
    case DeviceLink::Answer::NoReply:
    case DeviceLink::Answer::EchoOnly:
        onNoAnswer(answer);
        return;
    }
}

void LiveLogger::onNoAnswer(DeviceLink::Answer answer)
{
    // No answer, no reading: the tick stays empty.
    m_step = Step::Idle;
    ++m_unanswered;
    ++m_readsEnded;
    const bool lost = ++m_silentInARow >= kSilentReadsForLoss;
    Q_EMIT readUnanswered(answer);
    if (!m_running)
        return;
    if (lost)
        loseGauge(answer);
    readEnded();
}

void LiveLogger::loseGauge(DeviceLink::Answer answer)
{
    if (m_reconnects) {
        if (answer != DeviceLink::Answer::WriteFailed)
            m_silentInARow = 0;
        m_reconnector->gaugeSilent();
        return;
    }
    m_lossAnswer = answer;
    finish(End::GaugeLost, answer == DeviceLink::Answer::WriteFailed
                               ? QCoreApplication::translate("yltx::live::LiveLogger", "无法写串口")
                           : answer == DeviceLink::Answer::PortLost
                               ? QCoreApplication::translate("yltx::live::LiveLogger", "串口已断开")
                               : QCoreApplication::translate("yltx::live::LiveLogger", "仪表不再应答"));
}

void LiveLogger::readEnded()
{
    if (m_running && m_readLimit > 0 && m_readsEnded >= m_readLimit)
        finish(End::ReadsDone, QCoreApplication::translate("yltx::live::LiveLogger", "读数次数已完成"));
}

void LiveLogger::complete()
{
    m_step = Step::Idle;
    m_silentInARow = 0;
    m_missedSinceReading = 0;
    ++m_readsEnded;
    const DeviceState &state = m_link.state();
    StampedReading r = takeReading(state, shownFormat(state, m_format), m_decimalPoint);
    if (!r.shown.ok) {
        Q_EMIT readingInvalid(r.shown.failedText);
        readEnded();
        return;
    }
    ++m_taken;

    if (m_recording && m_storeDue) {
        m_storeDue = false;
        // What the gauge sent, in its unit, as a download stores it: the
        // display rule and precision only format what is shown.
        Reading row;
        row.time = r.time;
        row.pressure = r.gaugeValue;
        row.unit = r.gaugeUnit;
        if (r.signal) {
            row.signal = r.shown.signalText;
            row.signalUnit = r.shown.signalUnit;
        }
        QString error;
        StoreFault fault = StoreFault::None;
        if (m_recording->add(row, &error, &fault)) {
            ++m_stored;
            r.stored = true;
        } else if (fault == StoreFault::Refused) {
            ++m_refused;
        } else {
            Q_EMIT readingTaken(r);
            finish(End::StoreFailed,
                   QCoreApplication::translate("yltx::live::LiveLogger", "数据库无法保存读数：%1").arg(error));
            return;
        }
    }
    // The CSV file never runs ahead of the archive: only what it committed.
    if (m_csv && (r.stored || !m_recording) && !m_csv->append(r)) {
        Q_EMIT readingTaken(r);
        finish(End::CsvFailed,
               QCoreApplication::translate("yltx::live::LiveLogger", "无法写入 CSV 文件 %1").arg(m_csv->path()));
        return;
    }
    Q_EMIT readingTaken(r);
    readEnded();
}

} // namespace yltx::live
