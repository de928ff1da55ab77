#include "archive/BlockDownload.h"

#include "archive/RecordDecoders.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace yltx {

BlockDownload::BlockDownload(DeviceLink &link, Archive &archive, bool &blockMode, QObject *parent)
    : QObject(parent), m_link(link), m_archive(archive), m_blockMode(blockMode)
{
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &BlockDownload::tick);
    m_late.setSingleShot(true);
    connect(&m_late, &QTimer::timeout, this, &BlockDownload::store);
    connect(&m_link, &DeviceLink::frameAnswered, this, &BlockDownload::onFrameAnswered);
    connect(&m_link, &DeviceLink::portLost, this, &BlockDownload::onPortLost);
}

BlockDownload::~BlockDownload()
{
    // A download that is dropped unfinished must not leave the receive path
    // taking every later reply as a block.
    if (isActive())
        m_blockMode = false;
}

bool BlockDownload::start()
{
    stopTimers();
    DeviceState &s = m_link.state();
    // A fresh start: nothing left by an earlier or abandoned download counts.
    std::memset(s.dl_buf.data(), 0, size_t(s.dl_buf.size()));
    s.dl_len = 0;
    s.block_start = 0;
    s.block_end = 0;
    s.dl_overflow = false;
    m_dataEnd = 0;
    m_accepted = 0;
    m_result = {};
    m_error.clear();
    m_failure = Failure::None;

    // A reply still waiting for its quiet line (the range reply after a
    // connect) is text: handle it now, before it would be taken as the start
    // of a frame and put every later frame out of step.
    m_link.receiver().quiet();
    m_blockMode = true;
    if (!m_link.SendCommand(protocol::kDownload)) {
        m_blockMode = false;
        m_state = State::Failed;
        m_failure = Failure::PortLost;
        return false;
    }
    m_state = State::Waiting;
    m_sinceStart.start();
    m_sinceBlock.start();
    m_tick.start(m_timings.tickMs);
    return true;
}

void BlockDownload::abandon()
{
    if (!isActive())
        return;
    stopTimers();
    m_blockMode = false;
    m_state = State::Abandoned;
}

void BlockDownload::stopTimers()
{
    m_tick.stop();
    m_late.stop();
}

void BlockDownload::onFrameAnswered(bool accepted)
{
    if (!isActive())
        return;
    if (!accepted)
        return; // the gauge sends it again
    const DeviceState &s = m_link.state();
    ++m_accepted;
    m_sinceBlock.start();
    if (m_state == State::Waiting) {
        // The first block of this download tells how much the gauge holds.
        m_dataEnd = s.block_end - s.block_start;
        m_state = State::Running;
        Q_EMIT transferBegan(s.block_start, s.block_end);
    }
}

void BlockDownload::onPortLost()
{
    if (m_state == State::Waiting || m_state == State::Running)
        fail(Failure::PortLost);
    // While collecting, every block is in: what arrived is stored.
}

void BlockDownload::tick()
{
    const DeviceState &s = m_link.state();
    if (m_state == State::Waiting) {
        if (m_sinceStart.elapsed() >= m_timings.firstBlockMs)
            fail(Failure::NoData);
        return;
    }
    if (m_state != State::Running)
        return;
    if (s.block_end - s.block_start >= kBlockPayloadSize) {
        if (m_sinceBlock.elapsed() >= m_timings.stallMs) {
            fail(Failure::Stalled);
            return;
        }
        Q_EMIT progress(s.block_start + kBlockPayloadSize);
        return;
    }
    // The last block is in.
    m_tick.stop();
    m_state = State::Collecting;
    Q_EMIT progress(s.block_end);
    Q_EMIT transferEnded();
    m_late.start(m_timings.lateBlocksMs);
}

void BlockDownload::fail(Failure f)
{
    stopTimers();
    m_blockMode = false;
    m_state = State::Failed;
    m_failure = f;
    Q_EMIT failed(f);
}

void BlockDownload::store()
{
    if (m_state != State::Collecting)
        return;
    DeviceState &s = m_link.state();
    const qsizetype len = std::clamp<qsizetype>(s.dl_len, 0, s.dl_buf.size());
    const BlockDecodeResult decoded = decodeBlockRecords(s.dl_buf, len, m_dataEnd);
    BlockDownloadResult r;
    r.examined = decoded.examined;
    r.beyondEnd = decoded.beyondEnd;
    r.empty = decoded.empty;
    r.invalidTime = decoded.invalidTime;
    if (s.dl_overflow) {
        // Records of the stored data that did not fit whole into the buffer.
        const qint64 inData = (qint64(m_dataEnd) + kBlockRecordSize - 1) / kBlockRecordSize;
        const qint64 kept = std::min<qint64>(len / kBlockRecordSize, inData);
        r.leftOut = int(std::max<qint64>(0, inData - kept));
    }
    QString error;
    r.id = m_archive.addDownloadWithReadings(QDateTime::currentDateTime(), decoded.readings, &r.refused, &error);
    // No block is handled any more, whatever became of the storing.
    m_blockMode = false;
    s.block_start = 0;
    s.block_end = 0;
    s.dl_overflow = false;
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
