// Which ports a search for the gauge may ask, in which order, and asking them in turn (see GaugeFinder.h).
#include "device/GaugeFinder.h"

#include "device/Protocol.h"
#include "device/SerialTransport.h"

#include <QTimer>

#include <algorithm>

namespace yltx {

PortSearchPlan planPortSearch(const QList<PortEntry> &present, const QString &configured,
                              const QString &rememberedSerial)
{
    PortSearchPlan plan;
    const QString remembered = portWithSerialNumber(present, rememberedSerial);
    if (remembered != configured)
        plan.remembered = remembered;
    QList<PortEntry> adapters;
    for (const PortEntry &e : present) {
        if (e.name == configured || e.name == plan.remembered)
            continue;
        if (e.usb || e.bluetooth)
            adapters << e;
        else if (!plan.builtIn.contains(e.name))
            plan.builtIn << e.name;
    }
    std::stable_sort(adapters.begin(), adapters.end(), [](const PortEntry &a, const PortEntry &b) {
        if (a.usb != b.usb)
            return a.usb;
        return a.name < b.name;
    });
    for (const PortEntry &e : std::as_const(adapters)) {
        if (!plan.adapters.contains(e.name))
            plan.adapters << e.name;
    }
    std::sort(plan.builtIn.begin(), plan.builtIn.end());
    return plan;
}

GaugeFinder::GaugeFinder(QObject *parent)
    : QObject(parent), m_factory([](QObject *p) -> Transport * { return new SerialTransport(p); })
{
}

GaugeFinder::~GaugeFinder()
{
    m_request.reset();
    m_link.reset();
}

void GaugeFinder::find(const QStringList &candidates)
{
    cancel();
    m_candidates = candidates;
    m_tried = 0;
    next();
}

void GaugeFinder::cancel()
{
    ++m_run; // what is still on its way belongs to the run cancelled
    m_candidates.clear();
    m_request.reset();
    m_link.reset();
}

void GaugeFinder::next()
{
    m_request.reset();
    m_link.reset();
    while (!m_candidates.isEmpty()) {
        m_current = m_candidates.takeFirst();
        Q_EMIT trying(m_current);
        m_link = std::make_unique<DeviceLink>(nullptr, m_factory(nullptr));
        // A port another program holds does not open (opened exclusively):
        // nothing is written to it.
        if (m_link->openPort(m_current)) {
            ++m_tried;
            m_request = m_link->request(protocol::kIdentify, QStringLiteral("OTYPE"), m_deadlineMs);
            connect(m_request.get(), &LinkRequest::finished, this, &GaugeFinder::onAnswer);
            return;
        }
        m_link.reset();
        Q_EMIT passedOver(m_current, PassedOver::NotOpened);
    }
    Q_EMIT notFound(m_tried);
}

void GaugeFinder::onAnswer(DeviceLink::Answer answer)
{
    const QString model = m_link ? protocol::stripControl(m_link->state().modelCode) : QString();
    if (answer == DeviceLink::Answer::Replied && !model.isEmpty()) {
        m_candidates.clear();
        // Not from inside the request's own signal: the link goes first.
        QTimer::singleShot(0, this, [this, run = m_run, port = m_current, model] {
            if (run != m_run)
                return;
            m_request.reset();
            m_link.reset();
            Q_EMIT found(port, model);
        });
        return;
    }
    Q_EMIT passedOver(m_current, answer == DeviceLink::Answer::EchoOnly ? PassedOver::EchoOnly
                                 : answer == DeviceLink::Answer::WriteFailed || answer == DeviceLink::Answer::PortLost
                                     ? PassedOver::NotOpened
                                     : PassedOver::NoAnswer);
    QTimer::singleShot(0, this, [this, run = m_run] {
        if (run == m_run)
            next();
    });
}

} // namespace yltx
