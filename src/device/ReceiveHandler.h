#pragma once

#include "device/DeviceState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace yltx {

// What became of a download frame handed to the frame sink: held now (or
// already), so acknowledged; or refused, so that the gauge sends it again.
enum class FrameVerdict
{
    Stored,
    AlreadyHeld,
    Refused
};
// Takes the frames of a running block download: header fields widened to 64
// bits as read (signed 32-bit on the wire) and the 188 payload bytes.
using FrameSink = std::function<FrameVerdict(qint64 start, qint64 end, QByteArrayView payload)>;

// What went through the receive path since the port was opened.
struct LinkCounters
{
    qint64 bytesIn = 0;
    qint64 bytesOut = 0;
    qint64 writeFailures = 0;   // lines that could not be written
    qint64 framesStored = 0;    // frames that extended a download
    qint64 framesDuplicate = 0; // frames already held: not stored again (acknowledged after a quiet line)
    qint64 framesRefused = 0;   // refusals sent (damaged, cut short, out of place)
    qint64 noiseBytes = 0;      // bytes dropped in block mode that were no frame
    qint64 mdataReplies = 0;    // MDATA records handed on
    qint64 mdataDamaged = 0;    // MDATA replies dropped for a lost or extra byte
    qint64 partialFrames = 0;   // frames cut short, refused after a quiet line
    qint64 echoLines = 0;       // lines of our own requests that came back (an echoing port or adapter)
};

// The receive path: bytes from the port go in as they come, whole units come
// out. In block mode (a frame sink is set and the gauge is not
// signal-capable) the stream is searched for frame starts (0x02 with ':' 5
// and 10 bytes on); bytes that are no frame are dropped, not answered. A
// frame is checked and handed to the sink the moment its 200 bytes are
// there, and answered as the sink decides; a damaged frame is refused, and
// so is a frame cut short once the line has been quiet for kQuietMs.
// Otherwise text is handled once the line has been quiet for kQuietMs; MDATA
// replies of a signal-capable gauge are taken out by their fixed layout
// (closing ':' included) as soon as they are complete, before the text is cut
// into lines. Event-driven: it never waits.
//
// A reply is told by its content: a line whose second field is F. A line
// that is one of our own requests (its second field R or W, or byte for byte
// a line sent lately: an echoing port, a half-duplex adapter, a modem) is an
// echo, reported as such and never taken as a reply.
class ReceiveHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr int kQuietMs = 95;
    // Text that never goes quiet is handled in pieces of at most this size.
    static constexpr int kPendingCap = 4096;

    explicit ReceiveHandler(QObject *parent = nullptr);

    DeviceState &state() { return m_state; }
    const DeviceState &state() const { return m_state; }

    // A block download runs while a sink is set: frames go to it.
    void setFrameSink(FrameSink sink);
    void clearFrameSink();
    bool blockModeActive() const;

    const LinkCounters &counters() const { return m_counters; }
    void resetCounters() { m_counters = {}; }
    void countWritten(qint64 n) { m_counters.bytesOut += n; }
    void countWriteFailure() { ++m_counters.writeFailures; }

    // Bytes as they arrive from the port.
    void feed(const QByteArray &bytes);
    // The line has been quiet for kQuietMs: handle or refuse what is pending.
    // Called by the internal timer; tests and the fuzzer call it directly.
    void quiet();
    // Drops whatever is pending (a new port, a closed port).
    void reset();
    qsizetype pendingSize() const { return m_pending.size(); }

    // The text rules, one receive chunk at a time (public for tests): the
    // chunk is cut at line ends (CR, LF) and at ":1:F" into lines.
    void handleText(const QByteArray &chunk);

    // A line the host wrote (DeviceLink tells every one): its echo is known
    // byte for byte. The last kSentKept lines are kept.
    static constexpr int kSentKept = 8;
    void noteSent(const QByteArray &line);

Q_SIGNALS:
    // A line the host must send now (block acknowledgement or refusal).
    void sendRequested(const QByteArray &line);
    // A range reply set the window title to title.
    void rangeTitleChanged(const QString &title);
    // A range reply arrived with these fields as received.
    void rangeReceived(const QString &low, const QString &high);
    // One 17-byte record of a signal-capable gauge's MDATA reply.
    void mdataReceived(const QByteArray &record);
    // A download frame was answered (true: acknowledged).
    void frameAnswered(bool acknowledged);
    // An MDATA reply was dropped: its closing ':' was not where it belongs.
    void mdataDamaged();
    // A reply was taken: one that changed the device state (OTYPE, MRMD with
    // its unit field, ORAN, MRMDD, BATER), or a reply of a name that carries
    // no state (a settings line's acknowledgement, "1:F:POWER:OK:"). A
    // request waiting for this name has its answer. Never for an echo, a
    // reply the rules cannot read, or a pressure reply without its unit.
    void replied(const QString &name);
    // A line of our own came back (without its line end).
    void echoed(const QString &line);

private:
    void process(bool quietLine);
    void processFrames(bool quietLine);
    void answerFrame(const QByteArray &frame);
    void refuse();
    void dropNoise(qsizetype count);
    void extractMdata(bool quietLine);
    bool handleReply(const QStringList &fields);
    bool isEcho(const QString &line, const QStringList &fields) const;

    DeviceState m_state;
    FrameSink m_sink;
    LinkCounters m_counters;
    // Bytes of a damaged MDATA reply are dropped up to the next reply.
    bool m_skipToMdata = false;
    // The line has been quiet since the last frame was handled: a frame
    // already held that comes now was sent again for a missed answer.
    bool m_quietSinceFrame = true;
    QElapsedTimer m_sinceBytes;
    QByteArray m_pending;
    QTimer m_quietTimer;
    QStringList reply_fields;
    QStringList m_sentLines; // the last lines written, without their line ends
};

} // namespace yltx
