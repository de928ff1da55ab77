#pragma once
// The serial devices present on the computer.

#include <QList>
#include <QString>

#include <functional>

namespace yltx {

// One serial device present on the computer.
struct PortEntry
{
    QString name;        // what the port is opened by: /dev/ttyUSB0, COM3
    QString description; // as the system describes it ("USB-Serial Controller")
    QString manufacturer;
    QString serialNumber; // of a USB adapter, when the system gives one
    // The name that stays when the adapter is plugged in again, perhaps
    // elsewhere (/dev/serial/by-id/usb-FTDI_…-if00-port0); empty when the
    // system gives none. Opens the same device as name.
    QString stableName;
    bool usb = false;
    bool bluetooth = false;
};

// The serial devices present, each once: USB and Bluetooth adapters first
// (a gauge is almost always on one of those), then the others, each group
// by name; a USB adapter with its stable name from /dev/serial/by-id.
QList<PortEntry> presentPorts();

// Where Linux keeps the stable names of USB serial adapters.
inline constexpr const char *kStableNameFolder = "/dev/serial/by-id";
// Gives each port the stable name in folder that leads to its device (a
// symbolic link there, followed to the end); a port none leads to keeps none.
void addStableNames(QList<PortEntry> &ports, const QString &folder);
// What a user is shown a port as: its stable name when it has one, else its name.
inline QString shownName(const PortEntry &port)
{
    return port.stableName.isEmpty() ? port.name : port.stableName;
}

// Where the catalog comes from: the system by default; tests give their own.
using PortLister = std::function<QList<PortEntry>()>;
PortLister systemPortLister();

// The device with this USB serial number, among ports; empty when none.
QString portWithSerialNumber(const QList<PortEntry> &ports, const QString &serialNumber);
// The USB serial number of the port of this name, among ports; empty when
// the port is not there or has none.
QString serialNumberOfPort(const QList<PortEntry> &ports, const QString &name);

} // namespace yltx
