// The serial devices present on the computer, with their descriptions and serial numbers.
#include "device/PortCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#include <algorithm>

namespace yltx {

QList<PortEntry> presentPorts()
{
    QList<PortEntry> out;
    QStringList seen;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortEntry e;
        e.name = info.systemLocation().isEmpty() ? info.portName() : info.systemLocation();
        // The system may report a device more than once; it is one port.
        if (seen.contains(e.name))
            continue;
        seen.append(e.name);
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
    addStableNames(out, QString::fromUtf8(kStableNameFolder));
    return out;
}

void addStableNames(QList<PortEntry> &ports, const QString &folder)
{
    // Each link's device, as the system resolves it; several links may lead
    // to one device (by-id and by-path), the first by name is taken.
    QHash<QString, QString> byDevice;
    const QDir dir(folder);
    for (const QFileInfo &link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty() && !byDevice.contains(device))
            byDevice.insert(device, link.absoluteFilePath());
    }
    for (PortEntry &p : ports) {
        const QString device = QFileInfo(p.name).canonicalFilePath();
        p.stableName = device.isEmpty() ? QString() : byDevice.value(device);
    }
}

PortLister systemPortLister()
{
    return [] { return presentPorts(); };
}

QString portWithSerialNumber(const QList<PortEntry> &ports, const QString &serialNumber)
{
    // Ports without a serial number hold an empty one, so an empty search would match the first of
    // them.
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
