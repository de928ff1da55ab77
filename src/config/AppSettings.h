#pragma once
// The program's settings in sysfile.ini, one owner for the whole run.

#include "config/AppConfig.h"
#include "config/GaugeList.h"
#include "config/IniFile.h"
#include "config/PortSetting.h"

#include <QObject>
#include <QString>

#include <optional>

namespace yltx {

// The configuration file in use and the settings read from it: the port
// (串口号), the USB adapter's serial number (串口序列号), the interface
// language (语言) and the archive (数据库). Each value is kept here only; a
// writer changes the file first and the value only when the file took it,
// says whether it did, and tells the change. Shows nothing and asks
// nothing: finding the file, and what to do when there is none, is the
// caller's.
class AppSettings : public QObject
{
    Q_OBJECT
public:
    explicit AppSettings(QObject *parent = nullptr);
    ~AppSettings() override;

    // Uses the configuration file at path and reads its settings (the
    // defaults for a file that is missing or a key that is absent).
    void load(const QString &path);
    QString fileName() const { return m_file.fileName(); }
    // The file itself, for the sections other parts keep in it (the
    // hold-test presets); the settings above are written only through
    // this class.
    IniFile &file() { return m_file; }

    PortSetting port() const { return m_values.port; }
    // Empty when the port was set by hand or the adapter gave none.
    QString portSerial() const { return m_values.portSerial; }
    // 语言 as written ("zh_CN", "en"; empty: follow the system).
    QString language() const { return m_values.language; }
    // 数据库 as written: a file path (relative to the configuration's
    // folder) or a server URL.
    QString database() const { return m_values.database; }
    // Where an archive setting points: a relative file path taken from the
    // configuration file's folder, anything else as it is.
    QString archivePath(const QString &setting) const;

    // Writes 串口号 and 串口序列号 (the serial number of the adapter the
    // port is on; empty when it has none: the key is then written only if
    // it held one). False when the file took either not (a port it took is
    // the port from then on).
    bool writePort(const PortSetting &port, const QString &serial = {});
    // The port for the rest of this run, the file left as it is (when it
    // could not be saved there, or for a demo's simulated gauge); kept by a
    // load, given up when a port is written.
    void usePortForThisRun(const PortSetting &port);
    bool portIsForThisRun() const { return m_runPort.has_value(); }
    // The archive for the rest of this run (yltx --db), the file left as it
    // is; kept by a load, given up when an archive is written.
    void useDatabaseForThisRun(const QString &setting);
    bool databaseIsForThisRun() const { return m_runDatabase.has_value(); }

    // The gauges the program works with, the configured port (port() and
    // portSerial()) first; see GaugeList for how the file keeps them.
    QList<GaugeEntry> gauges() const;
    // Writes the whole list (its first gauge becomes 串口号). False, with
    // the reason, when it is not a list (empty, a port twice) or the file did
    // not take it; nothing changes then.
    bool writeGauges(const QList<GaugeEntry> &gauges, QString *error = nullptr);
    // Adds a gauge at the end; refused when its port is listed already.
    bool addGauge(const GaugeEntry &gauge, QString *error = nullptr);
    // Removes gauge index; the last one left cannot be removed.
    bool removeGauge(qsizetype index, QString *error = nullptr);
    // Moves gauge from to place to (both from 0); the one moved to 0 is the
    // configured port from then on.
    bool moveGauge(qsizetype from, qsizetype to, QString *error = nullptr);
    bool writeLanguage(const QString &setting);
    // A password in a server setting is refused before it gets here
    // (ArchiveLocation).
    bool writeDatabase(const QString &setting);

Q_SIGNALS:
    void portChanged();
    // The gauge list changed (a new port changes its first gauge too).
    void gaugesChanged();
    void languageChanged();
    void databaseChanged();

private:
    IniFile m_file;
    AppConfig m_values;
    std::optional<PortSetting> m_runPort;
    QList<PortSetting> m_runOnlyPorts; // every port given for this run: kept off the file
    std::optional<QString> m_runDatabase;
    QList<GaugeEntry> m_otherGauges; // the gauges after the first
};

} // namespace yltx
