#pragma once

#include "live/LiveRules.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace yltx {

class DeviceLink;

namespace live {

// The command sequences of live measurement: a read (the pressure request
// and, for a signal-capable gauge, the signal request, each followed by its
// wait), the battery request and the settings lines. The caller supplies the
// wait (a pause that keeps the event loop running so that replies are
// handled meanwhile); the real-time window and yltx-cli both read through
// here, so a reading is formatted the same way in both.
class LiveReader
{
public:
    using PauseFn = std::function<void(int ms)>;
    LiveReader(DeviceLink &link, PauseFn pause, QChar decimalPoint = QLatin1Char('.'));

    // One read. nullopt when a request line could not be written; otherwise
    // the reading as shown (ok false when cur_value is not a number).
    std::optional<LiveReading> read();
    // The decimal separator of the shown texts.
    void setDecimalPoint(QChar decimalPoint) { m_decimalPoint = decimalPoint; }
    // True while a read is waiting for its replies.
    bool isReading() const { return m_reading; }

    // The battery request and its wait; the battery text afterwards (the
    // previous one when no reply came). nullopt when the line was not written.
    std::optional<QString> readBattery();

    // Each writes its line and waits its time; false when the line was not written.
    bool zero(); // no wait
    bool setClock(const QString &value);
    bool setPowerOff(int minutes);
    bool setFilter(const QString &text);
    bool setBacklight(int seconds);
    bool bluetoothOff();

private:
    bool send(const QByteArray &line, int waitMs);

    DeviceLink &m_link;
    PauseFn m_pause;
    QChar m_decimalPoint;
    bool m_reading = false;
};

} // namespace live
} // namespace yltx
