/*
 * Wraps each gauge operation as one or two command lines on the link, with a pause after most of
 * them for the reply to arrive. Results are then taken from the link's state, not from a reply
 * handed back, so the pause must come before the state is read.
 */
#include "live/LiveReader.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"

namespace yltx::live {

LiveReader::LiveReader(DeviceLink &link, PauseFn pause, QChar decimalPoint)
    : m_link(link), m_pause(std::move(pause)), m_decimalPoint(decimalPoint)
{
}

bool LiveReader::send(const QByteArray &line, int waitMs)
{
    if (!m_link.SendCommand(line))
        return false;
    if (waitMs > 0 && m_pause)
        m_pause(waitMs);
    return true;
}

std::optional<LiveReading> LiveReader::read()
{
    // The destructor clears the flag on every return path, including the early ones after a failed
    // write.
    struct Busy
    {
        bool &flag;
        explicit Busy(bool &f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(m_reading);

    if (!send(protocol::kReadPressure, kReadWaitMs))
        return std::nullopt;
    // signal_model is looked at after the pressure wait, so a state change made during that wait
    // already counts here.
    if (m_link.state().signal_model && !send(protocol::kReadSignal, kReadWaitMs))
        return std::nullopt;
    return formatReading(m_link.state(), m_decimalPoint);
}

std::optional<QString> LiveReader::readBattery()
{
    if (!send(protocol::kReadBattery, kBatteryWaitMs))
        return std::nullopt;
    return m_link.state().battery;
}

bool LiveReader::zero()
{
    return send(protocol::kZero, 0);
}

bool LiveReader::setClock(const QString &value)
{
    return send(clockCommand(value), kClockWaitMs);
}

bool LiveReader::setPowerOff(int minutes)
{
    return send(powerOffCommand(minutes), kSettingWaitMs);
}

bool LiveReader::setFilter(const QString &text)
{
    return send(filterCommand(text), kSettingWaitMs);
}

bool LiveReader::setBacklight(int seconds)
{
    return send(backlightCommand(seconds), kSettingWaitMs);
}

bool LiveReader::bluetoothOff()
{
    return send(protocol::kBluetoothOff, kSettingWaitMs);
}

} // namespace yltx::live
