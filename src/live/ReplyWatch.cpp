// A settings line and its acknowledgement, without waiting.
#include "live/ReplyWatch.h"

namespace yltx::live {

ReplyWatch::ReplyWatch(DeviceLink &link, QObject *parent) : QObject(parent), m_link(link) {}

bool ReplyWatch::send(const QByteArray &line, const QString &command, int deadlineMs)
{
    cancel();
    std::unique_ptr<LinkRequest> request = m_link.request(line, command, deadlineMs);
    if (request->answer() == DeviceLink::Answer::WriteFailed)
        return false;
    m_command = command;
    m_request = std::move(request);
    connect(m_request.get(), &LinkRequest::finished, this, [this](DeviceLink::Answer answer) {
        const QString command = m_command;
        m_command.clear();
        m_request.release()->deleteLater(); // not from inside its own signal
        if (answer == DeviceLink::Answer::Replied)
            Q_EMIT confirmed(command);
        else
            Q_EMIT unanswered(command);
    });
    return true;
}

void ReplyWatch::cancel()
{
    m_request.reset();
    m_command.clear();
}

} // namespace yltx::live
