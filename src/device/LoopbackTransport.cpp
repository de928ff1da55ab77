// The in-process line: bytes each way through the event loop, paced and cut as asked (see LoopbackTransport.h).
#include "device/LoopbackTransport.h"

#include <algorithm>

namespace yltx {

LoopbackTransport::LoopbackTransport(QObject *parent) : Transport(parent)
{
    m_pump.setTimerType(Qt::PreciseTimer);
    connect(&m_pump, &QTimer::timeout, this, &LoopbackTransport::pump);
    m_clock.start();
}

LoopbackTransport::~LoopbackTransport() = default;

bool LoopbackTransport::open(const QString &name, QString *error)
{
    close();
    m_name = name;
    if (!m_openError.isEmpty()) {
        if (error)
            *error = m_openError;
        return false;
    }
    m_open = true;
    return true;
}

void LoopbackTransport::close()
{
    m_open = false;
    m_queue.clear();
    m_pump.stop();
}

bool LoopbackTransport::write(const QByteArray &bytes)
{
    if (!m_open)
        return false;
    // The bytes are captured by value, so a write made just before close() still reaches the far
    // side.
    QMetaObject::invokeMethod(
        this, [this, bytes] { Q_EMIT hostWrote(bytes); }, Qt::QueuedConnection);
    return true;
}

void LoopbackTransport::deliver(const QByteArray &bytes)
{
    if (!m_open || bytes.isEmpty())
        return;
    m_queue.append(bytes);
    if (!m_pump.isActive()) {
        // Credit starts from zero here, so time the line spent idle does not count towards the new
        // bytes.
        m_lastMs = m_clock.elapsed();
        m_credit = 0;
        // Without pacing everything goes at the next turn of the event loop.
        m_pump.start(m_baud > 0 ? 1 : 0);
    }
}

void LoopbackTransport::setPacing(int baud, int pieceBytes)
{
    m_baud = std::max(0, baud);
    m_piece = std::max(0, pieceBytes);
}

qsizetype LoopbackTransport::pending() const
{
    qsizetype n = 0;
    for (const QByteArray &b : m_queue)
        n += b.size();
    return n;
}

void LoopbackTransport::pump()
{
    if (!m_open) {
        m_pump.stop();
        return;
    }
    qsizetype budget = pending();
    if (m_baud > 0) {
        const qint64 now = m_clock.elapsed();
        // A byte takes ten bits, so 10 ms at 9600 baud earn 9.6 bytes: 9 may go now and 0.6 stays
        // in credit. The cap limits the burst after the event loop was held up to 256 bytes.
        m_credit = std::min(m_credit + double(now - m_lastMs) * m_baud / 10000.0, 256.0);
        m_lastMs = now;
        budget = qsizetype(m_credit);
    }
    // m_open is tested on each round because a slot on bytesArrived may close the port. For the
    // same reason the piece is copied and taken off the queue before the signal.
    while (budget > 0 && !m_queue.isEmpty() && m_open) {
        qsizetype n = std::min(budget, m_queue.first().size());
        if (m_piece > 0) {
            if (m_baud > 0 && n < std::min<qsizetype>(m_piece, m_queue.first().size()))
                break; // a piece goes out whole, once the line has carried it
            n = std::min<qsizetype>(n, m_piece);
        }
        const QByteArray piece = m_queue.first().left(n);
        m_queue.first().remove(0, n);
        if (m_queue.first().isEmpty())
            m_queue.removeFirst();
        budget -= n;
        if (m_baud > 0)
            m_credit -= double(n);
        Q_EMIT bytesArrived(piece);
    }
    if (m_queue.isEmpty())
        m_pump.stop();
}

void LoopbackTransport::hangUp(const QString &reason)
{
    if (!m_open)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            // The host may have closed the port, or an earlier hangUp() been handled, before this
            // queued call runs; lost() is not emitted then.
            if (!m_open)
                return;
            close();
            Q_EMIT lost(reason);
        },
        Qt::QueuedConnection);
}

} // namespace yltx
