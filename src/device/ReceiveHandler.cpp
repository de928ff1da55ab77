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
}

bool ReceiveHandler::blockModeActive() const
{
    return m_blockMode && m_blockMode() && !m_state.signal_model;
}

void ReceiveHandler::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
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
    process(true);
}

void ReceiveHandler::reset()
{
    m_quietTimer.stop();
    m_pending.clear();
}

void ReceiveHandler::process(bool quietLine)
{
    if (blockModeActive()) {
        while (m_pending.size() >= kFrameSize) {
            const QByteArray frame = m_pending.left(kFrameSize);
            m_pending.remove(0, kFrameSize);
            handleFrame(frame);
            if (!blockModeActive())
                break; // the download ended inside the answer; the rest is text
        }
        if (blockModeActive()) {
            if (quietLine && !m_pending.isEmpty()) {
                // A frame cut short: refuse it, so that the gauge sends it again.
                const QByteArray partial = m_pending;
                m_pending.clear();
                handleFrame(partial);
            }
            return;
        }
    }
    if (m_state.signal_model)
        extractMdata();
    if (quietLine || m_pending.size() > kPendingCap) {
        const QByteArray chunk = m_pending;
        m_pending.clear();
        handleText(chunk);
    }
}

void ReceiveHandler::extractMdata()
{
    for (;;) {
        const qsizetype at = m_pending.indexOf(kMdataPrefix);
        if (at < 0)
            return;
        const qsizetype end = at + kMdataPrefix.size() + kMdataRecordSize;
        if (m_pending.size() < end)
            return;
        // Whatever precedes the reply is complete: a following reply started.
        const QByteArray before = m_pending.left(at);
        const QByteArray record = m_pending.mid(at + kMdataPrefix.size(), kMdataRecordSize);
        m_pending.remove(0, end);
        if (!before.isEmpty())
            handleText(before);
        Q_EMIT mdataReceived(record);
    }
}

void ReceiveHandler::handleFrame(const QByteArray &frame)
{
    // Line noise alone (nothing but line ends, spaces, control bytes) is no frame.
    if (stripControl(QString::fromLatin1(frame)).size() < 2)
        return;
    if (frame.size() != kFrameSize || !blockChecksumOk(frame)) {
        // The gauge sends a refused frame again from its start: whatever came
        // after the refused bytes would put that copy out of step.
        m_pending.clear();
        Q_EMIT sendRequested(kBlockRefusal);
        Q_EMIT frameAnswered(false);
        return;
    }
    m_state.block_start = HexBytesToInt(kFrameStartAt, 4, frame);
    m_state.block_end = HexBytesToInt(kFrameEndAt, 4, frame);
    if (m_state.dl_len >= 0 && qsizetype(m_state.dl_len) + kFramePayload <= m_state.dl_buf.size()) {
        std::memcpy(m_state.dl_buf.data() + m_state.dl_len, frame.constData() + kFramePayloadAt, kFramePayload);
        m_state.dl_len += kFramePayload;
    } else {
        // Acknowledged so that the gauge goes on to its end, but not stored.
        m_state.dl_overflow = true;
    }
    Q_EMIT sendRequested(kBlockAck);
    Q_EMIT frameAnswered(true);
}

void ReceiveHandler::handleText(const QByteArray &chunk)
{
    const QString text = stripControl(QString::fromLatin1(chunk));
    if (text.size() < 2)
        return;
    QStringList lines;
    SplitReplies(text, kReplySeparator, lines);
    for (const QString &line : std::as_const(lines)) {
        if (!line.contains(u':'))
            continue;
        SplitText(line, kFieldSeparator, reply_fields);
        if (!handleReply(reply_fields))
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
        m_state.model_code = f.at(3);
    } else if (name == QLatin1String("MRMD")) {
        if (f.size() < 5)
            return false;
        if (!stripControl(f.at(4)).isEmpty())
            m_state.cur_value = f.at(3);
    } else if (name == QLatin1String("ORAN")) {
        if (f.size() < 5)
            return false;
        Q_EMIT rangeTitleChanged(rangeTitle(f.at(3), f.at(4)));
        const RangeResult r = computeRange(f.at(3), f.at(4));
        if (r.lowOk)
            m_state.range_low = r.info.low;
        if (!r.highOk)
            return false;
        m_state.range_high = r.info.high;
        m_state.range_scale = r.info.scale;
        m_state.value_format = r.info.format;
        Q_EMIT rangeReceived(f.at(3), f.at(4));
    } else if (name == QLatin1String("MRMDD")) {
        if (f.size() < 4)
            return false;
        m_state.sig_value = f.at(3);
        if (f.size() < 5)
            return false;
        const QString &kind = f.at(4);
        m_state.sig_unit = kind == QLatin1String("3")   ? QStringLiteral("mA")
                           : kind == QLatin1String("2") ? QStringLiteral("V")
                                                        : QStringLiteral("0通1断");
    } else if (name == QLatin1String("BATER")) {
        if (f.size() < 4)
            return false;
        m_state.battery = f.at(3);
    }
    // MDATA replies are taken by their layout before the text is cut; any
    // other name is not ours.
    return true;
}

} // namespace yltx
