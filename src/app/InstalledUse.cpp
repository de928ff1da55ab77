// An installed program's first start: the user's configuration and archive,
// and the demo offered when no gauge can be connected.
#include "app/InstalledUse.h"

#include "archive/Archive.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "ui/AppDialogs.h"

#include <QFileInfo>

#include <algorithm>

namespace yltx {

bool prepareInstalledUse(const AppLocations &locations, QString *error, bool *firstStart)
{
    if (firstStart)
        *firstStart = locations.installed && !QFileInfo::exists(locations.configFile);
    if (!locations.installed)
        return true;
    if (!locations.prepare(error))
        return false;
    // Only the default archive is made here; an archive the user named
    // elsewhere and lost is the start-up's question (ProgramStart).
    const IniFile ini(locations.configFile);
    const QString archive = AppConfig::resolveDatabase(AppConfig::read(ini).database, locations.configFile);
    const bool isDefault =
        QFileInfo(archive).absoluteFilePath() == QFileInfo(locations.defaultArchive).absoluteFilePath();
    if (!isDefault || QFileInfo::exists(archive))
        return true;
    return Archive::createEmpty(archive, error);
}

bool DemoOffer::wanted(bool firstStart, const QList<PortEntry> &present)
{
    return firstStart &&
           std::none_of(present.begin(), present.end(), [](const PortEntry &p) { return p.usb || p.bluetooth; });
}

bool DemoOffer::ask(AppDialogs &dialogs)
{
    const int choice = dialogs.systemChoice(
        tr("没有连接仪表？可以先用模拟仪表试用本程序。"),
        tr("没有找到 USB 或蓝牙串口适配器。模拟仪表在这次运行中代替仪表：联机、实时读取、设定和数据下载都可以试，"
           "配置不会改动。以后可以从菜单中的“试用模拟仪表”或用 yltx --demo 再次试用；接好仪表后，在“串口设定”中"
           "选择它的端口。"),
        {tr("试用模拟仪表"), tr("不用")});
    return choice == 0;
}

} // namespace yltx
