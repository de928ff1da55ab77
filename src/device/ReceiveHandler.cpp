// The receive path: replies, echoes and download frames told apart in the bytes from the port (see ReceiveHandler.h).
#include "device/ReceiveHandler.h"

#include "device/Protocol.h"

#include <cstring>

namespace yltx {

using namespace protocol;

ReceiveHandler::ReceiveHandler(QObject *parent) : QObject(parent)
{
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setTimerType(Qt::PreciseTimer);
    m_quietTimer.setInterval(kQuietMs);
    connect(&m_quietTimer, &QTimer::timeout, this, &ReceiveHandler::quiet);
    m_heldTimer.setSingleShot(true);
    m_heldTimer.setInterval(kHeldReplyMs);
    connect(&m_heldTimer, &QTimer::timeout, this, &ReceiveHandler::abandonHeldReply);
}

namespace {

// A little-endian int32 at at, widened.
qint64 le32(const QByteArray &b, qsizetype at)
{
    quint32 v = 0;
    for (int k = 0; k < 4; ++k)
        v |= quint32(quint8(b.at(at + k))) << (8 * k);
    return qint32(v);
}

// The checksum of the 200 bytes from at holds.
bool windowOk(const QByteArray &b, qsizetype at)
{
    unsigned sum = 0;
    for (qsizetype i = at; i < at + kFrameSize - 1; ++i)
        sum += quint8(b.at(i));
    return quint8(sum) == quint8(b.at(at + kFrameSize - 1));
}

// The offsets of a header's address bytes (start, then end); the bytes
// between them are not read.
constexpr int kAddressBytes[] = {kFrameStartAt, kFrameStartAt + 1, kFrameStartAt + 2, kFrameStartAt + 3,
                                 kFrameEndAt,   kFrameEndAt + 1,   kFrameEndAt + 2,   kFrameEndAt + 3};

} // namespace

void ReceiveHandler::setFrameSink(FrameSink sink)
{
    m_sink = std::move(sink);
    m_frameStored = false;
    m_headerSeen = false;
}

void ReceiveHandler::clearFrameSink()
{
    m_sink = {};
    m_frameStored = false;
    m_headerSeen = false;
}

bool ReceiveHandler::blockModeActive() const
{
    return m_sink.fits && m_sink.take && !m_state.signalModel;
}

void ReceiveHandler::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_counters.bytesIn += bytes.size();
    // A pause of the quiet time between bytes is a quiet line, whether or
    // not anything was pending to be handled when it began.
    if (m_sinceBytes.isValid() && m_sinceBytes.elapsed() >= kQuietMs)
        m_quietSinceFrame = true;
    m_sinceBytes.start();
    if (m_heldReply) {
        m_heldTimer.stop();
        m_heldReply = false;
        // Bytes that begin a reply of their own ("1:F:", as much of it as
        // came) do not finish the held one: the gauge gave up on it (or its
        // rest was lost) and went on.
        static const QByteArray kReplyStart = QByteArrayLiteral("1:F:");
        if (bytes.startsWith(kReplyStart.left(std::min<qsizetype>(bytes.size(), kReplyStart.size()))))
            dropHeldReply();
    }
    m_pending.append(bytes);
    process(false);
    if (m_pending.isEmpty())
        m_quietTimer.stop();
    else
        m_quietTimer.start();
}

void ReceiveHandler::quiet()
{
    m_quietTimer.stop();
    m_quietSinceFrame = true;
    process(true);
    // Everything pending is handled now, frames that waited for this quiet
    // line included: whatever comes next comes after it.
    m_quietSinceFrame = true;
}

void ReceiveHandler::reset()
{
    m_quietTimer.stop();
    m_heldTimer.stop();
    m_heldReply = false;
    m_pending.clear();
    m_skipToMdata = false;
    m_quietSinceFrame = true;
    m_headerSeen = false;
}

