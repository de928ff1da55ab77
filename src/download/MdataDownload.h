#pragma once
// The text-record download of a signal-capable gauge, each reading stored as
// it comes.

#include "archive/Archive.h"
#include "download/LeftOutRecords.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace yltx {

class DeviceLink;

// The text-record download of a signal-capable gauge, shared by the main
// window and yltx-cli: creates the download row, sends the request, and
// stores every MDATA record the receive path hands over, each committed as it
// arrives, until the end marker, or until the archive fails to store one. Every reading goes to the download this
// object started. Event-driven: it never waits.
class MdataDownload : public QObject
{
    Q_OBJECT
public:
    // StoreFailed: the archive could not store a reading (disk full, I/O
    // error, locked too long); the download stopped there, keeping the
    // readings committed before (errorText() says why). Or the download was
    // deleted while it ran (in this or another program: downloadGone());
    // then nothing of it is kept.
    enum class Outcome
    {
        EndMarker,
        Timeout,
        PortLost,
        StoreFailed
    };
    Q_ENUM(Outcome)
    static constexpr int kIdleTimeoutMs = 10000;

    MdataDownload(DeviceLink &link, Archive &archive, QObject *parent = nullptr);
    ~MdataDownload() override;

    // No record for this long ends the download (the end marker never came).
    void setIdleTimeoutMs(int ms) { m_idleMs = ms; }
    // The user's fields the next download row gets.
    void setNotes(const DownloadNotes &notes) { m_notes = notes; }

    // Stores the download row (now), then sends the request. False, with the
    // reason in *error, when the row cannot be stored or the request not sent;
    // nothing is left stored then.
    bool start(QString *error = nullptr);

    bool isRunning() const { return m_running; }
    qint64 downloadId() const { return m_id; }
    int stored() const { return m_stored; }
    int dropped() const { return m_dropped; }
    // Replies damaged on the line (a byte lost or added): their readings are
    // missing from the download; counted in dropped() too.
    int damaged() const { return m_damaged; }
    // Every record that was not stored (damaged, not a reading, refused by
    // the archive), numbered in the order the gauge sent them from 1.
    const QList<LeftOutRecord> &leftOut() const { return m_leftOut; }
    // The archive's reason when the download ended with StoreFailed.
    QString errorText() const { return m_errorText; }
    // Its download was deleted while it ran: none of its readings is kept.
    bool downloadGone() const { return m_gone; }
    // Set when a download that ended without its end marker had stored no
    // reading: its empty row was removed again.
    bool rowRemoved() const { return m_rowRemoved; }

Q_SIGNALS:
    // One reading stored (id and downloadId set).
    void readingStored(const yltx::Reading &reading);
    // One record that could not be stored (not a reading, or refused alone
    // by the archive); the others go on.
    void recordDropped(const QString &reason);
    void finished(yltx::MdataDownload::Outcome outcome);

private:
    void onRecord(const QByteArray &record);
    void finish(Outcome outcome);

    DeviceLink &m_link;
    Archive &m_archive;
    QTimer m_idle;
    int m_idleMs = kIdleTimeoutMs;
    bool m_running = false;
    bool m_rowRemoved = false;
    bool m_gone = false;
    qint64 m_id = 0;
    QString m_errorText;
    DownloadNotes m_notes;
    int m_stored = 0;
    int m_dropped = 0;
    int m_damaged = 0;
    int m_received = 0; // records and damaged replies so far
    QList<LeftOutRecord> m_leftOut;
};

} // namespace yltx
