/*
 * Runs the opening exchange with a gauge over the DeviceLink. identify() has to come first,
 * because decideKind() works on the model_code that the reply leaves in the shared state.
 */
#include "device/Connection.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"

namespace yltx {

Connection::Result Connection::identify(int portNo, const QString &portPath, QString *error)
{
    m_link.state().model_code.clear();
    QString why;
    if (!m_link.OpenPort(portNo, portPath, &why)) {
        if (error)
            *error = why;
        return Result::PortError;
    }
    if (!m_link.SendCommand(protocol::kIdentify)) {
        if (error)
            *error = QStringLiteral("write failed");
        return Result::PortError;
    }
    if (m_pause)
        m_pause(kIdentifyWaitMs);
    // A reply of blanks and control characters counts as no answer, and the port is not closed
    // here.
    if (protocol::stripControl(m_link.state().model_code).isEmpty())
        return Result::NoAnswer;
    return Result::Connected;
}

void Connection::decideKind()
{
    m_link.state().signal_model = protocol::isSignalModel(m_link.state().model_code);
}

bool Connection::requestRange()
{
    return m_link.SendCommand(protocol::kReadRange);
}

} // namespace yltx
