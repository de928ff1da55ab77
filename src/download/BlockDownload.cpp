// Running a block download: frames in, one download stored (see
// BlockDownload.h).
#include "download/BlockDownload.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "download/RecordDecoders.h"
#include "download/SourceFromLink.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace yltx {

BlockDownload::BlockDownload(DeviceLink &link, Archive &archive, QObject *parent)
    : QObject(parent), m_link(link), m_archive(archive)
{
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &BlockDownload::tick);
    connect(&m_link, &DeviceLink::portLost, this, &BlockDownload::onPortLost);
}

BlockDownload::~BlockDownload()
{
    // A download that is dropped unfinished must not leave the receive path
    // taking every later reply as a block.
    leaveBlockMode();
}

void BlockDownload::leaveBlockMode()
{
    m_tick.stop();
    if (blockMode() || m_state == State::Storing)
        m_link.clearFrameSink();
}

bool BlockDownload::start()
{
    leaveBlockMode();
    // A fresh start: nothing left by an earlier or abandoned download counts.
    m_asm.reset();
    m_result = {};
    m_error.clear();
    m_failure = Failure::None;

    // Before the gauge is asked for anything: a download that cannot be
    // stored is told now, not after the whole transfer.
    QString why;
    if (!m_archive.checkWritable(&why)) {
        m_state = State::Failed;
        m_failure = Failure::NotWritable;
        m_error = why;
        return false;
    }
    // A reply still waiting for its quiet line (the range reply after a
    // connect) is text: handle it now, before block mode takes the line.
    m_link.handlePending();
    m_source = sourceFromLink(m_link, DownloadKind::Block);
    m_link.setFrameSink(
        {[this](qint64 start, qint64 end) { return m_asm.fits(start, end); },
         [this](qint64 start, qint64 end, QByteArrayView payload) { return takeFrame(start, end, payload); }});
    m_state = State::Waiting;
    if (!m_link.sendCommand(protocol::kDownload)) {
        leaveBlockMode();
        m_state = State::Failed;
        m_failure = Failure::PortLost;
        m_error = QCoreApplication::translate("yltx::BlockDownload", "下载请求无法发送");
        return false;
    }
    m_sinceStart.start();
    m_sinceBlock.start();
    m_tick.start(m_timings.tickMs);
    return true;
}

void BlockDownload::abandon()
{
    if (!blockMode())
        return;
    leaveBlockMode();
    m_state = State::Abandoned;
}

FrameVerdict BlockDownload::takeFrame(qint64 start, qint64 end, QByteArrayView payload)
{
    if (!blockMode())
        return FrameVerdict::AlreadyHeld; // a late copy once everything is in
    switch (m_asm.offer(start, end, payload)) {
    case BlockAssembler::Verdict::Stored:
        break;
    case BlockAssembler::Verdict::AlreadyHeld:
        return FrameVerdict::AlreadyHeld;
    case BlockAssembler::Verdict::Gap:
    case BlockAssembler::Verdict::BadHeader:
        return FrameVerdict::Refused;
    }
    m_sinceBlock.start();
    if (m_state == State::Waiting) {
        // The first block of this download tells how much the gauge holds.
        m_state = State::Running;
        m_sinceFirstBlock.start();
        Q_EMIT transferBegan(int(m_asm.firstAddress()), int(m_asm.endAddress()));
    }
    if (m_asm.complete()) {
        // Every byte is in: no waiting for late blocks. The rest runs after
        // this frame has been answered.
        m_state = State::Storing;
        m_tick.stop();
        QMetaObject::invokeMethod(this, &BlockDownload::endTransfer, Qt::QueuedConnection);
    }
    return FrameVerdict::Stored;
}

int BlockDownload::recordsReceived() const
{
    if (!m_asm.begun())
        return 0;
    // The run may reach past the data's end by the last frame's padding.
    return int(std::min(m_asm.covered(), m_asm.dataEnd()) / kBlockRecordSize);
}

qint64 BlockDownload::remainingMs() const
{
    if (!m_asm.begun() || !m_sinceFirstBlock.isValid())
        return -1;
    return estimateRemainingMs(std::min(m_asm.covered(), m_asm.dataEnd()), m_asm.dataEnd(),
                               m_sinceFirstBlock.elapsed());
}

