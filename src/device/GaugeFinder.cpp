/*
 * Works through a list of ports with one DeviceLink at a time. next() opens a port, sends the
 * identify line and starts the timer; check() then reads the model code and either reports it or
 * goes back to next().
 */
#include "device/GaugeFinder.h"

#include "device/Connection.h"
#include "device/Protocol.h"
#include "device/SerialTransport.h"

namespace yltx {

GaugeFinder::GaugeFinder(QObject *parent)
    : QObject(parent), m_factory([](QObject *p) -> Transport * { return new SerialTransport(p); }),
      m_waitMs(Connection::kIdentifyWaitMs)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &GaugeFinder::check);
}

GaugeFinder::~GaugeFinder() = default;

void GaugeFinder::find(const QStringList &candidates)
{
    cancel();
    m_candidates = candidates;
    m_tried = 0;
    next();
}

void GaugeFinder::cancel()
{
    m_wait.stop();
    m_candidates.clear();
    m_link.reset();
}

void GaugeFinder::next()
{
    m_link.reset();
    while (!m_candidates.isEmpty()) {
        m_current = m_candidates.takeFirst();
        Q_EMIT trying(m_current);
        // A new link for each port starts with an empty model_code, so an answer from the port
        // before cannot be taken for this one's.
        m_link = std::make_unique<DeviceLink>(nullptr, m_factory(nullptr));
        if (m_link->OpenPort(0, m_current) && m_link->SendCommand(protocol::kIdentify)) {
            ++m_tried;
            m_wait.start(m_waitMs);
            return;
        }
        m_link.reset(); // busy, gone or refused: the next one
    }
    Q_EMIT notFound(m_tried);
}

void GaugeFinder::check()
{
    if (!m_link)
        return;
    const QString model = protocol::stripControl(m_link->state().model_code);
    if (model.isEmpty()) {
        next();
        return;
    }
    // The port is released before found() is emitted, so a slot can open it at once.
    m_link.reset();
    m_candidates.clear();
    Q_EMIT found(m_current, model);
}

} // namespace yltx