void ReceiveHandler::process(bool quietLine)
{
    if (blockModeActive()) {
        processFrames(quietLine);
        if (blockModeActive())
            return;
        // The download ended inside an answer: what follows is text.
    }
    if (m_state.signalModel)
        extractMdata(quietLine);
    if (!quietLine)
        takeWholeReading();
    if (quietLine || m_pending.size() > kPendingCap) {
        // An MDATA reply begun but not finished stays pending for its rest.
        // Bytes that may only begin its prefix ("1:F:MD") may as well end a
        // text reply: they are handled as text and kept all the same.
        const HeldPart held = m_state.signalModel && quietLine ? heldMdataPart() : HeldPart{m_pending.size(), false};
        const QByteArray chunk = m_pending.left(held.alsoText ? m_pending.size() : held.from);
        m_pending.remove(0, held.from);
        if (!m_pending.isEmpty()) {
            m_heldReply = true;
            m_heldTimer.start();
        }
        if (m_skipToMdata)
            m_skipToMdata = false; // the rest of a damaged reply: no text of ours
        else
            handleText(chunk);
    }
}

void ReceiveHandler::takeWholeReading()
{
    static const QByteArray kPressure = QByteArrayLiteral("1:F:MRMD:");
    static const QByteArray kSignal = QByteArrayLiteral("1:F:MRMDD:");
    // The reply's fields end with the fifth ':' (1, F, the name, the value
    // and the unit or signal kind each end with one).
    constexpr int kColons = 5;
    qsizetype start = 0;
    while (start < m_pending.size() && quint8(m_pending.at(start)) <= 0x20)
        ++start;
    const QByteArrayView head = QByteArrayView(m_pending).sliced(start);
    if (!head.startsWith(kPressure) && !head.startsWith(kSignal))
        return;
    int colons = 0;
    for (qsizetype i = start; i < m_pending.size(); ++i) {
        const auto c = quint8(m_pending.at(i));
        if (c < 0x20 || c >= 0x7F)
            return; // not a reading's text: the quiet line decides
        if (c == ':' && ++colons == kColons) {
            const QByteArray reply = m_pending.left(i + 1);
            m_pending.remove(0, i + 1);
            handleText(reply);
            return;
        }
    }
}

void ReceiveHandler::dropNoise(qsizetype count)
{
    m_counters.noiseBytes += count;
    m_pending.remove(0, count);
}

bool ReceiveHandler::headerFitsAt(qsizetype at) const
{
    return at + kFrameHeaderSize <= m_pending.size() &&
           m_sink.fits(le32(m_pending, at + kFrameStartAt), le32(m_pending, at + kFrameEndAt));
}

// The first position in [from, to) where a whole header that fits begins, or -1.
qsizetype ReceiveHandler::nextFit(qsizetype from, qsizetype to) const
{
    to = std::min(to, m_pending.size() - kFrameHeaderSize + 1);
    for (qsizetype at = from; at < to; ++at) {
        if (headerFitsAt(at))
            return at;
    }
    return -1;
}

// The window at 0 is whole, but a header beginning in its last bytes is not:
// does what is there of one repeat the window's own header (a piece of the
// frame, then the frame)? A header at the window's last byte is left out: the
// payload would be the piece's own bytes either way.
bool ReceiveHandler::tailMayRepeatHeader() const
{
    for (qsizetype q = kFrameSize - kFrameHeaderSize + 1; q < kFrameSize - 1; ++q) {
        if (q + kFrameHeaderSize <= m_pending.size())
            continue; // whole: nextFit has looked at it
        bool same = true;
        for (int o : kAddressBytes) {
            if (q + o < m_pending.size() && m_pending.at(q + o) != m_pending.at(o)) {
                same = false;
                break;
            }
        }
        if (same)
            return true;
    }
    return false;
}

void ReceiveHandler::takeFrame()
{
    const QByteArray frame = m_pending.left(kFrameSize);
    m_pending.remove(0, kFrameSize);
    answerFrame(frame);
}

