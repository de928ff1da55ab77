// The simulated gauge's transmit side: bytes paced at the line speed and cut into pieces (see SimLine.h).
#include "sim/SimLine.h"

#include <QScopeGuard>

#include <algorithm>

namespace yltx::sim {

SimLine::SimLine(int baud, int piece, QObject *parent) : QObject(parent), m_baud(baud), m_piece(piece)
{
    m_pump.setInterval(1);
    m_pump.setTimerType(Qt::PreciseTimer);
    connect(&m_pump, &QTimer::timeout, this, &SimLine::pump);
    m_clock.start();
}

void SimLine::queue(Out out)
{
    if (m_stopped)
        return;
    m_out.append(std::move(out));
    if (!m_pump.isActive()) {
        m_lastPumpMs = m_clock.elapsed();
        m_credit = 0;
        m_pump.start();
    }
    pump();
}

void SimLine::stop()
{
    m_stopped = true;
    m_out.clear();
    m_outPos = 0;
    m_delayDone = false;
    m_pump.stop();
}

void SimLine::pump()
{
    // A finished entry may make the gauge queue the next one: that one is
    // taken by the loop already running.
    if (m_pumping)
        return;
    m_pumping = true;
    const auto done = qScopeGuard([this] { m_pumping = false; });
    // The credit a paced line may build up: enough for one piece, so that a
    // late timer tick does not hold a piece back for good.
    const double creditCap = std::max(64, m_piece);
    while (!m_out.isEmpty()) {
        const Out &o = m_out.first();
        const qint64 now = m_clock.elapsed();
        if (o.delayMs > 0) {
            if (!m_delayDone) {
                m_delayDone = true;
                m_lastPumpMs = now + o.delayMs; // start counting after the gap
                return;
            }
            // Strictly after: the gap is at least its length on any
            // millisecond clock that reads the same time a little later.
            if (now <= m_lastPumpMs)
                return;
        }
        qsizetype n = o.bytes.size() - m_outPos;
        if (m_piece > 0)
            n = std::min<qsizetype>(n, m_piece);
        if (m_baud > 0) {
            if (now > m_lastPumpMs)
                m_credit = std::min(m_credit + double(now - m_lastPumpMs) * m_baud / 10000.0, creditCap);
            m_lastPumpMs = std::max(m_lastPumpMs, now);
            // A piece goes out once the line has carried all of its bytes;
            // without pieces, what the line has carried so far goes.
            if (m_piece > 0 ? m_credit < double(n) : m_credit < 1.0)
                return;
            n = std::min<qsizetype>(n, qsizetype(m_credit));
        }
        const qsizetype w = m_write ? m_write(o.bytes.constData() + m_outPos, n) : -1;
        if (w < 0) {
            m_out.clear();
            break;
        }
        const QByteArray written = o.bytes.mid(m_outPos, w);
        m_credit -= double(w);
        m_outPos += w;
        const bool whole = m_outPos == o.bytes.size();
        Out done;
        if (whole) {
            done = m_out.takeFirst();
            m_outPos = 0;
            m_delayDone = false;
        }
        // Told only now: a listener may queue or stop, which changes m_out.
        if (w > 0)
            Q_EMIT wrote(written);
        if (whole)
            Q_EMIT finished(done.counts, done.sending);
        if (w < n)
            return; // the pseudo-terminal is full
        if (m_piece > 0 && m_baud == 0)
            return; // one piece per tick
        if (!whole && m_baud > 0)
            return; // the pace holds back the rest
    }
    m_pump.stop();
}

} // namespace yltx::sim
