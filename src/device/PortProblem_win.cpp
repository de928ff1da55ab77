// Why a serial port would not open on Windows: the system's reason only.
#include "device/PortProblem.h"

namespace yltx {

// A COM name says nothing by itself: the system's reason is all there is.
PortProblem diagnosePort(const QString &device)
{
    Q_UNUSED(device);
    return PortProblem::Unknown;
}

} // namespace yltx
