// Getting a lost gauge back: the same device opened again until the same
// gauge answers.
#include "device/Reconnector.h"

#include <QCoreApplication>

#include "device/DeviceLink.h"
#include "device/LinkTrace.h"
#include "device/Protocol.h"

namespace yltx {

Reconnector::Reconnector(DeviceLink &link, QObject *parent)
    : QObject(parent), m_link(link), m_lister(systemPortLister())
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &Reconnector::attempt);
    connect(&m_link, &DeviceLink::portLost, this, [this](const QString &reason) {
        if (m_watching && !m_reconnecting)
            lose(reason);
    });
}

Reconnector::~Reconnector() = default;

void Reconnector::watch(const QString &portName, const QString &modelCode, const QString &serialNumber)
{
    stop();
    m_watching = true;
    m_port = portName;
    m_model = protocol::stripControl(modelCode);
    m_rangeLow = m_link.state().rangeLowText;
    m_rangeHigh = m_link.state().rangeHighText;
    m_serial = serialNumber;
}

QString Reconnector::watchedRange() const
{
    if (m_rangeLow.isEmpty() && m_rangeHigh.isEmpty())
        return {};
    return m_rangeLow + QStringLiteral("～") + m_rangeHigh;
}

void Reconnector::stop()
{
    m_watching = false;
    m_reconnecting = false;
    m_retry.stop();
    m_request.reset();
}

void Reconnector::gaugeSilent()
{
    if (!m_watching || m_reconnecting)
        return;
    m_link.closePort();
    lose(QCoreApplication::translate("yltx::Reconnector", "仪表不再应答"));
}

void Reconnector::lose(const QString &reason)
{
    m_reconnecting = true;
    m_attempts = 0;
    m_gap.start();
    qCInfo(lcLink).noquote()
        << QStringLiteral("session on %1 lost (%2); retrying every %3 ms").arg(m_port, reason).arg(m_retryMs);
    Q_EMIT connectionLost(reason);
    m_retry.start(m_retryMs);
}

void Reconnector::retryLater()
{
    m_request.reset();
    m_link.closePort();
    m_retry.start(m_retryMs);
}

void Reconnector::attempt()
{
    if (!m_reconnecting)
        return;
    Q_EMIT retrying(++m_attempts);
    QString port = m_port;
    if (!m_serial.isEmpty()) {
        // The adapter may have come back under another name.
        const QString renamed = portWithSerialNumber(m_lister(), m_serial);
        if (!renamed.isEmpty())
            port = renamed;
    }
    m_link.forgetModelCode();
    if (!m_link.openPort(port)) {
        retryLater();
        return;
    }
    m_port = port;
    m_request = m_link.request(protocol::kIdentify, QStringLiteral("OTYPE"), m_deadlineMs);
    connect(m_request.get(), &LinkRequest::finished, this, &Reconnector::onIdentified);
}

void Reconnector::onIdentified(DeviceLink::Answer answer)
{
    if (!m_reconnecting)
        return;
    const QString model = protocol::stripControl(m_link.state().modelCode);
    if (answer != DeviceLink::Answer::Replied || model.isEmpty()) {
        retryLater();
        return;
    }
    if (model != m_model) {
        stop();
        Q_EMIT otherGauge(model, QString());
        return;
    }
    // The range tells another gauge of the same model, and its reply keeps
    // the display's scale and format as they were.
    m_request = m_link.request(protocol::kReadRange, QStringLiteral("ORAN"), m_deadlineMs);
    connect(m_request.get(), &LinkRequest::finished, this, &Reconnector::onRange);
}

void Reconnector::onRange(DeviceLink::Answer answer)
{
    if (!m_reconnecting)
        return;
    const bool rangeKnown = !watchedRange().isEmpty();
    if (answer != DeviceLink::Answer::Replied) {
        if (rangeKnown) {
            retryLater(); // the same gauge is not certain yet
            return;
        }
    } else if (rangeKnown) {
        const DeviceState &s = m_link.state();
        if (s.rangeLowText != m_rangeLow || s.rangeHighText != m_rangeHigh) {
            const QString range = s.rangeLowText + QStringLiteral("～") + s.rangeHighText;
            stop();
            Q_EMIT otherGauge(m_model, range);
            return;
        }
    }
    m_reconnecting = false;
    qCInfo(lcLink).noquote() << QStringLiteral("session on %1 resumed after %2 ms").arg(m_port).arg(m_gap.elapsed());
    Q_EMIT reconnected(m_gap.elapsed());
}

} // namespace yltx
