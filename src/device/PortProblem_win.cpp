// Why a port would not open (Windows: the system's reason is all there is).
#include "device/PortProblem.h"

namespace yltx {

// A COM name says nothing by itself: the system's reason is all there is.
PortProblem diagnosePort(const QString &device)
{
    Q_UNUSED(device);
    return PortProblem::Unknown;
}

} // namespace yltx
