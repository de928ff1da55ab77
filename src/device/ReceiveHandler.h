#pragma once

#include "device/DeviceState.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace yltx {

// The receive path: bytes from the port go in as they come, whole units come
// out. In block mode (a block download of an ordinary gauge) a 200-byte frame
// is checked, stored and answered the moment it is complete, and a partial
// frame followed by a quiet line is refused. Otherwise text is handled once
// the line has been quiet for kQuietMs; MDATA replies of a signal-capable
// gauge are taken out by their fixed layout as soon as they are complete.
// Event-driven: it never waits.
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

    // Tells whether a block download is running (the data module's block_mode).
    void setBlockModeSource(std::function<bool()> source) { m_blockMode = std::move(source); }
    bool blockModeActive() const;

    // Bytes as they arrive from the port.
    void feed(const QByteArray &bytes);
    // The line has been quiet for kQuietMs: handle or refuse what is pending.
    // Called by the internal timer; tests and the fuzzer call it directly.
    void quiet();
    // Drops whatever is pending (a new port, a closed port).
    void reset();
    qsizetype pendingSize() const { return m_pending.size(); }

    // The text rules, one receive chunk at a time (public for tests).
    void handleText(const QByteArray &chunk);
    void handleFrame(const QByteArray &frame);

Q_SIGNALS:
    // A line the host must send now (block acknowledgement or refusal).
    void sendRequested(const QByteArray &line);
    // A range reply set the window title to title.
    void rangeTitleChanged(const QString &title);
    // A range reply arrived with these fields as received.
    void rangeReceived(const QString &low, const QString &high);
    // One 17-byte record of a signal-capable gauge's MDATA reply.
    void mdataReceived(const QByteArray &record);
    // A download frame was answered; accepted tells how.
    void frameAnswered(bool accepted);

private:
    void process(bool quietLine);
    void extractMdata();
    bool handleReply(const QStringList &fields);

    DeviceState m_state;
    std::function<bool()> m_blockMode;
    QByteArray m_pending;
    QTimer m_quietTimer;
    QStringList reply_fields;
};

} // namespace yltx
