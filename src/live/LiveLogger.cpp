/*
 * Polls a gauge over a DeviceLink on a timer and hands on each reading, storing it when a
 * recording is set and a store is due. A tick sends the pressure request, the reply leads to a
 * signal request on gauges that have one, and complete() then builds the reading from the link's
 * state. m_step tells which answer is awaited and keeps a second read from starting meanwhile.
 * Lost or silent connections go to the Reconnector, and every end of a run passes through
 * finish().
 */
#include "live/LiveLogger.h"

#include "archive/LiveRecording.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"

namespace yltx::live {

LiveLogger::LiveLogger(DeviceLink &link, QObject *parent)
    : QObject(parent), m_link(link), m_reconnector(std::make_unique<Reconnector>(link))
{
    m_tick.setTimerType(Qt::PreciseTimer); // the schedule keeps its rate
    m_tick.setInterval(m_intervalMs);
    connect(&m_tick, &QTimer::timeout, this, &LiveLogger::tick);
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &LiveLogger::onNoAnswer);
    connect(&m_link, &DeviceLink::replied, this, &LiveLogger::onReply);

    connect(m_reconnector.get(), &Reconnector::connectionLost, this, [this](const QString &reason) {
        // A read waiting for its answer has none coming.
        m_wait.stop();
        // With m_wait stopped no timeout would reset the step, and each later tick would be
        // skipped as busy.
        m_step = Step::Idle;
        Q_EMIT connectionLost(reason);
    });
    connect(m_reconnector.get(), &Reconnector::retrying, this, &LiveLogger::retrying);
    connect(m_reconnector.get(), &Reconnector::reconnected, this, [this](qint64 gapMs) {
        m_silentInARow = 0;
        Q_EMIT reconnected(gapMs);
    });
    connect(m_reconnector.get(), &Reconnector::otherGauge, this, [this](const QString &model) {
        // Set before finish(), so that a slot on ended() can already read otherModel().
        m_otherModel = model;
        finish(End::OtherGauge, QStringLiteral("another gauge (%1) answers on the port").arg(model));
    });
}

LiveLogger::~LiveLogger()
{
    m_tick.stop();
    m_wait.stop();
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
    // A run still going is ended first, with its ended() signal, before its counters are cleared.
    stop();
    m_running = true;
    m_endMessage.clear();
    m_otherModel.clear();
    m_taken = m_stored = m_refused = 0;
    m_ticks = m_skippedBusy = m_skippedGap = m_unanswered = 0;
    m_silentInARow = 0;
    m_storeDue = false;
    m_elapsed.start();
    m_reconnector->watch(m_link.portName(), m_link.state().model_code, serialNumber);
    m_tick.start();
    // The timer first fires a whole interval later, so the first read is started by hand.
    tick();
}

void LiveLogger::stop()
{
    if (m_running)
        finish(End::Stopped, QString());
}

// The signal comes last, so a slot sees the run as over and can read endMessage().
void LiveLogger::finish(End how, const QString &message)
{
    m_running = false;
    m_tick.stop();
    m_wait.stop();
    m_step = Step::Idle;
    m_reconnector->stop();
    m_endMessage = message;
    Q_EMIT ended(how, message);
}

void LiveLogger::tick()
{
    if (!m_running)
        return;
    // With m_storeEvery 3, ticks 1, 4 and 7 make a store due. If tick 4 gets no answer the flag
    // stays set, and the reading of tick 5 is stored instead.
    ++m_ticks;
    // A reading is due for the recording at every m_storeEvery-th tick; the
    // first one taken from then on is stored.
    if ((m_ticks - 1) % m_storeEvery == 0)
        m_storeDue = true;
    if (m_reconnector->isReconnecting()) {
        ++m_skippedGap;
        return;
    }
    if (m_step != Step::Idle) {
        ++m_skippedBusy;
        return;
    }
    send(Step::Pressure);
}

void LiveLogger::send(Step step)
{
    m_step = step;
    if (!m_link.SendCommand(step == Step::Pressure ? protocol::kReadPressure : protocol::kReadSignal)) {
        // The port is gone without a word from the system: get it back.
        m_step = Step::Idle;
        ++m_unanswered;
        m_reconnector->gaugeSilent();
        return;
    }
    // Each request gets the full wait: for a signal gauge this restarts the timer when the second
    // one goes out.
    m_wait.start(m_replyWaitMs);
}

// A reply counts only if it fits the step awaited; others, such as one that comes while idle, are
// ignored.
void LiveLogger::onReply(const QString &name)
{
    if (m_step == Step::Pressure && name == QLatin1String("MRMD")) {
        if (m_link.state().signal_model) {
            send(Step::Signal);
            return;
        }
        complete();
    } else if (m_step == Step::Signal && name == QLatin1String("MRMDD")) {
        complete();
    }
}

void LiveLogger::onNoAnswer()
{
    if (m_step == Step::Idle)
        return;
    // No answer, no reading: the tick stays empty.
    m_step = Step::Idle;
    ++m_unanswered;
    // Only silences in a row count: two misses followed by an answer start again from 0, because
    // complete() clears the counter.
    if (++m_silentInARow >= kSilentReadsForLoss) {
        m_silentInARow = 0;
        m_reconnector->gaugeSilent();
    }
}

void LiveLogger::complete()
{
    m_wait.stop();
    m_step = Step::Idle;
    m_silentInARow = 0;
    const DeviceState &state = m_link.state();
    StampedReading r;
    r.time = QDateTime::currentDateTime();
    r.shown = formatReading(state, m_decimalPoint);
    r.signal = state.signal_model;
    // An answer that is not a number still ended the silence above, but it is not counted as taken
    // and leaves a due store for the next reading.
    if (!r.shown.ok) {
        Q_EMIT readingInvalid(r.shown.failedText);
        return;
    }
    r.value = shownPressure(state).value_or(0.0);
    ++m_taken;

    if (m_recording && m_storeDue) {
        // Cleared before the attempt, so a refused reading is not made up for by the next one;
        // storing waits until it is due again.
        m_storeDue = false;
        Reading row;
        row.rq = r.time;
        row.yl = r.value;
        row.dw = r.shown.unit;
        if (r.signal) {
            row.dxh = r.shown.signalText;
            row.dw1 = r.shown.signalUnit;
        }
        QString error;
        StoreFault fault = StoreFault::None;
        if (m_recording->add(row, &error, &fault)) {
            ++m_stored;
            r.stored = true;
        } else if (fault == StoreFault::Refused) {
            // The archive turned down this reading alone, so the run goes on. Any other fault ends
            // it below.
            ++m_refused;
        } else {
            // Sent before finish(), so listeners get the reading, with stored still false, ahead
            // of ended().
            Q_EMIT readingTaken(r);
            finish(End::StoreFailed, QStringLiteral("the archive cannot store the reading: %1").arg(error));
            return;
        }
    }
    Q_EMIT readingTaken(r);
}

} // namespace yltx::live
