// The archive in use: opened, switched and watched in one place.
#include "archive/CurrentArchive.h"

#include "archive/SchemaUpgrade.h"

namespace yltx {

CurrentArchive::CurrentArchive(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &ArchiveWatcher::changed, this, &CurrentArchive::changedElsewhere);
}

CurrentArchive::~CurrentArchive()
{
    m_watcher.stop();
}

bool CurrentArchive::opening(bool ok)
{
    m_upgradeNotice.clear();
    if (!ok)
        return false;
    // Said once, with where the backup is.
    if (m_archive.upgrade().happened())
        m_upgradeNotice = m_archive.upgrade().message();
    Q_EMIT opened();
    if (!m_upgradeNotice.isEmpty())
        Q_EMIT upgraded(m_upgradeNotice);
    return true;
}

bool CurrentArchive::open(const QString &path, QString *why)
{
    m_watcher.stop();
    return opening(m_archive.open(path, why, Archive::OpenMode::Browse));
}

bool CurrentArchive::createAndOpen(const QString &path, QString *why)
{
    m_watcher.stop();
    QString createWhy;
    const bool ok = Archive::createEmpty(path, &createWhy) && m_archive.open(path, why, Archive::OpenMode::Browse);
    // Why the file could not be made, when it says why.
    if (!ok && why && !createWhy.isEmpty())
        *why = createWhy;
    return opening(ok);
}

bool CurrentArchive::switchTo(const QString &path, QString *why)
{
    const QString oldPath = m_archive.path();
    const bool wasWatching = m_watcher.isWatching();
    m_watcher.stop();
    if (!m_archive.open(path, why, Archive::OpenMode::Browse)) {
        // The archive in use stays in use.
        QString again;
        m_archive.open(oldPath, &again, Archive::OpenMode::Browse);
        if (wasWatching)
            m_watcher.start(m_archive);
        return false;
    }
    return opening(true);
}

void CurrentArchive::close()
{
    m_watcher.stop();
    m_archive.close();
}

void CurrentArchive::startWatching()
{
    m_watcher.start(m_archive);
}

void CurrentArchive::stopWatching()
{
    m_watcher.stop();
}

} // namespace yltx
