#pragma once

#include "device/DeviceState.h"
#include "device/ReceiveHandler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace yltx {

class Transport;

// The link to the gauge and everything known of it: the transport (the
// serial port, 9600 baud, 8N1, no flow control), the receive path and the
// device state. One instance, owned by the main window (or the CLI); windows
// reach the gauge only through it.
class DeviceLink : public QObject
{
    Q_OBJECT
public:
    // Talks over transport when one is given (the link takes it over),
    // otherwise over a serial port.
    explicit DeviceLink(QObject *parent = nullptr, Transport *transport = nullptr);
    ~DeviceLink() override;

    // Closes the port if open, then opens the port 串口号 names (a number or a
    // device path) with the fixed line settings and empty buffers. On failure
    // returns false with the reason in error; the port is then closed.
    bool OpenPort(int portNo, const QString &portPath, QString *error = nullptr);
    // Writes a command line; false when the port is not open or the write fails.
    bool SendCommand(const QByteArray &line);
    bool IsPortOpen() const;
    void closePort();
    // The device name of the port last opened.
    QString portName() const { return m_portName; }

    DeviceState &state() { return m_rx.state(); }
    const DeviceState &state() const { return m_rx.state(); }
    ReceiveHandler &receiver() { return m_rx; }
    Transport &transport() { return *m_transport; }
    const ReceiveHandler &receiver() const { return m_rx; }

    // What went through the link since it was made (bytes, frames, noise,
    // damaged replies; writes that failed).
    const LinkCounters &counters() const { return m_rx.counters(); }

Q_SIGNALS:
    void rangeTitleChanged(const QString &title);
    // A reply line naming this command came from the gauge.
    void replyReceived(const QString &name);
    void rangeReceived(const QString &low, const QString &high);
    void mdataReceived(const QByteArray &record);
    void frameAnswered(bool acknowledged);
    void mdataDamaged();
    // A reply changed the device state (see ReceiveHandler::replied).
    void replied(const QString &name);
    // The open port failed (device unplugged, link dropped, other end closed);
    // the port has been closed. Emitted once per loss.
    void portLost(const QString &reason);

private:
    Transport *m_transport = nullptr;
    ReceiveHandler m_rx;
    QString m_portName;
    QElapsedTimer m_clock; // the trace's monotonic time
};

} // namespace yltx
