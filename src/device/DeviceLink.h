#pragma once
// The link to the gauge: the transport, the receive path, the device state
// (read-only outside the receive path), requests and their replies.

#include "device/DeviceState.h"
#include "device/ReceiveHandler.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

namespace yltx {

class LinkRequest;
class Transport;

// The link to the gauge and everything known of it: the transport (the
// serial port, 9600 baud, 8N1, no flow control), the receive path and the
// device state. One instance, owned by the main window (or the CLI); windows
// reach the gauge only through it. The device state is read-only outside:
// the receive path writes it from the replies, and the link's two setters
// are the only other writers (the connection and the reconnect use them).
//
// A request is a line written and the reply named for it waited for, up to a
// deadline (request() for event-driven callers, ask() for those that wait
// with the event loop running). A reply is given to the oldest request still
// waiting for a reply of its name; a reply of another name never answers it.
// A reply that comes after its request's deadline answers a later request of
// the same name if one waits (the gauge answers with its state of the moment,
// so the reading is at most one deadline old, and a request whose reply was
// lost on the line must not make every later one fail), and nothing
// otherwise. The device state is kept current by every reply either way.
class DeviceLink : public QObject
{
    Q_OBJECT
public:
    // What became of a request.
    enum class Answer
    {
        Replied,     // the gauge answered with a reply of the name waited for
        NoReply,     // nothing by the deadline
        EchoOnly,    // only the request itself came back: an echoing port, no gauge
        WriteFailed, // the line could not be written
        PortLost,    // the port was lost or closed while waiting
    };
    Q_ENUM(Answer)
    // How long a request waits for its reply: room for a slow Bluetooth link
    // (a gauge answering after the better part of a second), the receive
    // path's quiet time and a reply's bytes at 9600 baud.
    static constexpr int kReplyDeadlineMs = 2000;

    // Talks over transport when one is given (the link takes it over),
    // otherwise over a serial port.
    explicit DeviceLink(QObject *parent = nullptr, Transport *transport = nullptr);
    ~DeviceLink() override;

    // Closes the port if open, then opens the device of this name (a device
    // path, or COM3 on Windows) with the fixed line settings and empty
    // buffers. On failure returns false with the reason in error; the port
    // is then closed.
    bool openPort(const QString &deviceName, QString *error = nullptr);
    // Writes a command line; false when the port is not open or the write fails.
    bool sendCommand(const QByteArray &line);
    bool isPortOpen() const;
    // Closes the port; requests still waiting end with PortLost.
    void closePort();

    // Writes line and waits for a reply named replyName until deadlineMs
    // have passed: the request tells its answer through finished(), always
    // from the event loop (a line that could not be written included).
    // Destroying the request drops it.
    std::unique_ptr<LinkRequest> request(const QByteArray &line, const QString &replyName,
                                         int deadlineMs = kReplyDeadlineMs);
    // The same, waiting with the event loop running until the answer is in.
    Answer ask(const QByteArray &line, const QString &replyName, int deadlineMs = kReplyDeadlineMs);
    // The device name of the port last opened.
    QString portName() const { return m_portName; }

    const DeviceState &state() const { return m_rx.state(); }
    // Forgets the model code, so that an identify's answer is never taken
    // from an earlier one (Connection, Reconnector).
    void forgetModelCode();
    // Whether the gauge is signal-capable, decided from its model code when
    // a connection is made (Connection; the main window clears it before
    // 联机). No reply carries it.
    void setSignalModel(bool signal);
    // A block download runs while a frame sink is set: frames go to it
    // (ReceiveHandler::setFrameSink).
    void setFrameSink(FrameSink sink) { m_rx.setFrameSink(std::move(sink)); }
    void clearFrameSink() { m_rx.clearFrameSink(); }
    // Handles now what the receive path holds for its quiet line (a reply
    // still coming in), as if the line had gone quiet.
    void handlePending() { m_rx.quiet(); }
    Transport &transport() { return *m_transport; }
    // The receive path, to look at (block mode, what is pending); only the
    // bytes from the port and the setters above change it.
    const ReceiveHandler &receiver() const { return m_rx; }

    // What went through the link since it was made (bytes, frames, noise,
    // damaged replies; writes that failed).
    const LinkCounters &counters() const { return m_rx.counters(); }

Q_SIGNALS:
    void rangeTitleChanged(const QString &title);
    void rangeReceived(const QString &low, const QString &high);
    void mdataReceived(const QByteArray &record);
    void frameAnswered(bool acknowledged);
    void mdataDamaged();
    // A reply was taken (see ReceiveHandler::replied); requests waiting for it have their answer.
    void replied(const QString &name);
    // The open port failed (device unplugged, link dropped, other end closed);
    // the port has been closed. Emitted once per loss.
    void portLost(const QString &reason);

private:
    friend class LinkRequest;
    void onReplied(const QString &name);
    void onEchoed(const QString &line);
    void endWaiting(Answer answer);
    void forget(LinkRequest *request);

    Transport *m_transport = nullptr;
    ReceiveHandler m_rx;
    QString m_portName;
    QElapsedTimer m_clock;          // the trace's monotonic time
    QList<LinkRequest *> m_waiting; // requests waiting for their replies, oldest first
};

// One request on the link: its line, the reply name it waits for, and its
// answer once it has one. Made by DeviceLink::request().
class LinkRequest : public QObject
{
    Q_OBJECT
public:
    ~LinkRequest() override;

    const QByteArray &line() const { return m_line; }
    const QString &replyName() const { return m_name; }
    // The answer, once there is one (finished() may still be on its way).
    std::optional<DeviceLink::Answer> answer() const { return m_answer; }
    // From the write to the answer, in milliseconds.
    qint64 elapsedMs() const { return m_elapsedMs; }

Q_SIGNALS:
    void finished(yltx::DeviceLink::Answer answer);

private:
    friend class DeviceLink;
    LinkRequest(DeviceLink &link, const QByteArray &line, const QString &name);
    void finish(DeviceLink::Answer answer);

    QPointer<DeviceLink> m_link;
    QByteArray m_line;
    QString m_bare; // the line without its line end, as its echo is read
    QString m_name;
    QElapsedTimer m_clock;
    bool m_echoSeen = false;
    std::optional<DeviceLink::Answer> m_answer;
    qint64 m_elapsedMs = 0;
};

} // namespace yltx
