#pragma once
// A single read, the battery request and the settings lines of live
// measurement, as requests on the link.

#include "device/DeviceLink.h"
#include "live/LiveRules.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace yltx::live {

// The command sequences of live measurement outside the reading schedule:
// one read (the pressure request and, for a signal-capable gauge, the signal
// request), the battery request and the settings lines. Each request waits
// for the gauge's own reply to it up to a deadline; what the device state
// held before is never taken for an answer.
//
// A read and a battery request are requests without waiting: the answer is
// told by readFinished / batteryFinished, always from the event loop, so a
// window never waits inside a click. One at a time: a start while one is
// still waiting sends nothing. yltx-cli waits for the battery and the
// settings lines (readBattery(), zero() ...: the same requests, the event
// loop running until the answer is in). The reading schedule is LiveLogger;
// both format a reading the same way (takeReading).
class LiveReader : public QObject
{
    Q_OBJECT
public:
    using Answer = DeviceLink::Answer;

    explicit LiveReader(DeviceLink &link, QChar decimalPoint = QLatin1Char('.'),
                        int deadlineMs = DeviceLink::kReplyDeadlineMs, QObject *parent = nullptr);
    ~LiveReader() override;

    // The decimal separator of the shown texts.
    void setDecimalPoint(QChar decimalPoint) { m_decimalPoint = decimalPoint; }
    // The display precision chosen for the readings (a number pattern such
    // as "0.00"); nullopt: the one the range reply gave.
    void setValueFormat(const std::optional<QString> &format) { m_format = format; }

    // A read's end: the reading when every request was answered
    // (reading.shown.ok false when the pressure is not a number); otherwise
    // the answer of the request that failed, and no reading.
    struct Read
    {
        Answer answer = Answer::NoReply;
        StampedReading reading;
    };
    // The battery request's end, with the battery text when the gauge answered.
    struct Battery
    {
        Answer answer = Answer::NoReply;
        QString text;
    };

    // Starts a read; readFinished tells its end. False, and nothing sent,
    // while a request of this reader is still waiting.
    bool startRead();
    // Starts the battery request; batteryFinished tells its end. False as above.
    bool startBattery();
    // True while a read or the battery request waits for its reply.
    bool isBusy() const { return m_step != Step::Idle; }
    // Drops the request waiting, if any: nothing is told of it.
    void cancel();

    // The battery request, waited for.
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

Q_SIGNALS:
    void readFinished(const yltx::live::LiveReader::Read &read);
    void batteryFinished(const yltx::live::LiveReader::Battery &battery);

private:
    enum class Step
    {
        Idle,
        Pressure,
        Signal,
        Battery
    };
    void request(Step step, const QByteArray &line, const char *name);
    void onAnswer(Answer answer);
    Answer send(const QByteArray &line, const char *name);

    DeviceLink &m_link;
    QChar m_decimalPoint;
    std::optional<QString> m_format;
    int m_deadlineMs;
    Step m_step = Step::Idle;
    std::unique_ptr<LinkRequest> m_request;
};

} // namespace yltx::live
