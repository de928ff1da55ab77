// Named in-process ports that can be plugged in and unplugged (see LoopbackPorts.h).
#include "device/LoopbackPorts.h"

namespace yltx {

// The host side of one named in-process port.
class LoopbackPortTransport : public LoopbackTransport
{
public:
    LoopbackPortTransport(LoopbackPorts &ports, QObject *parent) : LoopbackTransport(parent), m_ports(&ports) {}

    bool open(const QString &name, QString *error) override
    {
        if (!m_ports || !LoopbackTransport::open(name, error))
            return false;
        QString why;
        // The base class has opened the line by now, so the far side may deliver bytes while it
        // attaches; a failed attach closes it again.
        if (!m_ports->attach(name, *this, &why)) {
            LoopbackTransport::close();
            if (error)
                *error = why;
            return false;
        }
        return true;
    }

private:
    QPointer<LoopbackPorts> m_ports;
};

LoopbackPorts::LoopbackPorts(QObject *parent) : QObject(parent) {}

void LoopbackPorts::plug(const QString &name, Attach attach)
{
    unplug(name);
    m_devices.insert(name, std::move(attach));
}

void LoopbackPorts::unplug(const QString &name)
{
    m_devices.remove(name);
    for (const QPointer<QObject> &far : m_farSides.take(name))
        delete far.data();
    // Taking the entry out also forgets the lines, so one that is reopened after a new plug() gets
    // the new device's far side.
    const QList<QPointer<LoopbackTransport>> open = m_open.take(name);
    for (const QPointer<LoopbackTransport> &line : open) {
        if (line && line->isOpen())
            line->hangUp(QStringLiteral("the device was unplugged"));
    }
}

Transport *LoopbackPorts::create(QObject *parent)
{
    return new LoopbackPortTransport(*this, parent);
}

bool LoopbackPorts::attach(const QString &name, LoopbackTransport &line, QString *error)
{
    const auto it = m_devices.constFind(name);
    if (it == m_devices.constEnd()) {
        if (error)
            *error = QStringLiteral("No such file or directory");
        return false;
    }
    // A far side attaches once per line: a line opened again keeps its gauge.
    if (!m_open.value(name).contains(&line)) {
        m_open[name].append(&line);
        if (QObject *far = (*it)(line)) {
            far->setParent(this);
            m_farSides[name].append(far);
        }
    }
    return true;
}

} // namespace yltx
