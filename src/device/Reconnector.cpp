/*
 * Recovers a lost gauge session with two single-shot timers that hand over to each other. After a
 * loss the retry timer runs attempt(), which opens the port and sends the identify line; the wait
 * timer then runs check(), which compares the model code now in the link's state with the watched
 * one. Silence leads back to the retry timer, a match resumes the session, and another model ends
 * the watch. Losses count only after watch().
 */
#include "device/Reconnector.h"

#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/LinkTrace.h"
#include "device/Protocol.h"

namespace yltx {

Reconnector::Reconnector(DeviceLink &link, QObject *parent)
    : QObject(parent), m_link(link), m_lister(systemPortLister()), m_waitMs(Connection::kIdentifyWaitMs)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &Reconnector::attempt);
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &Reconnector::check);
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
    // Stripped here as in check(), so that stray control characters cannot make the same model
    // look different.
    m_model = protocol::stripControl(modelCode);
    m_serial = serialNumber;
}

void Reconnector::stop()
{
    m_watching = false;
    m_reconnecting = false;
    m_retry.stop();
    m_wait.stop();
}

void Reconnector::gaugeSilent()
{
    if (!m_watching || m_reconnecting)
        return;
    m_link.closePort();
    lose(QStringLiteral("the gauge stopped answering"));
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

void Reconnector::attempt()
{
    // A slot of connectionLost may call stop() before lose() starts the timer; this test makes
    // that late tick harmless.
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
    // Without this, check() would take the code left from before the loss for a fresh answer.
    m_link.state().model_code.clear();
    if (!m_link.OpenPort(0, port) || !m_link.SendCommand(protocol::kIdentify)) {
        m_link.closePort();
        m_retry.start(m_retryMs);
        return;
    }
    // Kept only once the port has opened and taken the line, so a failed attempt leaves the last
    // working name.
    m_port = port;
    m_wait.start(m_waitMs);
}

void Reconnector::check()
{
    if (!m_reconnecting)
        return;
    const QString model = protocol::stripControl(m_link.state().model_code);
    if (model.isEmpty()) {
        m_link.closePort();
        m_retry.start(m_retryMs);
        return;
    }
    if (model != m_model) {
        // Stopped before the signal, so that a slot may call watch() for the new gauge; the port
        // stays open.
        stop();
        Q_EMIT otherGauge(model);
        return;
    }
    m_reconnecting = false;
    // The range reply keeps the display's scale and format as they were.
    m_link.SendCommand(protocol::kReadRange);
    qCInfo(lcLink).noquote() << QStringLiteral("session on %1 resumed after %2 ms").arg(m_port).arg(m_gap.elapsed());
    Q_EMIT reconnected(m_gap.elapsed());
}

} // namespace yltx