// Before the first frame is stored: nothing is taken until the line is quiet,
// and then only the last 200 bytes. True when a frame was handled.
bool ReceiveHandler::processFirstFrame(bool quietLine)
{
    if (m_pending.size() > kFrameSize) {
        // Only the last 200 bytes can still be the first frame.
        const qsizetype drop = m_pending.size() - kFrameSize;
        for (qsizetype at = 0; at < drop && !m_headerSeen; ++at)
            m_headerSeen = headerFitsAt(at);
        dropNoise(drop);
    }
    if (!quietLine)
        return false;
    const bool whole = m_pending.size() == kFrameSize && headerFitsAt(0);
    if (whole && windowOk(m_pending, 0)) {
        m_headerSeen = false;
        takeFrame();
        return true;
    }
    const bool frameBegan = m_headerSeen || nextFit(0, m_pending.size()) >= 0;
    m_headerSeen = false;
    if (whole) {
        refuse(); // damaged: the gauge sends it again
    } else if (frameBegan) {
        // A frame that began and stopped short (a byte lost on the line):
        // refused, so that the gauge sends it again whole.
        ++m_counters.partialFrames;
        refuse();
    } else {
        m_counters.noiseBytes += m_pending.size();
    }
    m_pending.clear();
    return false;
}

void ReceiveHandler::processFrames(bool quietLine)
{
    while (blockModeActive() && !m_pending.isEmpty()) {
        if (!m_frameStored) {
            if (!processFirstFrame(quietLine))
                return;
            continue;
        }
        qsizetype at = nextFit(0, m_pending.size());
        if (at < 0) {
            // No frame begins here: line noise, or the rest of a frame that
            // was already answered. Dropped, never refused. The last bytes
            // may begin a header still to come.
            const qsizetype keep = quietLine ? 0 : std::min<qsizetype>(m_pending.size(), kFrameHeaderSize - 1);
            dropNoise(m_pending.size() - keep);
            return;
        }
        // Another fitting header inside the 200 bytes: what came first was a
        // piece (cut short and sent again, or repeated by the line).
        for (qsizetype next = nextFit(at + 1, at + kFrameSize); next >= 0; next = nextFit(at + 1, at + kFrameSize))
            at = next;
        dropNoise(at);
        if (m_pending.size() < kFrameSize) {
            if (quietLine) {
                // A frame that began and stopped short: refused, so that the
                // gauge sends it again whole.
                ++m_counters.partialFrames;
                refuse();
                m_pending.clear();
            }
            return;
        }
        if (windowOk(m_pending, 0)) {
            if (!quietLine && tailMayRepeatHeader())
                return;
            takeFrame();
            continue;
        }
        // A damaged frame, unless a header begins in its last bytes: wait
        // until those headers are whole (or the line is quiet: the gauge
        // waits for its answer), then refuse it so that the gauge sends it
        // again.
        if (!quietLine && m_pending.size() < kFrameSize + kFrameHeaderSize - 1)
            return;
        m_pending.remove(0, kFrameSize);
        refuse();
    }
}

void ReceiveHandler::refuse()
{
    ++m_counters.framesRefused;
    Q_EMIT sendRequested(kBlockRefusal);
    Q_EMIT frameAnswered(false);
}

void ReceiveHandler::answerFrame(const QByteArray &frame)
{
    const bool quietBefore = m_quietSinceFrame;
    m_quietSinceFrame = false;
    const qint64 start = le32(frame, kFrameStartAt);
    const qint64 end = le32(frame, kFrameEndAt);
    const FrameVerdict verdict =
        m_sink.take(start, end, QByteArrayView(frame.constData() + kFramePayloadAt, kFramePayload));
    switch (verdict) {
    case FrameVerdict::Stored:
        ++m_counters.framesStored;
        m_frameStored = true;
        break;
    case FrameVerdict::AlreadyHeld:
        ++m_counters.framesDuplicate;
        if (!quietBefore) {
            // The same frame again in the same burst: the gauge sent it twice
            // and waits for one answer. A second acknowledgement would be
            // taken for the next frame, the gauge would run one frame ahead,
            // and a later refusal would then have it resend the wrong frame.
            return;
        }
        break; // sent again after a quiet line: the gauge missed the answer
    case FrameVerdict::Refused:
        refuse();
        return;
    }
    Q_EMIT sendRequested(kBlockAck);
    Q_EMIT frameAnswered(true);
}

