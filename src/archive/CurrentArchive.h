#pragma once
// The one archive the program has open: opening it, switching to another,
// and noticing what other programs change in it.

#include "archive/Archive.h"
#include "archive/ArchiveWatcher.h"

#include <QObject>
#include <QString>

namespace yltx {

// The archive the program works on, for the whole run (the main window and
// every window it opens use this one). It opens and closes the Archive; a
// switch to another one keeps the one in use when the new one cannot be
// opened. The upgrade an open made is kept as the text to tell the user
// once. Shows nothing: the windows say what happened.
class CurrentArchive : public QObject
{
    Q_OBJECT
public:
    explicit CurrentArchive(QObject *parent = nullptr);
    ~CurrentArchive() override;

    Archive &archive() { return m_archive; }
    const Archive &archive() const { return m_archive; }
    bool isOpen() const { return m_archive.isOpen(); }
    bool isReadOnly() const { return m_archive.isReadOnly(); }
    // The file, or the server's database as messages name it.
    QString path() const { return m_archive.path(); }

    // Opens the archive at path for browsing (read-write where it can be
    // written, an older layout upgraded then; read-only otherwise). False
    // with the reason, nothing open, when it cannot be opened.
    bool open(const QString &path, QString *why = nullptr);
    // Writes a new, empty archive file at path and opens it. False with the
    // reason when either fails.
    bool createAndOpen(const QString &path, QString *why = nullptr);
    // Opens the archive at path in place of the one in use. When it cannot
    // be opened, the one in use is opened again (and watched again if it
    // was) and false is returned with the reason. On success watching stays
    // off until startWatching(): the caller first shows the new archive, so
    // that no change elsewhere is taken against the old one's list.
    bool switchTo(const QString &path, QString *why = nullptr);
    void close();

    // What the last successful open did to an older layout ("archive
    // upgraded from version 0 to 2; backup at …"); empty when nothing.
    QString upgradeNotice() const { return m_upgradeNotice; }

    // Tells changedElsewhere() from now on, for the archive open now.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watcher.isWatching(); }

Q_SIGNALS:
    // Another archive is the current one (after open, createAndOpen or a
    // successful switchTo).
    void opened();
    // The open just made upgraded an older layout (notice: upgradeNotice()).
    void upgraded(const QString &notice);
    // Another program stored, deleted or added readings (while watching).
    void changedElsewhere();

private:
    bool opening(bool ok);

    Archive m_archive;
    ArchiveWatcher m_watcher;
    QString m_upgradeNotice;
};

} // namespace yltx
