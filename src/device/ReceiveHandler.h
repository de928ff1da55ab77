#pragma once
// The receive path from the port to whole replies, echoes, MDATA records and download frames.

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
// The running block download, as the receive path asks it. Header fields
// are widened to 64 bits as read (signed 32-bit on the wire).
struct FrameSink
{
    // Whether a frame with this header can be one of the download's frames
    // (a question only: nothing changes).
    std::function<bool(qint64 start, qint64 end)> fits;
    // A frame whose header fits and whose checksum holds, with its 188
    // payload bytes.
    std::function<FrameVerdict(qint64 start, qint64 end, QByteArrayView payload)> take;
};

// What went through the receive path since the port was opened.
struct LinkCounters
{
    qint64 bytesIn = 0;
    qint64 bytesOut = 0;
    qint64 writeFailures = 0;   // lines that could not be written
    qint64 framesStored = 0;    // frames that extended a download
    qint64 framesDuplicate = 0; // frames already held: not stored again (acknowledged after a quiet line)
    qint64 framesRefused = 0;   // refusals sent (damaged, cut short, or refused by the download)
    qint64 noiseBytes = 0;      // bytes dropped in block mode that were no frame
    qint64 mdataReplies = 0;    // MDATA records handed on
    qint64 mdataDamaged = 0;    // MDATA replies dropped for a lost or extra byte
    qint64 partialFrames = 0;   // frames cut short, refused after a quiet line
    qint64 echoLines = 0;       // lines of our own requests that came back (an echoing port or adapter)
};

// The receive path: bytes from the port go in as they come, whole units come
// out. Event-driven: it never waits.
//
// Text: handled once the line has been quiet for kQuietMs, but for a
// reading's reply ("1:F:MRMD:value:unit:", "1:F:MRMDD:value:kind:") that
// stands whole at the head of what came: that one is handled at once, so
// that the reading schedule, which asks up to ten times a second, has its
// answer without waiting out the quiet time. MDATA replies of
// a signal-capable gauge are taken out by their fixed layout (closing ':'
// included) as soon as they are complete. An MDATA reply the line has begun
// but not finished when it goes quiet (a Bluetooth or USB link that stops
// for a moment inside a record) is held, not handled as text: the bytes that
// come next finish it, unless they begin a reply of their own or nothing
// comes for kHeldReplyMs, and then it counts as damaged (mdataDamaged), never
// as nothing.
//
// Block mode (a frame sink is set and the gauge is not signal-capable): a
// frame is 200 bytes whose header fits the running download (the sink's
// fits) and whose checksum holds; nothing else marks one, and bytes 0, 5 and
// 10 are never looked at. Whatever is no frame is line noise: dropped, never
// answered (the gauge would take an answer for the frame it is sending). The
// search slides over the pending bytes one at a time to the next header that
// fits, so noise may hold any byte, pieces of frames included.
//   - Before the download's first frame is stored a fitting header means
//     little (any 0 <= start <= end fits: random bytes fit one time in four,
//     an empty record area is zeros), so nothing is taken while bytes keep
//     coming. A gauge waits for the answer to every frame it sends, so once
//     the line is quiet its first frame is the last 200 bytes: taken if
//     their header fits and their checksum holds, everything before them is
//     noise. Otherwise, if the bytes held a header that fits, the frame was
//     damaged or cut short and is refused (the gauge sends it again), else
//     they were noise. This costs one quiet time per download.
//   - From then on a header fits only with the download's end address and
//     the next address expected or the start of a frame held (8 bytes must
//     match), and a frame is answered the moment its bytes are there. The
//     8-bit checksum alone would let through, one time in 256, a window that
//     begins with a piece of a frame (a frame cut short, or a piece the line
//     repeats) and runs into the frame sent after it. So:
//       * another fitting header inside the window makes the window a piece:
//         noise, whatever its checksum; the search goes on from that header;
//       * a header that begins in the window's last 9 bytes is not all there
//         yet; if what has come of it repeats the window's own header, the
//         window waits for the next bytes (or the quiet line). A real frame's
//         last bytes repeat its header so one time in 256, and wait then.
//     Then a window whose checksum holds is handed to the sink and answered
//     as the sink decides (a frame already held that comes again in the same
//     burst is not answered: the gauge sent it twice and waits for one
//     answer). One whose checksum fails is refused once the headers that may
//     begin in its last bytes are whole, or the line is quiet (the gauge
//     waits for its answer).
//   - A frame cut short (a byte lost) is refused once the line is quiet, when
//     what is pending begins with a header that fits.
// The checksum is all there is, so bytes that make a fitting header and a
// good checksum by chance pass: before the first frame, 200 bytes or more of
// noise that end a burst, or noise that runs into a first frame cut short
// (about one time in a thousand; a gauge's first frame comes alone); after it, a frame with one
// byte lost followed at once by its resend and read apart right after the
// resend's first byte (a gauge waits after a frame cut short), or the line
// repeating the beginning of the next frame followed by anything but it.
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
    // How long an MDATA reply cut by a quiet line waits for its rest.
    static constexpr int kHeldReplyMs = 2000;

    explicit ReceiveHandler(QObject *parent = nullptr);

    // The gauge as its replies told it; written here alone, by the replies
    // fed in and by the two facts no reply carries below.
    const DeviceState &state() const { return m_state; }
    // Forgets the model code, so that an identify's answer is never taken
    // from an earlier one.
    void forgetModelCode() { m_state.modelCode.clear(); }
    // Whether the gauge is signal-capable (decided from its model code when
    // a connection is made).
    void setSignalModel(bool signal) { m_state.signalModel = signal; }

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
    // The rest of a held MDATA reply did not come: it counts as damaged.
    // Called by the internal timer; tests call it directly.
    void abandonHeldReply();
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
    bool processFirstFrame(bool quietLine);
    bool headerFitsAt(qsizetype at) const;
    qsizetype nextFit(qsizetype from, qsizetype to) const;
    bool tailMayRepeatHeader() const;
    void takeFrame();
    void answerFrame(const QByteArray &frame);
    void refuse();
    void dropNoise(qsizetype count);
    // A reading's reply whole at the head of what is pending: handled now.
    void takeWholeReading();
    void extractMdata(bool quietLine);
    struct HeldPart
    {
        qsizetype from = 0;    // where the held bytes begin
        bool alsoText = false; // they may end a text reply as well
    };
    HeldPart heldMdataPart() const;
    void dropHeldReply();
    bool handleReply(const QStringList &fields);
    bool isEcho(const QString &line, const QStringList &fields) const;

    DeviceState m_state;
    FrameSink m_sink;
    LinkCounters m_counters;
    // Bytes of a damaged MDATA reply are dropped up to the next reply.
    bool m_skipToMdata = false;
    // The sink stored a frame: fitting headers are strong from now on.
    bool m_frameStored = false;
    // Before the first frame: bytes let go as noise held a header that fits.
    bool m_headerSeen = false;
    // The line has been quiet since the last frame was handled: a frame
    // already held that comes now was sent again for a missed answer.
    bool m_quietSinceFrame = true;
    QElapsedTimer m_sinceBytes;
    QByteArray m_pending;
    QTimer m_quietTimer;
    // An MDATA reply cut by a quiet line is pending, waiting for its rest.
    bool m_heldReply = false;
    QTimer m_heldTimer;
    QStringList m_replyFields;
    QStringList m_sentLines; // the last lines written, without their line ends
};

} // namespace yltx
