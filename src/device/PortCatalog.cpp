// The serial devices present on the computer, with their descriptions and serial numbers.
#include "device/PortCatalog.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace yltx {

QList<PortEntry> presentPorts()
{
    QList<PortEntry> out;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortEntry e;
        e.name = info.systemLocation().isEmpty() ? info.portName() : info.systemLocation();
        e.description = info.description();
        e.manufacturer = info.manufacturer();
        e.serialNumber = info.serialNumber();
        e.usb = info.hasVendorIdentifier() || e.name.contains(QLatin1String("USB")) ||
                e.name.contains(QLatin1String("ACM"));
        e.bluetooth = e.name.contains(QLatin1String("rfcomm")) ||
                      e.description.contains(QLatin1String("Bluetooth"), Qt::CaseInsensitive);
        out.append(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const PortEntry &a, const PortEntry &b) {
        const int ra = a.usb ? 0 : a.bluetooth ? 1 : 2;
        const int rb = b.usb ? 0 : b.bluetooth ? 1 : 2;
        return ra != rb ? ra < rb : a.name < b.name;
    });
    return out;
}

PortLister systemPortLister()
{
    return [] { return presentPorts(); };
}

QString portWithSerialNumber(const QList<PortEntry> &ports, const QString &serialNumber)
{
    if (serialNumber.isEmpty())
        return {};
    for (const PortEntry &p : ports) {
        if (p.serialNumber == serialNumber)
            return p.name;
    }
    return {};
}

QString serialNumberOfPort(const QList<PortEntry> &ports, const QString &name)
{
    for (const PortEntry &p : ports) {
        if (p.name == name)
            return p.serialNumber;
    }
    return {};
}

} // namespace yltx
