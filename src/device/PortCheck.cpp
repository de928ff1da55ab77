// Trying a device as the gauge's port.
#include "device/PortCheck.h"

#include "device/SerialTransport.h"

namespace yltx {

PortCheck checkPort(const QString &deviceName)
{
    PortCheck check;
    SerialTransport port;
    check.opens = port.open(deviceName, &check.reason);
    port.close();
    return check;
}

} // namespace yltx
