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
    bool usb = false;
    bool bluetooth = false;
};

// The serial devices present, USB and Bluetooth adapters first (a gauge is
// almost always on one of those), then the others, each group by name.
QList<PortEntry> presentPorts();

// Where the catalog comes from: the system by default; tests give their own.
using PortLister = std::function<QList<PortEntry>()>;
PortLister systemPortLister();

// The device with this USB serial number, among ports; empty when none.
QString portWithSerialNumber(const QList<PortEntry> &ports, const QString &serialNumber);
// The USB serial number of the port of this name, among ports; empty when
// the port is not there or has none.
QString serialNumberOfPort(const QList<PortEntry> &ports, const QString &name);

} // namespace yltx
