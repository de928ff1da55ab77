#pragma once
// Changes another program made to the archive, told as they happen.

#include <QObject>
#include <QSqlDriver>
#include <QTimer>

namespace yltx {

class Archive;

// Tells when another program (on this computer or another) has changed the
// archive: stored or deleted a download, or added readings to one. The
// archive browser then reads its list again.
//
// On a server it listens on the archive's channel (every write commits with a
// NOTIFY); the notice arrives on the archive's own connection while the event
// loop runs. On a file it asks SQLite every pollMs whether another connection
// has committed since (PRAGMA data_version: one integer, no table read). The
// archive's own writes are not reported: their callers know of them.
class ArchiveWatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultPollMs = 500;

    explicit ArchiveWatcher(QObject *parent = nullptr);
    ~ArchiveWatcher() override;

    // Starts watching archive (open); stops watching the one before. The
    // archive must outlive the watching, or stop() be called before it closes.
    bool start(Archive &archive, int pollMs = kDefaultPollMs);
    void stop();
    bool isWatching() const { return m_archive != nullptr; }

Q_SIGNALS:
    void changed();

private:
    void poll();
    void onNotification(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);

    Archive *m_archive = nullptr;
    QTimer m_timer;
    qint64 m_dataVersion = -1;
    QMetaObject::Connection m_notify;
};

} // namespace yltx
