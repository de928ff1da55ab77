// The first start of an installed program: its configuration and archive made with their defaults.
#include "app/InstalledUse.h"

#include "archive/Archive.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"

#include <QFileInfo>

namespace yltx {

bool prepareInstalledUse(const AppLocations &locations, QString *error)
{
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

} // namespace yltx
