// Why a port would not open, from its device file (POSIX).
#include "device/PortProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace yltx {

namespace {

// A character device the system files under another class than tty (the
// memory devices, /dev/null among them); a device it does not file at all
// (a pseudo-terminal) may be a serial line.
bool isOtherCharacterDevice(const struct stat &st)
{
    const QString subsystem =
        QFileInfo(QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(st.st_rdev)).arg(minor(st.st_rdev)))
            .canonicalFilePath();
    return !subsystem.isEmpty() && QFileInfo(subsystem).fileName() != QLatin1String("tty");
}

} // namespace

PortProblem diagnosePort(const QString &device)
{
    if (!device.startsWith(QLatin1Char('/')))
        return PortProblem::Unknown;
    if (!QFileInfo::exists(device))
        return PortProblem::NotFound;
    const QByteArray path = QFile::encodeName(device);
    struct stat st = {};
    if (::stat(path.constData(), &st) == 0 && (!S_ISCHR(st.st_mode) || isOtherCharacterDevice(st)))
        return PortProblem::NotSerialDevice;
    // access() asks with the real user's rights, which are the ones open() used.
    if (::access(path.constData(), R_OK | W_OK) != 0)
        return PortProblem::NoPermission;
    return PortProblem::Busy;
}

} // namespace yltx
