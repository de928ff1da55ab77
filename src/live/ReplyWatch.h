#pragma once
// A settings line and its acknowledgement, without waiting.

#include "device/DeviceLink.h"

#include <QObject>
#include <QString>

#include <memory>

namespace yltx::live {

// A settings line and the gauge's acknowledgement of it, without waiting:
// the line is written as a request on the link for a reply naming the
// command ("1:F:POWER:OK:"), so the window can say "sent" at once and
// "confirmed" (or "not confirmed") when the request has its answer. One
// line at a time: a new one replaces the one still watched.
class ReplyWatch : public QObject
{
    Q_OBJECT
public:
    explicit ReplyWatch(DeviceLink &link, QObject *parent = nullptr);

    // Writes line and watches for a reply naming command (TIME, POWER,
    // WZERO ...) up to deadlineMs. False when the line could not be written:
    // nothing is watched then.
    bool send(const QByteArray &line, const QString &command, int deadlineMs = DeviceLink::kReplyDeadlineMs);
    // Stops watching without a word.
    void cancel();
    bool watching() const { return m_request != nullptr; }
    QString command() const { return m_command; }

Q_SIGNALS:
    void confirmed(const QString &command);
    // The deadline passed (or the port went) without a reply naming the command.
    void unanswered(const QString &command);

private:
    DeviceLink &m_link;
    QString m_command;
    std::unique_ptr<LinkRequest> m_request;
};

} // namespace yltx::live
