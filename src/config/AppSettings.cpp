// The settings of sysfile.ini as the program keeps them.
#include "config/AppSettings.h"

namespace yltx {

AppSettings::AppSettings(QObject *parent) : QObject(parent) {}

AppSettings::~AppSettings() = default;

void AppSettings::load(const QString &path)
{
    m_file.setFileName(path);
    m_values = AppConfig::read(m_file);
    if (m_runPort)
        m_values.port = *m_runPort;
    if (m_runDatabase)
        m_values.database = *m_runDatabase;
}

QString AppSettings::archivePath(const QString &setting) const
{
    return AppConfig::resolveDatabase(setting, m_file.fileName());
}

bool AppSettings::writePort(const PortSetting &port, const QString &serial)
{
    if (!AppConfig::writePort(m_file, port))
        return false;
    m_runPort.reset();
    m_values.port = port;
    Q_EMIT portChanged();
    // The key appears only once a found adapter had a serial number.
    if (serial.isEmpty() && m_values.portSerial.isEmpty())
        return true;
    if (!AppConfig::writePortSerial(m_file, serial))
        return false;
    m_values.portSerial = serial;
    return true;
}

void AppSettings::usePortForThisRun(const PortSetting &port)
{
    m_runPort = port;
    m_values.port = port;
    Q_EMIT portChanged();
}

void AppSettings::useDatabaseForThisRun(const QString &setting)
{
    m_runDatabase = setting;
    m_values.database = setting;
    Q_EMIT databaseChanged();
}

bool AppSettings::writeLanguage(const QString &setting)
{
    if (!AppConfig::writeLanguage(m_file, setting))
        return false;
    m_values.language = setting;
    Q_EMIT languageChanged();
    return true;
}

bool AppSettings::writeDatabase(const QString &setting)
{
    if (!AppConfig::writeDatabase(m_file, setting))
        return false;
    m_runDatabase.reset();
    m_values.database = setting;
    Q_EMIT databaseChanged();
    return true;
}

} // namespace yltx
