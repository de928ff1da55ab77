// A connection attempt: open the port, identify the gauge, ask its range.
#include "device/Connection.h"

#include "device/Protocol.h"

#include <QCoreApplication>

namespace yltx {

Connection::Result Connection::identify(const QString &deviceName, QString *error, int deadlineMs)
{
    m_link.forgetModelCode();
    QString why;
    if (!m_link.openPort(deviceName, &why)) {
        if (error)
            *error = why;
        return Result::PortError;
    }
    switch (m_link.ask(protocol::kIdentify, QStringLiteral("OTYPE"), deadlineMs)) {
    case DeviceLink::Answer::Replied:
        break;
    case DeviceLink::Answer::EchoOnly:
        return Result::EchoOnly;
    case DeviceLink::Answer::NoReply:
        return Result::NoAnswer;
    case DeviceLink::Answer::WriteFailed:
        if (error)
            *error = QCoreApplication::translate("yltx::Connection", "写串口失败");
        return Result::PortError;
    case DeviceLink::Answer::PortLost:
        if (error)
            *error = QCoreApplication::translate("yltx::Connection", "串口已断开");
        return Result::PortError;
    }
    // A code made only of blanks is no answer.
    if (protocol::stripControl(m_link.state().modelCode).isEmpty())
        return Result::NoAnswer;
    return Result::Connected;
}

void Connection::decideKind()
{
    m_link.setSignalModel(protocol::isSignalModel(m_link.state().modelCode));
}

bool Connection::requestRange()
{
    return m_link.sendCommand(protocol::kReadRange);
}

QString Connection::echoOnlyText(const QString &port)
{
    return QCoreApplication::translate("yltx::Connection", "端口 %1 只回显发送的内容，不是仪表").arg(port);
}

} // namespace yltx
