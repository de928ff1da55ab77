// The single read, the battery request and the settings lines of live
// measurement, as requests on the link.
#include "live/LiveReader.h"

#include "device/Protocol.h"

#include <QEventLoop>

namespace yltx::live {

LiveReader::LiveReader(DeviceLink &link, QChar decimalPoint, int deadlineMs, QObject *parent)
    : QObject(parent), m_link(link), m_decimalPoint(decimalPoint), m_deadlineMs(deadlineMs)
{
}

LiveReader::~LiveReader() = default;

LiveReader::Answer LiveReader::send(const QByteArray &line, const char *name)
{
    return m_link.ask(line, QString::fromLatin1(name), m_deadlineMs);
}

void LiveReader::request(Step step, const QByteArray &line, const char *name)
{
    // The request answered last may be the one whose signal is being
    // handled: it goes from the event loop, not from inside that signal.
    if (m_request) {
        m_request->disconnect(this);
        m_request.release()->deleteLater();
    }
    m_step = step;
    m_request = m_link.request(line, QString::fromLatin1(name), m_deadlineMs);
    connect(m_request.get(), &LinkRequest::finished, this, &LiveReader::onAnswer);
}

bool LiveReader::startRead()
{
    if (isBusy())
        return false;
    request(Step::Pressure, protocol::kReadPressure, "MRMD");
    return true;
}

bool LiveReader::startBattery()
{
    if (isBusy())
        return false;
    request(Step::Battery, protocol::kReadBattery, "BATER");
    return true;
}

void LiveReader::cancel()
{
    m_step = Step::Idle;
    m_request.reset();
}

void LiveReader::onAnswer(Answer answer)
{
    const Step step = m_step;
    if (step == Step::Battery) {
        m_step = Step::Idle;
        Battery b;
        b.answer = answer;
        if (answer == Answer::Replied)
            b.text = m_link.state().battery;
        Q_EMIT batteryFinished(b);
        return;
    }
    if (step == Step::Pressure && answer == Answer::Replied && m_link.state().signalModel) {
        request(Step::Signal, protocol::kReadSignal, "MRMDD");
        return;
    }
    m_step = Step::Idle;
    Read r;
    r.answer = answer;
    if (answer == Answer::Replied)
        r.reading = takeReading(m_link.state(), shownFormat(m_link.state(), m_format), m_decimalPoint);
    Q_EMIT readFinished(r);
}

LiveReader::Battery LiveReader::readBattery()
{
    Battery battery;
    if (!startBattery())
        return battery;
    QEventLoop loop;
    const QMetaObject::Connection done = connect(this, &LiveReader::batteryFinished, &loop, [&](const Battery &b) {
        battery = b;
        loop.quit();
    });
    loop.exec();
    disconnect(done);
    return battery;
}

LiveReader::Answer LiveReader::zero()
{
    return send(protocol::kZero, "WZERO");
}

LiveReader::Answer LiveReader::setClock(const QString &value)
{
    return send(clockCommand(value), protocol::kSetClock);
}

LiveReader::Answer LiveReader::setPowerOff(int minutes)
{
    return send(powerOffCommand(minutes), protocol::kSetPowerOff);
}

LiveReader::Answer LiveReader::setFilter(const QString &text)
{
    return send(filterCommand(text), protocol::kSetFilter);
}

LiveReader::Answer LiveReader::setBacklight(int seconds)
{
    return send(backlightCommand(seconds), protocol::kSetBacklight);
}

LiveReader::Answer LiveReader::bluetoothOff()
{
    return send(protocol::kBluetoothOff, "BLUE");
}

} // namespace yltx::live
