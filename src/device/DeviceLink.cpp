/*
 * Joins a transport to the receive handler and passes the handler's signals on as its own.
 * Arriving bytes go from the transport into m_rx, which holds the device state and the counters;
 * outgoing lines pass through SendCommand(), which traces, writes and counts them. Opening starts
 * by closing, so each attempt begins with the receive handler reset.
 */
#include "device/DeviceLink.h"

#include "device/LinkTrace.h"
#include "device/Protocol.h"
#include "device/SerialTransport.h"

namespace yltx {

DeviceLink::DeviceLink(QObject *parent, Transport *transport)
    : QObject(parent), m_transport(transport ? transport : new SerialTransport(this))
{
    m_clock.start();
    m_transport->setParent(this);
    connect(m_transport, &Transport::bytesArrived, this, [this](const QByteArray &bytes) {
        if (lcLink().isDebugEnabled())
            qCDebug(lcLink).noquote() << trace::line(m_clock.nsecsElapsed(), trace::Direction::FromGauge, bytes);
        m_rx.feed(bytes);
    });
    connect(m_transport, &Transport::lost, this, [this](const QString &reason) {
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 lost: %2").arg(m_portName, reason);
        // Reset before the signal goes out: a slot that reopens the port from portLost would
        // otherwise have its new receive state reset afterwards.
        m_rx.reset();
        Q_EMIT portLost(reason);
    });
    // Requests the receive handler makes take the same way as the callers' own, so they are traced
    // and counted too.
    connect(&m_rx, &ReceiveHandler::sendRequested, this, &DeviceLink::SendCommand);
    connect(&m_rx, &ReceiveHandler::replyReceived, this, &DeviceLink::replyReceived);
    connect(&m_rx, &ReceiveHandler::rangeTitleChanged, this, &DeviceLink::rangeTitleChanged);
    connect(&m_rx, &ReceiveHandler::rangeReceived, this, &DeviceLink::rangeReceived);
    connect(&m_rx, &ReceiveHandler::mdataReceived, this, &DeviceLink::mdataReceived);
    connect(&m_rx, &ReceiveHandler::frameAnswered, this, &DeviceLink::frameAnswered);
    connect(&m_rx, &ReceiveHandler::mdataDamaged, this, &DeviceLink::mdataDamaged);
    connect(&m_rx, &ReceiveHandler::replied, this, &DeviceLink::replied);
}

DeviceLink::~DeviceLink()
{
    // Disconnecting first keeps whatever the transport emits while closing from reaching a link
    // that is being destroyed.
    m_transport->disconnect(this);
    m_transport->close();
}

bool DeviceLink::OpenPort(int portNo, const QString &portPath, QString *error)
{
    // Comes before m_portName changes, so that the "closed" log line names the old port.
    closePort();
    m_portName = protocol::portName(portNo, portPath);
    QString why;
    const bool ok = m_transport->open(m_portName, &why);
    if (ok)
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 opened").arg(m_portName);
    else
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 not opened: %2").arg(m_portName, why);
    if (error)
        *error = why;
    return ok;
}

bool DeviceLink::SendCommand(const QByteArray &line)
{
    if (lcLink().isDebugEnabled())
        qCDebug(lcLink).noquote() << trace::line(m_clock.nsecsElapsed(), trace::Direction::ToGauge, line);
    const bool ok = m_transport->write(line);
    if (ok)
        m_rx.countWritten(line.size());
    else
        m_rx.countWriteFailure();
    return ok;
}

bool DeviceLink::IsPortOpen() const
{
    return m_transport->isOpen();
}

void DeviceLink::closePort()
{
    if (m_transport->isOpen())
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 closed").arg(m_portName);
    m_transport->close();
    m_rx.reset();
}

} // namespace yltx
