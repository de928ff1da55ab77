// The gauge on a serial port through QSerialPort, at the gauge's fixed line settings.
#include "device/SerialTransport.h"

#include <QSerialPort>
#include <QTimer>

namespace yltx {

Transport::~Transport() = default;

SerialTransport::SerialTransport(QObject *parent) : Transport(parent), m_port(new QSerialPort(this))
{
    m_port->setObjectName(QStringLiteral("com"));
    connect(m_port, &QSerialPort::readyRead, this, [this] { Q_EMIT bytesArrived(m_port->readAll()); });
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

SerialTransport::~SerialTransport()
{
    m_port->disconnect(this);
    m_port->close();
}

bool SerialTransport::open(const QString &name, QString *error)
{
    close();
    m_port->setPortName(name);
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
        close();
        return false;
    }
    m_port->clear(QSerialPort::AllDirections);
    m_port->readAll();
    m_port->clearError();
    return true;
}

void SerialTransport::close()
{
    m_lossPending = false;
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
}

bool SerialTransport::isOpen() const
{
    return m_port->isOpen();
}

bool SerialTransport::write(const QByteArray &bytes)
{
    if (!m_port->isOpen())
        return false;
    return m_port->write(bytes) == bytes.size();
}

void SerialTransport::onError(int error)
{
    // NoError is reported during open(), TimeoutError by waits; neither is a
    // loss. Errors of a port that is not open belong to open()'s own failure.
    const auto e = QSerialPort::SerialPortError(error);
    if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError || !m_port->isOpen() || m_lossPending)
        return;
    m_lossPending = true;
    const QString reason = m_port->errorString();
    // A failing port repeats its error until closed (a pseudo-terminal whose
    // other end went away does so in a busy loop): close it from the event
    // loop rather than from inside the port's own notification.
    QTimer::singleShot(0, this, [this, reason] {
        if (!m_lossPending)
            return; // closed or reopened meanwhile
        close();
        Q_EMIT lost(reason);
    });
}

} // namespace yltx
