#pragma once
// The reading schedule: reads on a fixed interval through a cable that drops,
// into a recording and a CSV file, for a duration or a number of reads.

#include "device/DeviceLink.h"
#include "live/LiveRules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace yltx {

class LiveRecording;
class Reconnector;

namespace live {

class ReadingCsv;

// Continuous reading on a fixed schedule, through a cable that drops: the
// one reading schedule of the program (the real-time window's continuous
// reading and its recording, yltx-cli read and log). Every interval the
// gauge is asked for its pressure (and signal), and the reading
// is handed on the moment the gauge's reply to that request is in (a request
// on the link, up to its deadline; no fixed wait). A tick that falls due
// while a read is still waiting is skipped, never queued, so the requests
// never interleave. When the port is lost, or the gauge leaves
// kSilentReadsForLoss reads in a row unanswered, the Reconnector gets it back:
// meanwhile no reading is taken (the gap stays empty, nothing is invented),
// and the schedule goes on when the same gauge answers again. Another gauge
// on the port (another model, or the same model with another range) ends the
// run. A run told not to reconnect ends instead when the gauge is lost.
//
// With a recording set, each reading is committed to the archive as it comes,
// as the gauge sent it: its value at full precision in the gauge's unit
// (the display precision and the kPa/MPa display rule are the window's);
// a reading the archive cannot store ends the run. With a CSV file set, a
// reading goes there, as stored, only once the archive has committed it.
//
// A run may last a set duration, measured on a monotonic clock that is
// checked at most kDurationCheckMaxMs apart (no single timer has to span it),
// or a set number of reads.
class LiveLogger : public QObject
{
    Q_OBJECT
public:
    enum class End
    {
        Stopped,     // stop() was called
        OtherGauge,  // another gauge answered after a reconnect
        StoreFailed, // the archive could not store a reading
        CsvFailed,   // the CSV file could not be written
        DurationOver,
        ReadsDone, // the reads set by setReadLimit have ended
        GaugeLost, // without reconnecting: the gauge was lost (lossAnswer() tells how)
    };
    Q_ENUM(End)
    static constexpr int kSilentReadsForLoss = 3;
    static constexpr int kMinIntervalMs = 100;
    // The longest duration a run may be given.
    static constexpr qint64 kMaxDurationMs = qint64(366) * 24 * 3600 * 1000;
    static constexpr int kDurationCheckMaxMs = 60 * 1000;
    // When the duration is next to be checked, durationMs after the start and
    // elapsedMs into the run: the time left, at most kDurationCheckMaxMs;
    // nullopt once the duration is over.
    static std::optional<int> nextDurationCheckMs(qint64 durationMs, qint64 elapsedMs);

    explicit LiveLogger(DeviceLink &link, QObject *parent = nullptr);
    ~LiveLogger() override;

    void setIntervalMs(int ms);
    int intervalMs() const { return m_intervalMs; }
    // With a recording: a reading is stored every n ticks (the first one taken
    // once it is due), the others only shown. 1 (the default): every reading.
    void setStoreEvery(int ticks) { m_storeEvery = qMax(1, ticks); }
    int storeEvery() const { return m_storeEvery; }
    // How long a request waits for its answer (DeviceLink::kReplyDeadlineMs
    // by default).
    void setReplyWaitMs(int ms) { m_replyWaitMs = ms; }
    // The run ends by itself durationMs after its start (0: only when stopped).
    void setDurationMs(qint64 ms) { m_durationMs = ms; }
    // The run ends by itself (End::ReadsDone) once this many reads have
    // ended, answered or not (0, the default: no limit).
    void setReadLimit(qint64 reads) { m_readLimit = qMax<qint64>(0, reads); }
    // Whether a lost gauge is got back (the default). Without: a lost port, a
    // line that cannot be written, or kSilentReadsForLoss unanswered reads in
    // a row end the run (End::GaugeLost).
    void setReconnects(bool on) { m_reconnects = on; }
    // Holds the schedule (its caller shows the user something about the last
    // reading): while held no read goes out, and the ticks that fall due are
    // skipped (skippedBusy).
    void setHeld(bool held) { m_held = held; }
    bool isHeld() const { return m_held; }
    // The decimal separator of the shown texts.
    void setDecimalPoint(QChar decimalPoint) { m_decimalPoint = decimalPoint; }
    // The display precision chosen for the readings (a number pattern such
    // as "0.00"), also while the run goes on; nullopt: the one the range
    // reply gave.
    void setValueFormat(const std::optional<QString> &format) { m_format = format; }
    // The reconnect of this run (its retry time, the port lister).
    Reconnector &reconnector() { return *m_reconnector; }
    // Where each reading is stored; nullptr: nowhere. Set or cleared at any
    // time; the caller keeps it open and ends it.
    void setRecording(LiveRecording *recording);
    LiveRecording *recording() const { return m_recording; }
    // Where each committed reading is written too; nullptr: nowhere. The
    // caller keeps it open.
    void setCsv(ReadingCsv *csv) { m_csv = csv; }

