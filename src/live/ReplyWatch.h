#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace yltx {

class DeviceLink;

namespace live {

// How long after a settings line a reply naming it still counts as the
// gauge's confirmation: the setting's own wait, the receive path's quiet
// time and a slow line's few bytes, with room to spare.
inline constexpr int kConfirmWindowMs = 600;

// A settings line gets no answer the program relies on; a gauge may still
// send a reply line naming the command ("1:F:POWER:OK:"). This watches the
// link for one after a line was sent and says whether it came in time, so
// the window can say "sent" at once and "confirmed" when the gauge does.
// One watch at a time: a new one replaces the one running.
class ReplyWatch : public QObject
{
    Q_OBJECT
public:
    explicit ReplyWatch(DeviceLink &link, QObject *parent = nullptr);

    // Watches for a reply naming command (TIME, POWER, WZERO ...) for windowMs.
    // Started before the line is written: the reply may be read during the
    // command's own wait.
    void watch(const QString &command, int windowMs = kConfirmWindowMs);
    // Stops watching without a word (the line could not be written).
    void cancel();
    bool watching() const { return !m_command.isEmpty(); }
    QString command() const { return m_command; }

Q_SIGNALS:
    void confirmed(const QString &command);
    // The window passed without a reply naming the command.
    void unanswered(const QString &command);

private:
    void onReply(const QString &name);

    QString m_command;
    QTimer m_window;
};

} // namespace live
} // namespace yltx
