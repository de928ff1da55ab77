#pragma once
// Why a serial port would not open, for the advice the window gives.

#include <QString>

namespace yltx {

// Why a serial port would not open, as far as the device file tells: the
// window turns it into advice (plug the adapter in, join the group that may
// use serial ports, close the other program).
enum class PortProblem
{
    NotFound,     // no such device
    NoPermission, // the device is there but this user may not read and write it
    Busy,         // there and permitted: another program holds it
    Unknown       // not a device path (a Windows COM name) or nothing to tell
};

// Looks at the device file the failed open named.
PortProblem diagnosePort(const QString &device);

} // namespace yltx