void ReceiveHandler::extractMdata(bool quietLine)
{
    for (;;) {
        const qsizetype at = m_pending.indexOf(kMdataPrefix);
        if (at < 0) {
            if (m_skipToMdata && !m_pending.isEmpty()) {
                // Keep only what could be the start of the next prefix.
                const qsizetype keep = std::min<qsizetype>(m_pending.size(), kMdataPrefix.size() - 1);
                m_pending.remove(0, m_pending.size() - keep);
            }
            return;
        }
        // The reply is the prefix, 17 record bytes and the ':' before the next one.
        const qsizetype recordAt = at + kMdataPrefix.size();
        const qsizetype closeAt = recordAt + kMdataRecordSize;
        if (m_pending.size() < closeAt)
            return;
        // Its closing ':' is still to come; only the end marker, the one
        // record a lost byte cannot turn into a wrong reading, may end the
        // line without it.
        if (m_pending.size() == closeAt && !(quietLine && isMdataEndMarker(m_pending.mid(recordAt, kMdataRecordSize))))
            return;
        const QByteArray before = m_pending.left(at);
        // The line may end without the closing ':' only after the end marker,
        // the one record a lost byte cannot turn into a wrong reading.
        const bool closed = m_pending.size() > closeAt ? m_pending.at(closeAt) == ':'
                                                       : isMdataEndMarker(m_pending.mid(recordAt, kMdataRecordSize));
        if (!closed) {
            // A byte lost or added inside this reply: the record cannot be
            // trusted and the next reply starts somewhere inside it.
            m_pending.remove(0, recordAt);
            if (!before.isEmpty() && !m_skipToMdata)
                handleText(before);
            m_skipToMdata = true;
            ++m_counters.mdataDamaged;
            Q_EMIT mdataDamaged();
            continue;
        }
        const QByteArray record = m_pending.mid(recordAt, kMdataRecordSize);
        m_pending.remove(0, std::min<qsizetype>(closeAt + 1, m_pending.size()));
        if (!before.isEmpty() && !m_skipToMdata)
            handleText(before);
        m_skipToMdata = false;
        ++m_counters.mdataReplies;
        Q_EMIT mdataReceived(record);
    }
}

// Where the MDATA reply that is still coming begins: a whole prefix left by
// extractMdata (its record is not all there), or the beginning of a prefix
// at the very end; the size of what is pending when there is none.
ReceiveHandler::HeldPart ReceiveHandler::heldMdataPart() const
{
    const qsizetype at = m_pending.indexOf(kMdataPrefix);
    if (at >= 0)
        return {at, false};
    for (qsizetype len = std::min<qsizetype>(m_pending.size(), kMdataPrefix.size() - 1); len >= 1; --len) {
        if (m_pending.endsWith(kMdataPrefix.left(len)))
            return {m_pending.size() - len, true};
    }
    return {m_pending.size(), false};
}

// The held reply will not be finished. A piece that held a reply's name
// counts as a damaged reply; a shorter one ("1:", "1:F:M") may have been
// the end of a text reply and is let go.
void ReceiveHandler::dropHeldReply()
{
    constexpr qsizetype kNamed = 6; // "1:F:MD"
    if (m_pending.size() >= kNamed && m_pending.startsWith(kMdataPrefix.left(kNamed))) {
        ++m_counters.mdataDamaged;
        Q_EMIT mdataDamaged();
    }
    m_pending.clear();
    m_skipToMdata = false;
}

void ReceiveHandler::abandonHeldReply()
{
    m_heldTimer.stop();
    if (!m_heldReply)
        return;
    m_heldReply = false;
    dropHeldReply();
}

