#pragma once

#include "device/DeviceLink.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace yltx {

class Transport;

// Looks for the gauge on other serial devices when it does not answer on the
// configured one: each candidate port is opened, asked who it is, given one
// identify wait and closed again; the first that answers is the one.
// Event-driven: it never waits.
class GaugeFinder : public QObject
{
    Q_OBJECT
public:
    using TransportFactory = std::function<Transport *(QObject *parent)>;
    explicit GaugeFinder(QObject *parent = nullptr);
    ~GaugeFinder() override;

    // How ports are reached: serial ports by default; tests give in-process ones.
    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }
    void setIdentifyWaitMs(int ms) { m_waitMs = ms; }

    // Tries the candidates in order.
    void find(const QStringList &candidates);
    void cancel();
    bool isRunning() const { return m_link != nullptr; }

Q_SIGNALS:
    void trying(const QString &port);
    void found(const QString &port, const QString &modelCode);
    // No candidate answered (tried: how many could be opened and asked).
    void notFound(int tried);

private:
    void next();
    void check();

    TransportFactory m_factory;
    int m_waitMs;
    QStringList m_candidates;
    int m_tried = 0;
    QString m_current;
    std::unique_ptr<DeviceLink> m_link;
    QTimer m_wait;
};

} // namespace yltx
