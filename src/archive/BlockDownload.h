#pragma once

#include "archive/Archive.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace yltx {

class DeviceLink;

// What a finished block download stored.
struct BlockDownloadResult
{
    qint64 id = 0;       // the new download row
    int stored = 0;      // readings stored
    int examined = 0;    // whole records in the buffer
    int beyondEnd = 0;   // records at or after the end of the stored data
    int empty = 0;       // records with year 0
    int invalidTime = 0; // records whose date-time is not one
    int refused = 0;     // readings the database refused
    int leftOut = 0;     // records that did not fit the download buffer
};

// The block download of an ordinary gauge, shared by the download dialog and
// yltx-cli: requests the stored readings, watches the blocks the receive path
// accepts, decides when the transfer has ended (or broke off), collects late
// blocks, then stores the records as one download in one transaction.
// Event-driven: it never waits; the caller follows its signals.
class BlockDownload : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Running, Collecting, Stored, Failed, Abandoned };
    enum class Failure { None, NoData, Stalled, PortLost, StoreFailed };
    Q_ENUM(State)
    Q_ENUM(Failure)

    // Timings in milliseconds; the defaults are the program's.
    struct Timings
    {
        int tickMs = 100;          // end check
        int firstBlockMs = 3000;   // no block by then: the gauge sent nothing
        int stallMs = 10000;       // no further block for this long: the gauge stopped
        int lateBlocksMs = 3000;   // blocks still taken after the end was seen
    };

    // blockMode is the flag the receive path reads to take data as blocks
    // (the data module's block_mode, or the CLI's own).
    BlockDownload(DeviceLink &link, Archive &archive, bool &blockMode, QObject *parent = nullptr);
    ~BlockDownload() override;

    void setTimings(const Timings &t) { m_timings = t; }
    const Timings &timings() const { return m_timings; }

    // Resets the download state, sets block mode and sends the request.
    // False (nothing changed but the reset) when the request cannot be sent.
    bool start();
    // Leaves a download that has not been stored: block mode is cleared,
    // nothing is stored. Does nothing once the records are stored.
    void abandon();

    State state() const { return m_state; }
    Failure failure() const { return m_failure; }
    bool isActive() const { return m_state == State::Waiting || m_state == State::Running || m_state == State::Collecting; }
    const BlockDownloadResult &result() const { return m_result; }
    QString errorText() const { return m_error; }
    // Bytes of the first accepted block that hold records (fixed per download).
    qint32 dataEnd() const { return m_dataEnd; }
    int acceptedBlocks() const { return m_accepted; }

Q_SIGNALS:
    // The first block of this download was accepted: progress runs from
    // minimum (its start address) to maximum (the end of the stored data).
    void transferBegan(int minimum, int maximum);
    void progress(int position);
    // The last block is in; late blocks are collected, then the records stored.
    void transferEnded();
    // The download is over without being stored (see failure()).
    void failed(yltx::BlockDownload::Failure failure);
    // The records are stored (see result()).
    void stored(const yltx::BlockDownloadResult &result);

private:
    void onFrameAnswered(bool accepted);
    void onPortLost();
    void tick();
    void store();
    void fail(Failure f);
    void stopTimers();

    DeviceLink &m_link;
    Archive &m_archive;
    bool &m_blockMode;
    Timings m_timings;
    State m_state = State::Idle;
    Failure m_failure = Failure::None;
    QTimer m_tick;
    QTimer m_late;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceBlock;
    qint32 m_dataEnd = 0;
    int m_accepted = 0;
    BlockDownloadResult m_result;
    QString m_error;
};

} // namespace yltx
