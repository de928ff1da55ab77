#pragma once
// The keys of sysfile.ini, read and written one by one (AppSettings keeps
// them for the program; yltx-cli reads them as they are).

#include "config/IniFile.h"
#include "config/PortSetting.h"

#include <QString>

namespace yltx {

// The settings of sysfile.ini: the serial port, the adapter's serial number,
// the archive and the interface language.
struct AppConfig
{
    static constexpr const char *kFileName = "sysfile.ini";
    static constexpr const char *kSection = "系统";
    static constexpr const char *kPortKey = "串口号";
    static constexpr const char *kDatabaseKey = "数据库";
    // The serial number of the USB adapter the gauge was found on, so that
    // the adapter is found again under another device name.
    static constexpr const char *kPortSerialKey = "串口序列号";
    static constexpr const char *kDefaultDatabase = "bb.db";
    // The interface language: "zh_CN" or "en"; absent or anything else
    // follows the system's locale.
    static constexpr const char *kLanguageKey = "语言";

    // 串口号: a number (1 = COM1, /dev/ttyS0 on Linux) or a device path
    // (/dev/ttyUSB0, /dev/rfcomm0, a pseudo-terminal); port 1 when absent or
    // neither.
    PortSetting port = PortSetting::ofNumber(1);
    // 串口序列号: empty when the system gave none (or the port was set by hand).
    QString portSerial;
    // 数据库 exactly as written.
    QString database = QString::fromUtf8(kDefaultDatabase);
    // 语言 exactly as written (trimmed); empty when absent.
    QString language;

    static AppConfig read(const IniFile &ini);

    // The archive path: an absolute path as it is, a relative one taken from the
    // folder of the configuration file; a server (isServer) as it is.
    static QString resolveDatabase(const QString &database, const QString &iniPath);
    // Whether 数据库 names an archive on a server rather than a file (the
    // archive reads what it says: ArchiveLocation).
    static bool isServer(const QString &database);

    // Writes a new configuration with the defaults (串口号=1, 数据库=bb.db) to
    // ini's file. Refuses (false) when that file exists: nothing is overwritten.
    static bool writeDefault(IniFile &ini);

    // Writes 串口号: a number as decimal, a device path as it is.
    static bool writePort(IniFile &ini, const PortSetting &port);
    // Writes 串口序列号 (empty: the port has no serial number to follow).
    static bool writePortSerial(IniFile &ini, const QString &serial);
    // Writes 语言 ("zh_CN", "en"; empty: follow the system).
    static bool writeLanguage(IniFile &ini, const QString &language);
    // Writes 数据库: a file path or a server URL (a password is refused before it
    // gets here, see ArchiveLocation).
    static bool writeDatabase(IniFile &ini, const QString &database);
};

} // namespace yltx
