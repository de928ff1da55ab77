// The simulated gauge (GaugeSim) with its options, stored readings and
// pressure programme: what yltx-sim, the demo and the tests talk to instead
// of a real gauge.
#pragma once

#include "device/Protocol.h"
#include "sim/PressureProgramme.h"
#include "sim/SimLine.h"
#include "sim/SimOptions.h"
#include "sim/SimRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <random>

namespace yltx {
class LoopbackTransport;
}

namespace yltx::sim {

class ControlPipe;
class Pty;

// The simulated gauge: answers the host's command lines as a gauge of either
// kind would, with optional faults, on a pseudo-terminal (yltx-sim, the demo,
// end-to-end tests) or as the far side of an in-process line (tests).
//
// A block download runs as on the real gauge: after a frame has gone out the
// gauge waits for the host's answer. An acknowledgement moves it to the next
// frame (the last one ends the download), a refusal makes it send the same
// frame again, and no answer within its own timeout makes it resend the frame
// too; after a few unanswered resends in a row it gives up and sends nothing
// more. It listens only once the frame is out: an answer that arrives while
// the frame (or the noise before it) is still going out is not seen. Any
// other command line ends the download, and the gauge answers it.
//
// What a gauge may choose, it varies: bytes 0, 5 and 10 of a frame (fixed
// or drawn per frame), and noise drawn from every byte value that repeats
// pieces of earlier frames and may end with the beginning of the frame it
// precedes. Everything drawn comes from one seed, so a run can be repeated.
//
// Its live reading follows a pressure programme on its own clock (the
// monotonic clock unless the options give another): each pressure or signal
// reply carries the programme's value at the moment the request is handled,
// with its noise drawn then, in the gauge's display decimals. Without a
// programme it sends the reading and signal texts as they were given. A new
// programme (from setProgramme or a line in the control pipe) begins where
// the running one stands.
class GaugeSim : public QObject
{
    Q_OBJECT
public:
    explicit GaugeSim(SimOptions options, QObject *parent = nullptr);
    ~GaugeSim() override;

    // Opens a pseudo-terminal; the device path is then devicePath().
    bool start(QString *error);
    // Serves as the far side of an in-process line instead; the host opens
    // that line (any name). The line must outlive the gauge or be hung up.
    bool start(LoopbackTransport &line, QString *error);
    // Prepares the gauge for in-process lines without one yet: attach()
    // gives it one whenever a host opens its port.
    bool startDetached(QString *error);
    // The gauge's far side moves to this line (a cable plugged in again: the
    // gauge keeps its records, programme and clock).
    void attach(LoopbackTransport &line);
    // The gauge's cable is pulled: it hears nothing and what it sends is lost.
    void detach();
    // The pseudo-terminal's device path; empty on an in-process line.
    QString devicePath() const;
    // Bytes from the host (the line calls it).
    void receive(const QByteArray &bytes);
    // Everything the host sent so far.
    QByteArray received() const { return m_received; }
    // Frame sendings so far (resends included, a doubled sending once).
    int framesSent() const { return m_framesSent; }
    // Where the gauge stands, for a host that waits for it: a block download
    // runs; its frame is out and it waits for the host's answer (or its own
    // timeout); nothing of its own is queued or going out on the line.
    bool downloading() const { return m_frameIndex >= 0; }
    bool awaitingAnswer() const { return m_wait == Wait::Answer; }
    bool lineIdle() const { return m_line.idle(); }
    // The gauge stops answering (or answers again) while the line stays.
    void setSilent(bool silent) { m_opt.silent = silent; }
    // The next readings report this text as it is written, for ever (the
    // constant programme).
    void setPressure(const QString &pressure);
    // The readings follow this programme from now on; false and the reason
    // (nothing changed) when it is not valid or cannot run from where the
    // reading stands.
    bool setProgramme(const QString &text, QString *error);
    // The running programme, how long it has run, and where it stands ms
    // after its start (the value without noise; nothing while the reading is
    // the text as given).
    const PressureProgramme &programme() const { return m_programme; }
    qint64 programmeMs() const { return nowMs() - m_programmeStart; }
    ProgrammeState programmeAt(qint64 ms) const { return m_programme.stateAt(ms); }
    std::optional<double> pressureAt(qint64 ms) const { return programmeAt(ms).value; }
    // The seed of everything this gauge draws (noise, garbage, marks).
    quint64 seed() const { return m_seed; }

Q_SIGNALS:
    // The simulator hung up (fault) and is done.
    void hungUp();
    // One write to the line, exactly as it went out.
    void wrote(const QByteArray &bytes);
    // A new programme runs (its text), or a control line was refused (why).
    void programmeChanged(const QString &text);
    void controlRefused(const QString &line, const QString &why);

private:
    // Where a running block download stands.
    enum class Wait
    {
        None,    // no block download
        Sending, // the current frame is still going out
        Answer,  // the frame is out; the gauge waits for the host's answer
    };

