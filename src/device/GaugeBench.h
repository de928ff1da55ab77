#pragma once
// Several gauges at once: one link per gauge, all connected together, each
// gauge's state told on its own, and more gauges found with the user's
// consent.

#include "device/DeviceLink.h"
#include "device/GaugeFinder.h"
#include "device/GaugeSearch.h"
#include "device/PortCatalog.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace yltx {

class Reconnector;

// The gauges the program works with at once, each on its own port through
// its own DeviceLink, so that a gauge that is silent, missing or slow holds
// nobody else up: connectAll() starts every gauge's attempt at the same time
// and returns; each attempt opens its port, asks who the gauge is, its range
// and its battery (requests on its own link, each up to its deadline), and
// tells its outcome as the gauge's state. Nothing waits: the callers follow
// the signals. The window's 仪表 panel, the CLI and the group recording and
// downloads all take the gauges from here.
//
// A gauge's state has this one writer: the attempts, the link's loss of its
// port, and the reconnect of whoever reads the gauge (follow()).
class GaugeBench : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Disconnected, // not connected (before connectAll, after disconnectAll)
        Connecting,   // the attempt runs
        Connected,    // the gauge answered: model, range and battery asked
        Silent,       // the port opened, nothing answered
        PortMissing,  // no such device (unplugged, or another name)
        PortHeld,     // another program holds the port
        PortDenied,   // this user may not open it
        EchoOnly,     // the port gives back what it is sent: no gauge there
        Lost,         // the connected gauge's port was lost
        Reconnecting, // being got back by the reconnect of its reading schedule
    };
    Q_ENUM(State)

    // A gauge as the bench opens it: the device name (a path, COM3) and the
    // serial number of its USB adapter (empty: none known), by which an
    // adapter back under another name is found.
    struct Gauge
    {
        QString port;
        QString serial;
    };

    explicit GaugeBench(QObject *parent = nullptr);
    ~GaugeBench() override;

    // How ports are reached: serial ports by default; tests give in-process
    // ones. Takes effect for the gauges set after it.
    void setTransportFactory(GaugeFinder::TransportFactory factory);
    // How long each request of an attempt waits (DeviceLink::kReplyDeadlineMs by default).
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    // Where the ports present are listed (the system by default): the serial
    // numbers of adapters, and the ports a search may ask.
    void setPortLister(PortLister lister) { m_lister = std::move(lister); }
    const PortLister &portLister() const { return m_lister; }

    // Replaces the gauges; every link of the ones before is closed.
    void setGauges(const QList<Gauge> &gauges);
    qsizetype count() const { return qsizetype(m_gauges.size()); }
    const Gauge &gauge(qsizetype i) const;
    DeviceLink &link(qsizetype i);
    const DeviceLink &link(qsizetype i) const;
    State state(qsizetype i) const;
    // Why the gauge is in its state when the system or the line said
    // (the reason a port would not open, how it was lost); else empty.
    QString reason(qsizetype i) const;
    // The gauge's model code and battery text as it answered them; empty when not.
    QString model(qsizetype i) const;
    QString battery(qsizetype i) const;
    // The serial number of the gauge's adapter: the one given, else the one
    // the port lister gives for its port.
    QString serialNumber(qsizetype i) const;
    // The gauges connected now, in their order.
    QList<qsizetype> connected() const;
    // An attempt of any gauge still runs.
    bool isConnecting() const;

    // Starts every gauge's attempt at once (a connected gauge's link is
    // opened anew). settled() follows once every attempt has ended.
    void connectAll();
    // Starts one gauge's attempt again.
    void connectGauge(qsizetype i);
    // Closes every gauge's port; every state becomes Disconnected.
    void disconnectAll();
    // Follows the reconnect of the reading schedule that reads gauge i: the
    // gauge is Reconnecting from its connectionLost to its reconnected (then
    // Connected again), Lost when another gauge answered there.
    void follow(qsizetype i, Reconnector &reconnector);

    // Looks for gauges on the ports present that are none of the bench's
    // (by name, or by the serial number of their adapter), stage by stage
    // as GaugeSearch does: nothing is written to a port before consent says
    // yes for its stage (asked once per stage, however many gauges answer),
    // a port another program holds is passed over. Every gauge that answers
    // is found, not only the first. Waits with the event loop running.
    struct Found
    {
        QString port;
        QString model;
        QString serialNumber;
    };
    QList<Found> findMore(GaugeSearch::Consent consent, QList<GaugeSearch::PassedPort> *passedOver = nullptr);

    // The state in the user's words ("已连接", "无应答" ...).
    static QString stateText(State state);

Q_SIGNALS:
    void stateChanged(qsizetype gauge, yltx::GaugeBench::State state);
    // The gauge said who it is (its model code); its range and battery follow.
    void identified(qsizetype gauge, const QString &model);
    void rangeReceived(qsizetype gauge, const QString &low, const QString &high);
    void batteryReceived(qsizetype gauge, const QString &battery);
    // Every attempt started by connectAll has ended.
    void settled();

private:
    struct Member;
    enum class Step
    {
        None,
        Identify,
        Range,
        Battery
    };
    void ask(Member &m, Step step);
    void onAnswer(Member &m, DeviceLink::Answer answer);
    void setState(Member &m, State state, const QString &reason = {});
    void endAttempt(Member &m, State state, const QString &reason = {});
    qsizetype indexOf(const Member &m) const;

    GaugeFinder::TransportFactory m_factory;
    PortLister m_lister;
    int m_deadlineMs = DeviceLink::kReplyDeadlineMs;
    std::vector<std::unique_ptr<Member>> m_gauges;
    bool m_settling = false;
    bool m_starting = false; // connectAll is starting the attempts
};

} // namespace yltx
