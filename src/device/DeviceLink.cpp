// The link to the gauge: the transport, the receive path, requests and
// their replies, the trace.
#include "device/DeviceLink.h"

#include "device/LinkTrace.h"
#include "device/Protocol.h"
#include "device/SerialTransport.h"

#include <QEventLoop>

namespace yltx {

DeviceLink::DeviceLink(QObject *parent, Transport *transport)
    : QObject(parent), m_transport(transport ? transport : new SerialTransport(this))
{
    m_clock.start();
    m_transport->setParent(this);
    connect(m_transport, &Transport::bytesArrived, this, [this](const QByteArray &bytes) {
        if (lcLink().isDebugEnabled())
            qCDebug(lcLink).noquote() << trace::line(m_clock.nsecsElapsed(), trace::Direction::FromGauge, bytes);
        m_rx.feed(bytes);
    });
    connect(m_transport, &Transport::lost, this, [this](const QString &reason) {
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 lost: %2").arg(m_portName, reason);
        m_rx.reset();
        endWaiting(Answer::PortLost);
        Q_EMIT portLost(reason);
    });
    connect(&m_rx, &ReceiveHandler::sendRequested, this, &DeviceLink::sendCommand);
    connect(&m_rx, &ReceiveHandler::rangeTitleChanged, this, &DeviceLink::rangeTitleChanged);
    connect(&m_rx, &ReceiveHandler::rangeReceived, this, &DeviceLink::rangeReceived);
    connect(&m_rx, &ReceiveHandler::mdataReceived, this, &DeviceLink::mdataReceived);
    connect(&m_rx, &ReceiveHandler::frameAnswered, this, &DeviceLink::frameAnswered);
    connect(&m_rx, &ReceiveHandler::mdataDamaged, this, &DeviceLink::mdataDamaged);
    connect(&m_rx, &ReceiveHandler::replied, this, &DeviceLink::onReplied);
    connect(&m_rx, &ReceiveHandler::echoed, this, &DeviceLink::onEchoed);
}

DeviceLink::~DeviceLink()
{
    endWaiting(Answer::PortLost);
    m_transport->disconnect(this);
    m_transport->close();
}

bool DeviceLink::openPort(const QString &deviceName, QString *error)
{
    closePort();
    m_portName = deviceName;
    QString why;
    const bool ok = m_transport->open(m_portName, &why);
    if (ok)
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 opened").arg(m_portName);
    else
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 not opened: %2").arg(m_portName, why);
    if (error)
        *error = why;
    return ok;
}

bool DeviceLink::sendCommand(const QByteArray &line)
{
    if (lcLink().isDebugEnabled())
        qCDebug(lcLink).noquote() << trace::line(m_clock.nsecsElapsed(), trace::Direction::ToGauge, line);
    const bool ok = m_transport->write(line);
    if (ok) {
        m_rx.countWritten(line.size());
        m_rx.noteSent(line);
    } else
        m_rx.countWriteFailure();
    return ok;
}

void DeviceLink::forgetModelCode()
{
    m_rx.forgetModelCode();
}

void DeviceLink::setSignalModel(bool signal)
{
    m_rx.setSignalModel(signal);
}

bool DeviceLink::isPortOpen() const
{
    return m_transport->isOpen();
}

void DeviceLink::closePort()
{
    if (m_transport->isOpen())
        qCInfo(lcLink).noquote() << QStringLiteral("port %1 closed").arg(m_portName);
    m_transport->close();
    m_rx.reset();
    endWaiting(Answer::PortLost);
}

std::unique_ptr<LinkRequest> DeviceLink::request(const QByteArray &line, const QString &replyName, int deadlineMs)
{
    std::unique_ptr<LinkRequest> r(new LinkRequest(*this, line, replyName));
    if (!sendCommand(line)) {
        // Told from the event loop like every other answer.
        r->m_answer = Answer::WriteFailed;
        QMetaObject::invokeMethod(
            r.get(), [req = r.get()] { Q_EMIT req->finished(Answer::WriteFailed); }, Qt::QueuedConnection);
        return r;
    }
    m_waiting.append(r.get());
    // A timer of its own, not a member: the request may be destroyed by
    // whoever hears its answer, from inside the timer's signal.
    QTimer::singleShot(qMax(0, deadlineMs), Qt::PreciseTimer, r.get(),
                       [req = r.get()] { req->finish(req->m_echoSeen ? Answer::EchoOnly : Answer::NoReply); });
    return r;
}

DeviceLink::Answer DeviceLink::ask(const QByteArray &line, const QString &replyName, int deadlineMs)
{
    const std::unique_ptr<LinkRequest> r = request(line, replyName, deadlineMs);
    if (r->answer())
        return *r->answer();
    QEventLoop loop;
    connect(r.get(), &LinkRequest::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return r->answer().value_or(Answer::PortLost);
}

void DeviceLink::onReplied(const QString &name)
{
    // The oldest request waiting for this name has its answer.
    for (LinkRequest *r : std::as_const(m_waiting)) {
        if (r->m_name == name) {
            r->finish(Answer::Replied);
            break;
        }
    }
    Q_EMIT replied(name);
}

void DeviceLink::onEchoed(const QString &line)
{
    for (LinkRequest *r : std::as_const(m_waiting)) {
        if (r->m_bare == line)
            r->m_echoSeen = true;
    }
}

void DeviceLink::endWaiting(Answer answer)
{
    const QList<LinkRequest *> waiting = m_waiting;
    for (LinkRequest *r : waiting)
        r->finish(answer);
}

void DeviceLink::forget(LinkRequest *request)
{
    m_waiting.removeOne(request);
}

LinkRequest::LinkRequest(DeviceLink &link, const QByteArray &line, const QString &name)
    : m_link(&link), m_line(line), m_name(name)
{
    QByteArray bare = line;
    while (!bare.isEmpty() && (bare.back() == '\n' || bare.back() == '\r'))
        bare.chop(1);
    m_bare = QString::fromLatin1(bare);
    m_clock.start();
}

LinkRequest::~LinkRequest()
{
    if (m_link)
        m_link->forget(this);
}

void LinkRequest::finish(DeviceLink::Answer answer)
{
    if (m_answer)
        return;
    if (m_link)
        m_link->forget(this);
    m_answer = answer;
    m_elapsedMs = m_clock.elapsed();
    switch (answer) {
    case DeviceLink::Answer::Replied:
        qCDebug(lcLink).noquote() << QStringLiteral("%1 answered after %2 ms").arg(m_name).arg(m_elapsedMs);
        break;
    case DeviceLink::Answer::NoReply:
        qCInfo(lcLink).noquote() << QStringLiteral("no %1 reply within %2 ms").arg(m_name).arg(m_elapsedMs);
        break;
    case DeviceLink::Answer::EchoOnly:
        qCInfo(lcLink).noquote()
            << QStringLiteral("only the echo of %1 came back within %2 ms: no gauge").arg(m_bare).arg(m_elapsedMs);
        break;
    case DeviceLink::Answer::WriteFailed:
    case DeviceLink::Answer::PortLost:
        break;
    }
    Q_EMIT finished(answer);
}

} // namespace yltx
