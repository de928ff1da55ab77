// The configuration file found and the archive opened at start-up, with
// the questions when either is missing.
#include "ui/ProgramStart.h"

#include "archive/ArchiveLocation.h"
#include "archive/CurrentArchive.h"
#include "config/AppConfig.h"
#include "config/AppSettings.h"
#include "ui/AppDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace yltx {

bool ProgramStart::run(const QString &configDir, AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs)
{
    QString configFile;
    if (!locateConfigFile(configDir, QString::fromUtf8(AppConfig::kFileName), dialogs, &configFile))
        return false;
    settings.load(configFile);
    // Browsing works on an archive that cannot be written (a read-only copy,
    // a folder of someone else's); the main window then offers no download
    // and no deletion.
    if (!openArchive(settings.archivePath(settings.database()), archive, dialogs))
        return false;
    if (!archive.upgradeNotice().isEmpty())
        dialogs.infoBox(archive.upgradeNotice());
    return true;
}

bool ProgramStart::openArchive(const QString &path, CurrentArchive &archive, AppDialogs &dialogs)
{
    // A server's setting is never shown (a password typed into it would be);
    // the reason names its database and host.
    const bool server = ArchiveLocation::looksLikeServer(path) || ArchiveLocation::holdsPassword(path);
    const QString where = server ? tr("（服务器）") : QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString why;
    if (archive.open(path, &why))
        return true;
    // A missing file may be made anew, empty, where the configuration says;
    // an existing one is never replaced.
    if (!server && !QFileInfo::exists(path)) {
        if (!dialogs.confirmBox(
                tr("找不到数据库文件：%1\n是否在该位置新建一个空的数据库？（取消则退出系统）").arg(where))) {
            dialogs.infoBox(tr("数据库连接出错，系统自动退出！"), tr("数据库文件：%1\n原因：文件不存在").arg(where));
            return false;
        }
        if (archive.createAndOpen(path, &why))
            return true;
    }
    // The reason (a newer archive, one that cannot be upgraded, a folder
    // that is missing) goes under the message: it says what to do.
    dialogs.infoBox(tr("数据库连接出错，系统自动退出！"), tr("数据库文件：%1\n原因：%2").arg(where, why));
    return false;
}

bool ProgramStart::locateConfigFile(const QString &folder, const QString &name, AppDialogs &dialogs, QString *path)
{
    *path = QDir(folder).filePath(name);
    if (QFileInfo::exists(*path))
        return true;

    // Choose an existing file (确定), or start with a default one beside the program.
    const int choice =
        dialogs.systemChoice(tr("配置文件丢失，请指定"),
                             tr("在 %1 中没有找到 %2。可以指定已有的配置文件，或在该文件夹中新建一个默认配置。")
                                 .arg(QDir::toNativeSeparators(folder), name),
                             {tr("确定"), tr("新建默认配置")});
    if (choice == 1) {
        IniFile fresh(*path);
        if (AppConfig::writeDefault(fresh))
            return true;
        dialogs.systemMessage(tr("不能新建配置文件 %1，请指定已有的配置文件").arg(QDir::toNativeSeparators(*path)));
    }
    // A new dialog for each try (in the folder of the last one), so that
    // nothing of a refused choice is left in it.
    QString start = folder;
    for (;;) {
        QFileDialog dialog(nullptr, tr("请指定 ") + name + tr(" 的位置"), start, QStringLiteral("*.ini (*.ini)"));
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The chosen file need not exist: its keys then take their defaults.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            dialogs.systemMessage(tr("配置文件不存在，系统无法运行"));
            return false;
        }
        const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
        if (chosen.contains(name, Qt::CaseSensitive)) {
            *path = chosen;
            return true;
        }
        start = QFileInfo(dialog.selectedFiles().constFirst()).absolutePath();
        dialogs.systemMessage(tr("指定的文件不正确，重新指定"));
    }
}

} // namespace yltx
