// The settings of sysfile.ini as the program keeps them.
#include "config/AppSettings.h"

#include <utility>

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
    m_otherGauges = GaugeList::read(m_file).mid(1);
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
    // A port that another gauge of the list has is that gauge, now first
    // (as the file is read from now on).
    if (const qsizetype other = GaugeList::indexOf(m_otherGauges, port); other >= 0)
        m_otherGauges.removeAt(other);
    Q_EMIT portChanged();
    // The key appears only once a found adapter had a serial number.
    bool ok = true;
    if (!serial.isEmpty() || !m_values.portSerial.isEmpty()) {
        ok = AppConfig::writePortSerial(m_file, serial);
        if (ok)
            m_values.portSerial = serial;
    }
    Q_EMIT gaugesChanged();
    return ok;
}

void AppSettings::usePortForThisRun(const PortSetting &port)
{
    m_runPort = port;
    m_runOnlyPorts << port;
    m_values.port = port;
    Q_EMIT portChanged();
    Q_EMIT gaugesChanged();
}

QList<GaugeEntry> AppSettings::gauges() const
{
    return QList<GaugeEntry>{GaugeEntry{m_values.port, m_values.portSerial}} + m_otherGauges;
}

bool AppSettings::writeGauges(const QList<GaugeEntry> &gauges, QString *error)
{
    // A port for this run only (the demo's gauge) never reaches the file:
    // in its place the file keeps the first gauge it had, which the run's
    // port stood in for.
    QList<GaugeEntry> onFile;
    const GaugeEntry fileFirst = GaugeList::read(m_file).value(0);
    bool keepFileFirst = GaugeList::indexOf(gauges, fileFirst.port) < 0;
    for (const GaugeEntry &g : gauges) {
        if (!m_runOnlyPorts.contains(g.port))
            onFile << g;
        else if (std::exchange(keepFileFirst, false))
            onFile << fileFirst;
    }
    if (!GaugeList::write(m_file, onFile, error))
        return false;
    // Another gauge put first is the user's choice of 串口号 from now on.
    if (!gauges.isEmpty() && !m_runOnlyPorts.contains(gauges.first().port))
        m_runPort.reset();
    const bool portMoved = !(gauges.first().port == m_values.port);
    m_values.port = gauges.first().port;
    m_values.portSerial = gauges.first().serial;
    m_otherGauges = gauges.mid(1);
    if (portMoved)
        Q_EMIT portChanged();
    Q_EMIT gaugesChanged();
    return true;
}

bool AppSettings::addGauge(const GaugeEntry &gauge, QString *error)
{
    if (GaugeList::indexOf(gauges(), gauge.port) >= 0) {
        if (error)
            *error = tr("端口 %1 已在仪表列表中。").arg(gauge.port.deviceName());
        return false;
    }
    return writeGauges(gauges() << gauge, error);
}

bool AppSettings::removeGauge(qsizetype index, QString *error)
{
    QList<GaugeEntry> list = gauges();
    if (index < 0 || index >= list.size() || list.size() == 1) {
        if (error)
            *error = list.size() == 1 ? tr("仪表列表中至少要有一台仪表。")
                                      : tr("仪表列表中没有第 %1 台仪表。").arg(index + 1);
        return false;
    }
    list.removeAt(index);
    return writeGauges(list, error);
}

bool AppSettings::moveGauge(qsizetype from, qsizetype to, QString *error)
{
    QList<GaugeEntry> list = gauges();
    if (from < 0 || from >= list.size() || to < 0 || to >= list.size()) {
        if (error)
            *error = tr("仪表列表中没有第 %1 台仪表。").arg((from < 0 || from >= list.size() ? from : to) + 1);
        return false;
    }
    if (from == to)
        return true;
    list.move(from, to);
    return writeGauges(list, error);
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
