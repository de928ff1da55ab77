// Watching the archive for changes made elsewhere (see ArchiveWatcher.h).
#include "archive/ArchiveWatcher.h"

#include "archive/Archive.h"

#include <QSqlQuery>

namespace yltx {

namespace {

// SQLite's number is comparable only within one connection, so it is asked on the archive's own.
// -1 stands for a failed query.
qint64 dataVersion(const Archive &archive)
{
    QSqlQuery q(archive.database());
    return q.exec(QStringLiteral("PRAGMA data_version")) && q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

ArchiveWatcher::ArchiveWatcher(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ArchiveWatcher::poll);
}

ArchiveWatcher::~ArchiveWatcher()
{
    stop();
}

bool ArchiveWatcher::start(Archive &archive, int pollMs)
{
    stop();
    if (!archive.isOpen())
        return false;
    m_archive = &archive;
    if (archive.isServer()) {
        QSqlDriver *driver = archive.database().driver();
        const QString channel = QLatin1String(Archive::kNotifyChannel);
        if (!driver->subscribedToNotifications().contains(channel) && !driver->subscribeToNotification(channel)) {
            m_archive = nullptr;
            return false;
        }
        m_notify = connect(driver, &QSqlDriver::notification, this, &ArchiveWatcher::onNotification);
        return true;
    }
    // The baseline is taken before the timer starts, so only later commits are reported.
    m_dataVersion = dataVersion(archive);
    m_timer.start(pollMs);
    return true;
}

void ArchiveWatcher::stop()
{
    m_timer.stop();
    if (m_notify) {
        disconnect(m_notify);
        m_notify = {};
        // A closed archive has no live connection left to unsubscribe on.
        if (m_archive && m_archive->isOpen())
            m_archive->database().driver()->unsubscribeFromNotification(QLatin1String(Archive::kNotifyChannel));
    }
    m_archive = nullptr;
    m_dataVersion = -1;
}

void ArchiveWatcher::poll()
{
    if (!m_archive || !m_archive->isOpen())
        return;
    const qint64 now = dataVersion(*m_archive);
    // A failed read keeps the old baseline, so the change still shows at a later poll.
    if (now < 0 || now == m_dataVersion)
        return;
    m_dataVersion = now;
    Q_EMIT changed();
}

void ArchiveWatcher::onNotification(const QString &name, QSqlDriver::NotificationSource source, const QVariant &)
{
    if (source == QSqlDriver::SelfSource || name != QLatin1String(Archive::kNotifyChannel))
        return;
    Q_EMIT changed();
}

} // namespace yltx