qint64 BlockDownload::estimateRemainingMs(qint64 done, qint64 total, qint64 elapsedMs)
{
    if (done <= 0 || total <= 0 || elapsedMs < kMinPaceMs)
        return -1;
    if (done >= total)
        return 0;
    // The pace since the first block, kept for the rest (double: no overflow).
    return qint64(double(total - done) * double(elapsedMs) / double(done) + 0.5);
}

void BlockDownload::endTransfer()
{
    if (m_state != State::Storing)
        return;
    m_link.clearFrameSink();
    Q_EMIT progress(int(m_asm.endAddress()));
    Q_EMIT transferEnded();
    // Stored from the event loop, so that whoever shows the end of the
    // transfer (the wait overlay) can do so first.
    QMetaObject::invokeMethod(this, &BlockDownload::store, Qt::QueuedConnection);
}

void BlockDownload::onPortLost()
{
    if (blockMode())
        fail(Failure::PortLost);
    // While storing, every block is in: what arrived is stored.
}

void BlockDownload::tick()
{
    if (m_state == State::Waiting) {
        if (m_sinceStart.elapsed() >= m_timings.firstBlockMs)
            fail(Failure::NoData);
        return;
    }
    if (m_state != State::Running)
        return;
    if (m_sinceBlock.elapsed() >= m_timings.stallMs) {
        fail(Failure::Stalled);
        return;
    }
    Q_EMIT progress(int(std::min(m_asm.firstAddress() + m_asm.covered(), m_asm.endAddress())));
}

void BlockDownload::fail(Failure f)
{
    leaveBlockMode();
    m_state = State::Failed;
    m_failure = f;
    Q_EMIT failed(f);
}

void BlockDownload::store()
{
    if (m_state != State::Storing)
        return;
    const qint64 dataEnd = m_asm.dataEnd();
    const BlockDecodeResult decoded = decodeBlockRecords(m_asm.buffer(), m_asm.bufferLength(), dataEnd);
    BlockDownloadResult r;
    r.examined = decoded.examined;
    r.beyondEnd = decoded.beyondEnd;
    r.empty = decoded.empty;
    r.invalidTime = decoded.invalidTime;
    r.duplicates = m_asm.counts().alreadyHeld;
    r.refusedFrames = m_asm.counts().gaps + m_asm.counts().badHeaders;
    r.leftOutRecords = decoded.leftOut;
    if (m_asm.overflowed()) {
        // Records of the stored data that did not fit whole into the buffer.
        const qint64 inData = (dataEnd + kBlockRecordSize - 1) / kBlockRecordSize;
        const qint64 kept = std::min<qint64>(m_asm.bufferLength() / kBlockRecordSize, inData);
        r.leftOut = int(std::max<qint64>(0, inData - kept));
        if (r.leftOut > 0)
            r.leftOutRecords.append({int(kept) + 1, int(inData), LeftOutRecord::Why::PastBuffer, QString()});
    }
    QString error;
    const QDateTime now = QDateTime::currentDateTime();
    DownloadSource source = m_source;
    source.ended = now;
    QList<RefusedReading> refusedRows;
    r.id = m_archive.addDownloadWithReadings(now, decoded.readings, &r.refused, &error, source, m_notes, &refusedRows);
    for (const RefusedReading &x : refusedRows)
        r.leftOutRecords.append(
            {decoded.recordOf.value(x.index), decoded.recordOf.value(x.index), LeftOutRecord::Why::Refused, x.reason});
    std::sort(r.leftOutRecords.begin(), r.leftOutRecords.end(),
              [](const LeftOutRecord &a, const LeftOutRecord &b) { return a.first < b.first; });
    if (r.id == 0) {
        m_error = error;
        m_state = State::Failed;
        m_failure = Failure::StoreFailed;
        Q_EMIT failed(Failure::StoreFailed);
        return;
    }
    r.stored = int(decoded.readings.size()) - r.refused;
    m_result = r;
    m_state = State::Stored;
    Q_EMIT stored(m_result);
}

} // namespace yltx
