// Several gauges at once, each on its own link (see GaugeBench.h): the
// attempts that connect them, their states, and the search for more.
#include "device/GaugeBench.h"

#include "device/LinkTrace.h"
#include "device/PortProblem.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "device/SerialTransport.h"

#include <QMetaEnum>

#include <map>
#include <optional>

namespace yltx {

// One gauge of the bench: its link, its state and the attempt that runs.
struct GaugeBench::Member
{
    Gauge gauge;
    std::unique_ptr<DeviceLink> link;
    State state = State::Disconnected;
    QString reason;
    Step step = Step::None;
    std::unique_ptr<LinkRequest> request;
    QList<QMetaObject::Connection> followed; // the reconnect followed
};

GaugeBench::GaugeBench(QObject *parent)
    : QObject(parent), m_factory([](QObject *p) -> Transport * { return new SerialTransport(p); }),
      m_lister(systemPortLister())
{
}

GaugeBench::~GaugeBench()
{
    for (const auto &m : m_gauges) {
        m->request.reset();
        for (const QMetaObject::Connection &c : std::as_const(m->followed))
            disconnect(c);
    }
}

void GaugeBench::setTransportFactory(GaugeFinder::TransportFactory factory)
{
    m_factory = std::move(factory);
}

void GaugeBench::setGauges(const QList<Gauge> &gauges)
{
    disconnectAll();
    m_gauges.clear();
    for (const Gauge &g : gauges) {
        auto m = std::make_unique<Member>();
        m->gauge = g;
        m->link = std::make_unique<DeviceLink>(nullptr, m_factory(nullptr));
        Member *member = m.get();
        // The port lost while the gauge was connected: told at once; the
        // reconnect of its schedule (when followed) tells what comes next.
        connect(m->link.get(), &DeviceLink::portLost, this, [this, member](const QString &why) {
            if (member->state == State::Connected)
                setState(*member, State::Lost, why);
        });
        m_gauges.push_back(std::move(m));
    }
}

const GaugeBench::Gauge &GaugeBench::gauge(qsizetype i) const
{
    return m_gauges.at(size_t(i))->gauge;
}

DeviceLink &GaugeBench::link(qsizetype i)
{
    return *m_gauges.at(size_t(i))->link;
}

const DeviceLink &GaugeBench::link(qsizetype i) const
{
    return *m_gauges.at(size_t(i))->link;
}

GaugeBench::State GaugeBench::state(qsizetype i) const
{
    return m_gauges.at(size_t(i))->state;
}

QString GaugeBench::reason(qsizetype i) const
{
    return m_gauges.at(size_t(i))->reason;
}

QString GaugeBench::model(qsizetype i) const
{
    return protocol::stripControl(link(i).state().modelCode);
}

QString GaugeBench::battery(qsizetype i) const
{
    return link(i).state().battery;
}

QString GaugeBench::serialNumber(qsizetype i) const
{
    const Member &m = *m_gauges.at(size_t(i));
    if (!m.gauge.serial.isEmpty())
        return m.gauge.serial;
    return serialNumberOfPort(m_lister(), m.link->portName());
}

QList<qsizetype> GaugeBench::connected() const
{
    QList<qsizetype> out;
    for (qsizetype i = 0; i < count(); ++i) {
        if (m_gauges[size_t(i)]->state == State::Connected)
            out.append(i);
    }
    return out;
}

bool GaugeBench::isConnecting() const
{
    for (const auto &m : m_gauges) {
        if (m->step != Step::None)
            return true;
    }
    return false;
}

qsizetype GaugeBench::indexOf(const Member &m) const
{
    for (qsizetype i = 0; i < count(); ++i) {
        if (m_gauges[size_t(i)].get() == &m)
            return i;
    }
    return -1;
}

void GaugeBench::setState(Member &m, State state, const QString &reason)
{
    m.reason = reason;
    if (m.state == state)
        return;
    m.state = state;
    qCInfo(lcLink).noquote() << QStringLiteral("gauge on %1: %2%3")
                                    .arg(m.gauge.port,
                                         QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(int(state))),
                                         reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
    Q_EMIT stateChanged(indexOf(m), state);
}

void GaugeBench::connectAll()
{
    m_settling = true;
    // A gauge that fails at once (its device missing) does not settle the
    // bench before the others have started.
    m_starting = true;
    for (qsizetype i = 0; i < count(); ++i)
        connectGauge(i);
    m_starting = false;
    if (!isConnecting()) {
        m_settling = false;
        Q_EMIT settled();
    }
}

void GaugeBench::connectGauge(qsizetype i)
{
    Member &m = *m_gauges.at(size_t(i));
    m.request.reset();
    m.step = Step::None;
    m.link->forgetModelCode();
    m.link->setSignalModel(false);
    setState(m, State::Connecting);
    // An adapter known by its serial number is opened under the name it has now.
    QString port = m.gauge.port;
    if (const QString renamed = portWithSerialNumber(m_lister(), m.gauge.serial); !renamed.isEmpty())
        port = renamed;
    QString why;
    if (!m.link->openPort(port, &why)) {
        switch (diagnosePort(port)) {
        case PortProblem::Busy:
            endAttempt(m, State::PortHeld, why);
            return;
        case PortProblem::NoPermission:
            endAttempt(m, State::PortDenied, why);
            return;
        case PortProblem::NotFound:
        case PortProblem::NotSerialDevice:
        case PortProblem::Unknown:
            endAttempt(m, State::PortMissing, why);
            return;
        }
        endAttempt(m, State::PortMissing, why);
        return;
    }
    ask(m, Step::Identify);
}

void GaugeBench::ask(Member &m, Step step)
{
    m.step = step;
    const QByteArray &line = step == Step::Identify ? protocol::kIdentify
                             : step == Step::Range  ? protocol::kReadRange
                                                    : protocol::kReadBattery;
    const QString name = step == Step::Identify ? QStringLiteral("OTYPE")
                         : step == Step::Range  ? QStringLiteral("ORAN")
                                                : QStringLiteral("BATER");
    m.request = m.link->request(line, name, m_deadlineMs);
    Member *member = &m;
    connect(m.request.get(), &LinkRequest::finished, this,
            [this, member](DeviceLink::Answer answer) { onAnswer(*member, answer); });
}

void GaugeBench::onAnswer(Member &m, DeviceLink::Answer answer)
{
    const qsizetype i = indexOf(m);
    const DeviceState &s = m.link->state();
    switch (m.step) {
    case Step::None:
        return;
    case Step::Identify: {
        const QString model = protocol::stripControl(s.modelCode);
        if (answer == DeviceLink::Answer::Replied && !model.isEmpty()) {
            m.link->setSignalModel(protocol::isSignalModel(s.modelCode));
            Q_EMIT identified(i, model);
            ask(m, Step::Range);
            return;
        }
        m.link->closePort();
        switch (answer) {
        case DeviceLink::Answer::EchoOnly:
            endAttempt(m, State::EchoOnly);
            return;
        case DeviceLink::Answer::WriteFailed:
        case DeviceLink::Answer::PortLost:
            endAttempt(m, State::Lost, QStringLiteral("the port was lost"));
            return;
        case DeviceLink::Answer::Replied:
        case DeviceLink::Answer::NoReply:
            endAttempt(m, State::Silent);
            return;
        }
        return;
    }
    case Step::Range:
        // A range that does not come leaves it unknown; the gauge answered.
        if (answer == DeviceLink::Answer::Replied)
            Q_EMIT rangeReceived(i, s.rangeLowText, s.rangeHighText);
        ask(m, Step::Battery);
        return;
    case Step::Battery:
        if (answer == DeviceLink::Answer::Replied)
            Q_EMIT batteryReceived(i, s.battery);
        if (answer == DeviceLink::Answer::PortLost || !m.link->isPortOpen())
            endAttempt(m, State::Lost, QStringLiteral("the port was lost"));
        else
            endAttempt(m, State::Connected);
        return;
    }
}

void GaugeBench::endAttempt(Member &m, State state, const QString &reason)
{
    m.step = Step::None;
    // Not from inside the request's own signal: it goes after.
    if (m.request)
        m.request.release()->deleteLater();
    setState(m, state, reason);
    if (m_settling && !m_starting && !isConnecting()) {
        m_settling = false;
        Q_EMIT settled();
    }
}

void GaugeBench::disconnectAll()
{
    for (const auto &m : m_gauges) {
        m->step = Step::None;
        m->request.reset();
        for (const QMetaObject::Connection &c : std::as_const(m->followed))
            disconnect(c);
        m->followed.clear();
        m->link->closePort();
        setState(*m, State::Disconnected);
    }
    m_settling = false;
}

void GaugeBench::follow(qsizetype i, Reconnector &reconnector)
{
    Member &m = *m_gauges.at(size_t(i));
    for (const QMetaObject::Connection &c : std::as_const(m.followed))
        disconnect(c);
    Member *member = &m;
    m.followed = {
        connect(&reconnector, &Reconnector::connectionLost, this,
                [this, member](const QString &why) { setState(*member, State::Reconnecting, why); }),
        connect(&reconnector, &Reconnector::reconnected, this,
                [this, member](qint64) { setState(*member, State::Connected); }),
        connect(&reconnector, &Reconnector::otherGauge, this,
                [this, member](const QString &model, const QString &range) {
                    setState(*member, State::Lost,
                             range.isEmpty() ? QStringLiteral("another gauge (%1) answers on the port").arg(model)
                                             : QStringLiteral("another gauge of model %1 (range %2) answers on the "
                                                              "port")
                                                   .arg(model, range));
                }),
    };
}

QList<GaugeBench::Found> GaugeBench::findMore(GaugeSearch::Consent consent, QList<GaugeSearch::PassedPort> *passedOver)
{
    QList<Found> found;
    QStringList skipped; // the bench's own ports, the gauges found, the ports that had none
    QStringList serials;
    for (const auto &m : m_gauges) {
        skipped << m->gauge.port << m->link->portName();
        if (!m->gauge.serial.isEmpty())
            serials << m->gauge.serial;
    }
    std::map<GaugeSearch::Stage, bool> answered;
    GaugeSearch search;
    search.setTransportFactory(m_factory);
    search.setDeadlineMs(m_deadlineMs);
    search.setConsent([&](GaugeSearch::Stage stage, const QStringList &ports) {
        const auto it = answered.find(stage);
        if (it != answered.end())
            return it->second;
        const bool yes = !consent || consent(stage, ports);
        answered[stage] = yes;
        return yes;
    });
    for (;;) {
        QList<PortEntry> present = m_lister();
        present.removeIf([&](const PortEntry &e) {
            return skipped.contains(e.name) || (!e.serialNumber.isEmpty() && serials.contains(e.serialNumber));
        });
        if (present.isEmpty())
            break;
        const GaugeSearch::Outcome outcome = search.run(present, QString(), QString());
        for (const GaugeSearch::PassedPort &p : outcome.passedOver) {
            skipped << p.port;
            if (passedOver)
                passedOver->append(p);
        }
        if (!outcome.found())
            break;
        found.append({outcome.port, outcome.model, outcome.serialNumber});
        skipped << outcome.port;
    }
    return found;
}

QString GaugeBench::stateText(State state)
{
    switch (state) {
    case State::Disconnected:
        return tr("未连接");
    case State::Connecting:
        return tr("正在连接");
    case State::Connected:
        return tr("已连接");
    case State::Silent:
        return tr("无应答");
    case State::PortMissing:
        return tr("端口不存在");
    case State::PortHeld:
        return tr("端口被占用");
    case State::PortDenied:
        return tr("无权使用端口");
    case State::EchoOnly:
        return tr("只有回显，不是仪表");
    case State::Lost:
        return tr("连接已断开");
    case State::Reconnecting:
        return tr("正在重新连接");
    }
    return {};
}

} // namespace yltx