    bool prepare(QString *error);
    void useLoopWriter();
    void handleLine(const QByteArray &line);
    void reply(const QByteArray &text);
    void sendMdata();
    void startDownload();
    void endDownload();
    qint64 endAddress() const;
    void sendFrame();
    void answered(bool ack);
    void onSent(bool counts, int sending);
    void onAckTimeout();
    quint64 draw(quint64 below) { return m_rng() % below; }
    QByteArray noise(int count, const QByteArray &next);
    void hangUp();
    void log(const QByteArray &bytes);
    bool startProgramme(QString *error);
    void onControlLine(const QByteArray &line);
    qint64 nowMs() const { return m_opt.clock ? m_opt.clock() : m_clock.elapsed(); }
    double drawNoise(double amplitude);
    QByteArray pressureReading();
    QByteArray signalReading();

    SimOptions m_opt;
    SimLine m_line;
    // The pseudo-terminal side (nothing on an in-process line).
    struct PtySide;
    std::unique_ptr<PtySide> m_ptySide;
    LoopbackTransport *m_loop = nullptr;
    QList<QMetaObject::Connection> m_loopLinks; // to the in-process line attached
    QByteArray m_input;
    QByteArray m_received;
    QFile m_log;

    QList<SimRecord> m_records;
    QByteArray m_blockData; // stored readings in block layout

    // The running block download.
    int m_frameIndex = -1; // current frame (0-based), -1 when none
    Wait m_wait = Wait::None;
    int m_sending = 0;          // id of the latest frame sending
    int m_downloadSendings = 0; // frame sendings of this download so far
    int m_unanswered = 0;       // resends in a row the host left unanswered
    QTimer m_ackTimer;
    int m_framesSent = 0;

    // One-shot line faults fire once per run.
    QSet<int> m_framesEverSent; // 1-based data frames sent at least once
    bool m_ackLost = false;
    bool m_mdataByteDropped = false;

    int m_unitsSent = 0;
    int m_linesAnswered = 0;  // command lines answered (for silentAfter)
    int m_replyDelayDue = 0;  // the quiet time before the next reply
    bool m_hangingUp = false; // nothing more goes out once the hang-up is due
    quint64 m_seed = 0;
    std::mt19937_64 m_rng;
    // The last frame sendings, for the noise to repeat pieces of.
    struct Sending
    {
        int index; // the frame's place in the data, 0-based
        QByteArray bytes;
    };
    QList<Sending> m_earlier;

    // The pressure programme, its start on the clock, and its noise: a
    // stream of its own from the seed, so that line faults drawn meanwhile
    // do not change it.
    QElapsedTimer m_clock;
    PressureProgramme m_programme;
    qint64 m_programmeStart = 0;
    std::mt19937_64 m_noiseRng;
    std::unique_ptr<ControlPipe> m_control;
};

} // namespace yltx::sim
