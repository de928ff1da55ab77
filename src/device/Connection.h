#pragma once

#include <QString>

#include <functional>

namespace yltx {

class DeviceLink;

// A connection attempt: open the port, ask the gauge who it is, and after the
// caller has told the user, decide the gauge kind and ask for its range.
// Shared by the main window and the CLI; the caller supplies the wait (a
// pause that keeps the event loop running so the reply is handled).
class Connection
{
public:
    enum class Result
    {
        Connected,
        NoAnswer,
        PortError
    };
    static constexpr int kIdentifyWaitMs = 250;

    using PauseFn = std::function<void(int ms)>;
    Connection(DeviceLink &link, PauseFn pause) : m_link(link), m_pause(std::move(pause)) {}

    // Empties model_code (so that an earlier answer is never taken for this
    // one), opens the port, sends the identify line and waits for the reply.
    Result identify(int portNo, const QString &portPath, QString *error = nullptr);
    // After a Connected result: signal_model from the model code as received.
    void decideKind();
    // After a Connected result: asks for the range; the reply is handled when it comes.
    bool requestRange();

private:
    DeviceLink &m_link;
    PauseFn m_pause;
};

} // namespace yltx