void ReceiveHandler::noteSent(const QByteArray &line)
{
    QByteArray bare = line;
    while (!bare.isEmpty() && (bare.back() == '\n' || bare.back() == '\r'))
        bare.chop(1);
    const QString text = QString::fromLatin1(bare);
    m_sentLines.removeAll(text);
    m_sentLines.append(text);
    while (m_sentLines.size() > kSentKept)
        m_sentLines.removeFirst();
}

bool ReceiveHandler::isEcho(const QString &line, const QStringList &fields) const
{
    if (fields.size() >= 2 && (fields.at(1) == QLatin1String("R") || fields.at(1) == QLatin1String("W")))
        return true;
    // Our acknowledgement of a download frame looks like a reply: only its bytes tell.
    return m_sentLines.contains(line);
}

void ReceiveHandler::handleText(const QByteArray &chunk)
{
    const QString text = stripControl(QString::fromLatin1(chunk));
    if (text.size() < 2)
        return;
    // A line end ends a line as ":1:F" does, so that an echo of our request
    // and the gauge's answer in one chunk are two lines. (The binary MDATA
    // records, which may hold any byte, were taken out before.)
    QStringList lines;
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u'\r' && text.at(i) != u'\n')
            continue;
        if (i > from) {
            splitReplies(text.mid(from, i - from), kReplySeparator, pieces);
            lines += pieces;
        }
        from = i + 1;
    }
    for (const QString &line : std::as_const(lines)) {
        if (!line.contains(u':'))
            continue;
        splitText(line, kFieldSeparator, m_replyFields);
        if (isEcho(line, m_replyFields)) {
            ++m_counters.echoLines;
            Q_EMIT echoed(line);
            continue;
        }
        if (m_replyFields.size() < 2 || m_replyFields.at(1) != QLatin1String("F"))
            continue; // not a reply
        if (!handleReply(m_replyFields))
            return; // a reply the rules cannot read ends its chunk
    }
}

bool ReceiveHandler::handleReply(const QStringList &f)
{
    if (f.size() < 3)
        return false;
    const QString &name = f.at(2);
    if (name == QLatin1String("OTYPE")) {
        if (f.size() < 4)
            return false;
        m_state.modelCode = f.at(3);
    } else if (name == QLatin1String("MRMD")) {
        if (f.size() < 5)
            return false;
        const QString unit = stripControl(f.at(4));
        if (unit.isEmpty())
            return true; // no unit: not a reading
        m_state.pressureText = f.at(3);
        m_state.pressureUnit = unit;
    } else if (name == QLatin1String("ORAN")) {
        if (f.size() < 5)
            return false;
        Q_EMIT rangeTitleChanged(rangeTitle(f.at(3), f.at(4)));
        const RangeResult r = computeRange(f.at(3), f.at(4));
        if (r.lowOk)
            m_state.rangeLow = r.info.low;
        if (!r.highOk)
            return false;
        m_state.rangeHigh = r.info.high;
        m_state.rangeScale = r.info.scale;
        m_state.valueFormat = r.info.format;
        m_state.rangeLowText = stripControl(f.at(3));
        m_state.rangeHighText = stripControl(f.at(4));
        Q_EMIT rangeReceived(f.at(3), f.at(4));
    } else if (name == QLatin1String("MRMDD")) {
        if (f.size() < 4)
            return false;
        m_state.signalText = f.at(3);
        if (f.size() < 5)
            return false;
        const QString &kind = f.at(4);
        m_state.signalUnit = kind == QLatin1String("3")   ? QStringLiteral("mA")
                             : kind == QLatin1String("2") ? QStringLiteral("V")
                                                          : QStringLiteral("0通1断");
    } else if (name == QLatin1String("BATER")) {
        if (f.size() < 4)
            return false;
        m_state.battery = f.at(3);
    } else if (name == QLatin1String("MDATA")) {
        // A signal-capable gauge's records are taken by their layout before
        // the text is cut; an ordinary gauge's change nothing.
        return true;
    }
    // Any other name carries no state: a settings line's acknowledgement.
    Q_EMIT replied(name);
    return true;
}

} // namespace yltx
