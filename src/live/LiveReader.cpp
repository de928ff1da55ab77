#include "live/LiveReader.h"

#include "device/Protocol.h"

namespace yltx::live {

LiveReader::LiveReader(DeviceLink &link, QChar decimalPoint, int deadlineMs)
    : m_link(link), m_decimalPoint(decimalPoint), m_deadlineMs(deadlineMs)
{
}

LiveReader::Answer LiveReader::send(const QByteArray &line, const char *name)
{
    return m_link.ask(line, QString::fromLatin1(name), m_deadlineMs);
}

LiveReader::Read LiveReader::read()
{
    struct Busy
    {
        bool &flag;
        explicit Busy(bool &f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(m_reading);

    Read r;
    r.answer = send(protocol::kReadPressure, "MRMD");
    if (r.answer != Answer::Replied)
        return r;
    if (m_link.state().signalModel) {
        r.answer = send(protocol::kReadSignal, "MRMDD");
        if (r.answer != Answer::Replied)
            return r;
    }
    r.reading = formatReading(m_link.state(), shownFormat(m_link.state(), m_format), m_decimalPoint);
    return r;
}

LiveReader::Battery LiveReader::readBattery()
{
    Battery b;
    b.answer = send(protocol::kReadBattery, "BATER");
    if (b.answer == Answer::Replied)
        b.text = m_link.state().battery;
    return b;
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
