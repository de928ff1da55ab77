// Why a serial port would not open on POSIX systems: the device file, its group, who holds it.
#include "device/PortProblem.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace yltx {

PortProblem diagnosePort(const QString &device)
{
    if (!device.startsWith(QLatin1Char('/')))
        return PortProblem::Unknown;
    if (!QFileInfo::exists(device))
        return PortProblem::NotFound;
    // access() asks with the real user's rights, which are the ones open() used.
    if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
        return PortProblem::NoPermission;
    return PortProblem::Busy;
}

} // namespace yltx
