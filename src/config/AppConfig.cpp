#include "config/AppConfig.h"

#include <QDir>
#include <QFileInfo>

namespace yltx {

AppConfig AppConfig::read(const IniFile &ini)
{
    AppConfig c;
    const QString section = QString::fromUtf8(kSection);
    const QString port = ini.readString(section, QString::fromUtf8(kPortKey), QString()).trimmed();
    int n = 1;
    if (IniFile::parseInteger(port, &n))
        c.portNo = n;
    else if (port.startsWith(u'/'))
        c.portPath = port;
    c.database = ini.readString(section, QString::fromUtf8(kDatabaseKey), QString::fromUtf8(kDefaultDatabase));
    return c;
}

QString AppConfig::resolveDatabase(const QString &database, const QString &iniPath)
{
    if (database.isEmpty() || QDir::isAbsolutePath(database))
        return database;
    return QFileInfo(iniPath).absoluteDir().filePath(database);
}

bool AppConfig::writePort(IniFile &ini, int portNo, const QString &portPath)
{
    const QString section = QString::fromUtf8(kSection);
    const QString key = QString::fromUtf8(kPortKey);
    return portPath.isEmpty() ? ini.writeInteger(section, key, portNo)
                              : ini.writeString(section, key, portPath);
}

} // namespace yltx
