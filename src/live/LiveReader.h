#pragma once

#include "device/DeviceLink.h"
#include "live/LiveRules.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace yltx::live {

// The command sequences of live measurement: a read (the pressure request
// and, for a signal-capable gauge, the signal request), the battery request
// and the settings lines. Each request waits for the gauge's own reply to it
// (DeviceLink::ask, with the event loop running) up to a deadline; what the
// device state held before is never taken for an answer. The real-time
// window and yltx-cli both read through here, so a reading is formatted the
// same way in both.
class LiveReader
{
public:
    using Answer = DeviceLink::Answer;

    explicit LiveReader(DeviceLink &link, QChar decimalPoint = QLatin1Char('.'),
                        int deadlineMs = DeviceLink::kReplyDeadlineMs);

    // One read: the reading as shown when every request was answered
    // (reading.ok false when the pressure is not a number); otherwise the
    // answer of the request that failed, and no reading.
    struct Read
    {
        Answer answer = Answer::NoReply;
        LiveReading reading;
    };
    Read read();
    // The decimal separator of the shown texts.
    void setDecimalPoint(QChar decimalPoint) { m_decimalPoint = decimalPoint; }
    // The display precision chosen for the readings (a number pattern such
    // as "0.00"); nullopt: the one the range reply gave.
    void setValueFormat(const std::optional<QString> &format) { m_format = format; }
    // True while a read is waiting for its replies.
    bool isReading() const { return m_reading; }

    // The battery request; the battery text when the gauge answered.
    struct Battery
    {
        Answer answer = Answer::NoReply;
        QString text;
    };
    Battery readBattery();

    // Each writes its line and waits for the gauge's acknowledgement (a reply
    // naming the command): Replied when it came, NoReply when the gauge did
    // not confirm, WriteFailed when the line could not be written.
    Answer zero();
    Answer setClock(const QString &value);
    Answer setPowerOff(int minutes);
    Answer setFilter(const QString &text);
    Answer setBacklight(int seconds);
    Answer bluetoothOff();

private:
    Answer send(const QByteArray &line, const char *name);

    DeviceLink &m_link;
    QChar m_decimalPoint;
    std::optional<QString> m_format;
    int m_deadlineMs;
    bool m_reading = false;
};

} // namespace yltx::live
