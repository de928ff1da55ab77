#pragma once
// Whether a device opens as the gauge's serial port, without a byte sent.

#include <QString>

namespace yltx {

struct PortCheck
{
    bool opens = false;
    QString reason; // the system's reason when it did not
};

// Opens the device as a connection would (the gauge's line settings) and
// closes it again; nothing is written to it. For a port chosen by hand,
// before it is kept.
PortCheck checkPort(const QString &deviceName);

} // namespace yltx
