#pragma once
// Named in-process ports: a computer's serial devices as tests make them.

#include "device/LoopbackTransport.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

namespace yltx {

// A set of named in-process ports: what the serial devices of a computer are
// to the program, for tests of finding a gauge and of a device that goes away
// and comes back. A port is plugged in with a function that attaches its far
// side (a simulated gauge) to the line the host opens and returns it; the set
// owns that far side from then on and deletes it when the device is
// unplugged. Opening a name that is not plugged in fails as a missing device
// does.
class LoopbackPorts : public QObject
{
    Q_OBJECT
public:
    using Attach = std::function<QObject *(LoopbackTransport &line)>;
    explicit LoopbackPorts(QObject *parent = nullptr);

    // Plugs a device in under name (replacing one of that name).
    void plug(const QString &name, Attach attach);
    // Unplugs it: a host that has it open loses it.
    void unplug(const QString &name);
    bool isPlugged(const QString &name) const { return m_devices.contains(name); }
    QStringList names() const { return m_devices.keys(); }

    // A transport whose open() reaches the device plugged in under the name.
    Transport *create(QObject *parent = nullptr);

private:
    friend class LoopbackPortTransport;
    bool attach(const QString &name, LoopbackTransport &line, QString *error);

    QHash<QString, Attach> m_devices;
    QHash<QString, QList<QPointer<LoopbackTransport>>> m_open;
    QHash<QString, QList<QPointer<QObject>>> m_farSides;
};

} // namespace yltx
