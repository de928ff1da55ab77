#pragma once
// The in-process line between the host and a simulated gauge or a test.

#include "device/Transport.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

namespace yltx {

// An in-process line: the host side is this transport; the far side (the
// simulated gauge, a test) hears the host through hostWrote() and answers
// with deliver(). Bytes go both ways through the event loop, never inside the
// writer's call; the far side's bytes can be paced at a line speed and cut
// into pieces, and the far end can go away (a lost port) or refuse opening.
class LoopbackTransport : public Transport
{
    Q_OBJECT
public:
    explicit LoopbackTransport(QObject *parent = nullptr);
    ~LoopbackTransport() override;

    bool open(const QString &name, QString *error) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray &bytes) override;

    // The name the host opened last.
    QString openedName() const { return m_name; }

    // ---- the far side ----
    // Bytes for the host; they arrive through the event loop, in order.
    void deliver(const QByteArray &bytes);
    // Deliver at baud bytes*10 bits per second (0: at once), in pieces of at
    // most pieceBytes (0: whatever is due).
    void setPacing(int baud, int pieceBytes = 0);
    // The far end goes away: the host's port is closed and lost() is told.
    void hangUp(const QString &reason = QStringLiteral("the device went away"));
    // The next opens fail with this reason (empty: they succeed again).
    void setOpenError(const QString &reason) { m_openError = reason; }
    // Bytes waiting to reach the host.
    qsizetype pending() const;

Q_SIGNALS:
    // What the host wrote, delivered to the far side through the event loop.
    void hostWrote(const QByteArray &bytes);

private:
    void pump();

    bool m_open = false;
    QString m_name;
    QString m_openError;
    QList<QByteArray> m_queue;
    QTimer m_pump;
    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    double m_credit = 0;
    int m_baud = 0;
    int m_piece = 0;
};

} // namespace yltx
