#pragma once

#include "live/LiveRules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace yltx {

class DeviceLink;
class LiveRecording;
class Reconnector;

namespace live {

// One reading taken by the logger.
struct StampedReading
{
    QDateTime time;      // when the gauge's answer came, local time
    LiveReading shown;   // as the window shows it (rounded to value_format)
    double value = 0.0;  // the pressure in shown.unit, as the gauge gave it
    bool signal = false; // a signal-capable gauge: shown.signalText holds its signal
    bool stored = false; // committed to the recording
};

// Continuous reading on a fixed schedule, through a cable that drops: every
// interval the gauge is asked for its pressure (and signal), and the reading
// is handed on the moment the answer is in (no fixed wait). A tick that falls
// due while a read is still waiting is skipped, never queued, so the requests
// never interleave. When the port is lost, or the gauge leaves
// kSilentReadsForLoss reads in a row unanswered, the Reconnector gets it back:
// meanwhile no reading is taken (the gap stays empty, nothing is invented),
// and the schedule goes on when the same gauge answers again. Another gauge
// on the port ends the run.
//
// With a recording set, each reading is committed to the archive as it comes;
// a reading the archive cannot store ends the run.
class LiveLogger : public QObject
{
    Q_OBJECT
public:
    enum class End
    {
        Stopped,     // stop() was called
        OtherGauge,  // another gauge answered after a reconnect
        StoreFailed, // the archive could not store a reading
    };
    Q_ENUM(End)
    static constexpr int kSilentReadsForLoss = 3;
    static constexpr int kMinIntervalMs = 100;

    explicit LiveLogger(DeviceLink &link, QObject *parent = nullptr);
    ~LiveLogger() override;

    void setIntervalMs(int ms);
    int intervalMs() const { return m_intervalMs; }
    // With a recording: a reading is stored every n ticks (the first one taken
    // once it is due), the others only shown. 1 (the default): every reading.
    void setStoreEvery(int ticks) { m_storeEvery = qMax(1, ticks); }
    int storeEvery() const { return m_storeEvery; }
    // How long a request waits for its answer (kReadWaitMs by default).
    void setReplyWaitMs(int ms) { m_replyWaitMs = ms; }
    // The decimal separator of the shown texts.
    void setDecimalPoint(QChar decimalPoint) { m_decimalPoint = decimalPoint; }
    // The reconnect of this run (its retry time, the port lister).
    Reconnector &reconnector() { return *m_reconnector; }
    // Where each reading is stored; nullptr: nowhere. Set or cleared at any
    // time; the caller keeps it open and ends it.
    void setRecording(LiveRecording *recording);
    LiveRecording *recording() const { return m_recording; }

    // Starts reading the gauge on the link's open port (its model code in the
    // device state); serialNumber is the USB adapter's, if known. The first
    // read goes out at once.
    void start(const QString &serialNumber = {});
    // Ends the run (End::Stopped); a read waiting for its answer is dropped.
    void stop();

    bool isRunning() const { return m_running; }
    bool isReconnecting() const;
    // Since start, on a monotonic clock.
    qint64 elapsedMs() const { return m_running || m_elapsed.isValid() ? m_elapsed.elapsed() : 0; }
    // Readings taken, stored into the recording, refused alone by the archive.
    qint64 taken() const { return m_taken; }
    qint64 stored() const { return m_stored; }
    qint64 refused() const { return m_refused; }
    // Ticks of the schedule so far, those that fell due while a read was
    // still waiting, those that fell in a gap (no connection), and reads left
    // unanswered.
    qint64 ticks() const { return m_ticks; }
    qint64 skippedBusy() const { return m_skippedBusy; }
    qint64 skippedInGap() const { return m_skippedGap; }
    qint64 unanswered() const { return m_unanswered; }
    QString endMessage() const { return m_endMessage; }
    // The model code of the other gauge that ended the run.
    QString otherModel() const { return m_otherModel; }

Q_SIGNALS:
    void readingTaken(const yltx::live::StampedReading &reading);
    // The gauge answered with a pressure that is not a number.
    void readingInvalid(const QString &text);
    // The gap begins (port lost or gauge silent) and ends.
    void connectionLost(const QString &reason);
    void retrying(int attempt);
    void reconnected(qint64 gapMs);
    void ended(yltx::live::LiveLogger::End how, const QString &message);

private:
    enum class Step
    {
        Idle,
        Pressure,
        Signal
    };
    void tick();
    void send(Step step);
    void onReply(const QString &name);
    void onNoAnswer();
    void complete();
    void finish(End how, const QString &message);

    DeviceLink &m_link;
    std::unique_ptr<Reconnector> m_reconnector;
    LiveRecording *m_recording = nullptr;
    int m_intervalMs = kContinuousIntervalMs;
    int m_replyWaitMs = kReadWaitMs;
    QChar m_decimalPoint = QLatin1Char('.');
    bool m_running = false;
    Step m_step = Step::Idle;
    int m_silentInARow = 0;
    int m_storeEvery = 1;
    bool m_storeDue = false;
    QTimer m_tick;
    QTimer m_wait;
    QElapsedTimer m_elapsed;
    qint64 m_taken = 0;
    qint64 m_stored = 0;
    qint64 m_refused = 0;
    qint64 m_ticks = 0;
    qint64 m_skippedBusy = 0;
    qint64 m_skippedGap = 0;
    qint64 m_unanswered = 0;
    QString m_endMessage;
    QString m_otherModel;
};

} // namespace live
} // namespace yltx
