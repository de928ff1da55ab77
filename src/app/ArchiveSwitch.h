#pragma once
// 数据库设定 from the main window: another archive chosen, opened in place
// of the one in use and saved, and what the user is told of it.

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace yltx {

class AppDialogs;
class AppSettings;
class CurrentArchive;

class ArchiveSwitch
{
    Q_DECLARE_TR_FUNCTIONS(yltx::ArchiveSwitch)
public:
    ArchiveSwitch(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs);

    // The archive settings dialog over parent: the setting chosen, or empty
    // when the user cancelled or kept the one in use.
    QString choose(QWidget *parent);
    // Opens the archive setting names (a file or a server) in place of the
    // one in use and saves it to 数据库. False, with the archive in use kept
    // and the reason told, when it cannot be opened; a configuration that
    // cannot be written and an upgrade of the new archive are told too.
    // Watching the new archive is the caller's, once it shows it.
    bool switchTo(const QString &setting);

private:
    AppSettings &m_settings;
    CurrentArchive &m_archive;
    AppDialogs &m_dialogs;
};

} // namespace yltx
