#pragma once
// A connection attempt: open the port, identify the gauge, ask its range.

#include "device/DeviceLink.h"

#include <QString>

namespace yltx {

// A connection attempt: open the port, ask the gauge who it is, and after the
// caller has told the user, decide the gauge kind and ask for its range.
// Shared by the main window and the CLI. The identify request waits for the
// gauge's own reply (DeviceLink::ask) with the event loop running; an echo of
// the request is no answer.
class Connection
{
public:
    enum class Result
    {
        Connected,
        NoAnswer,
        EchoOnly, // the port only gave back what was sent: no gauge there
        PortError
    };

    explicit Connection(DeviceLink &link) : m_link(link) {}

    // Empties modelCode (so that an earlier answer is never taken for this
    // one), opens the device of this name, sends the identify line and waits for its reply
    // up to deadlineMs.
    Result identify(const QString &deviceName, QString *error = nullptr, int deadlineMs = DeviceLink::kReplyDeadlineMs);
    // After a Connected result: signalModel from the model code as received.
    void decideKind();
    // After a Connected result: asks for the range; the reply is handled when it comes.
    bool requestRange();

    // What the user is told of a port that only echoes: "端口 X 只回显发送的内容，不是仪表".
    static QString echoOnlyText(const QString &port);

private:
    DeviceLink &m_link;
};

} // namespace yltx
