#include "device/DeviceLink.h"

#include "device/Protocol.h"

#include <QSerialPort>
#include <QTimer>

namespace yltx {

DeviceLink::DeviceLink(QObject *parent) : QObject(parent), m_port(new QSerialPort(this))
{
    m_port->setObjectName(QStringLiteral("com"));
    connect(m_port, &QSerialPort::readyRead, this, &DeviceLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(int(e)); });
    connect(&m_rx, &ReceiveHandler::sendRequested, this, &DeviceLink::SendCommand);
    connect(&m_rx, &ReceiveHandler::rangeTitleChanged, this, &DeviceLink::rangeTitleChanged);
    connect(&m_rx, &ReceiveHandler::rangeReceived, this, &DeviceLink::rangeReceived);
    connect(&m_rx, &ReceiveHandler::mdataReceived, this, &DeviceLink::mdataReceived);
    connect(&m_rx, &ReceiveHandler::frameAnswered, this, &DeviceLink::frameAnswered);
    connect(&m_rx, &ReceiveHandler::mdataDamaged, this, &DeviceLink::mdataDamaged);
}

DeviceLink::~DeviceLink()
{
    m_port->disconnect(this);
    m_port->close();
}

bool DeviceLink::OpenPort(int portNo, const QString &portPath, QString *error)
{
    closePort();
    m_portName = protocol::portName(portNo, portPath);
    m_port->setPortName(m_portName);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = m_port->errorString();
        m_port->clearError();
        return false;
    }
    const bool ok = m_port->setBaudRate(QSerialPort::Baud9600) && m_port->setDataBits(QSerialPort::Data8) &&
                    m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop) &&
                    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        if (error)
            *error = m_port->errorString();
        closePort();
        return false;
    }
    m_port->clear(QSerialPort::AllDirections);
    m_port->readAll();
    m_port->clearError();
    return true;
}

bool DeviceLink::SendCommand(const QByteArray &line)
{
    if (!m_port->isOpen())
        return false;
    return m_port->write(line) == line.size();
}

bool DeviceLink::IsPortOpen() const
{
    return m_port->isOpen();
}

void DeviceLink::closePort()
{
    m_lossPending = false;
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
    m_rx.reset();
}

void DeviceLink::onReadyRead()
{
    m_rx.feed(m_port->readAll());
}

void DeviceLink::onError(int error)
{
    // NoError is reported during open(), TimeoutError by waits; neither is a loss.
    // Errors of a port that is not open belong to OpenPort's own failure.
    const auto e = QSerialPort::SerialPortError(error);
    if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError || !m_port->isOpen() || m_lossPending)
        return;
    m_lossPending = true;
    const QString reason = m_port->errorString();
    // A failing port repeats its error until closed; close it from the event
    // loop rather than from inside the port's own notification.
    QTimer::singleShot(0, this, [this, reason] {
        if (!m_lossPending)
            return; // reopened meanwhile
        closePort();
        Q_EMIT portLost(reason);
    });
}

} // namespace yltx
