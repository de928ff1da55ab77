#include "device/PortProblem.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace yltx {

PortProblem diagnosePort(const QString &device)
{
#ifdef Q_OS_UNIX
    if (!device.startsWith(QLatin1Char('/')))
        return PortProblem::Unknown;
    if (!QFileInfo::exists(device))
        return PortProblem::NotFound;
    // access() asks with the real user's rights, which are the ones open() used.
    if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
        return PortProblem::NoPermission;
    return PortProblem::Busy;
#else
    Q_UNUSED(device);
    return PortProblem::Unknown;
#endif
}

} // namespace yltx
