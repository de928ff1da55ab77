// Switching the archive in use, with its messages.
#include "app/ArchiveSwitch.h"

#include "archive/CurrentArchive.h"
#include "config/AppSettings.h"
#include "ui/AppDialogs.h"
#include "windows/ArchiveSettings.h"

namespace yltx {

ArchiveSwitch::ArchiveSwitch(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs)
    : m_settings(settings), m_archive(archive), m_dialogs(dialogs)
{
}

QString ArchiveSwitch::choose(QWidget *parent)
{
    const QString current = m_settings.database();
    ArchiveSettings dialog(current, m_settings.fileName(), parent);
    if (dialog.exec() != QDialog::Accepted || dialog.setting() == current.trimmed())
        return {};
    return dialog.setting();
}

bool ArchiveSwitch::switchTo(const QString &setting)
{
    QString why;
    if (!m_archive.switchTo(m_settings.archivePath(setting), &why)) {
        m_dialogs.infoBox(tr("无法打开该数据库，仍使用原来的数据库。"), why);
        return false;
    }
    if (!m_settings.writeDatabase(setting))
        m_dialogs.infoBox(tr("数据库已打开，但配置文件不能写入：下次启动仍使用原来的数据库。"));
    if (!m_archive.upgradeNotice().isEmpty())
        m_dialogs.infoBox(m_archive.upgradeNotice());
    return true;
}

} // namespace yltx
