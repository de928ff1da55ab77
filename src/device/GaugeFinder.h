#pragma once
// Finding the gauge on other ports: the plan of which to ask, and the asking.

#include "device/DeviceLink.h"
#include "device/PortCatalog.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace yltx {

class Transport;

// Which other serial devices may be asked for the gauge when it does not
// answer on the configured port, and in which order. Nothing is written to
// any of them before the user agrees; the window offers the adapters first
// and the computer's own ports only on a second question.
struct PortSearchPlan
{
    // The USB adapter 串口序列号 remembers, under the name it has now: the
    // configured adapter itself, come back under another device name (asked
    // without a question, as the configured port is). Empty when it is not
    // present or is the configured port.
    QString remembered;
    // USB adapters, then Bluetooth ones, each group by name.
    QStringList adapters;
    // The computer's own serial ports (and any other device), by name.
    QStringList builtIn;

    bool isEmpty() const { return remembered.isEmpty() && adapters.isEmpty() && builtIn.isEmpty(); }
};
// The plan for the ports present, leaving out the configured one.
PortSearchPlan planPortSearch(const QList<PortEntry> &present, const QString &configured,
                              const QString &rememberedSerial);

// Asks candidate ports, one at a time, who is there: each is opened (a port
// another program holds does not open and is passed over without a byte
// written), sent the identify line, given one reply deadline and closed
// again; the first gauge that answers is the one. A port that only echoes
// the request is passed over, never offered. Event-driven: it never waits.
class GaugeFinder : public QObject
{
    Q_OBJECT
public:
    // Why a candidate was passed over.
    enum class PassedOver
    {
        NotOpened, // missing, refused, or held by another program
        NoAnswer,
        EchoOnly,
    };
    Q_ENUM(PassedOver)

    using TransportFactory = std::function<Transport *(QObject *parent)>;
    explicit GaugeFinder(QObject *parent = nullptr);
    ~GaugeFinder() override;

    // How ports are reached: serial ports by default; tests give in-process ones.
    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }
    // How long each candidate has to answer (DeviceLink::kReplyDeadlineMs by default).
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }

    // Tries the candidates in order.
    void find(const QStringList &candidates);
    void cancel();
    bool isRunning() const { return m_link != nullptr; }

Q_SIGNALS:
    void trying(const QString &port);
    void passedOver(const QString &port, yltx::GaugeFinder::PassedOver why);
    void found(const QString &port, const QString &modelCode);
    // No candidate answered (tried: how many could be opened and asked).
    void notFound(int tried);

private:
    void next();
    void onAnswer(DeviceLink::Answer answer);

    TransportFactory m_factory;
    int m_deadlineMs = DeviceLink::kReplyDeadlineMs;
    QStringList m_candidates;
    int m_tried = 0;
    int m_run = 0;
    QString m_current;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<LinkRequest> m_request;
};

} // namespace yltx