    // Starts reading the gauge on the link's open port (its model code and
    // range in the device state). serialNumber is the USB adapter's; when
    // not given, it is looked up among the present ports (the reconnector's
    // port lister) by the port's name, so that an adapter back under another
    // device name is found. The first read goes out at once.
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
    // still waiting (or the run was held), those that fell in a gap (no
    // connection), and reads left unanswered.
    qint64 ticks() const { return m_ticks; }
    qint64 skippedBusy() const { return m_skippedBusy; }
    qint64 skippedInGap() const { return m_skippedGap; }
    qint64 unanswered() const { return m_unanswered; }
    // Reads that have ended since start: a reading taken, one that was no
    // number, or no reading (unanswered, not written, the port lost).
    qint64 readsEnded() const { return m_readsEnded; }
    // After End::GaugeLost: the answer of the read that lost it (NoReply or
    // EchoOnly for a gauge silent kSilentReadsForLoss times, WriteFailed,
    // PortLost).
    DeviceLink::Answer lossAnswer() const { return m_lossAnswer; }
    QString endMessage() const { return m_endMessage; }
    // The model code of the other gauge that ended the run, and its range
    // when only the range differed.
    QString otherModel() const { return m_otherModel; }
    QString otherRange() const { return m_otherRange; }
    // The serial number of the adapter the run watches (empty: none known).
    QString serialNumber() const { return m_serial; }
    // Whether the gauge was not answering when the run ended (away, or its
    // last reads unanswered), and then the readings that fell due since the
    // last one taken (ticks, the one of a read still waiting included).
    bool gaugeAwayAtEnd() const { return m_awayAtEnd; }
    qint64 missedAtEnd() const { return m_awayAtEnd ? m_missedSinceReading : 0; }

Q_SIGNALS:
    // A tick of the schedule fell due: the tick's number from 1 and the
    // run's monotonic time then (its lateness is elapsedMs - (tick - 1) *
    // intervalMs()). Told before the tick's read goes out.
    void ticked(qint64 tick, qint64 elapsedMs);
    void readingTaken(const yltx::live::StampedReading &reading);
    // The gauge answered with a pressure that is not a number.
    void readingInvalid(const QString &text);
    // A read ended without a reading: the gauge did not answer (NoReply,
    // EchoOnly), the line could not be written, or the port was lost. Told
    // before anything else it leads to (a reconnect, the end of the run).
    void readUnanswered(yltx::DeviceLink::Answer answer);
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
    void onAnswer(DeviceLink::Answer answer);
    void onNoAnswer(DeviceLink::Answer answer);
    void loseGauge(DeviceLink::Answer answer);
    void readEnded();
    void complete();
    void checkDuration();
    void finish(End how, const QString &message);

    DeviceLink &m_link;
    std::unique_ptr<Reconnector> m_reconnector;
    std::unique_ptr<LinkRequest> m_request;
    LiveRecording *m_recording = nullptr;
    ReadingCsv *m_csv = nullptr;
    int m_intervalMs = kContinuousIntervalMs;
    int m_replyWaitMs = DeviceLink::kReplyDeadlineMs;
    qint64 m_durationMs = 0;
    qint64 m_readLimit = 0;
    bool m_reconnects = true;
    bool m_held = false;
    QChar m_decimalPoint = QLatin1Char('.');
    std::optional<QString> m_format;
    bool m_running = false;
    Step m_step = Step::Idle;
    int m_silentInARow = 0;
    int m_storeEvery = 1;
    bool m_storeDue = false;
    QTimer m_tick;
    QTimer m_durationCheck;
    QElapsedTimer m_elapsed;
    qint64 m_taken = 0;
    qint64 m_stored = 0;
    qint64 m_refused = 0;
    qint64 m_ticks = 0;
    qint64 m_skippedBusy = 0;
    qint64 m_skippedGap = 0;
    qint64 m_unanswered = 0;
    qint64 m_readsEnded = 0;
    DeviceLink::Answer m_lossAnswer = DeviceLink::Answer::NoReply;
    qint64 m_missedSinceReading = 0;
    bool m_awayAtEnd = false;
    QString m_endMessage;
    QString m_otherModel;
    QString m_otherRange;
    QString m_serial;
};

} // namespace live
} // namespace yltx
