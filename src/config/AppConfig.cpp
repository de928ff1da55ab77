// Reading and writing the keys of sysfile.ini.
#include "config/AppConfig.h"

#include <QDir>
#include <QFileInfo>

namespace yltx {

AppConfig AppConfig::read(const IniFile &ini)
{
    AppConfig c;
    const QString section = QString::fromUtf8(kSection);
    if (const auto port = PortSetting::parse(ini.readString(section, QString::fromUtf8(kPortKey), QString())))
        c.port = *port;
    c.portSerial = ini.readString(section, QString::fromUtf8(kPortSerialKey), QString()).trimmed();
    c.database = ini.readString(section, QString::fromUtf8(kDatabaseKey), QString::fromUtf8(kDefaultDatabase));
    c.language = ini.readString(section, QString::fromUtf8(kLanguageKey), QString()).trimmed();
    return c;
}

QString AppConfig::resolveDatabase(const QString &database, const QString &iniPath)
{
    if (database.isEmpty() || QDir::isAbsolutePath(database) || isServer(database))
        return database;
    // Relative to the configuration file, not the working directory: "bb.db" with
    // "/home/u/sysfile.ini" gives "/home/u/bb.db".
    return QFileInfo(iniPath).absoluteDir().filePath(database);
}

bool AppConfig::isServer(const QString &database)
{
    const QString t = database.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("service="), Qt::CaseInsensitive);
}

bool AppConfig::writeDefault(IniFile &ini)
{
    if (ini.fileName().isEmpty() || QFileInfo::exists(ini.fileName()))
        return false;
    const AppConfig defaults;
    const QString section = QString::fromUtf8(kSection);
    return writePort(ini, defaults.port) &&
           ini.writeString(section, QString::fromUtf8(kDatabaseKey), defaults.database);
}

bool AppConfig::writePort(IniFile &ini, const PortSetting &port)
{
    const QString section = QString::fromUtf8(kSection);
    const QString key = QString::fromUtf8(kPortKey);
    return port.device.isEmpty() ? ini.writeInteger(section, key, port.number)
                                 : ini.writeString(section, key, port.device);
}

bool AppConfig::writePortSerial(IniFile &ini, const QString &serial)
{
    return ini.writeString(QString::fromUtf8(kSection), QString::fromUtf8(kPortSerialKey), serial);
}

bool AppConfig::writeLanguage(IniFile &ini, const QString &language)
{
    return ini.writeString(QString::fromUtf8(kSection), QString::fromUtf8(kLanguageKey), language);
}

bool AppConfig::writeDatabase(IniFile &ini, const QString &database)
{
    return ini.writeString(QString::fromUtf8(kSection), QString::fromUtf8(kDatabaseKey), database);
}

} // namespace yltx
