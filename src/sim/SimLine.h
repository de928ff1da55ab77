// The simulated gauge's transmit side (see SimLine below).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace yltx::sim {

// The gauge's transmit side: what the gauge queues goes out on its line (a
// pseudo-terminal or an in-process line) in order, at once or paced at a line
// speed, optionally in pieces of a few bytes (each its own write, as a USB
// adapter delivers them) and with quiet times before chosen entries.
class SimLine : public QObject
{
    Q_OBJECT
public:
    struct Out
    {
        QByteArray bytes;
        int delayMs = 0;     // quiet time before these bytes
        bool counts = false; // a reply or frame (for the hang-up fault)
        int sending = 0;     // the frame sending whose last bytes these are, 0 when none
    };

    // Writes what the line takes now: the count written, -1 when the line is gone.
    using Writer = std::function<qsizetype(const char *data, qsizetype size)>;

    // baud 0: no pacing. piece 0: writes as large as the line takes.
    SimLine(int baud, int piece, QObject *parent = nullptr);
    void setWriter(Writer writer) { m_write = std::move(writer); }

    void queue(Out out);
    // Drops what is queued; nothing goes out any more.
    void stop();
    // Nothing queued, nothing going out.
    bool idle() const { return m_out.isEmpty(); }

Q_SIGNALS:
    // One write to the line, exactly as it went out.
    void wrote(const QByteArray &bytes);
    // The last byte of a queued entry went out.
    void finished(bool counts, int sending);

private:
    void pump();

    Writer m_write;
    const int m_baud;
    const int m_piece;
    QList<Out> m_out;
    qsizetype m_outPos = 0;
    bool m_delayDone = false;
    bool m_pumping = false;
    bool m_stopped = false;
    QTimer m_pump;
    QElapsedTimer m_clock;
    qint64 m_lastPumpMs = 0;
    double m_credit = 0;
};

} // namespace yltx::sim
