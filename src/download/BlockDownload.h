#pragma once
// The block download of an ordinary gauge, from the request to the stored
// download.

#include "archive/Archive.h"
#include "device/BlockAssembler.h"
#include "device/ReceiveHandler.h"
#include "download/LeftOutRecords.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace yltx {

class DeviceLink;

// What a finished block download stored.
struct BlockDownloadResult
{
    qint64 id = 0;         // the new download row
    int stored = 0;        // readings stored
    int examined = 0;      // whole records in the buffer
    int beyondEnd = 0;     // records at or after the end of the stored data
    int empty = 0;         // records with year 0
    int invalidTime = 0;   // records whose date-time is not one
    int refused = 0;       // readings the database refused
    int leftOut = 0;       // records that did not fit the download buffer
    int duplicates = 0;    // frames received again (acknowledged, stored once)
    int refusedFrames = 0; // frames out of place or with an impossible header
    // Every record of the gauge's data that was not stored (past the buffer,
    // an impossible time, refused by the archive), in record order.
    QList<LeftOutRecord> leftOutRecords;
};

// The block download of an ordinary gauge, shared by the download dialog and
// yltx-cli: checks that the archive can take a download, requests the stored
// readings, tells the receive path which headers belong to the download
// (BlockAssembler::fits), takes every frame it finds (placing its payload by
// address, so that a frame received twice is stored once), and once every
// byte up to the end of the gauge's data is held, stores the records as one
// download in one transaction. While it runs, block mode is on: the receive
// path hands it the frames.
// Event-driven: it never waits; the caller follows its signals.
class BlockDownload : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Idle,
        Waiting,
        Running,
        Storing,
        Stored,
        Failed,
        Abandoned
    };
    enum class Failure
    {
        None,
        NoData,
        Stalled,
        PortLost,
        NotWritable,
        StoreFailed
    };
    Q_ENUM(State)
    Q_ENUM(Failure)

    // Timings in milliseconds; the defaults are the program's.
    struct Timings
    {
        int tickMs = 100;        // end check
        int firstBlockMs = 3000; // no block by then: the gauge sent nothing
        int stallMs = 10000;     // no further block for this long: the gauge stopped
    };

    BlockDownload(DeviceLink &link, Archive &archive, QObject *parent = nullptr);
    ~BlockDownload() override;

    void setTimings(const Timings &t) { m_timings = t; }
    // The user's fields the next stored download gets.
    void setNotes(const DownloadNotes &notes) { m_notes = notes; }
    const Timings &timings() const { return m_timings; }

    // Resets the download state, checks that the archive can be written,
    // sets block mode and sends the request. False (see failure() and
    // errorText()) when the archive cannot take the download or the request
    // cannot be sent; nothing is sent or stored then.
    bool start();
    // Leaves a download that has not been stored: block mode is cleared,
    // nothing is stored. Does nothing once the records are being stored.
    void abandon();

    // Frames go to this download (the receive path's block branch).
    bool blockMode() const { return m_state == State::Waiting || m_state == State::Running; }

    State state() const { return m_state; }
    Failure failure() const { return m_failure; }
    bool isActive() const { return blockMode() || m_state == State::Storing; }
    const BlockDownloadResult &result() const { return m_result; }
    QString errorText() const { return m_error; }
    // Bytes of the first accepted block that hold records (fixed per download).
    qint64 dataEnd() const { return m_asm.dataEnd(); }
    int acceptedBlocks() const { return m_asm.counts().stored; }
    // Whole records received so far (the run of held bytes from the first address).
    int recordsReceived() const;
    // The time the rest of the transfer will take at the pace so far; -1
    // while there is no pace to go by yet.
    qint64 remainingMs() const;
    // The estimate: done of total bytes took elapsedMs. -1 when nothing is
    // done yet or too little time has passed to tell a pace.
    static qint64 estimateRemainingMs(qint64 done, qint64 total, qint64 elapsedMs);
    static constexpr qint64 kMinPaceMs = 300;
    const BlockAssembler &assembler() const { return m_asm; }

Q_SIGNALS:
    // The first block of this download was accepted: progress runs from
    // minimum (its start address) to maximum (the end of the stored data).
    void transferBegan(int minimum, int maximum);
    void progress(int position);
    // Every byte of the gauge's data is in; the records are stored next.
    void transferEnded();
    // The download is over without being stored (see failure()).
    void failed(yltx::BlockDownload::Failure failure);
    // The records are stored (see result()).
    void stored(const yltx::BlockDownloadResult &result);

private:
    FrameVerdict takeFrame(qint64 start, qint64 end, QByteArrayView payload);
    void endTransfer();
    void onPortLost();
    void tick();
    void store();
    void fail(Failure f);
    void leaveBlockMode();

    DeviceLink &m_link;
    Archive &m_archive;
    Timings m_timings;
    State m_state = State::Idle;
    Failure m_failure = Failure::None;
    QTimer m_tick;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceBlock;
    QElapsedTimer m_sinceFirstBlock;
    BlockAssembler m_asm;
    BlockDownloadResult m_result;
    QString m_error;
    DownloadSource m_source; // the gauge and port at the start
    DownloadNotes m_notes;
};

} // namespace yltx
