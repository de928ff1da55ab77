#pragma once
// Why a serial port would not open, and what the user is told of it.

#include <QString>

namespace yltx {

// Why a serial port would not open, as far as the device file tells: the
// window turns it into advice (plug the adapter in, join the group that may
// use serial ports, close the other program, pick a serial device).
enum class PortProblem
{
    NotFound,        // no such device
    NotSerialDevice, // there, but a file, a folder or a device of another kind
    NoPermission,    // the device is there but this user may not read and write it
    Busy,            // there and permitted: another program holds it
    Unknown          // not a device path (a Windows COM name) or nothing to tell
};

// Looks at the device file the failed open named (nothing is opened).
PortProblem diagnosePort(const QString &device);

// What the user is told of a port that would not open: the port, the
// system's reason and, from the device file, what to do about it.
QString portProblemText(const QString &port, const QString &systemReason);

} // namespace yltx
