#include "device/DeviceLink.h"

#include "device/Protocol.h"
#include "device/SerialTransport.h"

namespace yltx {

DeviceLink::DeviceLink(QObject *parent, Transport *transport)
    : QObject(parent), m_transport(transport ? transport : new SerialTransport(this))
{
    m_transport->setParent(this);
    connect(m_transport, &Transport::bytesArrived, &m_rx, &ReceiveHandler::feed);
    connect(m_transport, &Transport::lost, this, [this](const QString &reason) {
        m_rx.reset();
        Q_EMIT portLost(reason);
    });
    connect(&m_rx, &ReceiveHandler::sendRequested, this, &DeviceLink::SendCommand);
    connect(&m_rx, &ReceiveHandler::rangeTitleChanged, this, &DeviceLink::rangeTitleChanged);
    connect(&m_rx, &ReceiveHandler::rangeReceived, this, &DeviceLink::rangeReceived);
    connect(&m_rx, &ReceiveHandler::mdataReceived, this, &DeviceLink::mdataReceived);
    connect(&m_rx, &ReceiveHandler::frameAnswered, this, &DeviceLink::frameAnswered);
    connect(&m_rx, &ReceiveHandler::mdataDamaged, this, &DeviceLink::mdataDamaged);
}

DeviceLink::~DeviceLink()
{
    m_transport->disconnect(this);
    m_transport->close();
}

bool DeviceLink::OpenPort(int portNo, const QString &portPath, QString *error)
{
    closePort();
    m_portName = protocol::portName(portNo, portPath);
    return m_transport->open(m_portName, error);
}

bool DeviceLink::SendCommand(const QByteArray &line)
{
    return m_transport->write(line);
}

bool DeviceLink::IsPortOpen() const
{
    return m_transport->isOpen();
}

void DeviceLink::closePort()
{
    m_transport->close();
    m_rx.reset();
}

} // namespace yltx
