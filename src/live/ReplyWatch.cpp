/*
 * Lets a reply and a single-shot timer race for one command; whichever comes first empties
 * m_command, so the other finds nothing left to report.
 */
#include "live/ReplyWatch.h"

#include "device/DeviceLink.h"

namespace yltx::live {

ReplyWatch::ReplyWatch(DeviceLink &link, QObject *parent) : QObject(parent)
{
    m_window.setSingleShot(true);
    connect(&m_window, &QTimer::timeout, this, [this] {
        const QString command = m_command;
        // Cleared before the signal goes out, so a slot that starts a new watch does not have it
        // wiped afterwards.
        m_command.clear();
        if (!command.isEmpty())
            Q_EMIT unanswered(command);
    });
    connect(&link, &DeviceLink::replyReceived, this, &ReplyWatch::onReply);
}

void ReplyWatch::watch(const QString &command, int windowMs)
{
    m_command = command;
    m_window.start(windowMs);
}

void ReplyWatch::cancel()
{
    m_window.stop();
    m_command.clear();
}

void ReplyWatch::onReply(const QString &name)
{
    if (m_command.isEmpty() || name != m_command)
        return;
    m_window.stop();
    m_command.clear();
    Q_EMIT confirmed(name);
}

} // namespace yltx::live
